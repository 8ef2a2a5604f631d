/*
 * Generates a year of purchase requests, oldest day first, with the orders, order items and
 * attachments that belong to them. Each request picks a buyer, then a material from the central
 * store of the buyer's company, then a situation, which decides the approval, process, order and
 * write-off columns. The draws come from the generator shared through the model, so adding,
 * removing or moving one changes the data generated after it. Companies, stocked materials,
 * employees and industrial orders must be in the model beforehand.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "demo/demo_insert.h"
#include "demo/demo_ledger.h"
#include "demo/demo_model.h"
#include "korva/engine/date_time.h"

namespace korva::database::demo {

namespace {

// The day loop includes both ends, so it covers 366 dates, today among them.
constexpr int kRequestDays = 365;
constexpr int kRecentDays = 60;
// Incremented before use, so the first number given out is 800001.
constexpr long long kProcessWithoutOrder = 800000;  // process numbers that have no order yet

// Purchased is the one situation that creates an order; InPurchase gets a process number only, and
// WrittenOff a date only.
enum class Situation { Awaiting, Approved, Refused, InPurchase, Purchased, WrittenOff };

// Looked up with family - 1, so position is what ties a supplier to its family: family 3 gets the
// third entry. A new family needs an entry here and in kBrands.
constexpr const char* kSuppliers[] = {
    "Distribuidora Sulina de Ferragens",
    "Rolamentos Paraná Ltda.",
    "Elétrica Catarinense S.A.",
    "Hidráulica Moderna Ltda.",
    "Ferramentas Gaúchas Ltda.",
    "Lubrificantes do Brasil",
    "EPI Center Comércio",
    "Papelaria Central",
    "Química Limpa Ltda.",
    "Aços Joinville S.A.",
};
// One supplier and one brand per material family, 1 to 10.
constexpr const char* kBrands[] = {"Ciser",     "SKF", "Siemens", "Parker", "Gedore",
                                   "Petrobras", "3M",  "Tilibra", "Ypê",    "Gerdau"};

// Makes one draw and compares it with cumulative limits, so each share is the gap between
// neighbours. A roll of 0.70 gives Refused for an old request (0.65 to 0.75) but InPurchase for a
// recent one (0.60 to 0.75). Changing one limit also changes the share of the next case.
Situation drawSituation(DemoRandom& random, int age) {
    const double roll = random.unit();
    // An age of exactly 60 still counts as recent.
    if (age > kRecentDays) {
        if (roll < 0.55)
            return Situation::Purchased;
        if (roll < 0.65)
            return Situation::InPurchase;
        if (roll < 0.75)
            return Situation::Refused;
        if (roll < 0.85)
            return Situation::WrittenOff;
        return roll < 0.95 ? Situation::Approved : Situation::Awaiting;
    }
    if (roll < 0.30)
        return Situation::Awaiting;
    if (roll < 0.50)
        return Situation::Approved;
    if (roll < 0.60)
        return Situation::Refused;
    if (roll < 0.75)
        return Situation::InPurchase;
    if (roll < 0.93)
        return Situation::Purchased;
    return Situation::WrittenOff;
}

}  // namespace

void addPurchases(DemoModel& model) {
    DemoRandom& random = model.random;
    Inserter requests(model.db, "KORVA_MAT.SOLICITACAO_COMPRA",
                      {"ANO_SOLICITACAO",
                       "NUMERO_SOLICITACAO",
                       "DATA",
                       "CODIGO_EMPRESA",
                       "CODIGO_MATERIAL",
                       "QUANTIDADE",
                       "CODIGO_UNIDADE_MEDIDA",
                       "PREVISAO_ENTREGA",
                       "MARCA",
                       "OBSERVACAO",
                       "USO_INTERNO",
                       "CODIGO_FUNCIONARIO",
                       "CODIGO_USUARIO",
                       "CODIGO_ALMOXARIFADO",
                       "CODIGO_OBJETO_CUSTO",
                       "CODIGO_OBJETO_CUSTO_ORCAMENTO",
                       "CODIGO_EMPENHO",
                       "SEQUENCIAL_ORDEM_SERVICO",
                       "TIPO",
                       "FORMA",
                       "PRIORIDADE",
                       "APROVADO",
                       "AUTORIZANTE",
                       "DATA_APROVACAO",
                       "ANO_PROCESSO",
                       "NUMERO_PROCESSO",
                       "DATA_BAIXA",
                       "ID_ITEM_COMPRA",
                       "ORIGEM"});
    Inserter orders(model.db, "KORVA_MAT.ORDEM_COMPRA",
                    {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "CODIGO_EMPRESA", "DATA",
                     "FORNECEDOR", "SITUACAO"});
    Inserter order_items(
        model.db, "KORVA_MAT.ITEM_ORDEM_COMPRA",
        {"ID_ITEM_COMPRA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "CODIGO_MATERIAL",
         "QUANTIDADE", "QUANTIDADE_RECEBIDA", "VALOR_UNITARIO"});
    Inserter attachments(
        model.db, "KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS",
        {"ID_SOLICITACAO_COMPRA_ANEXOS", "ANO_SOLICITACAO", "NUMERO_SOLICITACAO", "NOME_ARQUIVO",
         "OBSERVACAO", "ANEXO", "ENVIAR_FORNECEDOR", "USUARIO", "DATA"});

    // Built once so that each request can draw from its store directly. Materials keep their order
    // in the model, and since skewed favours low indexes, the first ones are requested most.
    std::map<int, std::vector<std::size_t>> stocked;  // store -> materials
    for (std::size_t index = 0; index < model.materials.size(); ++index) {
        for (const int store : model.materials[index].stores) stocked[store].push_back(index);
    }
    // Pointers into model.employees, which must not grow while they are in use.
    std::vector<const DemoEmployee*> buyers;
    for (const DemoEmployee& employee : model.employees) buyers.push_back(&employee);
    // A year not seen before starts at 0, so its first order is number 1.
    std::map<int, long long> order_numbers;  // year -> last order number
    long long next_item_id = 1;
    long long next_process = kProcessWithoutOrder;
    int written = 0;

    // Going from the oldest day to today makes request numbers rise with the date.
    for (int age = kRequestDays; age >= 0; --age) {
        const double day = model.today - age;
        const int count =
            (random.between(0, 1) + (age <= kRecentDays ? random.between(0, 2) : 0)) * model.scale;
        for (int index = 0; index < count; ++index) {
            // The remainder needs at least one employee in the model.
            const DemoEmployee& buyer = *buyers[random.next() % buyers.size()];
            const DemoCompany& company = model.company(buyer.company);
            // The central store must stock at least one material, because the draw below indexes
            // this list without checking for an empty one.
            const auto& candidates = stocked[company.central_store];
            const DemoMaterial& material =
                model.materials[candidates[random.skewed(candidates.size())]];
            const int year = engine::decodeDateTime(day).year;
            const long long number = nextValue(model.db, "KORVA_MAT.SQ_SOLICITACAO_COMPRA");
            // Materials priced below 5 are requested in tens, from 10 to 200; others from 1 to 20.
            const double quantity = random.between(1, 20) * (material.price < 5 ? 10 : 1);
            // One request in ten is direct: it is charged to the buyer's cost object and the
            // material's account, with type 2. The rest go to the company's central cost object
            // and an account derived from the family, such as 11303 for family 3.
            const bool direct = random.chance(0.1);
            const auto& open_orders = model.industrial_orders[company.code];
            // The check for an empty list comes before the remainder, which would otherwise divide
            // by zero.
            const Value service_order =
                direct && !open_orders.empty()
                    ? integer(open_orders[random.next() % open_orders.size()])
                    : Value();
            const int cost_object = direct ? buyer.cost_object : company.central_cost_object;
            const long long account = direct ? material.account : 11300 + material.family;

            const Situation situation = drawSituation(random, age);
            // A refusal is also a decision, so it gets an authorizer and a decision date like an
            // approval.
            const bool decided = situation != Situation::Awaiting;
            const char* approval = situation == Situation::Awaiting  ? "P"
                                   : situation == Situation::Refused ? "N"
                                                                     : "S";
            // Awaiting, Approved and Refused leave all four null; the branches below set only
            // those that their situation needs.
            Value process_year, process_number, item_id, written_off;
            if (situation == Situation::Purchased) {
                // Capped at today, so a request three days old with a draw of 8 is ordered today.
                const double ordered = std::min(day + random.between(2, 10), model.today);
                // The order takes the year of its own date, so a request from late December may
                // get an order numbered in the next year.
                const int order_year = engine::decodeDateTime(ordered).year;
                const long long order_number = ++order_numbers[order_year];
                // Orders older than 30 days are received in full. Newer ones have received nothing
                // or half, rounded down: 7 gives 3, and 1 gives 0.
                const bool complete = ordered < model.today - 30;
                const double received =
                    complete ? quantity : (random.chance(0.5) ? 0 : std::floor(quantity / 2));
                orders.add({integer(order_year), integer(order_number), integer(company.code),
                            date(ordered), text(kSuppliers[material.family - 1]),
                            text(complete ? "E" : "A")});
                order_items.add({integer(next_item_id), integer(order_year), integer(order_number),
                                 integer(material.code), num(quantity), num(received),
                                 num(unitCostOn(model, material, ordered))});
                process_year = integer(order_year);
                process_number = integer(order_number);
                // Incremented only after the order item has used the id, so the request and its
                // item share the same one.
                item_id = integer(next_item_id++);
            } else if (situation == Situation::InPurchase) {
                process_year = integer(year);
                // No order row is written for this number.
                process_number = integer(++next_process);
            } else if (situation == Situation::WrittenOff) {
                written_off = date(std::min(day + random.between(5, 40), model.today));
            }
            const double origin_roll = random.unit();
            // Elements of a braced list are evaluated left to right, so the draws inside it happen
            // in column order. Moving a column that draws changes the generated data.
            requests.add({integer(year),
                          integer(number),
                          date(day),
                          integer(company.code),
                          integer(material.code),
                          num(quantity),
                          text(material.unit),
                          date(day + random.between(5, 45)),
                          random.chance(0.2) ? text(kBrands[material.family - 1]) : Value(),
                          random.chance(0.2) ? text("Urgente: equipamento parado") : Value(),
                          random.chance(0.1) ? text("Reposição de estoque mínimo") : Value(),
                          integer(buyer.code),
                          text(buyer.user),
                          integer(company.central_store),
                          integer(cost_object),
                          integer(cost_object),
                          integer(account),
                          service_order,
                          integer(direct ? 2 : 1),
                          integer(1),
                          flag(random.chance(0.1)),
                          text(approval),
                          decided ? text(company.code == 3 ? "DEMO" : "GERENTE") : Value(),
                          decided ? date(day + 1) : Value(),
                          process_year,
                          process_number,
                          written_off,
                          item_id,
                          text(origin_roll < 0.7 ? "U" : (origin_roll < 0.9 ? "R" : "E"))});

            // Request numbers divisible by 8 get attachments until 30 requests have them; as days
            // run forward, these are the oldest such requests.
            if (written < 30 && number % 8 == 0) {
                // The first file is a quotation flagged for the supplier; a second, if drawn, is a
                // specification without that flag.
                const int files = random.between(1, 2);
                for (int file = 0; file < files; ++file) {
                    const std::string name =
                        file == 0 ? "orcamento_" + std::to_string(number) + ".txt"
                                  : "especificacao_" + std::to_string(number) + ".txt";
                    const std::string content =
                        "Solicitação " + std::to_string(number) + ": " +
                        (file == 0 ? "orçamento do fornecedor" : "especificação técnica");
                    attachments.add(
                        {integer(nextValue(model.db, "KORVA_MAT.SQ_SOLICITACAO_COMPRA_ANEXOS")),
                         integer(year), integer(number), text(name),
                         text(file == 0 ? "Orçamento recebido" : "Especificação do material"),
                         Value::blob(std::vector<std::uint8_t>(content.begin(), content.end())),
                         flag(file == 0), text(buyer.user), date(day)});
                }
                // Counts requests, not files, so up to 60 attachment rows are possible.
                ++written;
            }
        }
    }
}

}  // namespace korva::database::demo
