// The application's exception handler and the guard every entry point of a window runs in.
// Qt cannot carry an exception through its event loop, so clicks, shortcuts, key, show,
// activate and close handlers (and the data-set events they start) run inside runReported: a
// silent abort ends the action quietly, any other exception goes to the installed handler.
#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace korva::controls {

// Shows or processes one error; returns when the user has seen it. It may throw: the guard
// then shows that error in the standard error box instead.
using ExceptionHandler = std::function<void(const std::exception& error)>;

// Installs `handler` as the application's exception handler; an empty one puts back the
// standard error box of the dialog service.
void setExceptionHandler(ExceptionHandler handler);

// Hands `error` to the installed handler, as the guard does; a silent abort shows nothing.
void handleException(std::exception_ptr error);

// Runs `action`; false when it failed (the error was handed over, or it was a silent abort).
bool runReported(const std::function<void()>& action);

// A slot for QObject::connect that runs `handler` inside the guard.
template <class Handler>
auto guardedSlot(Handler handler) {
    return [handler = std::move(handler)](auto&&... args) {
        runReported([&] { handler(std::forward<decltype(args)>(args)...); });
    };
}

}  // namespace korva::controls
