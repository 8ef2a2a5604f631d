/*
 * Hands out sessions by name, creating a named one on first request and returning the same object
 * afterwards.
 */
#include <map>
#include <memory>
#include <mutex>

#include "ascii_text.h"
#include "korva/engine/database.h"

namespace korva::engine {

namespace {
constexpr std::string_view kDefaultName = "Default";
}

Session& Session::defaultSession() {
    static Session session{std::string(kDefaultName)};
    return session;
}

Session& Session::named(std::string_view name) {
    // Tested first so that "DEFAULT" does not create a second session beside the one isDefault
    // recognises by address.
    if (equalsIgnoreCase(name, kDefaultName))
        return defaultSession();
    static std::mutex mutex;
    // Sessions live as long as the process: handles keep references to them.
    static std::map<std::string, std::unique_ptr<Session>, std::less<>> sessions;
    // Held across look-up and insertion, so two threads asking for a new name get one session.
    const std::lock_guard lock(mutex);
    // Only the key is folded; the session keeps the spelling of its first caller.
    const std::string key = toUpperAscii(name);
    auto found = sessions.find(key);
    if (found == sessions.end()) {
        found =
            sessions.emplace(key, std::unique_ptr<Session>(new Session(std::string(name)))).first;
    }
    return *found->second;
}

bool Session::isDefault() const {
    return this == &defaultSession();
}

}  // namespace korva::engine
