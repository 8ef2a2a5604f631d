// A host that forgot its QApplication: loading the module shows nothing and
// creates nothing, DBSync says what is missing, and the module unloads cleanly.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "korva/library/requisicao_exports.h"

namespace {

TEST(ModuleHostWithoutQt, DBSyncSaysAQApplicationIsNeeded) {
    void* library = dlopen(KORVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* db_sync = reinterpret_cast<void (*)(void*, korva_db*, void*)>(dlsym(library, "DBSync"));
    auto* lib_exit = reinterpret_cast<void (*)()>(dlsym(library, "LibExit"));
    ASSERT_NE(db_sync, nullptr);
    ASSERT_NE(lib_exit, nullptr);
    try {
        db_sync(nullptr, nullptr, nullptr);
        ADD_FAILURE() << "DBSync must refuse to run without a QApplication";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("QApplication"), std::string::npos)
            << error.what();
    }
    lib_exit();
    EXPECT_EQ(dlclose(library), 0);
}

}  // namespace
