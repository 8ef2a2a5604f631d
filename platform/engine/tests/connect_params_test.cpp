/*
 * Checks how connection parameter text becomes name and value pairs, how those pairs are looked
 * up, changed and written back, and how session names map to session objects. The parameter tests
 * go through ConnectParams::parse and compare entries, single values or the text from toLines. The
 * session test compares addresses, because the same name must give the same object. Sessions
 * outlive a test, so the names used here stay registered for the process.
 */
#include "korva/engine/connect_params.h"

#include <gtest/gtest.h>

#include "korva/engine/database.h"

namespace korva::engine {
namespace {

TEST(ConnectParamsTest, ParsesLinesKeepingOrderAndUnknownNames) {
    // The line ends are mixed on purpose and one line is blank. "EXPR=a=b" splits at the first
    // equals sign only, and "ENABLE BCD", having none, gets an empty value.
    const auto params = ConnectParams::parse(
        "SERVER NAME=/tmp/x.db\r\nUSER NAME=demo\n\nLANGDRIVER=BLLT1PT0\nENABLE BCD\nEXPR=a=b\n");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"SERVER NAME", "/tmp/x.db"}, {"USER NAME", "demo"}, {"LANGDRIVER", "BLLT1PT0"},
        {"ENABLE BCD", ""},           {"EXPR", "a=b"},
    };
    EXPECT_EQ(params.entries(), expected);
}

TEST(ConnectParamsTest, LookupIgnoresLetterCase) {
    const auto params = ConnectParams::parse("Default Company=3");
    EXPECT_EQ(params.value("DEFAULT COMPANY"), "3");
    EXPECT_EQ(params.value("default company"), "3");
    EXPECT_EQ(params.value("LANGUAGE"), std::nullopt);
    EXPECT_EQ(params.valueOr("LANGUAGE", "1"), "1");
    EXPECT_EQ(params.valueOr("DEFAULT COMPANY", "1"), "3");
}

TEST(ConnectParamsTest, SetReplacesOrAppends) {
    auto params = ConnectParams::parse("A=1\nB=2");
    // "a" finds the entry "A", which keeps its spelling and its place; only the value changes.
    params.set("a", "10");
    params.set("C", "3");
    EXPECT_EQ(params.toLines(), "A=10\r\nB=2\r\nC=3");
    EXPECT_EQ(ConnectParams::parse(params.toLines()).entries(), params.entries());
}

TEST(ConnectParamsTest, EmptyTextGivesNoEntries) {
    EXPECT_TRUE(ConnectParams::parse("").entries().empty());
    EXPECT_TRUE(ConnectParams::parse("\r\n\n  \n").entries().empty());
    EXPECT_EQ(ConnectParams().toLines(), "");
}

TEST(SessionTest, DefaultAndNamedSessions) {
    Session& by_name = Session::named("default");
    EXPECT_EQ(&by_name, &Session::defaultSession());
    EXPECT_TRUE(Session::defaultSession().isDefault());
    EXPECT_EQ(Session::defaultSession().name(), "Default");

    Session& other = Session::named("Relatorios");
    EXPECT_FALSE(other.isDefault());
    EXPECT_EQ(other.name(), "Relatorios");
    EXPECT_EQ(&Session::named("RELATORIOS"), &other);
    EXPECT_NE(&Session::named("Outra"), &other);
}

}  // namespace
}  // namespace korva::engine
