// The first family's browse window on a small derived window over ITEM: components, shortcuts
// and their menu twins, the restrictions at each show, the filter exchange and its memory,
// title-click ordering, refreshing the current row, and the printed listing.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/grid_view.h"
#include "korva/controls/popup_menu.h"
#include "korva/dataset/data_source.h"
#include "korva/framework/C_EntryGrid2.h"
#include "korva/framework/C_FiltroGlobal.h"
#include "korva/report/report_preview.h"
#include "korva/testing/pdf_reader.h"
#include "support/item_fixture.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

using testing::activate;

// The derived window a module would write: the list query, its grid, New bound, Change and
// Delete replaced, the grid printed.
class ItemBrowse : public TF_EntryGrid2 {
  public:
    // Sets up what the base works with. MainTable is the query opened at show, and Grid is the
    // grid it lists. The query is owned by the caller and must outlive the window.
    explicit ItemBrowse(dataset::Query& query) : source(&query), model(source) {
        setObjectName(QStringLiteral("F_Itens"));
        setWindowTitle(QStringLiteral("Cadastro de Itens"));
        grid = new controls::DataGrid(this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->setDatasetModel(&model);
        clientLayout().addWidget(grid);
        MainTable = &query;
        Grid = grid;
        // The base leaves printing disabled until a derived window has something to print.
        B_Print()->setEnabled(true);
        // Without this binding a click on a title would only emit the grid's signal, and the query
        // would keep its order.
        bindTitleClicks(*grid);
        // New is counted through the button's signal, while Change and Delete are overridden
        // methods. The Ins shortcut therefore has to end in a click of this button to be counted.
        connect(B_Novo(), &QToolButton::clicked, this, [this] { ++news; });
    }
    // Counts in place of the base handler, so the tests can press the key without an editor
    // opening.
    void B_AlteraClick() override { ++changes; }
    void B_ExcluiClick() override { ++deletes; }

    // Must stay ahead of model, which is constructed from it.
    dataset::DataSource source;
    controls::DatasetTableModel model;
    controls::DataGrid* grid;
    int news = 0;
    int changes = 0;
    int deletes = 0;
};

class EntryGrid2 : public testing::ItemFixture {
  protected:
    ItemBrowse window{items};
};

// One row of expectations for a button and its menu twin. The caption is shared by both, the hint
// is checked on the button and the key on the menu item.
struct Part {
    const char* button;
    const char* caption;
    const char* hint;
    const char* item;
    controls::ShortcutKey key;
};

TEST_F(EntryGrid2, ButtonsAndMenuItemsCarryTheirCaptionsHintsAndShortcuts) {
    using controls::ShortcutKey;
    const Part parts[] = {
        {"B_Novo", "&Novo", "Cria um novo registro", "Novo1", ShortcutKey::Ins},
        {"B_Altera", "&Altera", "Altera o registro corrente", "Altera1", ShortcutKey::AltEnter},
        {"B_Exclui", "&Exclui", "Exclui o registro corrente", "Exclui1", ShortcutKey::CtrlDel},
        {"B_Filtro", "&Filtro", "Filtra os dados", "Filtro1", ShortcutKey::CtrlF},
        {"B_Print", "&Imprime", "Imprime relatório de conferência", "Imprime1", ShortcutKey::CtrlP},
        {"B_Sair", "&Sair", "Fechar a tela", "Sair1", ShortcutKey::AltF4},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.button);
        // Looks the button up by object name, so the name itself is under test along with the
        // texts.
        auto* button = window.findChild<QToolButton*>(QString::fromLatin1(part.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(part.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(part.hint));
        QAction* item = window.menuItem(part.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf8(part.caption));
        // Compares the complete list of key sequences, so an additional or missing alternative key
        // is noticed too.
        EXPECT_EQ(item->shortcuts(), controls::keySequences(part.key));
    }
    EXPECT_EQ(window.menuItem("Permisses1")->text(), QStringLiteral("Permissões"));
    for (const char* divider : {"N1", "N2", "N3"})
        EXPECT_TRUE(window.menuItem(divider)->isSeparator());
    // A plain base window shows the defaults that ItemBrowse has already changed.
    TF_EntryGrid2 bare;
    EXPECT_FALSE(bare.B_Print()->isEnabled()) << "printing waits for the derived window";
    EXPECT_EQ(bare.windowTitle(), QStringLiteral("F_EntryGrid2"));
}

// Counts the handlers a shortcut reaches instead of opening dialogs.
class CountingBrowse : public ItemBrowse {
  public:
    using ItemBrowse::ItemBrowse;
    // Replaces the handlers that would open a dialog or close the window, either of which would
    // disturb the loop over the remaining keys.
    void B_FiltroClick() override { ++filters; }
    void B_PrintClick() override { ++prints; }
    void B_SairClick() override { ++exits; }
    int filters = 0;
    int prints = 0;
    int exits = 0;
};

TEST_F(EntryGrid2, ShortcutsFromTheGridReachTheirHandlers) {
    CountingBrowse browse(items);
    ASSERT_TRUE(activate(browse));
    // The keys are sent with the grid focused, since it could otherwise take Ins or Ctrl+Del for
    // itself before the window's shortcuts see them.
    browse.grid->setFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // A pointer to member lets one table name counters from both classes. Those declared in
        // ItemBrowse convert implicitly to members of CountingBrowse.
        int CountingBrowse::*counter;
    } presses[] = {
        {Qt::Key_Insert, Qt::NoModifier, &CountingBrowse::news},
        {Qt::Key_Return, Qt::AltModifier, &CountingBrowse::changes},
        {Qt::Key_Delete, Qt::ControlModifier, &CountingBrowse::deletes},
        {Qt::Key_F, Qt::ControlModifier, &CountingBrowse::filters},
        {Qt::Key_P, Qt::ControlModifier, &CountingBrowse::prints},
        {Qt::Key_F4, Qt::AltModifier, &CountingBrowse::exits},
    };
    for (const auto& press : presses) {
        const int before = browse.*press.counter;
        QTest::keyClick(browse.grid, press.key, press.modifiers);
        // Exactly one more is expected. A key that fired both the button and its menu twin would
        // add two.
        EXPECT_EQ(browse.*press.counter, before + 1) << "key " << press.key;
    }
}

TEST_F(EntryGrid2, RestrictionsAreReadAtEachShow) {
    ASSERT_TRUE(activate(window));
    EXPECT_TRUE(items.active()) << "the show opens the main query";
    EXPECT_TRUE(window.B_Novo()->isEnabled());
    EXPECT_TRUE(window.B_Exclui()->isEnabled());
    EXPECT_EQ(window.B_Altera()->text(), QStringLiteral("&Altera"));
    // The window has to be hidden and shown again, because rights changed while it is open are
    // picked up at the next show.
    window.hide();
    restrict("NO_UPDATE");
    restrict("NO_INSERT");
    restrict("NO_DELETE");
    ASSERT_TRUE(activate(window));
    EXPECT_FALSE(window.B_Novo()->isEnabled());
    EXPECT_FALSE(window.menuItem("Novo1")->isEnabled());
    // Losing the update right changes the caption but keeps the button usable, unlike New and
    // Delete, which are disabled.
    EXPECT_EQ(window.B_Altera()->text(), QStringLiteral("&Visualiza"));
    EXPECT_TRUE(window.B_Altera()->isEnabled()) << "the record is shown read-only";
    EXPECT_FALSE(window.B_Exclui()->isEnabled());
    EXPECT_FALSE(window.menuItem("Exclui1")->isEnabled());
}

// Emits the grid's signal directly, so the ordering is tested apart from the header's mouse
// handling. Each statement is compared in full, including the direction comment at its end.
TEST_F(EntryGrid2, TitleClicksAlternateTheDirectionAndFeedTheFilter) {
    ASSERT_TRUE(activate(window));
    const std::string base = items.sqlText();
    // The first click wraps the original statement as a subquery named X. Later clicks are
    // compared with this same text, so they must replace the ordering after the marker and not
    // wrap a second time.
    const std::string wrapped = "SELECT * FROM (" + base + ") X\n/* Clausula ORDER BY */\n";
    emit window.grid->titleClicked(1, QStringLiteral("NOME"));
    EXPECT_EQ(items.sqlText(), wrapped + "ORDER BY \"NOME\" ASC /* ORDER ASC */\n");
    // Of Arruela, Parafuso and Porca, ascending order puts Arruela first and descending order puts
    // Porca first. Field 1 is NOME.
    EXPECT_EQ(items.field(1).asString(), "Arruela");
    emit window.grid->titleClicked(1, QStringLiteral("NOME"));
    EXPECT_EQ(items.sqlText(), wrapped + "ORDER BY \"NOME\" DESC /* ORDER DESC */\n");
    EXPECT_EQ(items.field(1).asString(), "Porca");
    EXPECT_EQ(window.grid->sortOrder(), Qt::DescendingOrder);
    // A different title starts ascending again even though the previous one was left descending.
    emit window.grid->titleClicked(2, QStringLiteral("PRECO"));
    EXPECT_EQ(items.sqlText(), wrapped + "ORDER BY \"PRECO\" ASC /* ORDER ASC */\n");
    // The remembered ordering is the quoted column alone, without the direction that the statement
    // carries.
    EXPECT_EQ(window.ULTIMO_ORDER_BY_Filtro, "\"PRECO\"");

    // The free function is given a grid and a field, not the window, yet the window's remembered
    // ordering must follow. Its ordering carries no direction word or direction comment.
    OrdenaTitulo(window.grid, items.fieldByName("CODIGO"));
    EXPECT_EQ(items.sqlText(), wrapped + "ORDER BY \"CODIGO\"\n");
    EXPECT_EQ(window.ULTIMO_ORDER_BY_Filtro, "\"CODIGO\"") << "the window of that data set";
}

TEST_F(EntryGrid2, TitleClickOnAMissingColumnKeepsTheNewStatement) {
    ASSERT_TRUE(activate(window));
    emit window.grid->titleClicked(0, QStringLiteral("SEM_COLUNA"));
    ASSERT_EQ(reported.size(), 1u);
    // The failed statement stays in the query and the query stays closed; nothing goes back to the
    // earlier ordering by itself.
    EXPECT_NE(items.sqlText().find("ORDER BY \"SEM_COLUNA\""), std::string::npos);
    EXPECT_FALSE(items.active());
}

// Opens the filter dialog with B_Filtro and hands it to `fill` while it is shown.
void filterWith(ItemBrowse& browse, std::function<void(TF_FiltroGlobal&)> fill) {
    // Queued before the click because the click does not return until the dialog has closed. The
    // function is moved into the callback, which keeps it alive until then.
    testing::answerNextModal([fill = std::move(fill)](QWidget& modal) {
        auto* dialog = qobject_cast<TF_FiltroGlobal*>(&modal);
        // A fatal check inside the lambda leaves only the lambda, so it keeps fill from receiving
        // a null dialog but does not end the calling test.
        ASSERT_NE(dialog, nullptr);
        fill(*dialog);
    });
    QTest::mouseClick(browse.B_Filtro(), Qt::LeftButton);
}

void clickOk(TF_FiltroGlobal& dialog) {
    QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("B_OK")), Qt::LeftButton);
}

TEST_F(EntryGrid2, FilterExchangeRemembersCriterionAndOrderingAndCancelChangesNothing) {
    ASSERT_TRUE(activate(window));
    const std::string base = items.sqlText();
    filterWith(window, [](TF_FiltroGlobal& dialog) {
        EXPECT_TRUE(dialog.MemoWhere()->toPlainText().isEmpty());
        dialog.MemoWhere()->setPlainText(QStringLiteral("PRECO > 1"));
        // The inner quotes keep the column and its direction together as one list entry. NOME desc
        // then becomes order by "NOME" desc in the statement, with only the column quoted.
        dialog.setOrderCommaText(QStringLiteral("\"NOME desc\""));
        clickOk(dialog);
    });
    EXPECT_EQ(items.sqlText(), "SELECT * FROM ( " + base +
                                   ") X where (PRECO > 1)/* Clausula ORDER BY */ order by "
                                   "\"NOME\" desc\n");
    // A single item costs more than 1, so the count shows that the filtered statement was really
    // run.
    EXPECT_EQ(items.recordCount(), 1);
    EXPECT_EQ(window.GetCriterioFiltro(), "PRECO > 1");
    EXPECT_EQ(window.ULTIMO_ORDER_BY_Filtro, "\"NOME desc\"");
    // The main statement is kept without filter or ordering, which lets a new filter start from it
    // and not stack on the previous one.
    EXPECT_EQ(window.GetSQLPrincipal(), base);

    const std::string filtered = items.sqlText();
    // The second opening checks that the dialog is filled from what the window remembered, then
    // changes the criterion before cancelling.
    filterWith(window, [](TF_FiltroGlobal& dialog) {
        EXPECT_EQ(dialog.MemoWhere()->toPlainText(), QStringLiteral("PRECO > 1"));
        EXPECT_EQ(dialog.ListFieldOrderSelect()->item(0)->text(), QStringLiteral("NOME desc"));
        // A field already chosen for ordering is absent from the available list, so it cannot be
        // picked twice.
        EXPECT_TRUE(
            dialog.ListFieldOrder()->findItems(QStringLiteral("NOME"), Qt::MatchExactly).isEmpty());
        dialog.MemoWhere()->setPlainText(QStringLiteral("CODIGO = 3"));
        QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("B_Cancela")),
                          Qt::LeftButton);
    });
    EXPECT_EQ(items.sqlText(), filtered);
    EXPECT_EQ(window.GetCriterioFiltro(), "PRECO > 1") << "Cancel keeps the remembered filter";
}

TEST_F(EntryGrid2, AFilterThatIsNotOneQueryIsRefusedAndTheDatabaseUntouched) {
    ASSERT_TRUE(activate(window));
    const std::string base = items.sqlText();
    // Each text would break out of the parentheses that surround the criterion. The third shows
    // why matching totals are not enough: inserted in where (...), it reads (1=1) OR (1=1),
    // balanced, yet no longer one enclosed condition.
    const char* const attacks[] = {
        "1=1; DELETE FROM ITEM", "1=1) X; DROP TABLE ITEM; --", "1=1) OR (1=1", "1=1 -- comment",
        "NOME = 'aberto",
    };
    for (const char* attack : attacks) {
        SCOPED_TRACE(attack);
        // The list of shown dialogs grows across the loop, so each round is measured from its own
        // starting size and expects one message more.
        const std::size_t before = dialogs.shown().size();
        filterWith(window, [attack](TF_FiltroGlobal& dialog) {
            dialog.MemoWhere()->setPlainText(QString::fromUtf8(attack));
            clickOk(dialog);  // refused: the dialog stays open
            EXPECT_TRUE(dialog.isVisible());
            // The refused dialog is still open, and closing it here lets the click that opened it
            // return.
            dialog.reject();
        });
        ASSERT_EQ(dialogs.shown().size(), before + 1);
        EXPECT_TRUE(dialogs.shown().back().text.startsWith(
            QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui "
                           "erros.\r")));
        // An unchanged statement also means the next round starts from the same point.
        EXPECT_EQ(items.sqlText(), base);
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"3"});
}

TEST_F(EntryGrid2, ParametersAreReboundByNameAfterTheFilter) {
    items.setSqlText("SELECT CODIGO, NOME, PRECO, DATA_CADASTRO FROM ITEM WHERE CODIGO <= :LIMITE");
    // The value is set before the window is shown, because the show opens the query. A limit of 2
    // lets in codes 1 and 2.
    items.paramByName("LIMITE").setAsFloat(2);
    ASSERT_TRUE(activate(window));
    EXPECT_EQ(items.recordCount(), 2);
    filterWith(window, [](TF_FiltroGlobal& dialog) {
        dialog.MemoWhere()->setPlainText(QStringLiteral("NOME LIKE 'P%'"));
        clickOk(dialog);
    });
    // The filter gives the query a new statement, so the parameter has to be matched by name and
    // keep its float type for the limit to go on working.
    EXPECT_EQ(items.params().byName("LIMITE").dataType(), dataset::ParamType::Float);
    EXPECT_EQ(items.recordCount(), 2) << "Parafuso and Porca, both under the limit";
}

TEST_F(EntryGrid2, AplicaFiltroAddsTheExtraConditionWithoutTheDialog) {
    ASSERT_TRUE(activate(window));
    const std::string base = items.sqlText();
    window.AplicaFiltro("CODIGO <> 2");
    // With no ordering chosen, the statement ends after the condition and carries no ORDER BY
    // marker.
    EXPECT_EQ(items.sqlText(), "SELECT * FROM ( " + base + ") X where (CODIGO <> 2)\n");
    EXPECT_EQ(window.ULTIMA_CONDICAO_EXTRA, "CODIGO <> 2");
    // Three items less the one with code 2.
    EXPECT_EQ(items.recordCount(), 2);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(EntryGrid2, AtualizaValueFieldsReadsTheCurrentRowAgainWithoutWriting) {
    ASSERT_TRUE(activate(window));
    ASSERT_TRUE(items.locate("CODIGO", engine::Value::real(2)));
    // Changes the row directly in the database, so the data set still holds the old name and price
    // until it is told to read them again.
    fixture.engine().execute("UPDATE ITEM SET NOME = 'Porca M8', PRECO = 0.3 WHERE CODIGO = 2");
    // The argument names the key field that identifies the current row in the database.
    window.AtualizaValueFields("CODIGO");
    EXPECT_EQ(items.fieldByName("NOME").asString(), "Porca M8");
    EXPECT_DOUBLE_EQ(items.fieldByName("PRECO").asFloat(), 0.3);
    // The values read back must not count as edits, or the next save would write them as if the
    // user had typed them.
    EXPECT_FALSE(items.updatesPending());
    EXPECT_EQ(items.state(), dataset::DataSetState::Browse);
    // A different modify statement left behind would change what later saves write.
    EXPECT_EQ(items.updateObject()->modifySql(), updates.modifySql()) << "restored";
}

TEST_F(EntryGrid2, WideGridListingTurnsLandscapeAndLeavesOutWhatDoesNotFit) {
    ASSERT_TRUE(activate(window));
    // The widths add up to 2100, with 1200 of that in the price column alone. That column is the
    // one expected to be missing, while the 700 wide description still prints.
    window.model.setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 80},
                             {QStringLiteral("NOME"), QStringLiteral("Descrição"), 700},
                             {QStringLiteral("PRECO"), QStringLiteral("Preço unitário"), 1200},
                             {QStringLiteral("DATA_CADASTRO"), QStringLiteral("Cadastro"), 120}});
    const QString pdf = QStringLiteral(KORVA_ARTIFACTS_DIR "/framework_listing_wide.pdf");
    // Deletes the result of an earlier run, so a save that fails cannot pass by reading an old
    // file.
    QFile::remove(pdf);
    // Supplies the file name that the preview asks for when it saves, which has to be waiting
    // before Ctrl+P is pressed.
    dialogs.queueFileName(pdf);
    testing::answerNextModal([](QWidget& modal) {
        auto* preview = qobject_cast<report::ReportPreview*>(&modal);
        ASSERT_NE(preview, nullptr);
        // Saves first and closes second, because the key press below returns only when the preview
        // has ended and the file is read right after it.
        preview->saveAsPdf();
        preview->reject();
    });
    QTest::keyClick(window.grid, Qt::Key_P, Qt::ControlModifier);
    const QString text = ::korva::testing::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Listagem Cadastro de Itens"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Descrição")));
    EXPECT_TRUE(text.contains(QStringLiteral("Parafuso")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cadastro")));
    EXPECT_FALSE(text.contains(QStringLiteral("Preço unitário"))) << "too wide even in landscape";
    EXPECT_TRUE(text.contains(QStringLiteral("Emissão:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página:")));
    const QSizeF page = ::korva::testing::pdfPageSize(pdf);
    // The page size comes from the PDF itself, so the orientation is checked on the output and not
    // on a printer setting.
    EXPECT_GT(page.width(), page.height()) << "landscape";
}

TEST_F(EntryGrid2, Screenshot) {
    ASSERT_TRUE(activate(window));
    // A fixed size and fitted columns keep the picture comparable from run to run.
    window.resize(630, 341);
    window.grid->resizeColumnsToContents();
    EXPECT_FALSE(
        testing::saveScreenshot(window, QStringLiteral("framework_entry_grid2")).isEmpty());
}

}  // namespace
}  // namespace korva::framework
