// The stock ledger as the demo writes it: an opening balance per stock row, issues in date
// order, and a purchase received just before an issue whenever the stock would run out, so
// that no balance ever goes below zero.
#pragma once

#include "demo/demo_insert.h"
#include "demo/demo_model.h"

namespace korva::database::demo {

// The unit cost of a purchase on a day: the material's price rising about 8% a year.
double unitCostOn(const DemoModel& model, const DemoMaterial& material, double day);

class Ledger {
  public:
    explicit Ledger(DemoModel& model);

    void opening(const DemoMaterial& material, int store, double when, double quantity);
    // Issues from the store; the cost object is null for transfers.
    void issue(const DemoMaterial& material, int store, double when, double quantity,
               const Value& cost_object, long long document, const char* kind);
    void entry(const DemoMaterial& material, int store, double when, double quantity,
               double unit_cost, long long document, const char* kind);

  private:
    DemoModel& model_;
    Inserter insert_;
    long long next_invoice_ = 100001;
};

}  // namespace korva::database::demo
