// Benchmarks of the dataset layer against the same work done with the engine alone: walking a
// large query, and writing cached changes through an update object.
//
// Pairs to compare: BM_Walk_Dataset with BM_Walk_Engine (open or execute, then read every value
// of every row), BM_Walk_DatasetOpenOnly with BM_Walk_EngineExecuteOnly (reading the result in),
// and BM_CachedUpdates_Dataset with BM_CachedUpdates_Engine (1,000 changed rows written in one
// transaction; ApplyOnly is the dataset's part that talks to the engine). On a shared machine
// run them with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true, so that
// others' load falls on both sides alike, and compare the "min" lines.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include "korva/dataset/database.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"
#include "korva/engine/admin.h"
#include "korva/engine/database.h"

namespace fs = std::filesystem;
using korva::engine::Value;

namespace {

constexpr int kRows = 100'000;
constexpr int kChanges = 1'000;

// 15 columns: 6 numbers, 5 texts, 4 dates.
const char* kWalkSql =
    "SELECT ID, QUANTIDADE, PRECO, DESCONTO, CODIGO_GRUPO, PESO, NOME, DESCRICAO, UNIDADE, "
    "MARCA, OBSERVACAO, DATA_CADASTRO, DATA_ALTERACAO, DATA_VALIDADE, DATA_COMPRA FROM PRODUTO";
const char* kChangeRowsSql = "SELECT * FROM PRODUTO WHERE ID <= 1000 ORDER BY ID";
const char* kUpdateSql = "UPDATE PRODUTO SET PRECO = :PRECO WHERE ID = :OLD_ID";

// Others' load only ever slows a run down, so the fastest repetition is the figure to compare.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

void timedInMilliseconds(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
}

// One database file for the whole run: filling 100,000 rows and hashing the first user's
// password are too slow to repeat per benchmark. Every benchmark starts here, so the heap's
// policy is also set here, before any of them runs.
class Fixture {
  public:
    static Fixture& instance() {
        static Fixture fixture;
        return fixture;
    }

    korva::dataset::Database& database() { return *database_; }
    korva::engine::Database& engine() { return database_->engine(); }

    ~Fixture() {
        database_.reset();
        fs::remove_all(directory_);
    }

  private:
    Fixture() {
        // glibc's default thresholds move with the process's history: until it frees a large
        // mapped block, any 128 KiB free at the top of the heap goes back to the system, so
        // SQLite's page cache of each statement and each large result are faulted in again and
        // again, and a figure depends on which benchmarks ran before it. Fixed thresholds that
        // keep freed memory for reuse give every run, alone or in the full set, the same heap;
        // both sides of a pair share them.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        directory_ =
            fs::temp_directory_path() / ("korva_dataset_bench_" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        const std::string path = (directory_ / "bench.db").string();
        korva::engine::createDatabaseFile(path, "Admin", "segredo");
        database_ = std::make_unique<korva::dataset::Database>("Data_Base");
        database_->setParams(korva::engine::ConnectParams::parse(
            "DRIVER=SQLITE\nSERVER NAME=" + path + "\nUSER NAME=ADMIN\nPASSWORD=segredo"));
        database_->open();
        fill(database_->engine());
    }

    static void fill(korva::engine::Database& db) {
        db.execute(
            "CREATE TABLE PRODUTO (ID NUMBER(10) NOT NULL PRIMARY KEY, QUANTIDADE NUMBER(10), "
            "PRECO NUMBER(12,2), DESCONTO NUMBER(5,2), CODIGO_GRUPO NUMBER(6), PESO NUMBER(10,3), "
            "NOME VARCHAR2(40), DESCRICAO VARCHAR2(80), UNIDADE VARCHAR2(3), MARCA VARCHAR2(30), "
            "OBSERVACAO VARCHAR2(200), DATA_CADASTRO DATE, DATA_ALTERACAO DATE, "
            "DATA_VALIDADE DATE, DATA_COMPRA DATE)");
        db.startTransaction();
        const auto insert = db.prepare(
            "INSERT INTO PRODUTO VALUES (:ID, :QTD, :PRECO, :DESC, :GRUPO, :PESO, :NOME, :DESCR, "
            ":UN, :MARCA, :OBS, :D1, :D2, :D3, :D4)");
        for (int id = 1; id <= kRows; ++id) {
            const std::string n = std::to_string(id);
            insert->bind("ID", Value::integer(id));
            insert->bind("QTD", Value::integer(id % 500));
            insert->bind("PRECO", Value::real((id % 10000) / 4.0));
            // some nulls, as real tables have them
            insert->bind("DESC", id % 5 == 0 ? Value() : Value::real((id % 30) / 2.0));
            insert->bind("GRUPO", Value::integer(1 + id % 120));
            insert->bind("PESO", Value::real((id % 7000) / 8.0));
            insert->bind("NOME", Value::text("Produto " + n));
            insert->bind("DESCR", Value::text("Descrição longa do produto de número " + n));
            insert->bind("UN", Value::text(id % 2 == 0 ? "UN" : "KG"));
            insert->bind("MARCA", Value::text("Marca " + std::to_string(id % 300)));
            insert->bind("OBS", id % 3 == 0 ? Value() : Value::text("Observação do cadastro " + n));
            insert->bind("D1", Value::dateTime(44000.0 + id % 1500));
            insert->bind("D2", Value::dateTime(45000.0 + id % 700 + 0.5));
            insert->bind("D3", id % 4 == 0 ? Value() : Value::dateTime(46000.0 + id % 900));
            insert->bind("D4", Value::dateTime(44500.0 + id % 1100 + 0.25));
            insert->execute();
        }
        db.commit();
    }

    fs::path directory_;
    std::unique_ptr<korva::dataset::Database> database_;
};

void BM_Walk_Dataset(benchmark::State& state) {
    Fixture::instance();
    std::size_t values = 0;
    for (auto _ : state) {
        korva::dataset::Query query;
        query.setSqlText(kWalkSql);
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            for (const auto& field : query.fields()) {
                benchmark::DoNotOptimize(field->value());
                ++values;
            }
        }
        query.close();
    }
    state.counters["values/iter"] =
        benchmark::Counter(static_cast<double>(values), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Walk_Dataset)->Apply(timedInMilliseconds);

// Open and close only: how much of the walk is reading the rows into the query.
void BM_Walk_DatasetOpenOnly(benchmark::State& state) {
    Fixture::instance();
    for (auto _ : state) {
        korva::dataset::Query query;
        query.setSqlText(kWalkSql);
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
        query.close();
    }
}
BENCHMARK(BM_Walk_DatasetOpenOnly)->Apply(timedInMilliseconds);

void BM_Walk_Engine(benchmark::State& state) {
    korva::engine::Database& db = Fixture::instance().engine();
    std::size_t values = 0;
    for (auto _ : state) {
        const auto statement = db.prepare(kWalkSql);
        statement->execute();
        const std::size_t columns = statement->columns().size();
        while (statement->next()) {
            for (std::size_t column = 0; column < columns; ++column) {
                benchmark::DoNotOptimize(statement->value(column));
                ++values;
            }
        }
    }
    state.counters["values/iter"] =
        benchmark::Counter(static_cast<double>(values), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Walk_Engine)->Apply(timedInMilliseconds);

// Executing only: the engine's counterpart of opening the query.
void BM_Walk_EngineExecuteOnly(benchmark::State& state) {
    korva::engine::Database& db = Fixture::instance().engine();
    for (auto _ : state) {
        const auto statement = db.prepare(kWalkSql);
        statement->execute();
        benchmark::DoNotOptimize(statement->columns().size());
    }
}
BENCHMARK(BM_Walk_EngineExecuteOnly)->Apply(timedInMilliseconds);

// A price that differs from the stored one on every pass, so each pass really writes.
Value priceFor(std::int64_t pass, int row) {
    return Value::real(static_cast<double>(pass % 1000) + row / 100.0 + 0.01);
}

// A cached-updates query over the rows the update benchmarks change.
std::unique_ptr<korva::dataset::Query> openChangeQuery(korva::dataset::UpdateSql& updates) {
    auto query = std::make_unique<korva::dataset::Query>();
    query->setSqlText(kChangeRowsSql);
    query->setCachedUpdates(true);
    query->setUpdateObject(&updates);
    query->open();
    return query;
}

// Edits and posts every row of the query into its cache; returns how many rows changed.
int cacheChanges(korva::dataset::Query& query, std::int64_t pass) {
    korva::dataset::Field& price = query.fieldByName("PRECO");
    int row = 0;
    for (query.first(); !query.eof(); query.next()) {
        query.edit();
        price.setValue(priceFor(pass, ++row));
        query.post();
    }
    return row;
}

// Edits and posts 1,000 rows into the cache, then applies and commits them. Opening the query
// is left out of the time: the engine side has no counterpart for it.
void BM_CachedUpdates_Dataset(benchmark::State& state) {
    Fixture& fixture = Fixture::instance();
    korva::dataset::UpdateSql updates;
    updates.setModifySql({kUpdateSql});
    std::int64_t pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto query = openChangeQuery(updates);
        ++pass;
        state.ResumeTiming();

        const int rows = cacheChanges(*query, pass);
        fixture.database().startTransaction();
        query->applyUpdates();
        fixture.database().commit();
        query->commitUpdates();

        state.PauseTiming();
        if (rows != kChanges)
            state.SkipWithError("wrong number of rows");
        query->close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CachedUpdates_Dataset)->Apply(timedInMilliseconds);

// Only applyUpdates + commitUpdates in the transaction: the part that talks to the engine.
void BM_CachedUpdates_DatasetApplyOnly(benchmark::State& state) {
    Fixture& fixture = Fixture::instance();
    korva::dataset::UpdateSql updates;
    updates.setModifySql({kUpdateSql});
    std::int64_t pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto query = openChangeQuery(updates);
        cacheChanges(*query, ++pass);
        state.ResumeTiming();

        fixture.database().startTransaction();
        query->applyUpdates();
        fixture.database().commit();
        query->commitUpdates();

        state.PauseTiming();
        query->close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CachedUpdates_DatasetApplyOnly)->Apply(timedInMilliseconds);

void BM_CachedUpdates_Engine(benchmark::State& state) {
    korva::engine::Database& db = Fixture::instance().engine();
    std::int64_t pass = 0;
    for (auto _ : state) {
        ++pass;
        db.startTransaction();
        const auto update = db.prepare(kUpdateSql);
        for (int row = 1; row <= kChanges; ++row) {
            update->bind("PRECO", priceFor(pass, row));
            update->bind("OLD_ID", Value::integer(row));
            update->execute();
            if (update->rowsAffected() != 1)
                state.SkipWithError("update missed its row");
        }
        db.commit();
    }
}
BENCHMARK(BM_CachedUpdates_Engine)->Apply(timedInMilliseconds);

}  // namespace

BENCHMARK_MAIN();
