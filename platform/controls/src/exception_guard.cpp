#include "korva/controls/exception_guard.h"

#include <stdexcept>

#include <QString>

#include "korva/controls/dialog_service.h"
#include "korva/dataset/abort.h"

namespace korva::controls {

namespace {

ExceptionHandler& installedHandler() {
    static ExceptionHandler handler;
    return handler;
}

void showInErrorBox(const std::exception& error) {
    dialogs().error(QString::fromUtf8(error.what()));
}

void handOver(const std::exception& error) {
    const ExceptionHandler& handler = installedHandler();
    if (!handler) {
        showInErrorBox(error);
        return;
    }
    try {
        handler(error);
    } catch (const dataset::Abort&) {
        // the handler ended its own work quietly: nothing more to tell
    } catch (const std::exception& handler_error) {
        // the handler itself failed (its database is gone, say): the user still sees why
        showInErrorBox(handler_error);
    } catch (...) {
        showInErrorBox(std::runtime_error("Erro inesperado"));
    }
}

}  // namespace

void setExceptionHandler(ExceptionHandler handler) {
    installedHandler() = std::move(handler);
}

void handleException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const dataset::Abort&) {
        // the code that aborted has already told the user whatever it wanted to
    } catch (const std::exception& exception) {
        handOver(exception);
    } catch (...) {
        handOver(std::runtime_error("Erro inesperado"));
    }
}

bool runReported(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (...) {
        handleException(std::current_exception());
    }
    return false;
}

}  // namespace korva::controls
