/*
 * Inserts the fixed base data that other demo rows refer to: companies, accounts, cost objects,
 * commitments, customers, movement types and stores. Most of the content sits in constant tables,
 * and addOrganization runs one function per subject, which writes the rows through Inserters.
 * Codes needed again, such as active cost objects, customers, stores and first addresses, are also
 * recorded in the model. Nothing here uses the model's random numbers or scale, so neither changes
 * these rows. The lookups company and employeeOf search the lists held in the model.
 */
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/demo_insert.h"
#include "demo/demo_logo.h"
#include "demo/demo_model.h"

namespace korva::database::demo {

namespace {

// One line of the chart. Its position in kChart also decides its account code, so a line inserted
// in the middle renumbers those after it.
struct Account {
    long long conta;
    // The parent's conta, not its position; codeOf turns it into an account code.
    long long parent;  // 0 for a root
    const char* description;
    // On for the expense leaves except 32104.
    bool cost_centre;  // POSSUI_CENTRO_CUSTO
};

// The chart both head companies share (the branch uses its head's). Stock leaves 113nn follow
// the material families; expense leaves are where consumption is charged.
constexpr Account kChart[] = {
    {1, 0, "ATIVO", false},
    {11, 1, "ATIVO CIRCULANTE", false},
    {113, 11, "ESTOQUES", false},
    {11301, 113, "Estoque - Elementos de fixação", false},
    {11302, 113, "Estoque - Rolamentos e transmissão", false},
    {11303, 113, "Estoque - Material elétrico", false},
    {11304, 113, "Estoque - Hidráulica e pneumática", false},
    {11305, 113, "Estoque - Ferramentas", false},
    {11306, 113, "Estoque - Lubrificantes e combustíveis", false},
    {11307, 113, "Estoque - EPI", false},
    {11308, 113, "Estoque - Material de escritório", false},
    {11309, 113, "Estoque - Limpeza e higiene", false},
    {11310, 113, "Estoque - Matéria-prima", false},
    {3, 0, "CUSTOS E DESPESAS", false},
    {311, 3, "CUSTOS DE PRODUÇÃO", false},
    {31101, 311, "Manutenção de máquinas e equipamentos", true},
    {31102, 311, "Manutenção elétrica", true},
    {31103, 311, "Material de consumo da produção", true},
    {31104, 311, "Equipamentos de proteção individual", true},
    {31105, 311, "Combustíveis e lubrificantes", true},
    {31106, 311, "Matéria-prima consumida", true},
    {321, 3, "DESPESAS ADMINISTRATIVAS", false},
    {32101, 321, "Material de escritório", true},
    {32102, 321, "Material de limpeza e higiene", true},
    {32103, 321, "Manutenção de veículos", true},
    {32104, 321, "Bonificações a clientes", false},
};

// The code is the position counted from 1, so "Frota" is 9. kStores, the account splits and the
// company list use these numbers directly; an entry inserted in the middle would shift them.
constexpr const char* kCostObjects[] = {
    "Administração",
    "Manutenção Mecânica",
    "Manutenção Elétrica",
    "Produção - Laminação",
    "Produção - Usinagem",
    "Produção - Montagem",
    "Qualidade",
    "Logística",
    "Frota",
    "Segurança do Trabalho",
    "Almoxarifado",
    "Compras",
    "Produção - Envase",
    "Produção - Cozimento",
    "Manutenção Alimentos",
    "Administração Alimentos",
    "Almoxarifado Joinville",
    "Produção Joinville",
    "Projeto Encerrado",
    "Obras 2019",
};
// Codes 19 and 20, the last two names, are inserted as inactive and kept out of the model's active
// list. A name appended to the table would be inactive too.
constexpr int kInactiveCostObjectsFrom = 19;

constexpr const char* kCustomers[] = {
    "Metalúrgica Vale do Itajaí Ltda.",
    "Construtora Horizonte S.A.",
    "Agropecuária Santa Clara",
    "Transportes Rodosul Ltda.",
    "Supermercados Bom Preço",
    "Usina Serra Azul S.A.",
    "Comercial Elétrica Norte",
    "Indústria de Móveis Pinhal",
    "Cooperativa Agrícola Oeste",
    "Prefeitura Municipal de Itaiópolis",
    "Hospital São Lucas",
    "Mineração Pedra Branca",
    "Autopeças Três Irmãos",
    "Padaria e Confeitaria Aurora",
    "Engenharia Sigma Ltda.",
};

// One row of TIPO_MOVIMENTACAO, with its members in the order of the columns in addMovementTypes.
struct MovementType {
    int code;
    const char* description;
    // S for stock going out and E for stock coming in, the letters the ledger rows use too.
    const char* operation;
    const char* classification;
    bool cost_object, service_order;
    const char* order_kind;
    bool asset, integration, invoice, receivable;
    const char* reception;
    // Must be 1 to 5: it is stored as a code and also indexes kKindCodes.
    int especie;
};

// Every switch of the movement types has a type that turns it on; 11 and 12 are types a
// requisition must refuse (an entry, a return to the supplier).
constexpr MovementType kMovementTypes[] = {
    {1, "Requisição de material", "S", "R", true, false, nullptr, false, false, false, false, "0",
     1},
    {2, "Requisição de consumo geral", "S", "R", false, false, nullptr, false, false, false, false,
     "0", 1},
    {3, "Transferência entre almoxarifados", "S", "T", false, false, nullptr, false, false, false,
     false, "0", 2},
    {4, "Transferência com recepção", "S", "T", false, false, nullptr, false, false, false, false,
     "1", 2},
    {5, "Requisição para OS de frota", "S", "R", true, true, "F", false, false, false, false, "0",
     1},
    {6, "Requisição para OS industrial", "S", "R", true, true, "I", false, false, false, false, "0",
     1},
    {7, "Requisição para bem patrimonial", "S", "R", true, false, nullptr, true, false, false,
     false, "0", 1},
    {8, "Requisição integrada (documento externo)", "S", "R", false, false, nullptr, false, true,
     false, false, "0", 1},
    {9, "Venda de material com nota fiscal", "S", "R", false, false, nullptr, false, false, true,
     false, "0", 4},
    {10, "Saída com título a receber", "S", "R", false, false, nullptr, false, false, false, true,
     "0", 4},
    {11, "Entrada por compra", "E", "R", false, false, nullptr, false, false, false, false, "0", 3},
    {12, "Devolução a fornecedor", "S", "D", false, false, nullptr, false, false, true, false, "0",
     5},
};

struct Store {
    int code;
    int company;
    const char* name;
    // One store per company has this on; its code and cost object must agree with the company list
    // set in addStores.
    bool central;
    bool active;
    int cost_object;
};

// Each company's central store stands before its others. addStores appends in this order without
// sorting, and that is what puts the central store first in DemoCompany::stores.
constexpr Store kStores[] = {
    {101, 1, "Almoxarifado Central", true, true, 11},
    {102, 1, "Almoxarifado da Manutenção", false, true, 11},
    {103, 1, "Almoxarifado da Expedição", false, true, 8},
    {104, 1, "Almoxarifado Antigo (desativado)", false, false, 11},
    {201, 2, "Almoxarifado Central Joinville", true, true, 17},
    {202, 2, "Almoxarifado da Produção Joinville", false, true, 18},
    {301, 3, "Almoxarifado Central Alimentos", true, true, 16},
    {302, 3, "Almoxarifado da Manutenção Alimentos", false, true, 15},
};

void addCompanies(DemoModel& model) {
    Inserter companies(model.db, "KORVA_FIS.EMPRESA",
                       {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CNPJ", "LOGOTIPO"});
    // the head company and its branch share the mark; the food company has its own colours
    const Value metal_logo = Value::blob(companyLogoBitmap(0x1F4E8C, 0xF2A900));
    companies.add({integer(1), text("Korva Indústria Metalúrgica S.A."), text("Korva Metalúrgica"),
                   text("12.345.678/0001-90"), metal_logo});
    companies.add({integer(2), text("Korva Indústria Metalúrgica S.A. - Filial Joinville"),
                   text("Korva Joinville"), text("12.345.678/0002-71"), metal_logo});
    companies.add({integer(3), text("Korva Alimentos Ltda."), text("Korva Alimentos"),
                   text("98.765.432/0001-10"), Value::blob(companyLogoBitmap(0x2E7D32, 0xE53935))});
    // Company 2 is a branch of company 1, which is why the accounts below are written for 1 and 3
    // only.
    Inserter branches(model.db, "KORVA_FIS.FILIAL", {"CODIGO_EMPRESA", "CODIGO_EMPRESA_FILIAL"});
    branches.add({integer(1), integer(2)});

    // An UPDATE adds no row, so the one with ID_CONFIG = 1 must already exist for these switches
    // to be stored.
    model.db.execute(
        "UPDATE KORVA.CONFIG_KORVA SET UTILIZA_REQUISICAO = 1, UTILIZA_REQUISICAO_FUNCIONARIO = 1,"
        " PLANO_CONTAS_UNIFICADO = 1, UTILIZA_BAIXA_SOLICIT_COMPRA = 1, UTILIZA_GRUPO_CONTAS = 0,"
        " UTILIZA_LEAD_TIME = 1, UTILIZA_REPLICACAO_DADOS = 0, DATA_SOLICITACAO_COMPRA = 1"
        " WHERE ID_CONFIG = 1");
}

// Cost objects and accounts are inserted before the splits that join them, and the commitments
// come last because they name account codes.
void addCostObjectsAndAccounts(DemoModel& model) {
    Inserter cost_objects(model.db, "KORVA_GER.OBJETO_CUSTO",
                          {"CODIGO_OBJETO_CUSTO", "DESCRICAO", "ATIVO"});
    int code = 1;
    for (const char* description : kCostObjects) {
        const bool active = code < kInactiveCostObjectsFrom;
        cost_objects.add({integer(code), text(description), flag(active)});
        if (active)
            model.active_cost_objects.push_back(code);
        ++code;
    }

    Inserter accounts(model.db, "KORVA_FIS.CONTA_CONTABIL",
                      {"CODIGO_CONTA_CONTABIL", "CONTA", "CODIGO_EMPRESA", "DESCRICAO",
                       "POSSUI_CENTRO_CUSTO", "CODIGO_CONTA_CONTABIL_PAI"});
    Inserter splits(model.db, "KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO",
                    {"CODIGO_CONTA_CONTABIL", "CODIGO_OBJETO_CUSTO"});
    // Both charts have the same conta numbers but separate codes: 31101 is the 16th line, so it is
    // 1016 in company 1 and 3016 in company 3.
    for (const int company : {1, 3}) {
        // CODIGO_CONTA_CONTABIL = company * 1000 + position, so parents are easy to name.
        auto codeOf = [company](long long conta) {
            for (std::size_t index = 0; index < std::size(kChart); ++index) {
                if (kChart[index].conta == conta)
                    return Value::integer(company * 1000 + index + 1);
            }
            // A conta outside the chart gives null, so an unknown parent number would be stored
            // like a root, with no error raised here.
            return Value();
        };
        // Parents stand above their children in kChart, so a parent's row is already inserted when
        // a child names it.
        for (const Account& account : kChart) {
            accounts.add({codeOf(account.conta), integer(account.conta), integer(company),
                          text(account.description), flag(account.cost_centre),
                          account.parent ? codeOf(account.parent) : Value()});
        }
        // Maintenance splits over the two maintenance cost objects; PPE over the shop floor.
        for (const int cost_object : {2, 3}) splits.add({codeOf(31101), integer(cost_object)});
        // The same cost objects serve both companies, so each split is written twice, under
        // account 1019 and under 3019.
        for (const int cost_object : {2, 3, 4, 5, 6, 10, 13, 14, 15}) {
            splits.add({codeOf(31104), integer(cost_object)});
        }
        // Vehicle maintenance goes to the fleet's cost object alone. The cost-centre accounts not
        // named in these splits get no split rows.
        splits.add({codeOf(32103), integer(9)});
    }

    Inserter commitments(model.db, "KORVA_GER.EMPENHO",
                         {"CODIGO_EMPENHO", "DESCRICAO", "ATIVO", "TIPO_EMPENHO_FINANCEIRO",
                          "CODIGO_CONTA_CONTABIL"});
    for (std::size_t index = 0; index < std::size(kChart); ++index) {
        const Account& account = kChart[index];
        // Works because leaves have five digits and parents at most three; a four-digit parent
        // would pass as a leaf.
        const bool leaf = account.conta > 1000;
        // 311 is an active commitment on a parent account: the leaf test must drop it.
        if (leaf || account.conta == 311) {
            // The commitment takes the conta as its own code and points at company 1's account:
            // commitment 31101 refers to account 1016. The last expression must keep giving what
            // codeOf gives for company 1.
            commitments.add({integer(account.conta), text(account.description), flag(true),
                             flag(true), integer(1000 + static_cast<long long>(index) + 1)});
        }
    }
    // One inactive commitment, then an active one with TIPO_EMPENHO_FINANCEIRO off. Neither has an
    // account, unlike those taken from the chart.
    commitments.add(
        {integer(39901), text("Despesas diversas (desativada)"), flag(false), flag(true), Value()});
    commitments.add({integer(90001), text("Verba de projetos (não contábil)"), flag(true),
                     flag(false), Value()});
}

// Customer codes also count from 1 by position, and the model keeps them for other steps.
void addCustomers(DemoModel& model) {
    Inserter customers(model.db, "KORVA_FIN.CLIENTE", {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "CGC"});
    int code = 1;
    for (const char* name : kCustomers) {
        char cgc[48];
        // The number is built from the code: customer 1 gets 11.107.213/0001-01. The third group
        // fits three digits up to code 61, which gives 993; code 62 would give 1006.
        std::snprintf(cgc, sizeof cgc, "%02d.%03d.%03d/0001-%02d", 10 + code, 100 + code * 7,
                      200 + code * 13, code % 97);
        customers.add({integer(code), text(name), text(cgc)});
        model.customers.push_back(code);
        ++code;
    }
}

// The ESPECIE rows come first because each movement type names one of them by code.
void addMovementTypes(DemoModel& model) {
    Inserter kinds(model.db, "KORVA_MAT.ESPECIE", {"CODIGO_ESPECIE", "SIGLA", "DESCRICAO"});
    kinds.add({integer(1), text("REQ"), text("Requisição de material")});
    kinds.add({integer(2), text("TRF"), text("Transferência entre almoxarifados")});
    kinds.add({integer(3), text("NF"), text("Nota fiscal de entrada")});
    kinds.add({integer(4), text("NFS"), text("Nota fiscal de saída")});
    kinds.add({integer(5), text("DEV"), text("Devolução")});
    // Repeats the SIGLA values above, indexed by CODIGO_ESPECIE, so both must change together;
    // index 0 only fills the place before code 1. Movement type 9 has especie 4 and so gets NFS.
    constexpr const char* kKindCodes[] = {"", "REQ", "TRF", "NF", "NFS", "DEV"};

    Inserter types(
        model.db, "KORVA_MAT.TIPO_MOVIMENTACAO",
        {"CODIGO_TIPO_MOVIMENTACAO", "DESCRICAO", "OPERACAO", "CLASSIFICACAO",
         "REQUER_OBJETO_CUSTO", "INFORMAR_ORDEM_SERVICO", "ORDEM_SERVICO", "INFORMAR_EQUIPAMENTO",
         "INFORMAR_DOCUMENTO_INTEGRACAO", "GERAR_NOTA_SAIDA", "GERAR_TITULO_RECEBER",
         "EXIGE_RECEPCAO_TRANSFERENCIA", "CODIGO_ESPECIE", "ESPECIE_RELACIONADA"});
    for (const MovementType& type : kMovementTypes) {
        // order_kind is tested before use because building a std::string from a null pointer is
        // undefined behaviour.
        types.add({integer(type.code), text(type.description), text(type.operation),
                   text(type.classification), flag(type.cost_object), flag(type.service_order),
                   type.order_kind ? text(type.order_kind) : Value(), flag(type.asset),
                   flag(type.integration), flag(type.invoice), flag(type.receivable),
                   text(type.reception), integer(type.especie), text(kKindCodes[type.especie])});
    }
}

// Writes the material parameters, stores and addresses. The model's company list must be set
// before the store loop, which appends store codes to it.
void addStores(DemoModel& model) {
    Inserter parameters(
        model.db, "KORVA_MAT.PARAMETRO_MATERIAIS",
        {"CODIGO_EMPRESA", "CANCELAR_REQUISICAO_AUTOMATIC", "DIAS_REQUISICAO", "REQUISICAO_SAIDA"});
    // Company 1 cancels automatically after 30 days; 2 keeps requisitions open (switch 0);
    // 3 leaves the switch null.
    parameters.add({integer(1), integer(1), integer(30), integer(1)});
    parameters.add({integer(2), integer(0), integer(45), integer(2)});
    parameters.add({integer(3), Value(), integer(60), integer(1)});
    // Repeats the days and switches of the rows above, plus each central store and its cost object
    // from kStores. A switch of 0 and a null one both become false here. The empty store lists are
    // filled below.
    model.companies = {
        {1, 101, 11, {}, 30, true}, {2, 201, 17, {}, 45, false}, {3, 301, 16, {}, 60, false}};

    Inserter stores(model.db, "KORVA_MAT.ALMOXARIFADO",
                    {"CODIGO_ALMOXARIFADO", "NOME", "CODIGO_EMPRESA", "CODIGO_OBJETO_CUSTO",
                     "ATIVO", "CENTRAL"});
    Inserter addresses(model.db, "KORVA_MAT.ENDERECO_ALMOXARIFADO",
                       {"ID_ENDERECO_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", "DESCRICAO"});
    int address_id = 1;
    for (const Store& store : kStores) {
        stores.add({integer(store.code), text(store.name), integer(store.company),
                    integer(store.cost_object), flag(store.active), flag(store.central)});
        // An inactive store, such as 104, still gets its row and addresses; only the company's
        // store list leaves it out.
        if (store.active) {
            for (DemoCompany& company : model.companies) {
                if (company.code == store.company)
                    company.stores.push_back(store.code);
            }
        }
        // Must be recorded before the loops advance address_id. Ids run on across stores, so store
        // 101 holds 1 to 24 and 102 holds 25 to 48.
        model.first_address[store.code] = address_id;
        // 24 / 6 gives four streets, A to D, with six shelves each. kAddressesPerStore must stay a
        // multiple of 6, or the division drops the remainder and a store gets fewer addresses than
        // the constant says.
        for (char street = 'A'; street < 'A' + kAddressesPerStore / 6; ++street) {
            for (int shelf = 1; shelf <= 6; ++shelf) {
                char description[64];
                // The level cycles through 1 to 4. A is 65 in ASCII, so shelf 1 of street A gets 1
                // + 66 % 4 = 3.
                std::snprintf(description, sizeof description, "Rua %c - Prat. %02d - Nível %d",
                              street, shelf, 1 + (shelf + street) % 4);
                addresses.add({integer(address_id++), integer(store.code), text(description)});
            }
        }
    }
}

}  // namespace

// Throws for an unknown code, so callers have no missing result to test for; until addStores has
// set the list, every code is unknown. The reference points into the companies vector and must not
// be kept across a change to that list.
const DemoCompany& DemoModel::company(int code) const {
    for (const DemoCompany& candidate : companies) {
        if (candidate.code == code)
            return candidate;
    }
    throw std::logic_error("demo: unknown company " + std::to_string(code));
}

// The comparison is exact, so the name must be passed in upper case, as the employees hold it. The
// reference points into the employees vector and may dangle once another employee is added.
const DemoEmployee& DemoModel::employeeOf(const std::string& user) const {
    for (const DemoEmployee& employee : employees) {
        if (employee.user == user)
            return employee;
    }
    throw std::logic_error("demo: no employee for " + user);
}

void addOrganization(DemoModel& model) {
    addCompanies(model);
    addCostObjectsAndAccounts(model);
    addCustomers(model);
    addMovementTypes(model);
    addStores(model);
}

}  // namespace korva::database::demo
