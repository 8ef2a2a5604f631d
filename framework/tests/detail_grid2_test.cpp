// The record editor on a small derived editor over ITEM: new, change, view and delete; the save
// in a transaction that loses nothing when the database refuses it; the close question; the
// read-only lock and its undoing.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/data_edit.h"
#include "korva/controls/grid_view.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/data_source.h"
#include "korva/framework/C_DetailGrid2.h"
#include "support/item_fixture.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

using controls::DataEdit;
using testing::answerNextModal;

// A minimal editor whose three edits and grid share one data source, so what is typed in an edit
// goes to the same row the grid shows. The query belongs to the caller and must outlive the
// editor.
class ItemEditor : public TF_DetailGrid2 {
  public:
    explicit ItemEditor(dataset::Query& query) : source(&query), model(source) {
        setObjectName(QStringLiteral("F_Item_Detalhe"));
        setWindowTitle(QStringLiteral("Item"));
        codigo = edit("DBEdit_Codigo", "CODIGO");
        nome = edit("DBEdit_Nome", "NOME");
        preco = edit("DBEdit_Preco", "PRECO");
        grid = new controls::DataGrid(this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->setDatasetModel(&model);
        clientLayout().addWidget(grid);
        usePopupMenu2(*grid);
        // NOME is chosen although CODIGO comes first in the layout, which lets the first test tell
        // this setting apart from the plain tab order.
        FirstTabField = nome;
    }
    // Builds an edit bound to one field and places it in the client area. The editor is the parent
    // and owns it, so the returned pointer must not be deleted by the caller.
    DataEdit* edit(const char* name, const char* field) {
        auto* control = new DataEdit(this);
        control->setObjectName(QString::fromLatin1(name));
        control->setDataSource(&source);
        control->setFieldName(QString::fromLatin1(field));
        clientLayout().addWidget(control);
        return control;
    }
    // Counts after the base handler has finished. The count lets a test see the show handler run
    // again for a following row while the editor stays open.
    void FormShow() override {
        TF_DetailGrid2::FormShow();
        ++shows;
    }

    // Declared before model because the model is constructed from it, and the initialiser list
    // follows declaration order.
    dataset::DataSource source;
    controls::DatasetTableModel model;
    DataEdit* codigo;
    DataEdit* nome;
    DataEdit* preco;
    controls::DataGrid* grid;
    int shows = 0;
};

class DetailGrid2 : public testing::ItemFixture {
  protected:
    // GoogleTest builds the fixture's members before it calls SetUp, so the editor's controls are
    // already bound when the query opens here.
    void SetUp() override { items.open(); }

    // Replaces an edit's content through real key events. Ctrl+A selects the old text so the first
    // typed character overwrites it; otherwise Porca followed by Cola could end up joined in one
    // value.
    static void type(DataEdit& edit, const QString& text) {
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&edit, text);
    }
    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // items comes from the base fixture, which is fully constructed before this member and
    // destroyed after it.
    ItemEditor editor{items};
};

// NovoRegistro blocks while the editor is open, so the typing is queued first. The save itself has
// to close the editor, since nothing in the callback clicks the exit button.
TEST_F(DetailGrid2, NewRecordIsSavedInATransactionAndTheEditorCloses) {
    answerNextModal([this](QWidget&) {
        EXPECT_EQ(QApplication::focusWidget(), editor.nome) << "FirstTabField";
        type(*editor.codigo, QStringLiteral("10"));
        type(*editor.nome, QStringLiteral("Arame"));
        click(editor.B_Grava());
    });
    int commits = 0;
    // The hook receives false for a save and true for a delete. Checking inTransaction inside it
    // shows that work done here commits or fails together with the row.
    editor.OnCommit = [&](bool deleting) {
        EXPECT_FALSE(deleting);
        EXPECT_TRUE(fixture.database().inTransaction());
        ++commits;
    };
    editor.NovoRegistro(items);
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(fixture.database().inTransaction());
    // Reads the table through a query of its own, so a row that existed only in the data set would
    // not satisfy it.
    EXPECT_EQ(rows("SELECT NOME FROM ITEM WHERE CODIGO = 10"), std::vector<std::string>{"Arame"});
    EXPECT_FALSE(items.updatesPending());
    EXPECT_EQ(items.state(), dataset::DataSetState::Browse);
}

TEST_F(DetailGrid2, AFailedSaveRollsBackKeepsTheTypedRowAndASecondSaveWritesItOnce) {
    editor.OnCommit = [this](bool) {
        // A related row written in the same transaction, refused the first time.
        fixture.engine().execute("INSERT INTO ITEM (CODIGO, NOME) VALUES (20, 'Relacionado')");
    };
    // Occupies CODIGO 20, so the hook's insert of the same code is refused on the first save. Row
    // 11 must then be undone along with it.
    fixture.engine().execute("INSERT INTO ITEM (CODIGO, NOME) VALUES (20, 'Ocupa')");
    answerNextModal([this](QWidget&) {
        type(*editor.codigo, QStringLiteral("11"));
        type(*editor.nome, QStringLiteral("Grampo"));
        click(editor.B_Grava());
        ASSERT_EQ(reported.size(), 1u) << "the database's refusal reaches the error dialog";
        EXPECT_TRUE(editor.isVisible()) << "the editor stays open";
        EXPECT_FALSE(fixture.database().inTransaction());
        // The row began as an insert but is in Edit after the refusal, still holding the typed
        // values. The user can correct the cause and save again without retyping.
        EXPECT_EQ(items.state(), dataset::DataSetState::Edit);
        EXPECT_EQ(items.fieldByName("NOME").asString(), "Grampo");
        EXPECT_EQ(editor.nome->text(), QStringLiteral("Grampo"));
        // Zero rows with code 11 shows that the rollback covered the editor's own row as well as
        // the related one.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM WHERE CODIGO = 11"),
                  std::vector<std::string>{"0"});
        // Removes the blocking row, then saves again with nothing retyped. This second save has to
        // write the kept row and close the editor.
        fixture.engine().execute("DELETE FROM ITEM WHERE CODIGO = 20");
        click(editor.B_Grava());
    });
    editor.NovoRegistro(items);
    // Still one report, so the second save raised no error.
    EXPECT_EQ(reported.size(), 1u);
    // Ordered by code, 11 gives Grampo and 20 gives Relacionado. A repeated insert of row 11 would
    // show up as an extra entry.
    EXPECT_EQ(rows("SELECT NOME FROM ITEM WHERE CODIGO IN (11, 20) ORDER BY CODIGO"),
              (std::vector<std::string>{"Grampo", "Relacionado"}));
    EXPECT_FALSE(items.updatesPending());
}

TEST_F(DetailGrid2, TheFocusedEditsExitHandlerRunsBeforeThePostAndCanStopTheSave) {
    int exits = 0;
    answerNextModal([&, this](QWidget&) {
        type(*editor.codigo, QStringLiteral("12"));
        type(*editor.nome, QStringLiteral("X"));
        // The handler throws to act as a failed validation. When it runs, the field must already
        // hold the typed X, because a handler validates the field and not the text on screen.
        editor.nome->setOnExit([&](DataEdit& sender) {
            ++exits;
            EXPECT_EQ(sender.field()->asString(), "X") << "the entry reached its field first";
            throw std::runtime_error("Nome inválido");
        });
        click(editor.B_Grava());
        EXPECT_EQ(QApplication::focusWidget(), editor.nome) << "the focus goes back";
        EXPECT_TRUE(editor.isVisible());
        // The handler is removed before leaving. If it stayed, closing could run it again, raising
        // the count above one and adding a second report.
        editor.nome->setOnExit({});
        // The answer is queued before the click because the close question is asked, and answered,
        // while the click is being processed.
        dialogs.queueAnswer(controls::Answer::No);
        click(editor.B_Sair());
    });
    editor.NovoRegistro(items);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(reported, std::vector<std::string>{"Nome inválido"});
    // The fixture starts with three items, so three here means the refused row never reached the
    // table.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"3"});
    EXPECT_EQ(items.recordCount(), 3) << "No discarded the new row";
}

// The first visit leaves without a change and must ask nothing. The second makes a change and
// meets the question twice, first answered with Cancel and then with Yes.
TEST_F(DetailGrid2, CloseAsksOnlyAfterAChangeAndCancelKeepsTheEditorOpen) {
    ASSERT_TRUE(items.locate("CODIGO", engine::Value::real(2)));
    answerNextModal([this](QWidget&) {
        click(editor.B_Sair());  // no change: no question
    });
    editor.AlteraRegistro(items);
    EXPECT_TRUE(dialogs.shown().empty());

    answerNextModal([this](QWidget&) {
        // The change is typed once. It has to survive the Cancel answer, because the later Yes is
        // expected to save this same text.
        type(*editor.nome, QStringLiteral("Porca sextavada"));
        dialogs.queueAnswer(controls::Answer::Cancel);
        QTest::keyClick(editor.nome, Qt::Key_Escape);
        EXPECT_TRUE(editor.isVisible());
        dialogs.queueAnswer(controls::Answer::Yes);
        QTest::keyClick(editor.nome, Qt::Key_Escape);
    });
    editor.AlteraRegistro(items);
    // One question for each Esc gives two, and the unchanged visit adds none. The check is fatal
    // because the next line reads the first entry.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(rows("SELECT NOME FROM ITEM WHERE CODIGO = 2"),
              std::vector<std::string>{"Porca sextavada"});
}

TEST_F(DetailGrid2, NovoSavesAndStartsTheNextRowWithTheShowHandlerAgain) {
    answerNextModal([this](QWidget&) {
        type(*editor.codigo, QStringLiteral("30"));
        type(*editor.nome, QStringLiteral("Cola"));
        // Insert has to do two things here: save row 30 and put the data set into a fresh insert
        // while the editor stays open.
        QTest::keyClick(editor.nome, Qt::Key_Insert);
        EXPECT_EQ(items.state(), dataset::DataSetState::Insert);
        // One count comes from opening the editor and one from starting the next row.
        EXPECT_EQ(editor.shows, 2);
        type(*editor.codigo, QStringLiteral("31"));
        type(*editor.nome, QStringLiteral("Fita"));
        // Ctrl+S saves row 31 and ends the modal run, so this key also stands in for a click on
        // the save button.
        QTest::keyClick(editor.nome, Qt::Key_S, Qt::ControlModifier);
    });
    editor.NovoRegistro(items);
    EXPECT_EQ(rows("SELECT NOME FROM ITEM WHERE CODIGO >= 30 ORDER BY CODIGO"),
              (std::vector<std::string>{"Cola", "Fita"}));
}

// The same editor is checked during and after a view. The locks must be lifted afterwards, or a
// later change made through this editor could not be saved.
TEST_F(DetailGrid2, ViewModeDisablesSaveAndNewOnlyWhileShown) {
    answerNextModal([this](QWidget&) {
        EXPECT_FALSE(editor.B_Grava()->isEnabled());
        EXPECT_FALSE(editor.B_Novo()->isEnabled());
        EXPECT_FALSE(editor.menuItem("Grava1")->isEnabled());
        EXPECT_FALSE(editor.menuItem("Novo1")->isEnabled());
        // Types over the name on purpose, so that leaving without a question and finding Parafuso
        // in the table both mean something.
        type(*editor.nome, QStringLiteral("Mudado"));
        click(editor.B_Sair());
    });
    editor.ConsultaRegistro(items);
    EXPECT_TRUE(dialogs.shown().empty()) << "a view asks nothing and saves nothing";
    EXPECT_TRUE(editor.B_Grava()->isEnabled());
    EXPECT_TRUE(editor.menuItem("Novo1")->isEnabled());
    EXPECT_EQ(items.state(), dataset::DataSetState::Browse);
    EXPECT_EQ(rows("SELECT NOME FROM ITEM WHERE CODIGO = 1"), std::vector<std::string>{"Parafuso"});
}

TEST_F(DetailGrid2, ReadOnlyChangeLocksAllButExitAndTheFirstLockIsWhatNovoRegistroRestores) {
    restrict("NO_UPDATE");
    // Disables one item before the lock exists. Restoring must bring back this recorded state;
    // simply enabling everything would wrongly switch Modifica1 on.
    editor.menuItem("Modifica1")->setEnabled(false);
    // Gives the grid a trigger that differs from NoEditTriggers, so both the lock and its undoing
    // can be seen on it.
    editor.grid->setEditTriggers(
        QAbstractItemView::DoubleClicked);  // disabled by the editor itself
    const auto lockedState = [this] {
        EXPECT_FALSE(editor.B_Grava()->isEnabled());
        EXPECT_FALSE(editor.B_Novo()->isEnabled());
        EXPECT_FALSE(editor.menuItem("Grava1")->isEnabled());
        EXPECT_FALSE(editor.menuItem("Adiciona1")->isEnabled());
        EXPECT_TRUE(editor.B_Sair()->isEnabled());
        EXPECT_TRUE(editor.menuItem("Sair1")->isEnabled());
        EXPECT_EQ(editor.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    };
    // Two changes in a row on one editor. If the second lock recorded the states it found, it
    // would store the already disabled ones, and the later restore would leave the editor locked.
    for (int change = 0; change < 2; ++change) {
        answerNextModal([&, this](QWidget&) {
            lockedState();
            type(*editor.nome, QStringLiteral("Digitado"));
            QTest::keyClick(editor.nome, Qt::Key_Escape);
        });
        editor.AlteraRegistro(items);
    }
    EXPECT_TRUE(dialogs.shown().empty()) << "no question without the update right";
    EXPECT_EQ(items.fieldByName("NOME").asString(), "Parafuso") << "what was typed is cancelled";
    // One leading entry plus eight objects makes nine. After two locks it is still nine and not
    // seventeen, because the second lock saved nothing more.
    EXPECT_EQ(editor.savedObjects().size(), 1u + 8u)
        << "entry 0 and B_Novo, B_Grava, Novo1, Grava1, Adiciona1, Modifica1, Exclui1, DBGrid1";

    // Lifts the restriction in the database session. The editor's saved states are still held at
    // this point and are put back when NovoRegistro shows it.
    fixture.engine().execute("BEGIN KORVA.PKG_KORVA.SET_NO_UPDATE(0); END;");
    answerNextModal([this](QWidget&) {
        EXPECT_TRUE(editor.B_Grava()->isEnabled()) << "the first lock's states come back";
        EXPECT_TRUE(editor.B_Novo()->isEnabled());
        EXPECT_TRUE(editor.menuItem("Adiciona1")->isEnabled());
        EXPECT_FALSE(editor.menuItem("Modifica1")->isEnabled()) << "as it was before the lock";
        EXPECT_NE(editor.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        click(editor.B_Sair());
    });
    editor.NovoRegistro(items);
    // The saved list is emptied by the restore, which leaves the next lock free to record current
    // states again.
    EXPECT_TRUE(editor.savedObjects().empty());
}

TEST_F(DetailGrid2, DeleteAsksAndAFailureBringsTheRowBack) {
    // No is answered first, so the count of three proves that the row survives a declined
    // question.
    dialogs.queueAnswer(controls::Answer::No);
    editor.ExcluiRegistro(items);
    EXPECT_EQ(items.recordCount(), 3);
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Deseja excluir registro?"));

    ASSERT_TRUE(items.locate("CODIGO", engine::Value::real(3)));
    // Throws from inside the delete's transaction, as a refusal by related data would.
    editor.OnCommit = [](bool deleting) {
        EXPECT_TRUE(deleting);
        throw std::runtime_error("Registro em uso");
    };
    dialogs.queueAnswer(controls::Answer::Yes);
    // The exception reaches the caller here. The data set and the table must both be back at three
    // rows, with no transaction left open.
    EXPECT_THROW(editor.ExcluiRegistro(items), std::runtime_error);
    EXPECT_EQ(items.recordCount(), 3) << "the row is visible again";
    EXPECT_FALSE(fixture.database().inTransaction());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"3"});

    editor.OnCommit = [](bool) {};
    // Positions on row 3 again instead of relying on where the failed delete left the cursor.
    ASSERT_TRUE(items.locate("CODIGO", engine::Value::real(3)));
    dialogs.queueAnswer(controls::Answer::Yes);
    editor.ExcluiRegistro(items);
    EXPECT_EQ(items.recordCount(), 2);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"2"});
}

TEST_F(DetailGrid2, Screenshot) {
    answerNextModal([this](QWidget&) {
        type(*editor.nome, QStringLiteral("Parafuso sextavado"));
        editor.grid->resizeColumnsToContents();
        EXPECT_FALSE(
            testing::saveScreenshot(editor, QStringLiteral("framework_detail_grid2")).isEmpty());
        // The typed name counts as a change, so the exit click asks its question, and No throws
        // the text away after the picture is taken.
        dialogs.queueAnswer(controls::Answer::No);
        click(editor.B_Sair());
    });
    editor.AlteraRegistro(items);
}

}  // namespace
}  // namespace korva::framework
