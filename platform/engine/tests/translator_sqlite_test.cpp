// Translated statements run on an in-memory SQLite database holding a few requisition tables:
// the rows that come back show whether NULLs, outer joins, conversions and ordering keep
// Oracle's meaning, which the text alone cannot.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "korva/engine/error.h"
#include "sql/translator.h"
#include "sqlite/oracle_functions.h"
#include "tests/fake_catalog.h"

namespace korva::sql {
namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// Test doubles of what the runtime registers per connection.
void userFunction(sqlite3_context* context, int, sqlite3_value**) {
    // SQLITE_STATIC tells SQLite not to copy or free the text, which is right for a literal. This
    // fixed user is why the rows expect ANA as the creating user.
    sqlite3_result_text(context, "ANA", -1, SQLITE_STATIC);
}

void nextvalFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    // The counters belong to the fixture and arrive as the function's user data, so the function
    // itself keeps no state.
    auto& counters = *static_cast<std::map<std::string, long>*>(sqlite3_user_data(context));
    const std::string name = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // A name not seen before starts at zero in the map and is incremented before use, so each
    // sequence gives 1, 2, 3 and so on.
    sqlite3_result_int64(context, ++counters[name]);
}

// KORVA_MAT.CUSTO_MEDIO(material, date, company): a fixed cost of 10 per material code.
void averageCostFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    // Only the material code counts; date and company are ignored. Material 2 costs 20, so three
    // of them add 60 to a requisition.
    sqlite3_result_double(context, sqlite3_value_double(argv[0]) * 10);
}

// Each test gets its own empty database, filled through the translator. Tests call run() with
// Oracle text and compare the rows as strings, while exec() takes SQLite text directly and is used
// for the set-up only.
class TranslatorSqliteTest : public ::testing::Test {
  protected:
    // The order matters: functions first, then tables, then rows, because the inserts pass through
    // the translator and may call the registered functions to fill defaults.
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        engine::sqlite::registerOracleFunctions(db_);
        const int flags = SQLITE_UTF8;
        sqlite3_create_function_v2(db_, "ora_user", 0, flags, nullptr, userFunction, nullptr,
                                   nullptr, nullptr);
        // Passes the address of sequences_, which stays valid for as long as the connection is
        // used, since TearDown closes it before the members are destroyed.
        sqlite3_create_function_v2(db_, "ora_nextval", 1, flags, &sequences_, nextvalFunction,
                                   nullptr, nullptr, nullptr);
        // SQLite functions have no schema, so the package and function name are registered
        // together as one name containing a dot.
        sqlite3_create_function_v2(db_, "KORVA_MAT.CUSTO_MEDIO", 3, flags, nullptr,
                                   averageCostFunction, nullptr, nullptr, nullptr);
        exec("PRAGMA case_sensitive_like = ON");
        for (const CatalogRelation& relation : catalog_.relations()) {
            // The backend name is quoted because it holds owner and table as one identifier, as in
            // "SYS.DUAL"; unquoted, SQLite would read the part before the dot as a database name.
            std::string ddl = "CREATE TABLE \"" + relation.backendName() + "\" (";
            for (std::size_t index = 0; index < relation.columns.size(); ++index) {
                const CatalogColumn& column = relation.columns[index];
                ddl += (index ? ", \"" : "\"") + column.name + "\" ";
                // Everything that is not text, dates included, gets NUMERIC affinity, so day
                // counts are stored as numbers and can be added and compared.
                ddl += column.type == DataType::Text ? "TEXT" : "NUMERIC";
            }
            exec(ddl + ")");
        }
        // DUAL needs exactly one row, because a select without a real table must return one row.
        // It goes in directly, before anything is translated.
        exec(R"(INSERT INTO "SYS.DUAL" VALUES ('X'))");
        // Dates are day counts: 45658 is 2025-01-01.
        for (const char* statement : {
                 "insert into korva_mat.parametro_materiais values (1, 1, 30)",
                 "insert into korva_mat.tipo_movimentacao values (10, 'Consumo', 'R', 1)",
                 "insert into korva_mat.tipo_movimentacao values (20, 'Transferência', 'T', null)",
                 "insert into korva_fin.cliente values (7, 'Cliente Sete')",
                 "insert into korva_mat.material values (1, 'Parafuso', 'UN')",
                 "insert into korva_mat.material values (2, 'porca', 'UN')",
                 "insert into korva_mat.material values (3, '', 'KG')",
                 "insert into korva_ger.objeto_custo values (100, 'Manutenção')",
                 "insert into korva_mat.requisicao (ano_requisicao, numero_requisicao, data, "
                 "solicitante, atendida, "
                 "tipo_requisicao, codigo_cliente, codigo_tipo_movimentacao, codigo_empresa) "
                 "values (2025, 1, 45658, 'ANA', 1, 'A', 7, 10, 1)",
                 "insert into korva_mat.requisicao (ano_requisicao, numero_requisicao, data, "
                 "solicitante, atendida, "
                 "tipo_requisicao, codigo_cliente, codigo_tipo_movimentacao, codigo_empresa, "
                 "data_cancelamento) "
                 "values (2025, 2, 45660, 'BETO', 0, 'A', null, 20, 1, 45670)",
                 "insert into korva_mat.requisicao (ano_requisicao, numero_requisicao, data, "
                 "solicitante, atendida, "
                 "tipo_requisicao, codigo_tipo_movimentacao, codigo_empresa) "
                 "values (2025, 3, null, 'ANA', null, 'A', 99, 1)",
                 "insert into korva_mat.item_requisicao values (2025, 1, 1, 5, 2, 0, 100)",
                 "insert into korva_mat.item_requisicao values (2025, 1, 2, 5, 3, 3, null)",
                 "insert into korva_mat.item_requisicao values (2025, 2, 3, 5, 1, 0, 555)",
             }) {
            // The inserts run in list order, so the three requisitions draw sequence values 1, 2
            // and 3 for their ids. Later tests count on that, and adding a requisition here shifts
            // the ids they expect.
            run(statement);
        }
    }
    void TearDown() override { sqlite3_close(db_); }

    void exec(const std::string& sql) {
        char* error = nullptr;
        // ASSERT_EQ returns from exec only, so the calling set-up goes on after a failure. The SQL
        // is printed beside SQLite's message to show which statement failed.
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << error << "\n"
            << sql;
    }

    // Renders by the type SQLite actually returned, not the declared one. NULL becomes the word
    // NULL, which keeps it apart from an empty string in the expected rows.
    static std::string text(sqlite3_stmt* statement, int column) {
        switch (sqlite3_column_type(statement, column)) {
            case SQLITE_NULL:
                return "NULL";
            case SQLITE_INTEGER:
                return std::to_string(sqlite3_column_int64(statement, column));
            case SQLITE_FLOAT: {
                const double value = sqlite3_column_double(statement, column);
                // Whole floating-point results are written without a fraction, so a sum of 80.0
                // compares equal to "80" whether SQLite returned an integer or a float. Other
                // values go through %g: 3.5 gives "3.5", with at most six significant digits.
                if (value == std::floor(value))
                    return std::to_string(static_cast<long long>(value));
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%g", value);
                return buffer;
            }
            default:
                return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        }
    }

    // Translates and runs one statement; parameters bound by name. Errors come back as EngineError
    // texts ("ORA-01722: ...") the way the functions raise them.
    Rows run(const std::string& oracle, const std::map<std::string, std::string>& parameters = {}) {
        // Kept in a local for the whole call, because the SQL text and the parameter list used
        // below are references into it.
        const auto translation = translator_.translate(oracle);
        sqlite3_stmt* statement = nullptr;
        // Text values bound as they are: SQL converts them.
        const std::string& sql = translation->backend.convertingSql();
        // A statement SQLite cannot prepare is recorded as a failure, not just returned as no
        // rows; otherwise a case that expects no rows would pass.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << "\n" << sql;
            return {};
        }
        // The translation lists its parameters in binding order. SQLite numbers them from 1, hence
        // the shift by one.
        for (std::size_t index = 0; index < translation->backend.parameters.size(); ++index) {
            // Looks the name up as the translation spells it, so callers pass upper-case keys even
            // for :usuario. A name without a value throws std::out_of_range instead of silently
            // binding NULL.
            const std::string& value = parameters.at(translation->backend.parameters[index]);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text during the call.
            sqlite3_bind_text(statement, static_cast<int>(index + 1), value.c_str(), -1,
                              SQLITE_TRANSIENT);
        }
        Rows rows;
        int step = SQLITE_ROW;
        // The loop ends on SQLITE_DONE or on an error; the last code is kept so the two can be
        // told apart afterwards.
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            Row row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                row.push_back(text(statement, column));
            }
            rows.push_back(std::move(row));
        }
        // Copied before the statement is finalised, because later SQLite calls may overwrite the
        // connection's message.
        const std::string error = step == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
        // Finalised before the throw, so a statement that fails while running does not stay open
        // and keep sqlite3_close from closing the database.
        sqlite3_finalize(statement);
        // Errors raised inside SQL functions surface here as a std::runtime_error carrying
        // SQLite's message. Rows read before the error are discarded.
        if (!error.empty())
            throw std::runtime_error(error);
        return rows;
    }

    // Must stay declared before translator_: members are initialised in declaration order, and the
    // translator is built from the catalog.
    testing::FakeCatalog catalog_;
    Translator translator_{catalog_};
    sqlite3* db_ = nullptr;
    std::map<std::string, long> sequences_;
};

// The expected rows are written the way text() renders values, so numbers are strings and NULL is
// a word.
struct QueryCase {
    const char* name;
    const char* oracle;
    Rows expected;
};

TEST_F(TranslatorSqliteTest, QueriesReturnOracleRows) {
    // Expected values follow from the rows of SetUp. Material 3 was inserted with an empty name,
    // which has to count as NULL. Requisition 3 has no date, so it sorts last ascending and first
    // descending. Requisition 2 is dated 45660: a day later is 04/01/2025, and its cancellation at
    // 45670 is 10 days on. Requisition 1 costs 2 * 10 + 3 * 20 = 80. The two spaces in the
    // displayed number are the literal's own and the one to_char keeps for the sign.
    const std::vector<QueryCase> cases = {
        {"empty string is NULL",
         "select count(*) from korva_mat.material where nome = '' or nome is null",
         {{"1"}}},
        {"nvl replaces the empty string",
         "select nvl(m.nome, '-') from korva_mat.material m order by 1",
         {{"-"}, {"Parafuso"}, {"porca"}}},
        {"concat ignores NULL and writes numbers as Oracle",
         "select 'a' || null || 1.5 || '' || .5 from dual",
         {{"a1.5.5"}}},
        {"decode matches NULL with NULL",
         "select r.numero_requisicao, decode(r.atendida, 1, 'Sim', null, 'Nulo', 'Não') from "
         "korva_mat.requisicao r "
         "order by 1",
         {{"1", "Sim"}, {"2", "Não"}, {"3", "Nulo"}}},
        {"numeric text equals a number", "select count(*) from dual where '10' = 10", {{"1"}}},
        {"division is real", "select 7 / 2, mod(-7, 2) from dual", {{"3.5", "-1"}}},
        {"outer join keeps rows without a partner and filters the optional side",
         "select r.numero_requisicao, t.descricao, c.razao_social from korva_mat.requisicao r, "
         "korva_mat.tipo_movimentacao t, korva_fin.cliente c where t.codigo_tipo_movimentacao(+) = "
         "r.codigo_tipo_movimentacao and t.classificacao(+) = 'R' and c.codigo_cliente(+) = "
         "r.codigo_cliente "
         "order by r.numero_requisicao",
         {{"1", "Consumo", "Cliente Sete"}, {"2", "NULL", "NULL"}, {"3", "NULL", "NULL"}}},
        {"items with and without a cost object",
         "select i.codigo_material, m.nome, o.descricao from korva_mat.item_requisicao i, "
         "korva_mat.material m, "
         "korva_ger.objeto_custo o where i.codigo_material = m.codigo_material and "
         "i.codigo_objeto_custo = o.codigo_objeto_custo (+) and i.numero_requisicao = 1 order by 1",
         {{"1", "Parafuso", "Manutenção"}, {"2", "porca", "NULL"}}},
        {"outer join to constants only keeps every row once",
         "select r.numero_requisicao, t.descricao from korva_mat.requisicao r, "
         "korva_mat.tipo_movimentacao t "
         "where t.classificacao(+) = 'X' order by 1",
         {{"1", "NULL"}, {"2", "NULL"}, {"3", "NULL"}}},
        {"ANSI left join",
         "select r.numero_requisicao, c.razao_social from korva_mat.requisicao r "
         "left join korva_fin.cliente c on c.codigo_cliente = r.codigo_cliente order by 1",
         {{"1", "Cliente Sete"}, {"2", "NULL"}, {"3", "NULL"}}},
        {"first row of a scalar subquery",
         "select (select m.nome from korva_mat.material m where m.codigo_material > 1 and rownum = "
         "1) from dual",
         {{"porca"}}},
        {"NULLs last ascending",
         "select r.numero_requisicao from korva_mat.requisicao r order by r.data",
         {{"1"}, {"2"}, {"3"}}},
        {"NULLs first descending",
         "select r.numero_requisicao from korva_mat.requisicao r order by r.data desc",
         {{"3"}, {"2"}, {"1"}}},
        {"like is case-sensitive",
         "select m.codigo_material from korva_mat.material m where m.nome like 'P%'",
         {{"1"}}},
        {"rownum limits",
         "select count(*) from (select 1 from korva_mat.material where rownum <= 2)",
         {{"2"}}},
        {"date arithmetic and formatting",
         "select to_char(r.data + 1, 'DD/MM/YYYY'), r.data_cancelamento - r.data from "
         "korva_mat.requisicao r "
         "where r.numero_requisicao = 2",
         {{"04/01/2025", "10"}}},
        {"requisition number as displayed",
         "select r.ano_requisicao || ' / ' || to_char(numero_requisicao, '000000000') from "
         "korva_mat.requisicao r "
         "where r.numero_requisicao = 1",
         {{"2025 /  000000001"}}},
        {"cost of a requisition; NULL without items",
         "select r.numero_requisicao, (select sum(i.quantidade_requisitada * "
         "korva_mat.custo_medio(i.codigo_material, "
         "r.data, r.codigo_empresa)) from korva_mat.item_requisicao i where i.ano_requisicao = "
         "r.ano_requisicao and "
         "i.numero_requisicao = r.numero_requisicao) custo_total from korva_mat.requisicao r order "
         "by 1",
         {{"1", "80"}, {"2", "30"}, {"3", "NULL"}}},
        {"defaults filled on insert",
         "select r.id_requisicao, r.usuario_criacao from korva_mat.requisicao r order by 1",
         {{"1", "ANA"}, {"2", "ANA"}, {"3", "ANA"}}},
        {"union removes duplicates and orders by output name",
         "select solicitante from korva_mat.requisicao union select 'ANA' from dual order by "
         "solicitante desc",
         {{"BETO"}, {"ANA"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // An exception is turned into a failure of this row, so the remaining rows still run.
        try {
            EXPECT_EQ(run(row.oracle), row.expected);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST_F(TranslatorSqliteTest, RequisitionListStatement) {
    // The list's branches: not cancelled (filtered by ATENDIDA), cancelled, expired.
    const std::string branch_columns =
        "SELECT R.ANO_REQUISICAO, R.NUMERO_REQUISICAO, R.DATA, R.SOLICITANTE, "
        "DECODE(ATENDIDA,1,DECODE(R.DATA_CANCELAMENTO,null,'Sim','Cancelada'),'Não') \"ATENDIDA\", "
        "C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, T.DESCRICAO DESCRICAO_TIPO_MOVIMENTACAO, "
        "NVL(T.REQUER_OBJETO_CUSTO,0) REQUER_OBJETO_CUSTO, '      ' NOME_FUNCIONARIO, "
        "CASE NVL(P.CANCELAR_REQUISICAO_AUTOMATIC,0) WHEN 0 THEN NULL WHEN 1 THEN R.DATA + "
        "P.DIAS_REQUISICAO END DATA_EXPIRACAO "
        "FROM KORVA_MAT.REQUISICAO R, KORVA_MAT.PARAMETRO_MATERIAIS P, KORVA_FIN.CLIENTE C, "
        "KORVA_MAT.TIPO_MOVIMENTACAO T "
        "WHERE P.CODIGO_EMPRESA = R.CODIGO_EMPRESA AND C.CODIGO_CLIENTE(+) = R.CODIGO_CLIENTE "
        "AND T.CODIGO_TIPO_MOVIMENTACAO(+) = R.CODIGO_TIPO_MOVIMENTACAO AND R.TIPO_REQUISICAO = "
        "'A' "
        "AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA "
        "AND r.codigo_tipo_movimentacao = "
        "DECODE(:CODIGO_TIPO_MOVIMENTACAO,'0',r.codigo_tipo_movimentacao,:CODIGO_TIPO_MOVIMENTACAO)"
        " ";
    // Three branches share the same columns and joins and differ in their last conditions. UNION,
    // unlike UNION ALL, drops duplicates, so a requisition that is both cancelled and expired
    // appears once. The ORDER BY applies to the combined result and names output columns.
    const std::string statement =
        branch_columns +
        "AND NVL(R.ATENDIDA,0) = DECODE(:ATENDIDA,2,NVL(R.ATENDIDA,0),:ATENDIDA) AND "
        "R.DATA_CANCELAMENTO IS NULL "
        "AND :ATENDIDA IN (0,1,2) UNION " +
        branch_columns + "AND R.DATA_CANCELAMENTO IS NOT NULL AND :CANCELADA = 1 UNION " +
        branch_columns +
        "AND R.DATA_CANCELAMENTO IS NOT NULL AND :EXPIRADA = 1 AND R.DATA + P.DIAS_REQUISICAO < "
        "SYSDATE "
        "ORDER BY DATA DESC, NUMERO_REQUISICAO, ANO_REQUISICAO";
    struct ListCase {
        const char* name;
        std::map<std::string, std::string> parameters;
        Rows expected;
    };
    // Requisition 1: attended and not cancelled gives 'Sim', and the expiry is its date plus the
    // 30 days of the parameter row, 45658 + 30 = 45688.
    const Row first = {"2025",         "1",       "45658", "ANA",    "Sim",
                       "Cliente Sete", "Consumo", "1",     "      ", "45688"};
    // Requisition 2: not attended gives 'Não' even though it is cancelled, because the
    // cancellation is looked at only for attended ones. It has no client, its type's NULL
    // cost-object flag becomes 0, and it expires at 45660 + 30 = 45690.
    const Row second = {"2025",          "2", "45660",  "BETO", "Não", "NULL",
                        "Transferência", "0", "      ", "45690"};
    // Neutral filters: ATENDIDA 2 compares the column with itself and so accepts any state,
    // movement type 0 does the same for types, and the cancelled and expired branches are off.
    // Requisition 3 never appears, since its NULL date fails the BETWEEN.
    const std::map<std::string, std::string> base = {
        {"DATA_INICIAL", "45000"}, {"DATA_FINAL", "46000"},
        {"CODIGO_EMPRESA", "1"},   {"CODIGO_TIPO_MOVIMENTACAO", "0"},
        {"ATENDIDA", "2"},         {"CANCELADA", "0"},
        {"EXPIRADA", "0"}};
    // Copies the base and overwrites the named entries, so each case states just what it changes
    // and still supplies a value for every parameter.
    auto with = [&base](std::map<std::string, std::string> changes) {
        auto parameters = base;
        for (auto& [name, value] : changes) parameters[name] = value;
        return parameters;
    };
    // ATENDIDA 3 lies outside (0,1,2) and so switches the first branch off, leaving the cancelled
    // one. With ATENDIDA 0 nothing remains: requisition 1 is attended, 2 is cancelled and 3 has no
    // date. When both come back, the later date puts requisition 2 first. Type 20 belongs to
    // requisition 2 alone.
    const std::vector<ListCase> cases = {
        {"attended and not attended, not cancelled", base, {first}},
        {"only not attended", with({{"ATENDIDA", "0"}}), {}},
        {"cancelled only", with({{"ATENDIDA", "3"}, {"CANCELADA", "1"}}), {second}},
        {"everything, the cancelled one listed once",
         with({{"CANCELADA", "1"}, {"EXPIRADA", "1"}}),
         {second, first}},
        {"one movement type",
         with({{"CODIGO_TIPO_MOVIMENTACAO", "20"}, {"CANCELADA", "1"}}),
         {second}},
        {"another company", with({{"CODIGO_EMPRESA", "2"}}), {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            // All values are bound as text, numbers and dates too, so this also exercises the
            // conversions the translation puts around parameters.
            EXPECT_EQ(run(statement, row.parameters), row.expected);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST_F(TranslatorSqliteTest, InsertFromAQueryTakesTheDefaults) {
    // The column list leaves out id, creating user and creation date, so the translation has to
    // add them to the inner select, with the sequence evaluated once per selected row.
    run("insert into korva_mat.requisicao (ano_requisicao, numero_requisicao, solicitante) "
        "select 2026, i.codigo_material + 10, 'DUDA' from korva_mat.item_requisicao i where "
        "i.numero_requisicao = 1");
    // Requisition 1 has items for materials 1 and 2, giving numbers 11 and 12. SetUp used ids 1 to
    // 3, so these get 4 and 5. The creation date is checked only for being filled.
    EXPECT_EQ(run("select numero_requisicao, id_requisicao, usuario_criacao, nvl2(data_criacao, "
                  "'sim', 'não') "
                  "from korva_mat.requisicao where ano_requisicao = 2026 order by 1"),
              (Rows{{"11", "4", "ANA", "sim"}, {"12", "5", "ANA", "sim"}}));
}

TEST_F(TranslatorSqliteTest, InvalidNumberTextRaisesOracleError) {
    try {
        // 'abc' meets a number, so it has to be converted and the conversion must fail, where
        // plain SQLite would compare the two without an error. ADD_FAILURE is reached only if no
        // exception came.
        run("select count(*) from dual where 'abc' = 10");
        ADD_FAILURE() << "'abc' = 10 was evaluated";
    } catch (const std::exception& error) {
        // Looks for the code anywhere in the message, so the wording around it may change.
        EXPECT_NE(std::string(error.what()).find("ORA-01722"), std::string::npos) << error.what();
    }
}

TEST_F(TranslatorSqliteTest, UpdateAndDeleteThroughTheAlias) {
    // Oracle allows the SET column to be qualified with the table name, which SQLite's UPDATE
    // syntax does not, so the translation must drop the qualifier.
    run("update korva_mat.requisicao set requisicao.autorizante = :usuario where numero_requisicao "
        "= :numero",
        {{"USUARIO", "CARLA"}, {"NUMERO", "2"}});
    // Uses Oracle's DELETE without FROM and a table alias. Both conditions together match a single
    // item, material 1 of requisition 1.
    run("delete korva_mat.item_requisicao i where i.numero_requisicao = :n and i.codigo_material = "
        "1",
        {{"N", "1"}});
    // Reads all three requisitions, not just the changed one, to show that the WHERE clause
    // limited the update to number 2.
    EXPECT_EQ(
        run("select numero_requisicao, nvl(autorizante, '-') from korva_mat.requisicao order by 1"),
        (Rows{{"1", "-"}, {"2", "CARLA"}, {"3", "-"}}));
    // SetUp inserted three items and one was deleted.
    EXPECT_EQ(run("select count(*) from korva_mat.item_requisicao"), (Rows{{"2"}}));
}

}  // namespace
}  // namespace korva::sql
