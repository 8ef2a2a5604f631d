// The statements a requisition item's checks run at each post, in their order, on the demo
// database: what one item save costs the module in the engine. `--scale N` makes the demo N
// times larger.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korva/database/init.h"
#include "korva/engine/database.h"

namespace {

using korva::engine::Database;
using korva::engine::Value;
using Bindings = std::vector<std::pair<std::string, Value>>;

// One item of the demo, with what its checks bind.
struct Item {
    // The order follows the select list in DemoDatabase(), whose columns 0 to 9 fill the members
    // by position. All ten have the same type, so a swapped pair would still compile and then
    // bind, say, a store as a material.
    Value year, number, material, store, cost_object, commitment, quantity, unit, date, company;
};

// The demo's scale, from the command line.
int demo_scale = 1;

// The demo database, created once for the run, with DEMO's connection.
class DemoDatabase {
  public:
    // The local static is built at the first call, not at program start, so main() has already
    // read the scale by then. Its destructor runs at normal exit and removes the files.
    static DemoDatabase& instance() {
        static DemoDatabase database;
        return database;
    }

    // The constructor either sets db_ or throws, so an instance that exists has a connection until
    // its destructor runs.
    Database& db() { return *db_; }
    const Item& item() const { return item_; }

    ~DemoDatabase() {
        // Members are destroyed only after the destructor's body, so the connection has to be
        // closed by hand before the files under it go.
        db_.reset();
        // remove() returns false for a file that does not exist, so a side file that was never
        // made or is already gone is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
        std::filesystem::remove(korva::database::configPathFor(path_));
    }

  private:
    // The process id in the name keeps two runs at the same time from sharing a database.
    DemoDatabase()
        : path_((std::filesystem::temp_directory_path() /
                 ("korva_item_checks_bench_" + std::to_string(::getpid()) + ".db"))
                    .string()) {
        korva::database::InitOptions options;
        options.path = path_;
        options.demo = true;
        // The scale is read once, here. A change to demo_scale after the first instance() has no
        // effect on the data.
        options.demo_options.scale = demo_scale;
        options.role_password = "BenchmarkRolePassword";
        korva::database::initDatabase(options);
        // The connection opens on the path initDatabase has just filled, so it has to come after
        // that call. The checks bind the same user name as a value.
        korva::engine::ConnectParams params;
        params.set("SERVER NAME", path_);
        params.set("USER NAME", "DEMO");
        params.set("PASSWORD", "demo");
        db_ = Database::open(params);
        // The item must have a cost object and a commitment, because several checks bind them and
        // an equality with null matches no row. Ordering by year, number and material makes the
        // pick depend on the data and not on the plan the engine chooses.
        auto first = db_->prepare(
            "SELECT I.ANO_REQUISICAO, I.NUMERO_REQUISICAO, I.CODIGO_MATERIAL, "
            "I.CODIGO_ALMOXARIFADO, I.CODIGO_OBJETO_CUSTO, I.CODIGO_EMPENHO, "
            "I.QUANTIDADE_DIGITADA, I.CODIGO_UNIDADE_DIGITADA, R.DATA, R.CODIGO_EMPRESA "
            "FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.REQUISICAO R "
            "WHERE R.ANO_REQUISICAO = I.ANO_REQUISICAO AND R.NUMERO_REQUISICAO = "
            "I.NUMERO_REQUISICAO AND I.CODIGO_OBJETO_CUSTO IS NOT NULL "
            "AND I.CODIGO_EMPENHO IS NOT NULL ORDER BY 1, 2, 3");
        first->execute();
        // Without a row there is nothing to bind, and value() below would have no current row to
        // read.
        if (!first->next())
            throw std::runtime_error("the demo has no requisition item to check");
        // value() counts columns from 0, while the ORDER BY above counts them from 1: value(2) is
        // the material, the third sort key.
        item_ = Item{first->value(0), first->value(1), first->value(2), first->value(3),
                     first->value(4), first->value(5), first->value(6), first->value(7),
                     first->value(8), first->value(9)};
    }

    std::string path_;
    std::unique_ptr<Database> db_;
    Item item_;
};

// The text is a string literal, so the bare pointer stays valid for the whole run. A name that
// occurs more than once in the text, such as :material in the stock check, has one entry in the
// bindings.
struct Check {
    const char* sql;
    Bindings bindings;
};

// The checks of one post in their order: the new item's cost object, unit conversion, automatic
// approval, the cost object allowed to the user, value, stock, blocked material, commitment,
// the group's commitment and its cost objects, the asset and its cost object, the account's
// cost objects and commitment, the material kind and the commitments allowed for the material.
std::vector<Check> itemChecks(const Item& item) {
    // The case matters: the grupo_usuario check compares usuario with this value as it is, while
    // the Funcionario checks put it through UPPER.
    const Value user = Value::text("DEMO");
    return {
        {"select codigo_objeto_custo from KORVA_RH.Funcionario WHERE username = UPPER(:username) ",
         {{"username", user}}},
        {"select /*PRG# 2055*/ korva_mat.pkg_conta_corrente_estoque.quantidade_convertida("
         ":codigo_material,:quantidade,:codigo_unidade_medida) quantidade_convertida from dual",
         {{"codigo_material", item.material},
          {"quantidade", item.quantity},
          {"codigo_unidade_medida", item.unit}}},
        {"select autoriza_requisicao from KORVA_MAT.grupo_usuario G, KORVA_MAT.material M\n"
         " where M.codigo_material = :codigo_material\n"
         "  AND G.codigo_grupo = M.codigo_grupo\n"
         "  AND G.codigo_familia = M.codigo_familia\n"
         "  AND usuario = :usuario",
         {{"codigo_material", item.material}, {"usuario", user}}},
        {"select O.CODIGO_OBJETO_CUSTO\n"
         "  FROM KORVA_GER.Objeto_Custo_Funcionario O, KORVA_RH.Funcionario F\n"
         " WHERE O.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO\n"
         "   AND O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo\n"
         "   AND UPPER(F.UserName) = UPPER(:username) \n"
         "UNION ALL \n"
         "select F.CODIGO_OBJETO_CUSTO\n"
         "  FROM KORVA_RH.Funcionario F\n"
         " WHERE F.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo\n"
         "   AND UPPER(F.UserName) = UPPER(:username) ",
         {{"codigo_objeto_custo", item.cost_object}, {"username", user}}},
        {"select /*PRG# 2055*/ korva_mat.custo_medio(:codigo_material, :data, :codigo_empresa) "
         "custo from dual",
         {{"codigo_material", item.material},
          {"data", item.date},
          {"codigo_empresa", item.company}}},
        {"select korva_mat.pkg_requisicao_reservado.saldo_disponivel(:material,:almoxarifado,"
         "trunc(sysdate),:ano_requisicao, :numero_requisicao) ESTOQUE_DISPONIVEL,\n"
         "       korva_mat.estoque_atual_almoxarifado (:material,:almoxarifado,trunc(sysdate)) "
         "ESTOQUE_MATERIAL,\n"
         "       korva_mat.permite_estoque_negativo(:material) PERMITE_ESTOQUE_NEGATIVO\n"
         "  from Dual",
         {{"material", item.material},
          {"almoxarifado", item.store},
          {"ano_requisicao", item.year},
          {"numero_requisicao", item.number}}},
        {"select tipo from korva_mat.historico_bloqueio_material h\n"
         " where h.codigo_material = :material\n"
         "   and data = (select max(data) from korva_mat.historico_bloqueio_material where "
         "codigo_material = :material)",
         {{"material", item.material}}},
        {"select /*PRG# 2055*/ 1 from korva_ger.empenho where codigo_empenho = :empenho ",
         {{"empenho", item.commitment}}},
        {"select g.codigo_empenho from korva_mat.grupo g, korva_mat.familia f, "
         "korva_mat.material m\n"
         " where m.codigo_material = :codigo_material\n"
         "   and f.codigo_familia = m.codigo_familia\n"
         "   and g.codigo_familia = m.codigo_familia\n"
         "   and g.codigo_grupo = m.codigo_grupo",
         {{"codigo_material", item.material}}},
        {"select /*PRG# 2055*/ 1 from korva_mat.grupo_objeto_empenho g, korva_mat.material m\n"
         " where m.codigo_material = :codigo_material\n"
         "   and g.codigo_familia = m.codigo_familia\n"
         "   and g.codigo_grupo = m.codigo_grupo\n"
         "   and g.codigo_empenho      = :codigo_empenho \n"
         "   and g.codigo_objeto_custo      = :codigo_objeto_custo ",
         {{"codigo_material", item.material},
          {"codigo_empenho", item.commitment},
          {"codigo_objeto_custo", item.cost_object}}},
        {"SELECT DATA_BAIXA FROM KORVA_FIS.BEM WHERE CODIGO_OBJETO_CUSTO = :codigo_objeto_custo",
         {{"codigo_objeto_custo", item.cost_object}}},
        {"SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O, korva_fis.conta_contabil_objeto_custo C\n"
         " WHERE O.ATIVO = 1\n"
         "   AND C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
         "   AND O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo",
         {{"codigo_objeto_custo", item.cost_object}}},
        {"SELECT 1 FROM KORVA_GER.EMPENHO E\n"
         "  WHERE E.ATIVO                   = 1 \n"
         "    AND E.TIPO_EMPENHO_FINANCEIRO = 1 \n"
         "    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO",
         {{"CODIGO_EMPENHO", item.commitment}}},
        {"select /*PRG# 1707*/ m.nome, m.codigo_unidade_medida, m.forma_compra,\n"
         "m.codigo_familia, m.codigo_grupo, f.controla_cota_consumo\n"
         "from korva_mat.material m, korva_mat.familia f\n"
         "where m.codigo_material = :codigo_material and m.codigo_familia = f.codigo_familia "
         "and m.tipo_material = 'M'",
         {{"codigo_material", item.material}}},
        {"SELECT plano_contas_unificado FROM KORVA.CONFIG_KORVA", {}},
        {"SELECT X.* FROM(\n"
         "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\"\n"
         "  FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO Ge, KORVA_GER.EMPENHO E, korva_mat.material m, "
         "korva_mat.grupo G\n"
         " WHERE ge.codigo_empenho = e.codigo_empenho\n"
         "   AND ge.codigo_grupo = m.codigo_grupo\n"
         "   AND m.codigo_grupo  = g.codigo_grupo\n"
         "   AND m.codigo_familia = ge.codigo_familia\n"
         "   AND G.permite_todas_contas_consumo = 0\n"
         "   AND e.ativo = 1 and e.tipo_empenho_financeiro = 1\n"
         "   AND m.codigo_material = :material\n"
         " union all\n"
         "SELECT p.DESCRICAO \"Descrição\", p.CODIGO_EMPENHO \"Código\"\n"
         "  FROM KORVA_GER.EMPENHO p, korva_mat.material m, korva_mat.grupo g\n"
         " WHERE p.ativo = 1\n"
         "   AND m.codigo_familia = g.codigo_familia\n"
         "   AND m.codigo_grupo = g.codigo_grupo\n"
         "   AND g.permite_todas_contas_consumo = 1\n"
         "   AND m.codigo_material = :material\n"
         "     )X",
         {{"material", Value::text(item.material.toText())}}},
    };
}

// As the module does: each statement is built when needed, run, read and freed.
void BM_ItemChecks(benchmark::State& state) {
    // The first call creates the whole demo, which takes far longer than the checks. It stands
    // before the loop because timing starts with the loop. The library may call this function
    // several times to find an iteration count, and later calls get the same database.
    auto& demo = DemoDatabase::instance();
    // The list is built once outside the loop, so assembling the bindings is not part of the
    // measured time.
    const std::vector<Check> checks = itemChecks(demo.item());
    std::int64_t rows = 0;
    for (auto _ : state) {
        // Starting again from zero in each pass leaves the count of one pass at the end. Without
        // it the counter would grow with the number of iterations the library picks.
        rows = 0;
        for (const Check& check : checks) {
            // Preparing inside the loop is deliberate in effect: parsing and planning count toward
            // the result. The statement goes out of scope at the end of this body, before the next
            // check is prepared.
            auto statement = demo.db().prepare(check.sql);
            // Binding is by name, so the order of the pairs is free. The CONFIG_KORVA statement
            // has no pairs and runs as it stands.
            for (const auto& [name, value] : check.bindings) statement->bind(name, value);
            statement->execute();
            // Reading to the end makes the engine produce the full result, not just the first row.
            // DoNotOptimize keeps the compiler from dropping the read of a value nobody uses.
            while (statement->next()) {
                benchmark::DoNotOptimize(statement->value(0));
                ++rows;
            }
        }
    }
    // Plain counters are reported as they are, not divided by time or iterations. With the list
    // above, statements shows 16.
    state.counters["statements"] = static_cast<double>(checks.size());
    state.counters["rows"] = static_cast<double>(rows);
}
// The time reported is for one pass over the whole list, so the cost of a single statement has to
// be worked out with the statements counter.
BENCHMARK(BM_ItemChecks)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Initialize takes the benchmark flags it knows out of argv and lowers argc. It has to run
    // first, or the loop below would refuse those flags as unknown.
    benchmark::Initialize(&argc, argv);
    // What is left is read in pairs of option and value. If --scale is given twice, the later
    // value wins.
    for (int index = 1; index < argc; ++index) {
        const std::string_view option = argv[index];
        const std::string_view scale = index + 1 < argc ? argv[index + 1] : "";
        // from_chars stops at the first character that is not part of the number, so comparing end
        // with the end of the text refuses "10x", which would otherwise pass as 10. Text without
        // digits and numbers too large for int come back as an error, and 0 or -5 fail the lower
        // bound.
        const auto [end, error] =
            std::from_chars(scale.data(), scale.data() + scale.size(), demo_scale);
        if (option != "--scale" || error != std::errc() || end != scale.data() + scale.size() ||
            demo_scale < 1) {
            // Anything unknown ends the run before a database is made, with status 2 in place of a
            // result.
            std::fprintf(stderr, "usage: %s [benchmark options] [--scale N], N >= 1\n", argv[0]);
            return 2;
        }
        // Steps over the value just read; the loop's own increment then moves on to the next
        // option.
        ++index;
    }
    // The benchmarks start only once the scale is final, because the first of them creates the
    // demo from it.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
