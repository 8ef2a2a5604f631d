// Cached updates written through an update object: :OLD_ parameters, the order of writes, a
// failing apply rolled back and retried, cancelled updates, writes without a cache, and the
// in-memory table over DUAL.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_database.h"
#include "korva/dataset/dataset_error.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"
#include "korva/engine/error.h"

namespace korva::dataset {
namespace {

using Lines = std::vector<std::string>;

// Runs against an item table that starts with 1 Parafuso, 2 Porca and 3 Arruela. The query is
// opened in cached mode, so changes stay in memory until applyUpdates.
class CachedUpdatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The leading comment checks that the keyword is still found as UPDATE, and the mixed case
        // of the :OLD_ names here and in the delete checks that case is ignored.
        updates.setModifySql({"/*PRG# 1*/ update item set codigo = :codigo, nome = :nome,",
                              "  preco = :preco where codigo = :OLD_CODIGO"});
        updates.setInsertSql(
            {"insert into item (codigo, nome, preco)", "values (:codigo, :nome, :preco)"});
        updates.setDeleteSql({"delete from item where codigo = :old_codigo"});
        query.setSql({"select codigo, nome, preco from item order by codigo"});
        query.setCachedUpdates(true);
        query.setUpdateObject(&updates);
        query.open();
    }

    // What the database holds, as opposed to queryRows, which shows the rows in the query's
    // memory.
    Lines table() { return fixture.rows("select codigo, nome from item order by codigo"); }
    // Moves the cursor to the end, and first() posts or cancels an open row, so call it only where
    // neither matters.
    Lines queryRows() {
        Lines rows;
        for (query.first(); !query.eof(); query.next()) {
            rows.push_back(query.fieldByName("CODIGO").asString() + "|" +
                           query.fieldByName("NOME").asString());
        }
        return rows;
    }
    std::vector<UpdateKind> pendingKinds() const {
        std::vector<UpdateKind> kinds;
        for (const PendingChange& change : query.pendingChanges()) kinds.push_back(change.kind);
        return kinds;
    }

    testing::FixtureDatabase fixture;
    UpdateSql updates;
    // Declared after `updates` so that it is destroyed first, as it was given a pointer to that
    // object.
    Query query;
};

// The result of locate is ignored: `codigo` must exist, or the row that happens to be current gets
// renamed.
void rename(Query& query, double codigo, const char* nome) {
    query.locate("CODIGO", engine::Value::real(codigo));
    query.edit();
    query.fieldByName("NOME").setAsString(nome);
    query.post();
}

// PRECO is left unset, so the insert binds null for it.
void add(Query& query, double codigo, const char* nome) {
    query.append();
    query.fieldByName("CODIGO").setAsFloat(codigo);
    query.fieldByName("NOME").setAsString(nome);
    query.post();
}

void remove(Query& query, double codigo) {
    query.locate("CODIGO", engine::Value::real(codigo));
    query.deleteRecord();
}

// The cursor starts on row 1. The update must set codigo to 10 while its condition still looks for
// 1, which works only if :codigo and :OLD_CODIGO get different values. Once the log is committed,
// the old value becomes 10.
TEST_F(CachedUpdatesTest, ModifyBindsNewAndOldValues) {
    query.edit();
    query.fieldByName("CODIGO").setAsFloat(10);
    query.fieldByName("NOME").setAsString("Parafuso sextavado");
    query.post();
    EXPECT_EQ(query.fieldByName("CODIGO").oldValue().toDouble(), 1);
    EXPECT_EQ(table(), (Lines{"1|Parafuso", "2|Porca", "3|Arruela"})) << "nothing written yet";
    ASSERT_EQ(pendingKinds(), std::vector<UpdateKind>{UpdateKind::Modify});

    query.applyUpdates();
    EXPECT_EQ(table(), (Lines{"2|Porca", "3|Arruela", "10|Parafuso sextavado"}));
    EXPECT_TRUE(query.updatesPending()) << "the log stays until committed";
    query.commitUpdates();
    EXPECT_FALSE(query.updatesPending());
    EXPECT_EQ(query.fieldByName("CODIGO").oldValue().toDouble(), 10);
}

// One row of the table below: the edits to make, the kinds the log must then hold in order, and
// the database rows after applying. `name` labels a failure.
struct SequenceCase {
    const char* name;
    std::function<void(Query&)> changes;
    std::vector<UpdateKind> pending;
    Lines table_after_apply;
};

const SequenceCase kSequenceCases[] = {
    {"insert",
     [](Query& q) { add(q, 4, "Nova"); },
     {UpdateKind::Insert},
     {"1|Parafuso", "2|Porca", "3|Arruela", "4|Nova"}},
    {"delete", [](Query& q) { remove(q, 2); }, {UpdateKind::Delete}, {"1|Parafuso", "3|Arruela"}},
    {"change then delete deletes by the value read",
     [](Query& q) {
         // The row is found by its new code 10, but the delete must bind the code it was read
         // with, 1. Turning the logged modify into a delete keeps those old values.
         q.edit();
         q.fieldByName("CODIGO").setAsFloat(10);
         q.post();
         remove(q, 10);
     },
     {UpdateKind::Delete},
     {"2|Porca", "3|Arruela"}},
    {"insert then delete writes nothing",
     [](Query& q) {
         // The database never saw row 4, so deleting it takes its insert out of the log instead of
         // adding a delete.
         add(q, 4, "Nova");
         remove(q, 4);
     },
     {},
     {"1|Parafuso", "2|Porca", "3|Arruela"}},
    {"insert then change stays one insert",
     [](Query& q) {
         // The second post replaces the new values of the logged insert; a separate modify would
         // be a second entry.
         add(q, 4, "Nova");
         rename(q, 4, "Nova corrigida");
     },
     {UpdateKind::Insert},
     {"1|Parafuso", "2|Porca", "3|Arruela", "4|Nova corrigida"}},
    {"a dropped insert leaves the later changes each with its own row",
     [](Query& q) {
         // The log is first {insert 4, modify 2, modify 3}. Dropping slot 0 moves the others to 0
         // and 1, so the map from row id to slot must be renumbered; with stale slots, the last
         // rename of 2 would land on row 3's entry.
         add(q, 4, "Nova");
         rename(q, 2, "Porca nova");
         rename(q, 3, "Arruela nova");
         remove(q, 4);
         rename(q, 2, "Porca final");
     },
     {UpdateKind::Modify, UpdateKind::Modify},
     {"1|Parafuso", "2|Porca final", "3|Arruela nova"}},
    {"changes in the order made",
     [](Query& q) {
         rename(q, 3, "A");
         remove(q, 1);
         add(q, 1, "B");  // needs the delete of the old 1 written first
     },
     {UpdateKind::Modify, UpdateKind::Delete, UpdateKind::Insert},
     {"1|B", "2|Porca", "3|A"}},
};

// The transaction is rolled back after each case, so the next one finds the three original rows.
// Nothing commits the log here, so reopening must also start with an empty one, or the next list
// of kinds would not match.
TEST_F(CachedUpdatesTest, ChangesAreKeptThenWrittenInOrder) {
    for (const SequenceCase& item : kSequenceCases) {
        fixture.database().startTransaction();
        query.close();
        query.open();
        item.changes(query);
        EXPECT_EQ(pendingKinds(), item.pending) << item.name;
        query.applyUpdates();
        EXPECT_EQ(table(), item.table_after_apply) << item.name;
        fixture.database().rollback();
    }
}

// The first two writes succeed before the third is refused, so the rollback has real work to undo,
// and the log must still hold all three for the retry.
TEST_F(CachedUpdatesTest, FailedApplyRolledBackIsRetriedWithNothingLostOrWrittenTwice) {
    rename(query, 1, "Parafuso novo");
    add(query, 4, "Quatro");
    add(query, 2, "Duplicada");  // the primary key refuses it
    // Taken before the failure to compare with afterwards; it also leaves the cursor on the last
    // row.
    const Lines before = queryRows();

    fixture.database().startTransaction();
    EXPECT_THROW(query.applyUpdates(), engine::EngineError);
    fixture.database().rollback();
    EXPECT_EQ(table(), (Lines{"1|Parafuso", "2|Porca", "3|Arruela"}));
    EXPECT_EQ(query.pendingChanges().size(), 3u);
    EXPECT_EQ(queryRows(), before) << "the rows keep the user's changes";

    // the user corrects the refused row and saves again
    query.last();
    // append puts new rows at the end, so the refused one is last.
    ASSERT_EQ(query.fieldByName("NOME").asString(), "Duplicada");
    query.edit();
    query.fieldByName("CODIGO").setAsFloat(5);
    // The row already has a logged insert, so this corrects that entry and the log stays at three.
    query.post();
    fixture.database().startTransaction();
    // Sends all three again, including the two that ran before; the rollback is what keeps them
    // from being written twice.
    query.applyUpdates();
    fixture.database().commit();
    query.commitUpdates();
    EXPECT_EQ(table(),
              (Lines{"1|Parafuso novo", "2|Porca", "3|Arruela", "4|Quatro", "5|Duplicada"}));
    EXPECT_FALSE(query.updatesPending());
}

// By the time of the cancel the log is {delete 1, delete 2, insert 4}: the second rename and the
// removal of row 1 both went into its first entry. Its old values are therefore still those read,
// so "Parafuso" returns and not "Mudado".
TEST_F(CachedUpdatesTest, CancelBringsBackDeletedRowsAndDropsInsertedOnes) {
    rename(query, 1, "Mudado");
    remove(query, 2);
    add(query, 4, "Nova");
    rename(query, 1, "Mudado de novo");
    remove(query, 1);
    EXPECT_EQ(queryRows(), (Lines{"3|Arruela", "4|Nova"}));
    query.cancelUpdates();
    EXPECT_FALSE(query.updatesPending());
    EXPECT_EQ(queryRows(), (Lines{"1|Parafuso", "2|Porca", "3|Arruela"}));
    EXPECT_EQ(table(), (Lines{"1|Parafuso", "2|Porca", "3|Arruela"}));
}

TEST_F(CachedUpdatesTest, CancelWithTheInsertedRowCurrentDropsItAndRestoresTheRest) {
    rename(query, 1, "Mudado");
    add(query, 4, "Nova");  // the new row is current and last
    ASSERT_EQ(query.fieldByName("NOME").asString(), "Nova");
    // Undoing in reverse erases the new row at index 3 first, while visible_ still points there.
    // Finding row 1 next depends on the bounds check in physicalIndex, and current_ is then
    // clamped from 3 to 2.
    query.cancelUpdates();
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(queryRows(), (Lines{"1|Parafuso", "2|Porca", "3|Arruela"}));
}

// The delete goes straight through the engine, behind the query's back. The update then matches 0
// rows instead of 1, which must raise an error, and the change stays in the log.
TEST_F(CachedUpdatesTest, ModifyOfARowChangedMeanwhileFails) {
    rename(query, 2, "Porca nova");
    fixture.engine().execute("delete from item where codigo = 2");
    EXPECT_THROW(query.applyUpdates(), DatasetError);
    EXPECT_EQ(query.pendingChanges().size(), 1u);
}

// :nome and :NOME are the same parameter, so one bind fills both places and "X" becomes "X/X".
TEST_F(CachedUpdatesTest, ParameterRepeatedInAnUpdateStatementTakesOneValue) {
    updates.setModifySql(
        {"update item set nome = :nome || '/' || :NOME where codigo = :old_codigo"});
    rename(query, 3, "X");
    query.applyUpdates();
    EXPECT_EQ(table(), (Lines{"1|Parafuso", "2|Porca", "3|X/X"}));
}

// With the cache off, post and deleteRecord write through the update object and log nothing.
TEST_F(CachedUpdatesTest, WithoutCacheEachPostAndDeleteWritesAtOnce) {
    query.close();
    query.setCachedUpdates(false);
    query.open();
    rename(query, 1, "Direto");
    EXPECT_EQ(table(), (Lines{"1|Direto", "2|Porca", "3|Arruela"}));
    remove(query, 3);
    EXPECT_EQ(table(), (Lines{"1|Direto", "2|Porca"}));
    EXPECT_FALSE(query.updatesPending());

    query.append();
    query.fieldByName("CODIGO").setAsFloat(2);  // taken
    query.fieldByName("NOME").setAsString("Repetida");
    // The write comes before the row enters rows_ or the state changes, so a refusal leaves the
    // insert open with its values, ready for the new code 7.
    EXPECT_THROW(query.post(), engine::EngineError);
    EXPECT_EQ(query.state(), DataSetState::Insert) << "a failed write keeps the row for a retry";
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Repetida");
    query.fieldByName("CODIGO").setAsFloat(7);
    query.post();
    EXPECT_EQ(table(), (Lines{"1|Direto", "2|Porca", "7|Repetida"}));
}

// Posting works without an update object in cached mode, since it just logs the change; the object
// is first needed when applying.
TEST_F(CachedUpdatesTest, WritingWithoutUpdateObjectIsAnError) {
    query.setUpdateObject(nullptr);
    rename(query, 1, "Sem destino");
    EXPECT_THROW(query.applyUpdates(), DatasetError);
}

// The select supplies columns but no rows, because 1 = 0 is never true. Statements holding only
// comments have no leading keyword, so nothing is prepared or sent, while the log and the rows
// behave as usual.
TEST_F(CachedUpdatesTest, DualWithCommentStatementsIsAnEditableTableInMemory) {
    UpdateSql memory;
    memory.setModifySql({"/* inserido para permitir alterar */"});
    memory.setInsertSql({"/* inserido para permitir inserir */"});
    memory.setDeleteSql({"/* inserido para permitir excluir */"});
    Query criterios;
    criterios.setSql({"select '  ' conector, rpad(' ', 30) campo, rpad(' ', 15) operador,",
                      "rpad(' ', 40) valor1, rpad(' ', 40) valor2", "from dual where 1 = 0"});
    criterios.setCachedUpdates(true);
    criterios.setUpdateObject(&memory);
    criterios.open();
    ASSERT_TRUE(criterios.isEmpty());
    EXPECT_EQ(criterios.fieldByName("CAMPO").className(), "TStringField");
    for (const char* campo : {"NOME", "CODIGO", "PRECO"}) {
        criterios.append();
        // Fields are named in lower case here and in upper case further down; both must find the
        // same one.
        criterios.fieldByName("campo").setAsString(campo);
        criterios.fieldByName("operador").setAsString("IGUAL");
        criterios.post();
    }
    criterios.first();
    criterios.edit();
    criterios.fieldByName("valor1").setAsString("Porca");
    criterios.post();
    criterios.next();
    // The cursor is on the CODIGO row. It was never written, so its insert leaves the log and the
    // NOME and PRECO rows remain.
    criterios.deleteRecord();
    criterios.applyUpdates();  // nothing is sent
    criterios.commitUpdates();
    EXPECT_EQ(criterios.recordCount(), 2);
    criterios.first();
    EXPECT_EQ(criterios.fieldByName("VALOR1").asString(), "Porca");
    criterios.next();
    EXPECT_EQ(criterios.fieldByName("CAMPO").asString(), "PRECO");
    // Opening runs the select again, and the rows that lived in memory are not in its result.
    criterios.close();
    criterios.open();
    EXPECT_TRUE(criterios.isEmpty()) << "reopening empties the table";
}

}  // namespace
}  // namespace korva::dataset
