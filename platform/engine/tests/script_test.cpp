/*
 * Checks how splitScript cuts a SQL script into statements, giving the line where each one starts
 * and its text without the terminator. One table pairs scripts with the statements expected from
 * them, and a parameterised test runs once per row. The results are first flattened to strings, so
 * a wrong line number and a wrong text both show in the same comparison.
 */
#include "korva/sql/script.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korva::sql {
namespace {

// Statements written as "line:text" so that a row shows both at a glance.
std::vector<std::string> describe(const std::vector<ScriptStatement>& statements) {
    // Script order is kept, and a script without statements gives an empty vector, which is what
    // the comment-only and empty-statement rows expect.
    std::vector<std::string> out;
    for (const ScriptStatement& statement : statements) {
        out.push_back(std::to_string(statement.line) + ':' + statement.text);
    }
    return out;
}

// The name ends up in the generated test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct SplitCase {
    const char* name;
    const char* script;
    std::vector<std::string> expected;
};

const SplitCase kSplitCases[] = {
    {"semicolons",
     "select 1 from dual;\nselect 2 from dual;\n",
     {"1:select 1 from dual", "2:select 2 from dual"}},
    {"two_on_one_line", "commit; rollback;", {"1:commit", "1:rollback"}},
    {"final_without_semicolon",
     "select 1 from dual;\n\nselect 2\n  from dual\n",
     {"1:select 1 from dual", "3:select 2\n  from dual"}},
    {"semicolon_in_string",
     "insert into t values ('a;b');\nselect ';' from dual;",
     {"1:insert into t values ('a;b')", "2:select ';' from dual"}},
    {"escaped_quote_in_string",
     "select 'it''s;' from dual; commit;",
     {"1:select 'it''s;' from dual", "1:commit"}},
    {"semicolon_in_quoted_name", "select \"a;b\" from t;", {"1:select \"a;b\" from t"}},
    {"semicolon_in_comments",
     "select 1 /* ; */ from dual -- ;\n;\n",
     {"1:select 1 /* ; */ from dual -- ;"}},
    {"line_comments_before_statement",
     "-- header ;\n-- more\nselect 1 from dual;",
     {"3:select 1 from dual"}},
    {"block_comment_opens_statement",
     "/*PRG# 2055*/ select 1 from dual;",
     {"1:/*PRG# 2055*/ select 1 from dual"}},
    {"comment_only_script", "-- nothing\n/* at all */\n", {}},
    {"empty_statements", ";;\n ; \n", {}},
    {"block_until_slash",
     "begin\n  korva.p(1);\n  commit;\nend;\n/\nselect 1 from dual;",
     {"1:begin\n  korva.p(1);\n  commit;\nend;", "6:select 1 from dual"}},
    {"declare_block", "DECLARE\nBEGIN NULL; END;\n  /  \n", {"1:DECLARE\nBEGIN NULL; END;"}},
    {"trigger_until_slash",
     "create or replace trigger tr before insert on t for each row\nbegin\n  :new.a := "
     "1;\nend;\n/\n",
     {"1:create or replace trigger tr before insert on t for each row\nbegin\n  :new.a := "
      "1;\nend;"}},
    {"block_after_comment", "/* x */ begin null; end;\n/\n", {"1:/* x */ begin null; end;"}},
    {"slash_after_plain_statement",
     "select 1 from dual\n/\nselect 2 from dual;\n/\n",
     {"1:select 1 from dual", "3:select 2 from dual"}},
    {"slash_inside_string_is_text", "begin p('\n/\n'); end;\n/", {"1:begin p('\n/\n'); end;"}},
    {"block_without_final_slash", "begin null; end;", {"1:begin null; end;"}},
    {"division_line_is_not_slash", "select 4\n/ 2 from dual;", {"1:select 4\n/ 2 from dual"}},
    {"create_table_is_plain",
     "create table t (a number);\ncreate view v as select a from t;",
     {"1:create table t (a number)", "2:create view v as select a from t"}},
    {"crlf_lines",
     "select 1 from dual;\r\n/\r\nselect 2 from dual;\r\n",
     {"1:select 1 from dual", "3:select 2 from dual"}},
    {"open_string_runs_to_end", "select 'abc;\nfrom dual", {"1:select 'abc;\nfrom dual"}},
};

class SplitTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, splitsLikeSqlPlus) {
    EXPECT_EQ(describe(splitScript(GetParam().script)), GetParam().expected);
}

// Names each test after its row instead of its index, so a failure points straight at the case.
INSTANTIATE_TEST_SUITE_P(Script, SplitTable, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::sql
