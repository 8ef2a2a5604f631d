// The hourglass cursor for the lifetime of a scope, restored on every way out of it.
#pragma once

namespace korva::controls {

class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace korva::controls
