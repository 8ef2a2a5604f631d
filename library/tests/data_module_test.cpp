// The data module: Database1 opened by its own parameters sets the session up (role, language
// conventions, company); attached to a host's handle it leaves the host's session as it is.
#include "korva/library/U_Datamodule_Library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "demo_database.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/query.h"
#include "korva/engine/error.h"
#include "korva/library/global_routines.h"

namespace korva::library {
namespace {

using testing::DemoDatabase;

// Asks the session through SQL instead of the data module, so a test sees what the database itself
// holds. The value is null while no company has been set.
Value currentCompany() {
    dataset::Query query("Data_Base");
    query.setSqlText("SELECT KORVA.PKG_KORVA.GET_EMPRESA EMPRESA FROM DUAL");
    query.open();
    return query.fieldByName("EMPRESA").value();
}

class DataModule : public ::testing::Test {
  protected:
    // The variable belongs to the whole process: left set, it would override the .conf file in the
    // tests that follow.
    void TearDown() override { unsetenv("KORVA_ROLE_PASSWORD"); }

    // The demo's connection lines with the design-time list underneath, as a deployment has it.
    void useOwnParameters(const std::string& default_company) {
        engine::ConnectParams params = TDataModule_Library::designParams();
        const auto demo =
            engine::ConnectParams::parse(DemoDatabase::instance().params("DEMO", "demo"));
        // A name in both lists takes the demo's value; the rest of the design-time list stays.
        for (const auto& [name, value] : demo.entries()) params.set(name, value);
        // The list is rebuilt without the entry, so the empty case means a setting that is absent,
        // not one with an empty value.
        if (default_company.empty()) {
            engine::ConnectParams without;
            for (const auto& [name, value] : params.entries())
                if (name != "DEFAULT COMPANY")
                    without.set(name, value);
            params = without;
        } else {
            params.set("DEFAULT COMPANY", default_company);
        }
        data_module_.Database1().setParams(params);
    }

    TDataModule_Library data_module_;
};

TEST_F(DataModule, OpeningByItsOwnParametersSetsTheCompany) {
    struct Case {
        const char* default_company;
        double expected;
    };
    // A missing or non-numeric company falls back to 1, and "2,0" is read as 2 because the comma
    // is the decimal separator.
    const Case cases[] = {{"3", 3}, {"", 1}, {"abc", 1}, {"2,0", 2}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string("DEFAULT COMPANY=") + row.default_company);
        useOwnParameters(row.default_company);
        data_module_.Database1().open();
        EXPECT_EQ(currentCompany().toDouble(), row.expected);
        EXPECT_EQ(EmpresaAtual(), Value::integer(static_cast<std::int64_t>(row.expected)));
        // The set-up runs on opening, so the connection must be closed before the next row's
        // parameters can take effect.
        data_module_.Database1().close();
    }
}

TEST_F(DataModule, TheRolePasswordIsASettingAndAWrongOneFailsTheOpening) {
    useOwnParameters("3");
    // This value is letters and digits, so it passes the word check and is refused only by the
    // database. The error must carry the engine's code and must not repeat the password.
    setenv("KORVA_ROLE_PASSWORD", "SenhaErrada1", 1);
    try {
        data_module_.Database1().open();
        // ADD_FAILURE records the failure without throwing, so the catch below cannot swallow it.
        ADD_FAILURE() << "a wrong role password must fail the opening";
    } catch (const engine::EngineError& error) {
        EXPECT_EQ(error.code(), engine::ora::role_password_wrong);
        EXPECT_EQ(std::string(error.what()).find("SenhaErrada1"), std::string::npos);
    }
    EXPECT_FALSE(data_module_.Database1().connected());

    // the environment overrides the .conf file; a value that is no plain word never reaches SQL
    setenv("KORVA_ROLE_PASSWORD", "x; DROP", 1);
    // The semicolon and the space make rolePassword refuse this value. Its message names the rule
    // but not the text, hence the search for DROP.
    try {
        data_module_.Database1().open();
        ADD_FAILURE() << "a password that is not a word must be refused";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).find("DROP"), std::string::npos);
    }
    EXPECT_FALSE(data_module_.Database1().connected());

    // The same data module opens after two failed attempts, so a failure must leave nothing behind
    // that blocks a later opening. Company 3 comes from the parameters set at the start.
    setenv("KORVA_ROLE_PASSWORD", DemoDatabase::kRolePassword, 1);
    data_module_.Database1().open();
    EXPECT_EQ(currentCompany().toDouble(), 3);
}

TEST_F(DataModule, WithoutAnySettingTheOpeningSaysWhatIsMissing) {
    useOwnParameters("1");
    const std::string conf = DemoDatabase::instance().path() + ".conf";
    const std::string saved = conf + ".saved";
    // With the file moved away and the variable unset, neither source has a password, and the
    // message must name the setting to define.
    std::filesystem::rename(conf, saved);
    try {
        data_module_.Database1().open();
        ADD_FAILURE() << "no role password must fail the opening";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("KORVA_ROLE_PASSWORD"), std::string::npos);
    }
    // The .conf file is shared by the tests of this program, so it goes back before anything else
    // is checked.
    std::filesystem::rename(saved, conf);
    EXPECT_FALSE(data_module_.Database1().connected());
}

TEST_F(DataModule, AttachingTheHostsHandleRunsNoSetUp) {
    const auto handle = DemoDatabase::instance().open();
    setenv("KORVA_ROLE_PASSWORD", "SenhaErrada1", 1);  // would fail any SET ROLE
    data_module_.Database1().attach(handle.get());
    EXPECT_TRUE(currentCompany().isNull());  // the host set no company
    // SetEmpresa works on the attached session, so the company appears in the host's own session.
    data_module_.SetEmpresa(2);
    EXPECT_EQ(currentCompany().toDouble(), 2);
    data_module_.Database1().close();
    char error[256];
    // An empty block run through the C interface succeeds only if closing Database1 let go of the
    // handle without closing it.
    EXPECT_EQ(korva_db_execute(handle.get(), "BEGIN NULL; END;", error, sizeof error), 0)
        << "the handle is still the host's and still open: " << error;
}

TEST(DataModuleCreate, TranslationFileBesideTheProgram) {
    const std::string path = i18n::ComponentTexts::besideProgramPath().toStdString();
    controls::ScriptedDialogService script;
    // Dialogs go to the script while this object lives, so the messages can be counted at the end.
    controls::ScopedDialogService scoped(script);
    {
        TDataModule_Library absent;  // no file: nothing said, built-in texts
        EXPECT_FALSE(absent.cxLocalizer().isActive());
    }
    {
        // The inner scope closes the stream, so the text is on disk before the next data module
        // reads it.
        std::ofstream ini(path);
        ini << "[Portuguese]\n[English]\n";
    }
    {
        TDataModule_Library loaded;
        EXPECT_TRUE(loaded.cxLocalizer().isActive());
        EXPECT_EQ(loaded.cxLocalizer().activeLanguage(), QStringLiteral("English"));
    }
    std::filesystem::remove(path);
    // The path now exists but cannot be read as a file. The data module must still be built
    // completely, with its name set and its localizer inactive.
    std::filesystem::create_directory(path);  // there, but not a file anyone can read
    {
        TDataModule_Library unreadable;
        EXPECT_FALSE(unreadable.cxLocalizer().isActive());
        EXPECT_EQ(unreadable.objectName(), QStringLiteral("DataModule_Library"));
    }
    std::filesystem::remove(path);
    // Three data modules were built, and only the one with the unreadable path reports an error;
    // an absent file stays silent.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].message, controls::MessageKind::Error);
}

}  // namespace
}  // namespace korva::library
