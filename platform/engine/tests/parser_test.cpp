/*
 * Checks the SQL parser and the printer against each other, and the parser's refusals against
 * expected error codes. Table rows go through parseStatement and then toOracleSql, and the printed
 * text is parsed and printed once more to show that it no longer changes. Tree tests look at node
 * kinds, fields and text positions that printing alone would not reveal. Error rows expect an
 * EngineError with a given code and a piece of its message. The last tests read a corpus of real
 * statements and push nesting and operator counts up to and past the limits that keep recursion
 * bounded.
 */
#include "sql/parser.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "korva/engine/error.h"
#include "korva/sql/script.h"
#include "sql/ast.h"
#include "sql/parser_impl.h"

namespace korva::sql {
namespace {

// The printer writes only the parentheses that precedence needs, so a printed row also
// shows how the parser grouped the expression.
struct PrintCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores, as GoogleTest requires of parameter names.
    const char* name;
    // Passed to parseStatement as it stands, including any comments, trailing semicolon or slash
    // that the row wants to see dropped.
    const char* input;
    // Compared character by character with the printer's output, so spacing, letter case and the
    // line breaks of blocks all count.
    const char* printed;
};

// Rows mix forms that must survive with forms that must collapse into one spelling. In
// arithmetic_precedence, a - (b - c) keeps its parentheses because dropping them would change the
// grouping, while a - b - c prints none because subtraction already groups from the left. Synonyms
// merge: UNIQUE prints as DISTINCT, != and ^= as <>, and a date literal as a TO_DATE call.
// Unquoted names turn upper case, and quoted names and strings keep theirs.
const PrintCase kQueryCases[] = {
    {"distinct_and_aliases", "select distinct a, b c, d as \"Nome X\" from t",
     "SELECT DISTINCT A, B AS C, D AS \"Nome X\" FROM T"},
    {"unique_is_distinct", "select unique a from t", "SELECT DISTINCT A FROM T"},
    {"stars", "select t.*, s.u.* from s.u, t", "SELECT T.*, S.U.* FROM S.U, T"},
    {"bare_star", "select * from t", "SELECT * FROM T"},
    {"arithmetic_precedence",
     "select a + b * c, (a + b) * c, a - (b - c), a - b - c, -(a + b), - -a, a / -b from dual",
     "SELECT A + B * C, (A + B) * C, A - (B - C), A - B - C, -(A + B), - -A, A / -B FROM DUAL"},
    {"concat_with_additive", "select a || ' - ' || b + 1 from t",
     "SELECT A || ' - ' || B + 1 FROM T"},
    {"boolean_precedence", "select 1 from t where not a = 1 and b = 2 or c = 3",
     "SELECT 1 FROM T WHERE NOT A = 1 AND B = 2 OR C = 3"},
    {"or_inside_and_keeps_parens", "select 1 from t where a = 1 and (b = 2 or c = 3)",
     "SELECT 1 FROM T WHERE A = 1 AND (B = 2 OR C = 3)"},
    {"not_over_and", "select 1 from t where not (a = 1 and b = 2)",
     "SELECT 1 FROM T WHERE NOT (A = 1 AND B = 2)"},
    {"not_equal_spellings", "select 1 from t where a != 1 and b ^= 2 and c <> 3 and d<=4 and e>=5",
     "SELECT 1 FROM T WHERE A <> 1 AND B <> 2 AND C <> 3 AND D <= 4 AND E >= 5"},
    {"predicates",
     "select 1 from t where a not like 'x%' escape '\\' and b not between 1 and 2 and c not in (1, "
     "2) "
     "and d is not null and e in (select f from g) and h like :p and i is null",
     "SELECT 1 FROM T WHERE A NOT LIKE 'x%' ESCAPE '\\' AND B NOT BETWEEN 1 AND 2 AND C NOT IN (1, "
     "2) "
     "AND D IS NOT NULL AND E IN (SELECT F FROM G) AND H LIKE :P AND I IS NULL"},
    {"between_bounds_are_additive", "select 1 from t where a between b - 1 and c || 'x'",
     "SELECT 1 FROM T WHERE A BETWEEN B - 1 AND C || 'x'"},
    {"exists", "select 1 from t where not exists (select 1 from u where u.a = t.a)",
     "SELECT 1 FROM T WHERE NOT EXISTS (SELECT 1 FROM U WHERE U.A = T.A)"},
    {"outer_join_markers", "select a.x from a, b where a.id = b.id(+) and b.k( + ) = 1",
     "SELECT A.X FROM A, B WHERE A.ID = B.ID(+) AND B.K(+) = 1"},
    {"functions",
     "select count(*), count(distinct a), count(*) over (), count(*) over (partition by a, b), "
     "korva_mat.pkg_cota_consumo.cota(a, :b), nvl(x, 0), f() from t",
     "SELECT COUNT(*), COUNT(DISTINCT A), COUNT(*) OVER (), COUNT(*) OVER (PARTITION BY A, B), "
     "KORVA_MAT.PKG_COTA_CONSUMO.COTA(A, :B), NVL(X, 0), F() FROM T"},
    {"case_forms", "select case when a = 1 then 'x' else 'y' end, case a when 1 then 2 end from t",
     "SELECT CASE WHEN A = 1 THEN 'x' ELSE 'y' END, CASE A WHEN 1 THEN 2 END FROM T"},
    {"cast", "select cast(a as number(10,2)), cast(b as varchar2(30 char)), cast(c as date) from t",
     "SELECT CAST(A AS NUMBER(10,2)), CAST(B AS VARCHAR2(30)), CAST(C AS DATE) FROM T"},
    {"scalar_subquery", "select (select max(x) from u) m from t",
     "SELECT (SELECT MAX(X) FROM U) AS M FROM T"},
    {"sequences_and_pseudo_columns",
     "select seq_req.nextval, korva.seq.currval, sysdate, user, rownum, rowid, t.sysdate, "
     "\"SYSDATE\" from dual",
     "SELECT SEQ_REQ.NEXTVAL, KORVA.SEQ.CURRVAL, SYSDATE, USER, ROWNUM, ROWID, T.SYSDATE, "
     "\"SYSDATE\" FROM DUAL"},
    {"trim_forms",
     "select trim(a), trim(leading '0' from b), trim(trailing from c), trim('x' from d) from t",
     "SELECT TRIM(A), TRIM(LEADING '0' FROM B), TRIM(TRAILING ' ' FROM C), TRIM(BOTH 'x' FROM D) "
     "FROM T"},
    {"date_literal", "select date '2024-01-31' from dual",
     "SELECT TO_DATE('2024-01-31', 'YYYY-MM-DD') FROM DUAL"},
    {"ansi_joins",
     "select * from a inner join b on a.i = b.i left outer join c on c.i = b.i right join d on 1 = "
     "1 "
     "full outer join e on 1 = 1 cross join f join g on g.i = a.i",
     "SELECT * FROM A JOIN B ON A.I = B.I LEFT JOIN C ON C.I = B.I RIGHT JOIN D ON 1 = 1 "
     "FULL JOIN E ON 1 = 1 CROSS JOIN F JOIN G ON G.I = A.I"},
    {"parenthesised_join", "select * from a join (b join c on b.i = c.i) on a.i = b.i",
     "SELECT * FROM A JOIN (B JOIN C ON B.I = C.I) ON A.I = B.I"},
    {"inline_view", "select v.x from (select x from t) v, u",
     "SELECT V.X FROM (SELECT X FROM T) V, U"},
    {"group_having_order",
     "select a, count(*) from t group by a having count(*) > 1 order by 2 desc, a nulls first, "
     "\"Nome\" asc nulls last",
     "SELECT A, COUNT(*) FROM T GROUP BY A HAVING COUNT(*) > 1 ORDER BY 2 DESC, A NULLS FIRST, "
     "\"Nome\" NULLS LAST"},
    {"set_operations",
     "select a from t union select a from u union all select a from v minus select a from w "
     "intersect select a from z",
     "SELECT A FROM T UNION SELECT A FROM U UNION ALL SELECT A FROM V MINUS SELECT A FROM W "
     "INTERSECT SELECT A FROM Z"},
    {"parenthesised_queries", "(select a from t) union (select a from u order by 1) order by 1",
     "(SELECT A FROM T) UNION (SELECT A FROM U ORDER BY 1) ORDER BY 1"},
    {"for_update", "select a from t where b = 1 for update of a nowait",
     "SELECT A FROM T WHERE B = 1 FOR UPDATE"},
    {"string_escapes", "select 'it''s', '' from dual", "SELECT 'it''s', '' FROM DUAL"},
    {"comments_and_program_tag", "/*PRG# 2055*/ select a -- note\n from t /* x */;",
     "SELECT A FROM T"},
    {"quoted_names_keep_case", "select \"Descrição\" from korva.\"Tab\" \"x\"",
     "SELECT \"Descrição\" FROM KORVA.\"Tab\" \"x\""},
    {"numbers_as_written", "select 1.50, .5, 1e3 from dual", "SELECT 1.50, .5, 1e3 FROM DUAL"},
};

// Optional words are settled here: DELETE always gains its FROM, COMMIT loses WORK, and a query in
// parentheses after an insert's column list keeps them. The password row matters for the second
// parse: SeGrEdo is written unquoted but printed in quotes, so reading the output again cannot
// alter its case.
const PrintCase kDmlCases[] = {
    {"insert_values", "insert into korva.t (a, b) values (:a, seq.nextval)",
     "INSERT INTO KORVA.T (A, B) VALUES (:A, SEQ.NEXTVAL)"},
    {"insert_without_columns", "insert into t values (1, 'x', null, sysdate)",
     "INSERT INTO T VALUES (1, 'x', NULL, SYSDATE)"},
    {"insert_select_with_alias", "insert into t x select * from u",
     "INSERT INTO T X SELECT * FROM U"},
    {"insert_columns_then_select", "insert into t (a) (select b from u)",
     "INSERT INTO T (A) (SELECT B FROM U)"},
    {"update_qualified_targets",
     "update korva.t r set r.a = 1, korva.t.b = :b, c = null where r.d = 2",
     "UPDATE KORVA.T R SET R.A = 1, KORVA.T.B = :B, C = NULL WHERE R.D = 2"},
    {"update_with_subquery", "update t set a = (select max(b) from u)",
     "UPDATE T SET A = (SELECT MAX(B) FROM U)"},
    {"delete_without_from", "delete korva.korva_session where sid = :sid",
     "DELETE FROM KORVA.KORVA_SESSION WHERE SID = :SID"},
    {"delete_with_alias", "delete from t x where x.a = 1", "DELETE FROM T X WHERE X.A = 1"},
    {"delete_everything", "DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO",
     "DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"},
    {"update_with_program_tag",
     "update /*PRG# 1482*/ korva_mat.requisicao    set requisicao.autorizante = :usuario "
     "      ,requisicao.situacao = 'A'  WHERE requisicao.numero_requisicao = :numero "
     "   AND requisicao.ano_requisicao = :ano ",
     "UPDATE KORVA_MAT.REQUISICAO SET REQUISICAO.AUTORIZANTE = :USUARIO, REQUISICAO.SITUACAO = 'A' "
     "WHERE REQUISICAO.NUMERO_REQUISICAO = :NUMERO AND REQUISICAO.ANO_REQUISICAO = :ANO"},
    {"commit_and_rollback_work", "commit work", "COMMIT"},
    {"rollback", "rollback;", "ROLLBACK"},
    {"set_role_keeps_password_case", "set role korva_role identified by SeGrEdo",
     "SET ROLE KORVA_ROLE IDENTIFIED BY \"SeGrEdo\""},
    {"set_role_without_password", "SET ROLE r", "SET ROLE R"},
};

// Carries no state of its own. One fixture serves the query, DML, block and DDL tables, so a new
// table needs only another instantiation with its own prefix.
class PrintTable : public testing::TestWithParam<PrintCase> {};

// An EngineError from either parse is not caught here; GoogleTest reports it as a failure of that
// row alone.
TEST_P(PrintTable, parsesAndPrintsNormalised) {
    const PrintCase& row = GetParam();
    // The tree is held in a local because toOracleSql works on a reference into it.
    const StatementPtr statement = parseStatement(row.input);
    const std::string printed = toOracleSql(*statement);
    EXPECT_EQ(printed, row.printed);
    // Parses the printer's own output rather than the expected text. A lost parenthesis, an
    // unescaped quote or a name printed without its quotes could look plausible once but would
    // change, or fail to parse, the second time round.
    EXPECT_EQ(toOracleSql(*parseStatement(printed)), printed) << "unstable print";
}

// The lambda turns the row's name into the test name, giving for example
// Query/PrintTable.parsesAndPrintsNormalised/stars, which can be used in a test filter. Without it
// the rows would be numbered, and inserting one would rename those after it.
INSTANTIATE_TEST_SUITE_P(Query, PrintTable, testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });
// The prefix has to differ from the other instantiations of PrintTable, since it is what keeps
// equal row names in two tables apart.
INSTANTIATE_TEST_SUITE_P(Dml, PrintTable, testing::ValuesIn(kDmlCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Casts after checking the node's kind, so that a wrong tree fails the test instead of
// being misread.
template <class T, class Node, class Kind>
const T& nodeAs(const Node& node, Kind kind) {
    // Throws instead of using ASSERT_EQ, because the ASSERT macros return without a value and so
    // cannot be used in a function that returns a reference. GoogleTest turns the exception into a
    // failure of the running test.
    if (node.kind != kind) {
        throw std::runtime_error("unexpected node kind " +
                                 std::to_string(static_cast<int>(node.kind)));
    }
    // The word template is required because Node is a template parameter: without it the compiler
    // would read the < after as as a comparison.
    return node.template as<T>();
}

// Callers name T, and it must be the type that belongs to the given kind; the compiler does not
// check that pairing. The result refers into the tree behind the pointer, so callers keep the
// StatementPtr in a local for as long as they use it.
template <class T>
const T& only(const StatementPtr& statement, StatementKind kind) {
    return nodeAs<T>(*statement, kind);
}

// Shortcut for tests about a single SELECT: unwraps the statement, its query and the query's body.
// The returned reference lives only as long as the statement's tree.
const SelectCore& firstCore(const StatementPtr& statement) {
    const auto& select = only<SelectStatement>(statement, StatementKind::Select);
    // A body that combines queries with a set operator has operands instead of a select list of
    // its own, so this pointer is tested before it is followed.
    if (!select.query->body->select)
        throw std::runtime_error("not a plain SELECT");
    return *select.query->body->select;
}

// One select list holds a sample of each named form, so that the expectations below can tell apart
// spellings that look alike, such as user and "USER".
TEST(ParserTree, namedExpressionsGetTheirKinds) {
    const StatementPtr statement = parseStatement(
        "select seq.nextval, s.q.currval, sysdate, user, rownum, rowid, t.c(+), \"USER\", "
        ":p1, :1, 'x', null, 12 from dual");
    const SelectCore& core = firstCore(statement);
    // Stops the test on a wrong count, because the lines below index up to item 12 and would
    // otherwise read past the end.
    ASSERT_EQ(core.items.size(), 13u);
    const auto& next = nodeAs<SequenceExpr>(*core.items[0].expr, ExprKind::Sequence);
    EXPECT_TRUE(next.nextval);
    // The trailing nextval is taken off the name and kept as a flag, so the sequence is SEQ and
    // not SEQ.NEXTVAL. With a schema in front, s.q.currval leaves S.Q.
    EXPECT_EQ(next.sequence.toString(), "SEQ");
    const auto& current = nodeAs<SequenceExpr>(*core.items[1].expr, ExprKind::Sequence);
    EXPECT_FALSE(current.nextval);
    EXPECT_EQ(current.sequence.toString(), "S.Q");
    EXPECT_EQ(nodeAs<PseudoExpr>(*core.items[2].expr, ExprKind::Pseudo).pseudo,
              PseudoKind::Sysdate);
    EXPECT_EQ(nodeAs<PseudoExpr>(*core.items[3].expr, ExprKind::Pseudo).pseudo, PseudoKind::User);
    EXPECT_EQ(nodeAs<PseudoExpr>(*core.items[4].expr, ExprKind::Pseudo).pseudo, PseudoKind::Rownum);
    // Unlike rownum, rowid stays an ordinary column reference.
    EXPECT_EQ(core.items[5].expr->kind, ExprKind::Column);
    // The (+) marker is stored as a flag on the column and adds no name part, so t.c(+) still has
    // the two parts T and C.
    const auto& outer = nodeAs<ColumnExpr>(*core.items[6].expr, ExprKind::Column);
    EXPECT_TRUE(outer.outer_join);
    EXPECT_EQ(outer.name.parts.size(), 2u);
    // Quoting turns the pseudo column into a plain column name: the same word without quotes, at
    // item 3, is PseudoKind::User.
    const auto& quoted = nodeAs<ColumnExpr>(*core.items[7].expr, ExprKind::Column);
    EXPECT_TRUE(quoted.name.parts[0].quoted);
    // The colon is dropped and the name upper-cased, so :p1 is stored as P1. A numbered parameter
    // uses the same text field, which makes :1 the name "1" and not a number.
    EXPECT_EQ(nodeAs<ParameterExpr>(*core.items[8].expr, ExprKind::Parameter).name, "P1");
    EXPECT_EQ(nodeAs<ParameterExpr>(*core.items[9].expr, ExprKind::Parameter).name, "1");
    EXPECT_EQ(nodeAs<LiteralExpr>(*core.items[10].expr, ExprKind::Literal).literal,
              LiteralKind::String);
    EXPECT_EQ(nodeAs<LiteralExpr>(*core.items[11].expr, ExprKind::Literal).literal,
              LiteralKind::Null);
    // Numbers keep their source text rather than a converted value, which is what lets 1.50 and
    // 1e3 print back as written.
    EXPECT_EQ(nodeAs<LiteralExpr>(*core.items[12].expr, ExprKind::Literal).text, "12");
}

// Positions are offsets from zero into the text passed in. They are looked up with find rather
// than typed as numbers, so the statement can be edited without recounting.
TEST(ParserTree, positionsPointIntoTheText) {
    const std::string text = "select a, b + c from t where d = 1";
    const StatementPtr statement = parseStatement(text);
    const SelectCore& core = firstCore(statement);
    ASSERT_EQ(core.items.size(), 2u);
    ASSERT_EQ(core.from.size(), 1u);
    ASSERT_TRUE(core.where);
    // The first letter a in the text is the select item itself, at offset 7.
    EXPECT_EQ(core.items[0].expr->pos, text.find('a'));
    // Searches for "c from" because a bare c would match inside the word select at offset 4; the
    // operand sits at offset 14.
    EXPECT_EQ(nodeAs<BinaryExpr>(*core.items[1].expr, ExprKind::Binary).right->pos,
              text.find("c from"));
    // The search starts at "from" to skip the t that ends select, and so finds the table at offset
    // 21.
    EXPECT_EQ(core.from[0]->pos, text.find('t', text.find("from")));
    EXPECT_EQ(nodeAs<BinaryExpr>(*core.where, ExprKind::Binary).left->pos, text.find('d'));
}

// A chain of joins is read from left to right, so the last join written is the root and the first
// lies deepest. Here the tree is (a LEFT JOIN b) JOIN c, with d beside it.
TEST(ParserTree, joinsNestToTheLeft) {
    const StatementPtr statement =
        parseStatement("select 1 from a left join b on a.i = b.i join c on c.i = a.i, d");
    const SelectCore& core = firstCore(statement);
    // The comma starts a second entry in the from list; it does not become a join node above the
    // first.
    ASSERT_EQ(core.from.size(), 2u);
    const auto& top = nodeAs<JoinRef>(*core.from[0], TableRefKind::Join);
    // A bare JOIN is recorded as an inner join, the same kind that INNER JOIN prints as.
    EXPECT_EQ(top.join, JoinKind::Inner);
    const auto& inner = nodeAs<JoinRef>(*top.left, TableRefKind::Join);
    EXPECT_EQ(inner.join, JoinKind::Left);
    EXPECT_EQ(nodeAs<TableName>(*inner.left, TableRefKind::Table).name.toString(), "A");
    EXPECT_EQ(nodeAs<TableName>(*core.from[1], TableRefKind::Table).name.toString(), "D");
}

// Uses a quoted column, an alias and a schema together, since each is stored in a different field
// and the parser has to tell the alias from the column list that follows it.
TEST(ParserTree, insertKeepsColumnsAndValues) {
    const StatementPtr statement = parseStatement("insert into s.t x (a, \"b\") values (1, :v)");
    const auto& insert = only<InsertStatement>(statement, StatementKind::Insert);
    EXPECT_EQ(insert.table.toString(), "S.T");
    ASSERT_TRUE(insert.alias);
    EXPECT_EQ(insert.alias->name, "X");
    ASSERT_EQ(insert.columns.size(), 2u);
    EXPECT_TRUE(insert.columns[1].quoted);
    EXPECT_EQ(insert.values.size(), 2u);
    // An insert with a VALUES list leaves query null; an insert that selects its rows fills query
    // instead.
    EXPECT_EQ(insert.query, nullptr);
}

// Set operators share one precedence and group in the order written, so this reads as (1 UNION ALL
// 2) MINUS 3. Grouping from the right would give different rows, because MINUS would then apply to
// the second query alone.
TEST(ParserTree, setOperationsGroupFromTheLeft) {
    const StatementPtr statement = parseStatement(
        "select 1 from a union all select 2 from b minus select 3 from c order by 1");
    const auto& select = only<SelectStatement>(statement, StatementKind::Select);
    const QueryTerm& top = *select.query->body;
    EXPECT_EQ(top.op, SetOp::Minus);
    EXPECT_EQ(top.left->op, SetOp::UnionAll);
    ASSERT_TRUE(top.right->select);
    // The final ORDER BY belongs to the whole combined query, not to the last SELECT next to it.
    EXPECT_EQ(select.query->order_by.size(), 1u);
}

// Covers the entry point that takes an expression without a statement around it. The root must be
// AND, because the comparison and the IS NOT NULL test bind more tightly.
TEST(ParserTree, expressionOnItsOwn) {
    const ExprPtr expr = parseExpression("nvl(a, 0) > 1 and b is not null");
    EXPECT_EQ(nodeAs<BinaryExpr>(*expr, ExprKind::Binary).op, BinaryOp::And);
    EXPECT_EQ(toOracleSql(*expr), "NVL(A, 0) > 1 AND B IS NOT NULL");
    // The whole text has to be used up: a = 1 is complete by itself, and the b left over is an
    // error rather than being ignored.
    EXPECT_THROW(parseExpression("a = 1 b"), engine::EngineError);
}

struct ErrorCase {
    const char* name;
    const char* input;
    // The number of the Oracle error without its prefix or leading zeros, so 936 stands for
    // ORA-00936.
    int code;
    const char* fragment;  // part of the message: what was refused, or where
};

// Columns count from 1 and point at the first token that does not fit. In "select 1 from dual x y"
// the x is accepted as an alias, so the complaint is about y at column 22. When the text ends too
// early, the position is one past its end: "select a from" has 13 characters and reports column
// 14. Code 3001 marks syntax that is recognised by name but not supported, as opposed to malformed
// text.
const ErrorCase kErrorCases[] = {
    {"unknown_statement", "selec 1 from dual", 900, "(line 1, column 1)"},
    {"extra_words", "select 1 from dual x y", 933, "(line 1, column 22)"},
    {"missing_select_item", "select from t", 936, "(line 1, column 8)"},
    {"missing_right_paren", "select (a from t", 907, "(line 1, column 11)"},
    {"missing_operand", "select a from t where a = ", 936, "(line 1, column 27)"},
    {"missing_from", "select a b c from t", 923, "(line 1, column 12)"},
    {"location_on_second_line", "select a,\n  from t", 936, "(line 2, column 3)"},
    {"comparisons_do_not_chain", "select 1 from t where a = 1 = 2", 933, "(line 1, column 29)"},
    {"open_in_list", "select 1 from dual where a in (1, 2", 907, "column 36"},
    {"case_without_end", "select case when a = 1 then 1 from t", 905, "END"},
    {"case_without_when", "select case a else 1 end from t", 905, "WHEN"},
    {"missing_into", "insert t values (1)", 905, "INTO"},
    {"missing_values", "insert into t (a) (1)", 905, "VALUES"},
    {"missing_equal_sign", "update t set a 1", 927, "(line 1, column 16)"},
    {"missing_table", "select a from", 904, "(line 1, column 14)"},
    {"select_into", "select a into x from t", 3001, "SELECT INTO"},
    {"connect_by", "select a from t connect by prior a = b", 3001, "CONNECT BY"},
    {"with_clause", "with x as (select 1 from dual) select * from x", 3001, "WITH"},
    {"natural_join", "select a from t natural join u", 3001, "NATURAL JOIN"},
    {"join_using", "select a from t join u using (a)", 3001, "USING"},
    {"analytic_order", "select count(*) over (order by a) from t", 3001, "ORDER BY"},
    {"comparison_any", "select 1 from dual where a = any (select 1 from dual)", 3001, "ANY"},
    {"multi_column_set", "update t set (a, b) = (select 1, 2 from dual)", 3001, "multi-column"},
    {"too_many_name_parts", "select a.b.c.d from t", 904, "(line 1, column 8)"},
    {"bad_cast_type", "select cast(a as wibble) from t", 902, "(line 1, column 18)"},
    {"empty_input", "", 900, "(line 1, column 1)"},
    {"only_comment", "/* nothing */", 900, "(line 1, column 14)"},
    {"open_string", "select 'x from t", 1756, "(line 1, column 8)"},
};

// Shared by the rows for malformed input and those for constructs refused in blocks and
// definitions.
class ErrorTable : public testing::TestWithParam<ErrorCase> {};

// Only EngineError is caught, so any other exception type escapes and fails the row, which also
// checks that the parser reports trouble through that one type.
TEST_P(ErrorTable, refusesWithCodeAndMessage) {
    const ErrorCase& row = GetParam();
    try {
        parseStatement(row.input);
        // Reached only if the parse succeeds. FAIL records the failure and returns; it does not
        // throw, so the handler below is not involved.
        FAIL() << "accepted: " << row.input;
    } catch (const engine::EngineError& error) {
        EXPECT_EQ(error.code(), row.code) << error.what();
        // Looks for a fragment instead of comparing the full message, so the wording can change as
        // long as the position or the refused construct is still named.
        EXPECT_NE(error.message().find(row.fragment), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Parser, ErrorTable, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Blocks print one item per line, indented by two spaces. Empty argument lists vanish, so p() and
// a bare p give the same call, and a label after END or a slash on its own line is not kept.
// DECLARE with nothing declared is accepted and left out of the output, whereas a real declaration
// is refused in the table further down.
const PrintCase kBlockCases[] = {
    {"call_without_parentheses", "BEGIN KORVA.SET_NLS_PARAMETERS; END;",
     "BEGIN\n  KORVA.SET_NLS_PARAMETERS;\nEND;"},
    {"call_with_parameter_and_slash", "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;\n/",
     "BEGIN\n  KORVA.PKG_KORVA.SET_EMPRESA(:EMPRESA);\nEND;"},
    {"pieces_joined_without_separators",
     "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
     "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
     "BEGIN\n  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA;\n  DELETE FROM "
     "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;\nEND;"},
    {"update_then_commit",
     "BEGIN\nUPDATE KORVA_MAT.REQUISICAO\nSET AUTORIZANTE=:autorizante\nWHERE "
     "ANO_REQUISICAO=:ano\nAND   NUMERO_REQUISICAO=:numero;\nCOMMIT;\nEND;",
     "BEGIN\n  UPDATE KORVA_MAT.REQUISICAO SET AUTORIZANTE = :AUTORIZANTE WHERE ANO_REQUISICAO = "
     ":ANO AND NUMERO_REQUISICAO = :NUMERO;\n  COMMIT;\nEND;"},
    {"every_item_kind",
     "declare begin null; commit work; rollback; insert into t values (1); p(); q.r(1, 'a'); end;",
     "BEGIN\n  NULL;\n  COMMIT;\n  ROLLBACK;\n  INSERT INTO T VALUES (1);\n  P;\n  Q.R(1, "
     "'a');\nEND;"},
    {"end_with_label", "begin null; end blk;", "BEGIN\n  NULL;\nEND;"},
};

INSTANTIATE_TEST_SUITE_P(Block, PrintTable, testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Definitions are printed in a reduced form: the BYTE in varchar2(60 byte), an explicit NULL, DESC
// in an index and cache settings of a sequence are read but not written. A sequence without
// options prints its start and step as 1. Trigger bodies are the exception to upper-casing, since
// they are carried over as source text. "drop table view" shows that a word naming an object kind
// can still be a table's name.
const PrintCase kDdlCases[] = {
    {"create_table_types_and_constraints",
     "create table korva_mat.familia (codigo_familia number(5) not null primary key, "
     "nome varchar2(60 byte) default 'x' not null, fator number(15,4) default 0, peso float, "
     "qtd integer null, criado date default sysdate, foto blob, obs clob, sigla char(2) unique, "
     "apelido varchar(10), marca timestamp, "
     "codigo_grupo number references korva_mat.grupo(codigo_grupo) on delete cascade, "
     "ativo number(1) constraint ck_ativo check (ativo in (0, 1)))",
     "CREATE TABLE KORVA_MAT.FAMILIA (CODIGO_FAMILIA NUMBER(5) NOT NULL PRIMARY KEY, "
     "NOME VARCHAR2(60) DEFAULT 'x' NOT NULL, FATOR NUMBER(15,4) DEFAULT 0, PESO FLOAT, "
     "QTD INTEGER, CRIADO DATE DEFAULT SYSDATE, FOTO BLOB, OBS CLOB, SIGLA CHAR(2) UNIQUE, "
     "APELIDO VARCHAR(10), MARCA TIMESTAMP, "
     "CODIGO_GRUPO NUMBER REFERENCES KORVA_MAT.GRUPO (CODIGO_GRUPO) ON DELETE CASCADE, "
     "ATIVO NUMBER(1) CONSTRAINT CK_ATIVO CHECK (ATIVO IN (0, 1)))"},
    {"create_table_table_constraints",
     "create table t (a number, b number, constraint pk_t primary key (a, b), unique (b), "
     "constraint fk_t foreign key (a) references u (x) , check (a > b))",
     "CREATE TABLE T (A NUMBER, B NUMBER, CONSTRAINT PK_T PRIMARY KEY (A, B), UNIQUE (B), "
     "CONSTRAINT FK_T FOREIGN KEY (A) REFERENCES U (X), CHECK (A > B))"},
    {"create_global_temporary_table",
     "create global temporary table korva.korva_session (name varchar2(100) not null, "
     "n_value number) on commit preserve rows",
     "CREATE GLOBAL TEMPORARY TABLE KORVA.KORVA_SESSION (NAME VARCHAR2(100) NOT NULL, "
     "N_VALUE NUMBER) ON COMMIT PRESERVE ROWS"},
    {"create_view",
     "create or replace view korva_mat.v_almoxarifado (nome, codigo) as select nome, codigo from a",
     "CREATE OR REPLACE VIEW KORVA_MAT.V_ALMOXARIFADO (NOME, CODIGO) AS SELECT NOME, CODIGO FROM "
     "A"},
    {"create_sequence_options",
     "create sequence s start with 10 increment by -2 nocache cache 20 nocycle order minvalue 1 "
     "maxvalue 99",
     "CREATE SEQUENCE S START WITH 10 INCREMENT BY -2"},
    {"create_sequence_defaults", "create sequence korva.sq",
     "CREATE SEQUENCE KORVA.SQ START WITH 1 INCREMENT BY 1"},
    {"create_unique_index", "create unique index ix on korva.t (a, b desc)",
     "CREATE UNIQUE INDEX IX ON KORVA.T (A, B)"},
    {"create_user", "create user demo identified by Segredo1",
     "CREATE USER DEMO IDENTIFIED BY \"Segredo1\""},
    {"create_role_with_password", "create role korva_user identified by \"pw x\"",
     "CREATE ROLE KORVA_USER IDENTIFIED BY \"pw x\""},
    {"create_role_plain", "create role leitor", "CREATE ROLE LEITOR"},
    {"create_trigger",
     "create or replace trigger korva_mat.tr_req before insert or update of a, b or delete on "
     "korva_mat.requisicao "
     "for each row when (new.a > 0) declare x number; begin :new.a := 1; end tr_req;\n/",
     "CREATE OR REPLACE TRIGGER KORVA_MAT.TR_REQ BEFORE INSERT OR UPDATE OR DELETE ON "
     "KORVA_MAT.REQUISICAO "
     "FOR EACH ROW\ndeclare x number; begin :new.a := 1; end tr_req;"},
    {"create_instead_of_trigger", "create trigger v_tr instead of insert on v begin null; end;",
     "CREATE TRIGGER V_TR INSTEAD OF INSERT ON V\nbegin null; end;"},
    {"alter_trigger", "alter trigger korva.tr disable", "ALTER TRIGGER KORVA.TR DISABLE"},
    {"grant_roles", "grant korva_user, leitor to demo, outro with admin option",
     "GRANT KORVA_USER, LEITOR TO DEMO, OUTRO"},
    {"grant_object_privileges", "grant select, insert on korva_mat.material to public",
     "GRANT SELECT, INSERT ON KORVA_MAT.MATERIAL TO PUBLIC"},
    {"grant_system_privilege", "grant create session to demo", "GRANT CREATE SESSION TO DEMO"},
    {"drop_table_cascade", "drop table korva.t cascade constraints",
     "DROP TABLE KORVA.T CASCADE CONSTRAINTS"},
    {"drop_others", "drop sequence s", "DROP SEQUENCE S"},
    {"drop_table_named_like_a_kind", "drop table view", "DROP TABLE VIEW"},
    {"grant_quoted_role", "grant \"Leitor\", dba to x", "GRANT \"Leitor\", DBA TO X"},
};

INSTANTIATE_TEST_SUITE_P(Ddl, PrintTable, testing::ValuesIn(kDdlCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A DELETE inside a block is wrapped as a nested statement, while COMMIT and a procedure call have
// item kinds of their own and no such statement to look into.
TEST(ParserTree, blockItemsKeepTheirParts) {
    const StatementPtr statement =
        parseStatement("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); DELETE t; COMMIT; END;");
    const auto& block = only<BlockStatement>(statement, StatementKind::Block);
    // Must stop the test on failure, because the items are indexed directly below.
    ASSERT_EQ(block.items.size(), 3u);
    EXPECT_EQ(block.items[0].kind, BlockItem::Kind::Call);
    EXPECT_EQ(block.items[0].procedure.toString(), "KORVA.PKG_KORVA.SET_EMPRESA");
    ASSERT_EQ(block.items[0].args.size(), 1u);
    EXPECT_EQ(nodeAs<ParameterExpr>(*block.items[0].args[0], ExprKind::Parameter).name, "EMPRESA");
    EXPECT_EQ(block.items[1].kind, BlockItem::Kind::Statement);
    EXPECT_EQ(block.items[1].statement->kind, StatementKind::Delete);
    EXPECT_EQ(block.items[2].kind, BlockItem::Kind::Commit);
}

// Some parts of a definition are kept exactly as typed besides being parsed. These checks pin
// where each copied piece begins and ends.
TEST(ParserTree, definitionsKeepSourceText) {
    const StatementPtr table =
        parseStatement("create table t (a date default trunc( sysdate ), b number)");
    const auto& create = only<CreateTableStatement>(table, StatementKind::CreateTable);
    // The copy starts after DEFAULT and ends before the comma, with the inner spaces and lower
    // case intact; the printed form would have neither.
    EXPECT_EQ(create.columns[0].default_text, "trunc( sysdate )");
    EXPECT_EQ(create.columns[1].default_value, nullptr);
    EXPECT_EQ(create.columns[1].type.name, "NUMBER");
    // A plain NUMBER has no length at all, which is different from a length of zero.
    EXPECT_FALSE(create.columns[1].type.length);

    const StatementPtr view = parseStatement("create view v as select a  from t -- note\n;");
    // The double space inside the query stays, but the comment and semicolon after its last token
    // are cut off.
    EXPECT_EQ(only<CreateViewStatement>(view, StatementKind::CreateView).query_text,
              "select a  from t");

    const StatementPtr trigger =
        parseStatement("create trigger tr after update on t begin\n  null;\nend;\n/\n");
    const auto& created = only<CreateTriggerStatement>(trigger, StatementKind::CreateTrigger);
    // The semicolon after END is part of the body, while the slash line after it only ends the
    // script entry and is left out.
    EXPECT_EQ(created.body_text, "begin\n  null;\nend;");
    EXPECT_EQ(created.timing, "AFTER");
    EXPECT_EQ(created.events, std::vector<std::string>{"UPDATE"});
    EXPECT_FALSE(created.for_each_row);

    // The options are given here in the opposite order to the DDL table, so each value must be
    // matched by its keyword and not by its place.
    const StatementPtr sequence = parseStatement("create sequence s increment by 5 start with 100");
    const auto& seq = only<CreateSequenceStatement>(sequence, StatementKind::CreateSequence);
    EXPECT_EQ(seq.start_with, 100);
    EXPECT_EQ(seq.increment_by, 5);
}

// Mostly constructs refused by name with 3001, so that a caller learns what is unsupported instead
// of getting a general syntax error. The rest are malformed. A temporary table with no ON COMMIT
// clause gives the same message as one with DELETE ROWS, because that is Oracle's default. The
// length 99999999999 does not fit in 32 bits and must be refused, not wrapped round. CYCLE is
// refused although NOCYCLE passes in the DDL table.
const ErrorCase kRefusedCases[] = {
    {"block_if", "begin if a = 1 then null; end if; end;", 3001, "IF in a block"},
    {"block_loop", "begin loop null; end loop; end;", 3001, "LOOP in a block"},
    {"block_declarations", "declare x number; begin null; end;", 3001, "declarations"},
    {"block_assignment", "begin x := 1; end;", 3001, "assignment"},
    {"block_select_into", "begin select a into b from t; end;", 3001, "SELECT INTO"},
    {"block_exception", "begin null; exception when others then null; end;", 3001, "EXCEPTION"},
    {"block_named_arguments", "begin p(a => 1); end;", 3001, "named arguments"},
    {"block_nested", "begin begin null; end; end;", 3001, "BEGIN in a block"},
    {"block_empty", "begin end;", 900, "empty block"},
    {"block_missing_semicolon", "begin null end;", 933, "(line 1, column 12)"},
    {"block_missing_end", "begin null;", 905, "END"},
    {"create_procedure", "create or replace procedure p is begin null; end;", 3001, "PROCEDURE"},
    {"create_table_as_select", "create table t as select * from u", 3001, "AS SELECT"},
    {"temporary_table_delete_rows",
     "create global temporary table t (a number) on commit delete rows", 3001,
     "ON COMMIT DELETE ROWS"},
    {"temporary_table_default_delete_rows", "create global temporary table t (a number)", 3001,
     "ON COMMIT DELETE ROWS"},
    {"temporary_without_global", "create temporary table t (a number)", 3001, "CREATE TEMPORARY"},
    {"unknown_type", "create table t (a wibble)", 902, "(line 1, column 19)"},
    {"huge_length", "create table t (a varchar2(99999999999))", 900, "integer"},
    {"sequence_cycle", "create sequence s cycle", 3001, "CYCLE"},
    {"on_delete_set_null", "create table t (a number references u on delete set null)", 3001,
     "SET NULL"},
    {"trigger_without_body", "create trigger tr before insert on t", 905, "BEGIN"},
    {"trigger_without_end", "create trigger tr before insert on t begin null;", 905, "END"},
    {"trigger_bad_event", "create trigger tr before select on t begin null; end;", 905, "INSERT"},
    {"alter_table", "alter table t add x number", 3001, "ALTER TABLE"},
    {"drop_procedure", "drop procedure p", 3001, "DROP PROCEDURE"},
    {"grant_without_grantee", "grant select on t", 905, "TO"},
    {"grant_without_privilege", "grant to x", 990, "privilege"},
    {"grant_quoted_word_in_privilege", "grant create \"x\" to y", 905, "TO"},
    {"set_without_role", "set transaction read only", 900, "(line 1, column 5)"},
    {"role_password_number", "set role r identified by 123", 988, "password"},
    {"rollback_to_savepoint", "rollback to savepoint a", 3001, "SAVEPOINT"},
};

INSTANTIATE_TEST_SUITE_P(Refused, ErrorTable, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every statement the module sends parses, and printing is a fixed point after one parse.
TEST(ModuleCorpus, everyStatementParsesAndRoundTrips) {
    // KORVA_CORPUS_DIR has to be defined by the build as a string literal, because it is joined to
    // the file name at compile time. Binary mode keeps line endings as they are in the file.
    std::ifstream file(KORVA_CORPUS_DIR "/module_statements.sql", std::ios::binary);
    ASSERT_TRUE(file) << "corpus file missing";
    std::stringstream content;
    content << file.rdbuf();
    const std::vector<ScriptStatement> statements = splitScript(content.str());
    // Without this check an empty or unsplittable corpus would run the loop zero times and pass.
    ASSERT_FALSE(statements.empty());
    for (const ScriptStatement& entry : statements) {
        // Adds the entry's line in the corpus to any failure reported inside this iteration.
        SCOPED_TRACE("corpus line " + std::to_string(entry.line));
        // The handler sits inside the loop and records a failure without returning, so one refused
        // statement does not hide the ones after it.
        try {
            const std::string printed = toOracleSql(*parseStatement(entry.text));
            EXPECT_EQ(toOracleSql(*parseStatement(printed)), printed);
        } catch (const engine::EngineError& error) {
            ADD_FAILURE() << error.what() << "\n" << entry.text;
        }
    }
}

// Builds the long inputs for the limit tests; repeat("(", 3) gives "(((", and zero or a negative
// count gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Each input drives a different route to great depth: parentheses, a long operator chain, NOT,
// unary minus, nested subqueries, parenthesised queries and parenthesised tables. The additions
// look flat as text but build a tree 5000 levels tall. The last three inputs never close their
// parentheses, so the limit must act on the way down, before the end of the text could raise a
// different error.
TEST(ParserLimits, deepNestingIsRefusedNotCrashed) {
    const std::string inputs[] = {
        "select " + repeat("(", 5000) + "1" + repeat(")", 5000) + " from dual",
        "select 1" + repeat(" + 1", 5000) + " from dual",
        "select 1 from dual where " + repeat("not ", 5000) + "a = 1",
        "select " + repeat("- ", 5000) + "1 from dual",
        "select 1 from dual where a in " + repeat("(select 1 from dual where a in ", 2000),
        repeat("(", 5000) + "select 1 from dual",
        "select * from " + repeat("(", 5000) + "t",
    };
    for (std::size_t row = 0; row < std::size(inputs); ++row) {
        // The trace shows the row number, since the inputs are too long to be useful in a message.
        SCOPED_TRACE(row);
        try {
            parseStatement(inputs[row]);
            FAIL() << "accepted";
        } catch (const engine::EngineError& error) {
            // Checks the code and not merely that something was thrown, because an ordinary syntax
            // error would mean that the depth limit had not been what stopped the parser.
            EXPECT_EQ(error.code(), engine::ora::statement_too_complex) << error.what();
        }
    }
}

TEST(ParserLimits, tallestAcceptedTreePrintsBack) {
    // Nearly every operator on the left-deep path under almost the deepest nesting: the
    // tallest tree the limits allow must still print, reparse and be destroyed safely.
    const int levels = 90;
    // All opening parentheses come first, so the innermost 1 becomes the leftmost leaf of the
    // whole tree.
    std::string text = "select " + repeat("(", levels) + "1";
    // Each round adds twenty additions and closes one parenthesis, so the counts balance after 90
    // rounds with 90 * 20 = 1800 additions, each the left operand of the next.
    for (int level = 0; level < levels; ++level) text += repeat(" + 1", 20) + ")";
    text += " from dual";
    // Grouping from the left needs no parentheses, so the nested input prints as one flat chain of
    // 1800 additions. The reparse therefore leans on the operator limit alone, where the first
    // parse also came near the nesting limit.
    const std::string printed = toOracleSql(*parseStatement(text));
    EXPECT_EQ(toOracleSql(*parseStatement(printed)), printed);
    // Takes the bound from parser_impl.h, so the test follows it if it changes. One concatenation
    // more than kMaxOperators has to be refused, even with no nesting at all.
    EXPECT_THROW(parseStatement("select 1" + repeat(" || 'x'", kMaxOperators + 1) + " from dual"),
                 engine::EngineError);
}

// Guards the other side of the limits: 50 parentheses followed by 50 additions is deeper than
// ordinary statements go and must still parse, so tightening a limit too far shows up here.
TEST(ParserLimits, moderateNestingIsAccepted) {
    const std::string text =
        "select " + repeat("(", 50) + "1" + repeat(")", 50) + repeat(" + 1", 50) + " from dual";
    EXPECT_NO_THROW(parseStatement(text));
}

}  // namespace
}  // namespace korva::sql
