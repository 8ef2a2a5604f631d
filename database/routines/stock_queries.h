// Ledger sums shared by the stock and purchase routines.
#pragma once

#include "korva/engine/database.h"
#include "korva/engine/value.h"

namespace korva::database::routines {

// Entries less issues of the material in the store before the bound (exclusive).
double stockBalance(engine::Database& db, const engine::Value& material, const engine::Value& store,
                    const engine::Value& before);

// Issues of the material in [from, before); in the company's stores, or in every store when
// company is null.
double issuedQuantity(engine::Database& db, const engine::Value& material,
                      const engine::Value& from, const engine::Value& before,
                      const engine::Value& company);

}  // namespace korva::database::routines
