// The shared dialogs live from the module's load to LibExit: created hidden, owned by the
// library's application object, freed and cleared on exit.
#include <gtest/gtest.h>

#include <QWidget>

#include "korva/framework/C_PesquisaGlobal.h"
#include "korva/framework/C_PesquisaGlobal2.h"
#include "korva/framework/C_PesquisaGlobal5.h"
#include "korva/framework/C_PesquisaGlobal5Report.h"
#include "korva/framework/U_Erro.h"
#include "korva/library/module_lifecycle.h"

namespace korva::library {
namespace {

// Needs no database handle: loading alone makes the dialogs, before any session is synchronised.
TEST(SharedDialogs, CreatedAtLoadAndFreedOnExit) {
    loadModule();
    ASSERT_NE(Application(), nullptr);
    // Built after loadModule, because it copies the pointers as they are at this moment.
    const std::vector<std::pair<QWidget*, const char*>> dialogs = {
        {framework::F_PesquisaGlobal, "F_PesquisaGlobal"},
        {framework::F_PesquisaGlobal2, "F_PesquisaGlobal2"},
        {framework::F_PesquisaGlobal5, "F_PesquisaGlobal5"},
        {framework::F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report"},
        {framework::F_Erro, "F_Erro"},
    };
    for (const auto& [dialog, name] : dialogs) {
        SCOPED_TRACE(name);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QString::fromLatin1(name));
        // The parent owns the dialog, so deleting the application object deletes it too.
        EXPECT_EQ(dialog->parent(), Application());
        EXPECT_FALSE(dialog->isVisible());
    }
    exitModule();
    // The variables themselves are checked, not the copies in the list, which now point to freed
    // dialogs. Clearing them is a step of its own, since deleting a widget does not reset a plain
    // pointer.
    EXPECT_EQ(framework::F_PesquisaGlobal, nullptr);
    EXPECT_EQ(framework::F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(framework::F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(framework::F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(framework::F_Erro, nullptr);
    EXPECT_EQ(Application(), nullptr);
}

}  // namespace
}  // namespace korva::library
