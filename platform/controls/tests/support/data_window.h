// A shown, active window over the fixture database with a small table of records whose
// columns cover what the data-aware controls edit, and a list of companies for lookups. Every
// change stays in the queries' cached updates; dialogs are scripted.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "fixture_database.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"

namespace korva::controls::testing {

class DataWindowTest : public ::testing::Test {
  protected:
    DataWindowTest() {
        fixture.engine().execute(
            "CREATE TABLE FICHA (CODIGO NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(20), "
            "PRECO NUMBER(12,2), ATIVO VARCHAR2(1), PRIORIDADE NUMBER(1), TIPO NUMBER(1), "
            "EMPRESA NUMBER(4), CADASTRO DATE, OBS VARCHAR2(200))");
        const char* const names[] = {"Parafuso", "Porca", "Arruela", "Prego",   "Rebite", "Bucha",
                                     "Mola",     "Pino",  "Trava",   "Chaveta", "Anel",   "Eixo"};
        for (int code = 1; code <= 12; ++code) {
            fixture.engine().execute(
                "INSERT INTO FICHA (CODIGO, NOME, PRECO, ATIVO, PRIORIDADE, TIPO, EMPRESA, "
                "CADASTRO) VALUES (" +
                std::to_string(code) + ", '" + names[code - 1] + "', " + std::to_string(code) +
                ".5, '" + (code % 2 ? "S" : "N") + "', " + std::to_string(code % 2) + ", " +
                std::to_string(code % 2 + 1) + ", " + std::to_string(code % 3 + 1) +
                ", TO_DATE('15/03/2024 10:30', 'DD/MM/YYYY HH24:MI') + " + std::to_string(code) +
                ")");
        }
        fixture.engine().execute(
            "CREATE TABLE EMPRESA (CODIGO_EMPRESA NUMBER(4) NOT NULL PRIMARY KEY, "
            "RAZAO_SOCIAL VARCHAR2(40))");
        fixture.engine().execute("INSERT INTO EMPRESA VALUES (1, '(01) KORVA Indústria')");
        fixture.engine().execute("INSERT INTO EMPRESA VALUES (2, '(02) KORVA Serviços')");
        fixture.engine().execute("INSERT INTO EMPRESA VALUES (3, '(03) KORVA Logística')");

        memory.setModifySql({"/* em memória */"});
        memory.setInsertSql({"/* em memória */"});
        memory.setDeleteSql({"/* em memória */"});
        query.setSqlText("SELECT * FROM FICHA ORDER BY CODIGO");
        query.setCachedUpdates(true);
        query.setUpdateObject(&memory);
        companies.setSqlText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM EMPRESA ORDER BY 1");

        window.setObjectName(QStringLiteral("F_Teste"));
        window.resize(420, 320);
        layout = new QVBoxLayout(&window);
        other = add<QLineEdit>("Edit_Outro");
    }

    // Creates a control in the window, named as a window names its components.
    template <typename Control>
    Control* add(const char* object_name) {
        auto* control = new Control(&window);
        control->setObjectName(QString::fromUtf8(object_name));
        layout->addWidget(control);
        return control;
    }

    void showWindow() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Focuses `control`, as a click or Tab would.
    static void enter(QWidget& control) {
        control.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // Types `text` into `control` after selecting what it holds.
    static void typeOver(QWidget& control, const QString& text) {
        enter(control);
        QTest::keyClick(&control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&control, text);
    }

    // Moves the focus to a plain edit of the window, as Tab would.
    void leave() { enter(*other); }

    std::vector<QString> shownTexts() const {
        std::vector<QString> texts;
        for (const ShownDialog& shown : dialogs.shown()) texts.push_back(shown.text);
        return texts;
    }

    dataset::testing::FixtureDatabase fixture;
    dataset::UpdateSql memory;
    dataset::Query query;
    dataset::DataSource source{&query};
    dataset::Query companies;
    dataset::DataSource company_source{&companies};
    ScriptedDialogService dialogs;
    ScopedDialogService scripted{dialogs};
    QWidget window;  // last: its controls go before the data sources they are bound to
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
};

}  // namespace korva::controls::testing
