// The host and the module are two binaries in one process: a handle the host opens through the C
// interface must be the module's handle too, in the same default session, with the suite's
// routines available without any registration call.
#include <dlfcn.h>

#include <string>

#include <gtest/gtest.h>

#include "korva/engine.h"
#include "tests/test_database.h"

namespace korva::database::testing {
namespace {

class EngineLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        fixture_ = TestDatabase::withSchema();
        probe_ = dlopen(KORVA_SESSION_PROBE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(probe_, nullptr) << dlerror();
    }
    void TearDown() override {
        if (probe_ != nullptr)
            dlclose(probe_);
    }

    template <class Function>
    Function* probe(const char* name) {
        auto* function = reinterpret_cast<Function*>(dlsym(probe_, name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    korva_db* openThroughC(char* err, std::size_t err_size) {
        const std::string params =
            "DRIVER=SQLITE\nSERVER NAME=" + fixture_->path() + "\nUSER NAME=ADMIN\nPASSWORD=admin";
        return korva_db_open(nullptr, params.c_str(), err, err_size);
    }

    std::unique_ptr<TestDatabase> fixture_;
    void* probe_ = nullptr;
};

TEST_F(EngineLibrary, LoadedObjectSharesTheHostsDefaultSessionAndHandle) {
    char err[512];
    korva_db* handle = openThroughC(err, sizeof err);
    ASSERT_NE(handle, nullptr) << err;

    EXPECT_EQ(probe<const void*()>("probe_default_session")(), &engine::Session::defaultSession());
    EXPECT_EQ(probe<int(korva_db*)>("probe_handle_in_default_session")(handle), 1);

    // Package state set by the host is what the loaded code reads on the same connection.
    auto* current_company = probe<double(korva_db*)>("probe_current_company");
    EXPECT_EQ(current_company(handle), -1);
    ASSERT_EQ(
        korva_db_execute(handle, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(7); END;", err, sizeof err), 0)
        << err;
    EXPECT_EQ(current_company(handle), 7);
    korva_db_close(handle);
}

TEST_F(EngineLibrary, SuiteRoutinesRunOnAHandleOpenedThroughTheCInterface) {
    char err[512];
    korva_db* handle = openThroughC(err, sizeof err);
    ASSERT_NE(handle, nullptr) << err;
    for (const char* sql : {
             "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;",
             "SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL",
             "BEGIN KORVA.SET_NLS_PARAMETERS; END;",
             "SELECT KORVA.PERMISSAO_EMPRESA(1) FROM DUAL",
         }) {
        EXPECT_EQ(korva_db_execute(handle, sql, err, sizeof err), 0) << sql << ": " << err;
    }
    korva_db_close(handle);
}

}  // namespace
}  // namespace korva::database::testing
