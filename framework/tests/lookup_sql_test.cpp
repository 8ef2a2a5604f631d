// The statements the lookup dialogs write: the wrapper, the search condition of every case mode
// and operator, the ordering line, and values that hold quotes or accented letters.
#include "korva/framework/lookup_sql.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korva::framework {
namespace {

// The inner statement stays one entry even when it holds a line break, so the plain wrapper has
// five entries whatever the length of the SQL. An order field is trimmed and quoted and adds a
// sixth entry after the ORDER BY marker.
TEST(LookupSql, WrapperLinesWithAndWithoutInitialOrder) {
    const SqlLines plain = wrappedStatement("SELECT 1 \"Código\"\nFROM DUAL");
    EXPECT_EQ(plain, (SqlLines{"SELECT * FROM (", "SELECT 1 \"Código\"\nFROM DUAL", ")",
                               "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    const SqlLines ordered = wrappedStatement("SELECT 1 FROM DUAL", "  Descrição ");
    EXPECT_EQ(ordered.back(), "ORDER BY \"Descrição\"");
    EXPECT_EQ(ordered.size(), 6u);
    EXPECT_EQ(wrappedStatement("x", "   ").size(), 5u) << "a blank order field orders nothing";
}

// Traces value to condition: with Maiusculas, Iniciado and " par ", the column goes into Upper(),
// the value is trimmed and raised to PAR, and the percent sign follows it, giving LIKE 'PAR%'.
// Case conversion touches ASCII letters alone, so "ção" becomes "çãO". A single quote is doubled
// and a backslash passes through unchanged. Every condition ends in a space.
TEST(LookupSql, SearchConditionByCaseAndOperator) {
    struct Case {
        SearchCase letter_case;
        const char* operador;
        const char* value;
        const char* condition;
    } cases[] = {
        {SearchCase::Maiusculas, "Contendo", "abc", "WHERE Upper(\"Descrição\") LIKE '%ABC%' "},
        {SearchCase::Maiusculas, "Iniciado", " par ", "WHERE Upper(\"Descrição\") LIKE 'PAR%' "},
        {SearchCase::Maiusculas, "Finalizado", "Ão\t", "WHERE Upper(\"Descrição\") LIKE '%ÃO' "},
        {SearchCase::Maiusculas, "Contendo", "ção", "WHERE Upper(\"Descrição\") LIKE '%çãO%' "},
        {SearchCase::Minusculas, "Contendo", "ÇÃO X", "WHERE Lower(\"Descrição\") LIKE '%ÇÃo x%' "},
        {SearchCase::Identico, "Contendo", "d'água", "WHERE \"Descrição\" LIKE '%d''água%' "},
        {SearchCase::Identico, "=", "x' OR '1'='1", "WHERE \"Descrição\" = 'x'' OR ''1''=''1' "},
        {SearchCase::Identico, "<", "5", "WHERE \"Descrição\" < '5' "},
        {SearchCase::Identico, "<=", "5", "WHERE \"Descrição\" <= '5' "},
        {SearchCase::Identico, ">", "5", "WHERE \"Descrição\" > '5' "},
        {SearchCase::Identico, ">=", "5", "WHERE \"Descrição\" >= '5' "},
        {SearchCase::Identico, "<>", "", "WHERE \"Descrição\" <> '' "},
        {SearchCase::Minusculas, "Iniciado", "a\\", "WHERE Lower(\"Descrição\") LIKE 'a\\%' "},
    };
    int row = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << ++row);
        // Built anew for each row, with an initial order, so the condition has to be inserted
        // between existing lines: six entries become seven, and the ORDER BY marker moves from
        // index 4 to 5.
        SqlLines lines = wrappedStatement("SELECT 1 FROM DUAL", "Código");
        setSearchCondition(lines, "Descrição", test.letter_case, test.operador,
                           QString::fromUtf8(test.value));
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[3], "/* Clausula WHERE */");
        EXPECT_EQ(lines[4], test.condition);
        EXPECT_EQ(lines[5], "/* Clausula ORDER BY */");
        EXPECT_EQ(lines[6], "ORDER BY \"Código\"") << "the ordering stays";
    }
}

// Calls the two setters alternately, twice each. The second condition must replace the first and
// the second order the first, without one setter removing the other's line. A double quote inside
// a title is doubled, so Coluna "D" is written as "Coluna ""D""".
TEST(LookupSql, SearchingAndOrderingReplaceTheirOwnLinesOnly) {
    SqlLines lines = wrappedStatement("SELECT 1 FROM DUAL");
    setSearchCondition(lines, "A", SearchCase::Identico, "=", "1");
    setTitleOrder(lines, "B");
    setSearchCondition(lines, "C", SearchCase::Identico, "=", "2");
    setTitleOrder(lines, "Coluna \"D\"");
    EXPECT_EQ(lines, (SqlLines{"SELECT * FROM (", "SELECT 1 FROM DUAL", ")", "/* Clausula WHERE */",
                               "WHERE \"C\" = '2' ", "/* Clausula ORDER BY */",
                               "ORDER BY \"Coluna \"\"D\"\"\""}));
}

TEST(LookupSql, PredicadoRefusesAnUnknownOperatorAndAStatementWithoutMarkers) {
    EXPECT_EQ(Predicado("Contendo", "a'b"), "LIKE '%a''b%' ");
    EXPECT_THROW(Predicado("Parecido", "x"), std::invalid_argument);
    // These lines did not come from wrappedStatement and hold no marker. The operator used next is
    // a known one, so the exception has to come from the lines themselves.
    SqlLines lines{"SELECT 1 FROM DUAL"};
    EXPECT_THROW(setSearchCondition(lines, "A", SearchCase::Identico, "=", "1"), std::logic_error);
}

}  // namespace
}  // namespace korva::framework
