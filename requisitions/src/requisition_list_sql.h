// The requisition list's statement: three branches (not cancelled by status, cancelled, expired)
// joined with UNION over the same joins, for material or employee requisitions.
#pragma once

#include <string>
#include <vector>

namespace korva::requisitions {

enum class ListKind { Materials, Employees };

std::vector<std::string> requisitionListStatement(ListKind kind);

}  // namespace korva::requisitions
