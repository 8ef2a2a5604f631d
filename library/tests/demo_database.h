// The demo database the library's tests run on, a copy per test program of the build's demo
// (made by `korva-db init --demo` with the role password below in its .conf file), removed at
// its end; and handles opened on it through the engine's C interface, as a host opens them.
#pragma once

#include <memory>
#include <string>

#include "korva/engine.h"

namespace korva::library::testing {

struct HandleCloser {
    void operator()(korva_db* handle) const { korva_db_close(handle); }
};
using Handle = std::unique_ptr<korva_db, HandleCloser>;

class DemoDatabase {
  public:
    static DemoDatabase& instance();  // created on first use
    ~DemoDatabase();

    const std::string& path() const { return path_; }
    // NAME=value lines that open the demo as `user`.
    std::string params(const std::string& user, const std::string& password) const;
    // A handle of the default session (or of `session`); throws with the engine's message.
    Handle open(const std::string& user = "DEMO", const std::string& password = "demo",
                const char* session = nullptr) const;

    static constexpr const char* kRolePassword = "SenhaDeTeste29";

  private:
    DemoDatabase();
    std::string path_;
};

}  // namespace korva::library::testing
