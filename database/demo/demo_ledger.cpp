/*
 * Writes stock ledger rows and keeps the model's running balance and last date per material and
 * store in step with them. opening and entry add stock; issue removes it, first calling entry for
 * a purchase when the balance is too low.
 */
#include "demo/demo_ledger.h"

#include <algorithm>
#include <cmath>

namespace korva::database::demo {

namespace {

constexpr double kYearlyRise = 0.08;
constexpr double kLedgerStartDays = 730;

}  // namespace

Ledger::Ledger(DemoModel& model)
    : model_(model),
      insert_(model.db, "KORVA_MAT.CONTA_CORRENTE_ESTOQUE",
              {"ID_CONTA_CORRENTE_ESTOQUE", "CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO",
               "CODIGO_OBJETO_CUSTO", "DATA_SALDO", "QUANTIDADE", "VALOR_UNITARIO", "DOCUMENTO",
               "ESPECIE", "OPERACAO"}) {}

double unitCostOn(const DemoModel& model, const DemoMaterial& material, double day) {
    // The rise is linear, not compounded, and counts as zero before the ledger's start. A price of
    // 10.00 becomes 10.80 one year after the start and 11.60 on the creation day.
    const double years = (day - (model.today - kLedgerStartDays)) / 365.0;
    return std::round(material.price * (1 + kYearlyRise * std::max(0.0, years)) * 100) / 100;
}

void Ledger::opening(const DemoMaterial& material, int store, double when, double quantity) {
    entry(material, store, when, quantity, unitCostOn(model_, material, when), 0, "INV");
}

void Ledger::entry(const DemoMaterial& material, int store, double when, double quantity,
                   double unit_cost, long long document, const char* kind) {
    // A document of 0, as opening passes, is stored as null.
    insert_.add({integer(model_.next_ledger_id++), integer(material.code), integer(store), Value(),
                 date(when), num(quantity), num(unit_cost), document ? integer(document) : Value(),
                 text(kind), text("E")});
    DemoStock& stock = model_.stock[{material.code, store}];
    stock.balance += quantity;
    stock.last_date = std::max(stock.last_date, when);
}

void Ledger::issue(const DemoMaterial& material, int store, double when, double quantity,
                   const Value& cost_object, long long document, const char* kind) {
    // The reference stays valid through the call to entry, which updates this same map element.
    DemoStock& stock = model_.stock[{material.code, store}];
    // With a balance of 3 and an issue of 10, 47 are received (7 missing plus 40), which leaves
    // 40.
    if (stock.balance < quantity) {
        // Restock a little before the issue: what is missing plus a month's worth.
        const double received = std::ceil(quantity - stock.balance + quantity * 4);
        // Dated 0.05 day, or 72 minutes, before the issue, but not before the stock row's latest
        // entry.
        entry(material, store, std::max(stock.last_date, when - 0.05), received,
              unitCostOn(model_, material, when), next_invoice_++, "NF");
    }
    insert_.add({integer(model_.next_ledger_id++), integer(material.code), integer(store),
                 cost_object, date(when), num(quantity), Value(), integer(document), text(kind),
                 text("S")});
    stock.balance -= quantity;
    stock.last_date = std::max(stock.last_date, when);
}

}  // namespace korva::database::demo
