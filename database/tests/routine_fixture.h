// A small hand-made database for the routine tests; the expected results of every case are
// worked out by hand from these rows (see routine_fixture.cpp).
#pragma once

#include <memory>

#include "tests/test_database.h"

namespace korva::database::testing {

// Company 1 owns stores 10 and 11, company 2 store 20. Material 1 (unit UN, sold in CX of 12, also
// in PCT of 5) carries the ledger, requisitions, quota and purchases; material 2 (KG) may go below
// zero.
std::unique_ptr<TestDatabase> routineFixture();

}  // namespace korva::database::testing
