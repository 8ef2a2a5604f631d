// DBSync in process: the host's hand-off rows become the parameter list of Data_Base, the
// language follows LANGUAGE, and only a handle of the default session is taken.
#include <gtest/gtest.h>

#include <stdexcept>

#include "demo_database.h"
#include "korva/dataset/query.h"
#include "korva/library/U_Datamodule_Library.h"
#include "korva/library/module_lifecycle.h"

namespace korva::library {
namespace {

using testing::DemoDatabase;

class SessionHandOff : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = DemoDatabase::instance().open();
        loadModule();
    }
    void TearDown() override {
        exitModule();
        execute("DELETE FROM KORVA.KORVA_SESSION");
    }

    // The host writes through its own handle, as a host does.
    void execute(const std::string& sql) {
        char error[512];
        ASSERT_EQ(korva_db_execute(host_.get(), sql.c_str(), error, sizeof error), 0) << error;
    }
    void handOver(const char* name, const char* value, int order) {
        execute(std::string("INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('") +
                name + "', " + (value ? "'" + std::string(value) + "'" : "NULL") + ", " +
                std::to_string(order) + ")");
    }
    std::string params() { return DataModule_Library->Database1().params().toLines(); }
    int language() { return DataModule_Library->siLangDispatcher_Main().activeLanguage(); }
    int sessionRows() {
        dataset::Query query("Data_Base");
        query.setSqlText("SELECT COUNT(*) N FROM KORVA.KORVA_SESSION");
        query.open();
        return static_cast<int>(query.fieldByName("N").asInteger());
    }

    testing::Handle host_;
};

TEST_F(SessionHandOff, NoRowsLeaveAnEmptyListAndPortuguese) {
    handOver("OUTRO PROGRAMA", "fica", 1);  // not for the library
    syncSession(host_.get());
    EXPECT_EQ(params(), "");
    EXPECT_EQ(language(), 1);
    EXPECT_EQ(sessionRows(), 1);
}

TEST_F(SessionHandOff, RowsInTheirOrderWithThePrefixTakenOut) {
    handOver("*BDE*SERVER NAME", "X", 2);
    handOver("*BDE*LANGUAGE", "3", 1);
    handOver("*BDE*A*BDE*B", nullptr, 3);
    syncSession(host_.get());
    EXPECT_EQ(params(), "LANGUAGE=3\r\nSERVER NAME=X\r\nAB=");
    EXPECT_EQ(language(), 3);
    EXPECT_EQ(sessionRows(), 0);
    EXPECT_TRUE(DataModule_Library->Database1().connected());

    // a second hand-over with nothing new empties the list and falls back to Portuguese; it
    // closes the library's open data sets first
    dataset::Query open_before("Data_Base");
    open_before.setSqlText("SELECT 1 X FROM DUAL");
    open_before.open();
    syncSession(host_.get());
    EXPECT_FALSE(open_before.active());
    EXPECT_EQ(params(), "");
    EXPECT_EQ(language(), 1);
}

TEST_F(SessionHandOff, LanguageValues) {
    struct Case {
        const char* value;
        int before, expected;
    };
    const Case cases[] = {{"2", 1, 2}, {"abc", 3, 1}, {"7", 2, 2}, {"0", 3, 3}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string("LANGUAGE=") + row.value);
        DataModule_Library->siLangDispatcher_Main().setActiveLanguage(row.before);
        handOver("*BDE*LANGUAGE", row.value, 1);
        syncSession(host_.get());
        EXPECT_EQ(language(), row.expected);
    }
}

TEST_F(SessionHandOff, AHandleOfAnotherSessionIsRefused) {
    handOver("*BDE*LANGUAGE", "2", 1);
    syncSession(host_.get());
    const auto other = DemoDatabase::instance().open("DEMO", "demo", "Outra");
    try {
        syncSession(other.get());
        ADD_FAILURE() << "a handle of another session must be refused";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Database handle owned by a different session");
    }
    EXPECT_EQ(language(), 2);  // unchanged
}

}  // namespace
}  // namespace korva::library
