// A stand-in for the module: a shared object, loaded with dlopen, that attaches a handle the
// host opened and looks at it with its own view of the engine.
#include <string>

#include "korva/engine.h"
#include "korva/engine/database.h"
#include "korva/engine/handle.h"

using korva::engine::Database;
using korva::engine::fromHandle;
using korva::engine::Session;

extern "C" {

// The default session as this object sees it.
const void* probe_default_session() {
    return &Session::defaultSession();
}

// 1 when the handle belongs to the default session this object knows.
int probe_handle_in_default_session(korva_db* handle) {
    const Database* db = fromHandle(handle);
    return db != nullptr && &db->session() == &Session::defaultSession() ? 1 : 0;
}

// The connection's current company, read through the suite routine; -1 when null, -2 on error.
double probe_current_company(korva_db* handle) {
    try {
        const auto statement =
            fromHandle(handle)->prepare("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL");
        statement->execute();
        if (!statement->next())
            return -2;
        const auto company = statement->value(0);
        return company.isNull() ? -1 : company.toDouble();
    } catch (const std::exception&) {
        return -2;  // the C boundary: the caller sees the failure as this value
    }
}

}  // extern "C"
