/*
 * Gives the tests a private copy of the prebuilt demo database and opens handles on it through the
 * engine's C interface. The copy is made at the first use of the single instance and removed when
 * that static object is destroyed at program end. Tests in one program therefore share its data,
 * and a change that is committed stays visible to the later ones.
 */
#include "demo_database.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "korva/database/init.h"

namespace korva::library::testing {

DemoDatabase& DemoDatabase::instance() {
    static DemoDatabase database;
    return database;
}

DemoDatabase::DemoDatabase() {
    // The process id keeps test programs that run at the same time apart; overwriting replaces a
    // file left by an earlier process with the same id.
    path_ = (std::filesystem::temp_directory_path() /
             ("korva_library_test_" + std::to_string(::getpid()) + ".db"))
                .string();
    // a copy of the build's demo: creating one takes seconds, copying it milliseconds
    const std::string template_path = KORVA_DEMO_TEMPLATE;
    std::filesystem::copy_file(template_path, path_,
                               std::filesystem::copy_options::overwrite_existing);
    // The role password is looked up in the .conf file named after the database, so the copy needs
    // its own.
    std::filesystem::copy_file(database::configPathFor(template_path),
                               database::configPathFor(path_),
                               std::filesystem::copy_options::overwrite_existing);
    // Replaces whatever mode came with the template, so only the owner can read the password in
    // it.
    std::filesystem::permissions(
        database::configPathFor(path_),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

DemoDatabase::~DemoDatabase() {
    std::error_code ignored;  // a leftover temporary file is no reason to fail a test
    std::filesystem::remove(path_, ignored);
    std::filesystem::remove(database::configPathFor(path_), ignored);
}

std::string DemoDatabase::params(const std::string& user, const std::string& password) const {
    return "DRIVER=SQLITE\nSERVER NAME=" + path_ + "\nUSER NAME=" + user +
           "\nPASSWORD=" + password + "\n";
}

Handle DemoDatabase::open(const std::string& user, const std::string& password,
                          const char* session) const {
    char error[512];
    // The parameter string is a temporary that lives until the end of this statement, long enough
    // for the call.
    Handle handle(korva_db_open(session, params(user, password).c_str(), error, sizeof error));
    if (!handle)
        throw std::runtime_error(error);
    return handle;
}

}  // namespace korva::library::testing
