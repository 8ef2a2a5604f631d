// What the analyzer needs to know of the database: tables and views with their columns,
// sequences and stored routines, and the schema unqualified names resolve in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast.h"

namespace korva::engine {
struct Routine;
}

namespace korva::sql {

struct CatalogColumn {
    std::string name;  // as stored: upper case unless created quoted
    DataType type = DataType::Unknown;
    int length = 0;  // VARCHAR2/CHAR length, 0 when not a text column
    bool not_null = false;
    std::string default_sql;  // Oracle text of the DEFAULT expression, empty when none
};

struct CatalogRelation {
    std::string schema;  // KORVA_MAT
    std::string name;    // REQUISICAO
    bool view = false;
    std::vector<CatalogColumn> columns;

    // The backend's name of the relation: "KORVA_MAT.REQUISICAO".
    std::string backendName() const { return schema + "." + name; }
    const CatalogColumn* column(std::string_view column_name) const;  // exact, folded name
};

struct CatalogSequence {
    std::string schema;
    std::string name;
    std::string qualifiedName() const { return schema + "." + name; }
};

class Catalog {
  public:
    virtual ~Catalog() = default;

    // [schema.]name resolved as Oracle does: an unqualified name looks in the current schema
    // and then in the public synonyms (DUAL, ALL_USERS, ALL_TRIGGERS). Null when not found.
    virtual const CatalogRelation* findRelation(std::optional<std::string_view> schema,
                                                std::string_view name) const = 0;
    virtual const CatalogSequence* findSequence(std::optional<std::string_view> schema,
                                                std::string_view name) const = 0;
    // Qualified routine name in upper case: "KORVA_MAT.CUSTO_MEDIO".
    virtual const engine::Routine* findRoutine(std::string_view qualified_name) const = 0;
    virtual std::string currentSchema() const = 0;
};

}  // namespace korva::sql
