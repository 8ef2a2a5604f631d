// The dictionary of one database file loaded into memory, and the catalogue the translator
// resolves names against. A loaded Dictionary never changes: a DDL bumps the file's version and
// connections load a new one, so translations made against the old one stay valid.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sql/catalog.h"

namespace korva::engine::sqlite {

class Connection;

struct ConstraintInfo {
    std::string owner;
    std::string name;
    char kind = 'C';    // P primary key, U unique, R foreign key, C check
    std::string table;  // in the owner's schema
    std::vector<std::string> columns;
    std::string ref_owner;  // R: the parent table
    std::string ref_table;
    std::vector<std::string> ref_columns;
};

// A global temporary table: its rows belong to the connection that wrote them.
struct TemporaryTableInfo {
    std::string backend_name;  // "S.T", the name of each connection's TEMP table
    std::string definition;    // the SQLite DDL that creates a connection's instance
};

struct IndexInfo {
    std::string owner;
    std::string name;
    std::string table_owner;
    std::string table;
    bool unique = false;
    std::vector<std::string> columns;
};

class Dictionary {
  public:
    // The dictionary of the file at its current version, shared by every connection of the
    // process that sees the same file and version.
    static std::shared_ptr<const Dictionary> load(const Connection& connection);

    std::int64_t version() const { return version_; }

    const sql::CatalogRelation* relation(std::string_view schema, std::string_view name) const;
    const sql::CatalogRelation* publicSynonym(std::string_view name) const;
    const sql::CatalogSequence* sequence(std::string_view schema, std::string_view name) const;
    const std::vector<ConstraintInfo>& constraints() const { return constraints_; }
    const std::vector<IndexInfo>& indexes() const { return indexes_; }
    const std::vector<TemporaryTableInfo>& temporaryTables() const { return temporary_tables_; }
    bool isTemporary(std::string_view schema, std::string_view name) const;
    // The owner's object (table, view or sequence) of that name: its type, or empty.
    std::string objectType(std::string_view schema, std::string_view name) const;

    // "S.NAME" of the primary key, unique constraint or unique index on backend_table ("S.T")
    // over exactly these columns; empty when none.
    std::string uniqueKeyName(std::string_view backend_table,
                              const std::vector<std::string>& columns) const;

  private:
    using Key = std::pair<std::string, std::string>;  // owner, name
    std::int64_t version_ = 0;
    std::map<Key, sql::CatalogRelation, std::less<>> relations_;
    std::map<Key, sql::CatalogSequence, std::less<>> sequences_;
    std::map<std::string, Key, std::less<>> synonyms_;
    std::map<Key, std::string, std::less<>> object_types_;
    std::vector<ConstraintInfo> constraints_;
    std::vector<IndexInfo> indexes_;
    std::vector<TemporaryTableInfo> temporary_tables_;

    void read(const Connection& connection);
};

// The catalogue as one user sees it: unqualified names resolve in the user's schema first.
class SchemaCatalog : public sql::Catalog {
  public:
    SchemaCatalog(std::shared_ptr<const Dictionary> dictionary, std::string schema)
        : dictionary_(std::move(dictionary)), schema_(std::move(schema)) {}

    const sql::CatalogRelation* findRelation(std::optional<std::string_view> schema,
                                             std::string_view name) const override;
    const sql::CatalogSequence* findSequence(std::optional<std::string_view> schema,
                                             std::string_view name) const override;
    const Routine* findRoutine(std::string_view qualified_name) const override;
    std::string currentSchema() const override { return schema_; }

    const Dictionary& dictionary() const { return *dictionary_; }

  private:
    std::shared_ptr<const Dictionary> dictionary_;
    std::string schema_;
};

// "A,B" <-> {"A", "B"}: column lists as KORVA$CONSTRAINTS and KORVA$INDEXES keep them.
std::string joinNames(const std::vector<std::string>& names);
std::vector<std::string> splitNames(const std::string& joined);

}  // namespace korva::engine::sqlite
