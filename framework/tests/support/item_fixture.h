// A fixture database with the ITEM table (CODIGO, NOME, PRECO, DATA_CADASTRO, FOTO), whose
// engine carries the suite's routines (the session package the restrictions query reads),
// scripted dialogs and an exception handler that records what the windows report.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_database.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"

namespace korva::framework::testing {

class ItemFixture : public ::testing::Test {
  protected:
    ItemFixture() {
        controls::setExceptionHandler(
            [this](const std::exception& error) { reported.push_back(error.what()); });
        updates.setInsertSql({"INSERT INTO ITEM (CODIGO, NOME, PRECO, DATA_CADASTRO)",
                              "VALUES (:CODIGO, :NOME, :PRECO, :DATA_CADASTRO)"});
        updates.setModifySql({"UPDATE ITEM SET CODIGO = :CODIGO, NOME = :NOME, PRECO = :PRECO,",
                              "DATA_CADASTRO = :DATA_CADASTRO WHERE CODIGO = :OLD_CODIGO"});
        updates.setDeleteSql({"DELETE FROM ITEM WHERE CODIGO = :OLD_CODIGO"});
        items.setSqlText("SELECT CODIGO, NOME, PRECO, DATA_CADASTRO FROM ITEM");
        items.setCachedUpdates(true);
        items.setUpdateObject(&updates);
    }
    ~ItemFixture() override { controls::setExceptionHandler({}); }

    void restrict(const char* flag) {
        fixture.engine().execute(std::string("BEGIN KORVA.PKG_KORVA.SET_") + flag + "(1); END;");
    }

    std::vector<std::string> rows(const char* sql) { return fixture.rows(sql); }

    dataset::testing::FixtureDatabase fixture;
    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scripted{dialogs};
    std::vector<std::string> reported;  // errors the exception handler was given
    dataset::UpdateSql updates;
    dataset::Query items;  // ITEM through the update statements above
};

}  // namespace korva::framework::testing
