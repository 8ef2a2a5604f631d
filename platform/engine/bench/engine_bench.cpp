// Benchmarks of the engine: translation cold and cached, and translated statements against the
// same statements written natively for SQLite on a table of one million rows.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include "korva/engine/admin.h"
#include "korva/engine/database.h"

namespace fs = std::filesystem;
using korva::engine::Database;
using korva::engine::Value;

namespace {

constexpr int kRows = 1'000'000;

// Only prepared, never executed, by the two translation benchmarks. It holds several constructs
// SQLite does not have, among them the (+) outer join, NVL and DECODE, and it repeats :TIPO.
const char* kListQuery =
    "/*PRG# 2055*/ SELECT R.ID, R.NUMERO, R.DATA, NVL(R.QUANTIDADE,0) QTD, C.NOME "
    "FROM KORVA_MAT.MOVIMENTO R, KORVA_MAT.CLIENTE C "
    "WHERE C.CODIGO(+) = R.CODIGO_CLIENTE AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL "
    "AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND R.TIPO = DECODE(:TIPO,'0',R.TIPO,:TIPO) ORDER BY R.NUMERO";

// One database file shared by every benchmark of the run, filled once.
class Fixture {
  public:
    static Fixture& instance() {
        // Built on the first call, which the benchmarks make before their timed loop, so filling
        // the tables is not measured. It is destroyed when the program exits.
        static Fixture fixture;
        return fixture;
    }

    Database& db() { return *db_; }
    sqlite3* raw() { return raw_; }

    // Both connections are closed before the directory is removed. The reset is explicit because
    // members are otherwise destroyed only after this body has run, when the file would already be
    // gone.
    ~Fixture() {
        db_.reset();
        sqlite3_close(raw_);
        fs::remove_all(dir_);
    }

  private:
    Fixture() {
        // The process id keeps two runs on the same machine in separate directories.
        dir_ = fs::temp_directory_path() / ("korva-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const std::string path = (dir_ / "bench.db").string();
        korva::engine::createDatabaseFile(path, "BENCH", "bench");
        korva::engine::ConnectParams params;
        params.set("SERVER NAME", path);
        params.set("USER NAME", "BENCH");
        params.set("PASSWORD", "bench");
        db_ = Database::open(params);
        db_->execute(
            "CREATE TABLE KORVA_MAT.MOVIMENTO (ID NUMBER PRIMARY KEY, NUMERO NUMBER, DATA DATE, "
            "QUANTIDADE NUMBER(12,3), CODIGO_EMPRESA NUMBER, CODIGO_CLIENTE NUMBER, TIPO NUMBER, "
            "NOME VARCHAR2(40))");
        db_->execute(
            "CREATE TABLE KORVA_MAT.CLIENTE (CODIGO NUMBER PRIMARY KEY, NOME VARCHAR2(40))");
        // Serves the date range of the join benchmarks. The aggregates filter on TIPO, for which
        // no index is created here.
        db_->execute("CREATE INDEX KORVA_MAT.IX_MOVIMENTO_DATA ON KORVA_MAT.MOVIMENTO (DATA)");

        // One transaction covers all the inserts, which spares a commit for each of the million
        // rows.
        db_->startTransaction();
        auto insert_client = db_->prepare("INSERT INTO KORVA_MAT.CLIENTE VALUES (:C, :N)");
        for (int client_idx = 1; client_idx <= 1000; ++client_idx) {
            insert_client->bind("C", Value::integer(client_idx));
            insert_client->bind("N", Value::text("Cliente " + std::to_string(client_idx)));
            insert_client->execute();
        }
        auto insert = db_->prepare(
            "INSERT INTO KORVA_MAT.MOVIMENTO VALUES (:ID, :NUM, :DATA, :QTD, :EMP, :CLI, :TIPO, "
            ":NOME)");
        for (int row_idx = 0; row_idx < kRows; ++row_idx) {
            insert->bind("ID", Value::integer(row_idx));
            insert->bind("NUM", Value::integer(row_idx % 50000));
            // Spreads the rows over 730 days, from 45000.25 to 45729.25; the fraction 0.25 is six
            // in the morning.
            insert->bind("DATA", Value::dateTime(45000.0 + (row_idx % 730) + 0.25));
            // Each seventh quantity is null. The others are steps of one eighth, which fit the
            // three decimals of the column: row 9 gets 9 / 8 = 1.125.
            insert->bind("QTD", row_idx % 7 == 0 ? Value() : Value::real((row_idx % 1000) / 8.0));
            insert->bind("EMP", Value::integer(1 + row_idx % 3));
            // Each fifth row has no client, and the codes run up to 1200 while only 1000 clients
            // exist. Both kinds of row find no match, so an inner join would return fewer rows
            // than the outer join.
            insert->bind("CLI", row_idx % 5 == 0 ? Value() : Value::integer(1 + row_idx % 1200));
            insert->bind("TIPO", Value::integer(1 + row_idx % 4));
            insert->bind("NOME", Value::text("Material " + std::to_string(row_idx % 2000)));
            insert->execute();
        }
        db_->commit();
        // Both sides start from a fresh connection: the one that loaded the rows holds a full
        // page cache that the native connection would not have.
        db_ = Database::open(params);

        // Opened only after the commit above, so that this second connection sees the tables and
        // all their rows. Read-only is enough for the native side, which just runs selects.
        if (sqlite3_open_v2(path.c_str(), &raw_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open the benchmark file natively");
        }
    }

    fs::path dir_;
    std::unique_ptr<Database> db_;
    sqlite3* raw_ = nullptr;
};

void BM_TranslateCold(benchmark::State& state) {
    auto& db = Fixture::instance().db();
    std::int64_t counter = 0;
    for (auto _ : state) {
        // A distinct comment makes a distinct statement text, so the cache never hits.
        auto statement = db.prepare("/* " + std::to_string(counter++) + " */ " + kListQuery);
        benchmark::DoNotOptimize(statement.get());
    }
}
BENCHMARK(BM_TranslateCold);

void BM_TranslateCached(benchmark::State& state) {
    auto& db = Fixture::instance().db();
    for (auto _ : state) {
        // The text is the same on each pass, so once it has been prepared this times the path
        // through the cache.
        auto statement = db.prepare(kListQuery);
        benchmark::DoNotOptimize(statement.get());
    }
}
BENCHMARK(BM_TranslateCached);

// Each pair runs the same work through the engine and natively; the engine statement is
// prepared once, as the cache keeps it warm.
using EngineBinds = std::vector<std::pair<std::string, Value>>;

// One run of the statement through the engine, every cell read; the rows it returned.
std::int64_t engineRun(korva::engine::Statement& statement, const EngineBinds& binds) {
    // Binding is repeated on each run and is therefore part of the time measured, as it is in
    // nativeRun.
    for (const auto& [name, value] : binds) statement.bind(name, value);
    statement.execute();
    std::int64_t rows = 0;
    const std::size_t columns = statement.columns().size();
    while (statement.next()) {
        for (std::size_t column_idx = 0; column_idx < columns; ++column_idx) {
            // Keeps the compiler from dropping a read whose result is not used.
            benchmark::DoNotOptimize(statement.value(column_idx));
        }
        ++rows;
    }
    return rows;
}

// As a hand-written caller binds: whole numbers as integers, the values ready beforehand.
struct NativeBind {
    bool integer;
    std::int64_t whole;
    double real;
};

std::vector<NativeBind> nativeBinds(const std::vector<Value>& binds) {
    std::vector<NativeBind> native_binds;
    for (const Value& value : binds) {
        // Only the Integer type counts as whole. A date such as 45100 is bound as a double, which
        // suits a column holding day numbers with fractions.
        const bool integer = value.type() == korva::engine::ValueType::Integer;
        native_binds.push_back({integer, integer ? value.toInteger() : 0, value.toDouble()});
    }
    return native_binds;
}

// The same run written for SQLite directly: numbers read as numbers, texts copied out.
std::int64_t nativeRun(sqlite3_stmt* statement, const std::vector<NativeBind>& native_binds) {
    // Must come before the binds: SQLite refuses to bind to a statement that has been stepped and
    // not reset.
    sqlite3_reset(statement);
    for (std::size_t bind_idx = 0; bind_idx < native_binds.size(); ++bind_idx) {
        const NativeBind& bind = native_binds[bind_idx];
        // SQLite numbers parameters from 1, so the first value goes to ?1. The caller's list must
        // follow the numbering in the statement.
        const int index = static_cast<int>(bind_idx + 1);
        if (bind.integer) {
            sqlite3_bind_int64(statement, index, bind.whole);
        } else {
            sqlite3_bind_double(statement, index, bind.real);
        }
    }
    std::int64_t rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column_idx = 0; column_idx < columns; ++column_idx) {
            // Asks for each cell in the type it is stored in, so SQLite converts nothing. A null
            // falls to the default, where there is nothing to read.
            switch (sqlite3_column_type(statement, column_idx)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(statement, column_idx));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(statement, column_idx));
                    break;
                case SQLITE_TEXT:
                    // The pointer SQLite returns is good only until the next step, so the text has
                    // to be copied to be kept. The cost of that copy belongs to the run.
                    benchmark::DoNotOptimize(std::string(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, column_idx))));
                    break;
                default:
                    break;
            }
        }
        ++rows;
    }
    return rows;
}

// On success the caller owns the statement and must finalize it. On failure the benchmark is
// marked with SQLite's message and the result is nullptr, on which the caller has to return
// without entering its loop.
sqlite3_stmt* prepareNative(benchmark::State& state, const char* sqlite_sql) {
    sqlite3* raw = Fixture::instance().raw();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw, sqlite_sql, -1, &statement, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw));
        return nullptr;
    }
    return statement;
}

void runEngine(benchmark::State& state, const char* oracle_sql, const EngineBinds& binds) {
    auto statement = Fixture::instance().db().prepare(oracle_sql);
    std::int64_t rows = 0;
    // Keeps the count of the last run, not a sum. The counter lets the two sides of a pair be
    // checked for returning the same number of rows.
    for (auto _ : state) rows = engineRun(*statement, binds);
    // Outside the timed loop: a counter's map look-up per run would weigh on both sides.
    state.counters["rows"] = static_cast<double>(rows);
}

void runNative(benchmark::State& state, const char* sqlite_sql, const std::vector<Value>& binds) {
    sqlite3_stmt* statement = prepareNative(state, sqlite_sql);
    if (statement == nullptr)
        return;
    const std::vector<NativeBind> native_binds = nativeBinds(binds);
    std::int64_t rows = 0;
    for (auto _ : state) rows = nativeRun(statement, native_binds);
    state.counters["rows"] = static_cast<double>(rows);
    // Has to happen before the fixture closes the connection, since sqlite3_close refuses while a
    // statement is still open.
    sqlite3_finalize(statement);
}

// Both sides in turn, in blocks of kPairBlock runs inside each iteration, so that they see the
// same machine: on a shared host the speed drifts between two separate benchmarks by more than
// the difference measured. engine_over_native is the ratio of their summed times.
void runPaired(benchmark::State& state, const char* oracle_sql, const EngineBinds& binds,
               const char* sqlite_sql, const std::vector<Value>& native_values) {
    constexpr int kPairBlock = 64;
    auto engine_statement = Fixture::instance().db().prepare(oracle_sql);
    sqlite3_stmt* native_statement = prepareNative(state, sqlite_sql);
    if (native_statement == nullptr)
        return;
    const std::vector<NativeBind> native_binds = nativeBinds(native_values);
    using Clock = std::chrono::steady_clock;
    // The braces matter: a duration declared without them would start with an undefined value.
    Clock::duration engine_time{};
    Clock::duration native_time{};
    for (auto _ : state) {
        // Three clock readings split an iteration into its two blocks. The time the library itself
        // reports covers both, 128 runs in all, so it cannot be compared with the time of the
        // unpaired benchmarks.
        const auto start = Clock::now();
        for (int run = 0; run < kPairBlock; ++run) engineRun(*engine_statement, binds);
        const auto middle = Clock::now();
        for (int run = 0; run < kPairBlock; ++run) nativeRun(native_statement, native_binds);
        native_time += Clock::now() - middle;
        engine_time += middle - start;
    }
    // Converted to floating-point seconds first, because dividing two whole-number durations would
    // cut the ratio to an integer. With 1.2 s against 1.0 s the counter shows 1.2, the engine
    // being a fifth slower.
    state.counters["engine_over_native"] =
        std::chrono::duration<double>(engine_time) / std::chrono::duration<double>(native_time);
    sqlite3_finalize(native_statement);
}

// TIPO 2 belongs to the rows whose index leaves 1 when divided by 4, which makes 250,000 rows in
// three groups.
void BM_AggregateEngine(benchmark::State& state) {
    runEngine(
        state,
        "SELECT CODIGO_EMPRESA, COUNT(*), SUM(QUANTIDADE), MAX(DATA) FROM KORVA_MAT.MOVIMENTO "
        "WHERE TIPO = :TIPO GROUP BY CODIGO_EMPRESA",
        {{"TIPO", Value::integer(2)}});
}
// The engine's tables carry the schema inside the name, so the dot stands within the quotes.
// Unquoted, SQLite would take KORVA_MAT for an attached database.
void BM_AggregateNative(benchmark::State& state) {
    runNative(state,
              "SELECT \"CODIGO_EMPRESA\", COUNT(*), SUM(\"QUANTIDADE\"), MAX(\"DATA\") FROM "
              "\"KORVA_MAT.MOVIMENTO\" WHERE \"TIPO\" = ?1 GROUP BY \"CODIGO_EMPRESA\"",
              {Value::integer(2)});
}
BENCHMARK(BM_AggregateEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AggregateNative)->Unit(benchmark::kMillisecond);

// All rows are stamped at a quarter of a day, so the range takes the sixty days from 45100.25 to
// 45159.25: 82,200 rows, about a third of them with CODIGO_EMPRESA 1.
void BM_RangeJoinEngine(benchmark::State& state) {
    runEngine(
        state,
        "SELECT R.ID, R.NUMERO, R.DATA, R.QUANTIDADE, C.NOME FROM KORVA_MAT.MOVIMENTO R, "
        "KORVA_MAT.CLIENTE C WHERE C.CODIGO(+) = R.CODIGO_CLIENTE AND R.DATA BETWEEN :A AND :B "
        "AND R.CODIGO_EMPRESA = :E",
        {{"A", Value::dateTime(45100)}, {"B", Value::dateTime(45160)}, {"E", Value::integer(1)}});
}
// LEFT JOIN is the counterpart of the (+) beside C.CODIGO: rows with no matching client stay, with
// a null name. Any change to one of the two statements has to be made in the other as well.
void BM_RangeJoinNative(benchmark::State& state) {
    runNative(
        state,
        "SELECT R.\"ID\", R.\"NUMERO\", R.\"DATA\", R.\"QUANTIDADE\", C.\"NOME\" FROM "
        "\"KORVA_MAT.MOVIMENTO\" AS R LEFT JOIN \"KORVA_MAT.CLIENTE\" AS C ON C.\"CODIGO\" = "
        "R.\"CODIGO_CLIENTE\" WHERE R.\"DATA\" BETWEEN ?1 AND ?2 AND R.\"CODIGO_EMPRESA\" = ?3",
        {Value::dateTime(45100), Value::dateTime(45160), Value::integer(1)});
}
BENCHMARK(BM_RangeJoinEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeJoinNative)->Unit(benchmark::kMillisecond);

// The ID is the primary key and starts at 0, so 123456 finds exactly one row: "Material 1456" with
// the quantity 456 / 8 = 57.
const char* kPointLookup = "SELECT NOME, QUANTIDADE FROM KORVA_MAT.MOVIMENTO WHERE ID = :ID";
const char* kPointLookupNative =
    "SELECT \"NOME\", \"QUANTIDADE\" FROM \"KORVA_MAT.MOVIMENTO\" WHERE \"ID\" = ?1";

void BM_PointLookupEngine(benchmark::State& state) {
    runEngine(state, kPointLookup, {{"ID", Value::integer(123456)}});
}
void BM_PointLookupNative(benchmark::State& state) {
    runNative(state, kPointLookupNative, {Value::integer(123456)});
}
void BM_PointLookupPaired(benchmark::State& state) {
    runPaired(state, kPointLookup, {{"ID", Value::integer(123456)}}, kPointLookupNative,
              {Value::integer(123456)});
}
BENCHMARK(BM_PointLookupEngine);
BENCHMARK(BM_PointLookupNative);
BENCHMARK(BM_PointLookupPaired);

}  // namespace

BENCHMARK_MAIN();
