/*
 * Finds a relation's column by linear search; the pointer returned aims into columns, so changing
 * that vector can invalidate it.
 */
#include "catalog.h"

namespace korva::sql {

const CatalogColumn* CatalogRelation::column(std::string_view column_name) const {
    for (const auto& candidate : columns) {
        if (candidate.name == column_name)
            return &candidate;
    }
    return nullptr;
}

}  // namespace korva::sql
