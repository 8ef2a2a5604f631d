// An in-memory catalogue for translator tests: a few tables of the requisition schema, its
// sequences and stored routines, described once as data so that end-to-end tests can create
// the same tables in SQLite.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korva/engine/routines.h"
#include "sql/catalog.h"

namespace korva::sql::testing {

// These builders keep the table lists below short. Only text carries a length, and a column
// default is added separately by withDefault.
inline CatalogColumn number(std::string name) {
    return {std::move(name), DataType::Number, 0, false, ""};
}
inline CatalogColumn text(std::string name, int length) {
    return {std::move(name), DataType::Text, length, false, ""};
}
inline CatalogColumn date(std::string name) {
    return {std::move(name), DataType::Date, 0, false, ""};
}
// Takes the column by value and hands it back, so it can wrap a builder inside an initializer
// list, as in withDefault(date("DATA_CRIACAO"), "SYSDATE").
inline CatalogColumn withDefault(CatalogColumn column, std::string default_sql) {
    column.default_sql = std::move(default_sql);
    return column;
}

// Lookups compare names exactly, case included, so callers must pass unquoted names already folded
// to upper case. The pointers returned point into the catalogue's own containers and must not
// outlive it.
class FakeCatalog : public Catalog {
  public:
    FakeCatalog() {
        // DUAL lives in SYS and is found without a schema only through the second step of
        // findRelation.
        addTable("SYS", "DUAL", {text("DUMMY", 1)});
        // Defaults are stored as Oracle SQL text and not evaluated here. The first one refers to a
        // sequence added further down, which works because nothing is resolved while the catalogue
        // is being filled.
        addTable("KORVA_MAT", "REQUISICAO",
                 {withDefault(number("ID_REQUISICAO"), "KORVA_MAT.SQ_ID_REQUISICAO.NEXTVAL"),
                  number("ANO_REQUISICAO"), number("NUMERO_REQUISICAO"), date("DATA"),
                  text("SOLICITANTE", 30), text("AUTORIZANTE", 30), number("ATENDIDA"),
                  text("TIPO_REQUISICAO", 1), number("CODIGO_CLIENTE"),
                  number("CODIGO_TIPO_MOVIMENTACAO"), number("CODIGO_EMPRESA"),
                  number("CODIGO_ALMOXARIFADO_DESTINO"), number("CODIGO_ALMOXARIFADO_ORIGEM"),
                  date("DATA_CANCELAMENTO"), withDefault(date("DATA_CRIACAO"), "SYSDATE"),
                  withDefault(text("USUARIO_CRIACAO", 30), "USER")});
        addTable("KORVA_MAT", "ITEM_REQUISICAO",
                 {number("ANO_REQUISICAO"), number("NUMERO_REQUISICAO"), number("CODIGO_MATERIAL"),
                  number("CODIGO_ALMOXARIFADO"), number("QUANTIDADE_REQUISITADA"),
                  number("QUANTIDADE_APROVADA"), number("CODIGO_OBJETO_CUSTO")});
        addTable("KORVA_MAT", "MATERIAL",
                 {number("CODIGO_MATERIAL"), text("NOME", 60), text("CODIGO_UNIDADE_MEDIDA", 6)});
        addTable("KORVA_MAT", "TIPO_MOVIMENTACAO",
                 {number("CODIGO_TIPO_MOVIMENTACAO"), text("DESCRICAO", 40),
                  text("CLASSIFICACAO", 1), number("REQUER_OBJETO_CUSTO")});
        addTable("KORVA_MAT", "PARAMETRO_MATERIAIS",
                 {number("CODIGO_EMPRESA"), number("CANCELAR_REQUISICAO_AUTOMATIC"),
                  number("DIAS_REQUISICAO")});
        addTable("KORVA_MAT", "ALMOXARIFADO",
                 {number("CODIGO_ALMOXARIFADO"), text("NOME", 40), number("CODIGO_EMPRESA")});
        addTable("KORVA_FIN", "CLIENTE", {number("CODIGO_CLIENTE"), text("RAZAO_SOCIAL", 60)});
        addTable("KORVA_GER", "OBJETO_CUSTO",
                 {number("CODIGO_OBJETO_CUSTO"), text("DESCRICAO", 60)});
        addSequence("KORVA_MAT", "SQ_ID_REQUISICAO");
        addSequence("KORVA_MAT", "SQ_NUMERO_REQUISICAO");
        // Routines are registered under their complete name, which may have two parts, or three as
        // in KORVA.PKG_KORVA.GET_EMPRESA.
        addRoutine("KORVA_MAT.CUSTO_MEDIO", 3, engine::ColumnType::Number);
        addRoutine("KORVA_FRO.DESCRICAO_EQUIPAMENTO", 1, engine::ColumnType::Text);
        addRoutine("KORVA.PKG_KORVA.GET_EMPRESA", 0, engine::ColumnType::Number);
    }

    // Duplicates are not detected: findRelation returns the first match, so a second table of the
    // same schema and name would never be found.
    void addTable(std::string schema, std::string name, std::vector<CatalogColumn> columns) {
        relations_.push_back(
            CatalogRelation{std::move(schema), std::move(name), false, std::move(columns)});
    }
    // Sequences sit in a vector, which may move its elements as it grows, so a pointer from
    // findSequence holds only until the next addSequence.
    void addSequence(std::string schema, std::string name) {
        sequences_.push_back(CatalogSequence{std::move(schema), std::move(name)});
    }
    // The argument count is fixed, as minimum and maximum are set to the same number. Adding a
    // name again replaces the earlier entry. The name is copied and not moved, because it is
    // needed both in the routine and as the map key.
    void addRoutine(std::string name, int args, engine::ColumnType result) {
        engine::Routine routine;
        routine.name = name;
        routine.min_args = routine.max_args = args;
        routine.result = result;
        routines_[name] = std::move(routine);
    }

    const std::deque<CatalogRelation>& relations() const { return relations_; }

    // With a schema, only that schema is searched. Without one, the current schema comes first and
    // then SYS: DUAL is missed in KORVA_MAT and found in SYS, while CLIENTE gives null because it
    // lives in KORVA_FIN and needs its schema written out.
    const CatalogRelation* findRelation(std::optional<std::string_view> schema,
                                        std::string_view name) const override {
        // The schemas form the outer loop, so a table of the current schema wins over one of the
        // same name in SYS, whatever order they were added in.
        for (std::string_view candidate_schema :
             schema ? std::vector<std::string_view>{*schema}
                    : std::vector<std::string_view>{current_schema_, "SYS"}) {
            for (const auto& relation : relations_) {
                if (relation.schema == candidate_schema && relation.name == name)
                    return &relation;
            }
        }
        return nullptr;
    }
    const CatalogSequence* findSequence(std::optional<std::string_view> schema,
                                        std::string_view name) const override {
        // Unlike tables, sequences have no second step through SYS: without a schema only the
        // current one is searched.
        const std::string_view wanted_schema = schema ? *schema : std::string_view(current_schema_);
        for (const auto& sequence : sequences_) {
            if (sequence.schema == wanted_schema && sequence.name == name)
                return &sequence;
        }
        return nullptr;
    }
    // The name must be complete, as no schema is put in front: KORVA_MAT.CUSTO_MEDIO is found,
    // CUSTO_MEDIO alone gives null. Map nodes do not move, so the pointer survives later
    // additions.
    const engine::Routine* findRoutine(std::string_view qualified_name) const override {
        const auto found = routines_.find(std::string(qualified_name));
        return found == routines_.end() ? nullptr : &found->second;
    }
    std::string currentSchema() const override { return current_schema_; }

  private:
    std::string current_schema_ = "KORVA_MAT";
    std::deque<CatalogRelation> relations_;  // deque: pointers handed out stay valid
    std::vector<CatalogSequence> sequences_;
    std::map<std::string, engine::Routine> routines_;
};

}  // namespace korva::sql::testing
