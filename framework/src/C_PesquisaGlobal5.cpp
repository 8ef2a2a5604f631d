/*
 * Sets up the compact lookup dialog, whose search button sits on the tool bar and which keeps the
 * ROWID column out of the user's sight. Opening the query rebuilds the grid columns through
 * QueryAfterOpen, and columnListFilled takes ROWID out of the field list. searchBarShown records
 * in Tag whether the search bar is in use, and FormShow reads it to place the focus, so it has to
 * be set before the dialog shows.
 */
#include "korva/framework/C_PesquisaGlobal5.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/dataset_table_model.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/framework/tool_bar_panel.h"

namespace korva::framework {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

// Kept outside the unnamed namespace because TF_PesquisaGlobal5Report builds its base class from
// it too; a change here alters both dialogs.
SearchLookupDialog::Design compactLookupDesign() {
    return {{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
             QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
             QStringLiteral(">="), QStringLiteral("<>")},
            QStringLiteral("&Localizar"),
            QStringLiteral("ToolBar2"),
            true,
            kGlyphAboveButtonSize,
            kGlyphAboveStripHeight,
            QStringLiteral("Localizar"),
            false};
}

namespace {

// Compares in upper case, so "rowid" and "RowId" match as well.
bool isRowId(const std::string& name) {
    return QString::fromStdString(name).toUpper() == QStringLiteral("ROWID");
}

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : SearchLookupDialog(compactLookupDesign(), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);

    const LocalizaButton localiza = addLocalizaButton([this] { B_LocalizaClick(); });
    b_localiza_ = localiza.button;
    b_localiza_item_ = localiza.item;
    // Set before any statement is opened, so that the first result already gets its columns from
    // QueryAfterOpen.
    Query().events.after_open = [this](dataset::Query&) { QueryAfterOpen(); };

    layOutCompactSearchBar();
    Word_Search()->setFocus();  // the active control
}

engine::Value TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style,
                                       const std::string& OrderField) {
    return openLookup(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    searchFromBar();
    // Has to follow the search, since it judges the rows that the search has just brought in.
    confirmSingleHit();
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
    std::vector<controls::GridColumn> columns;
    for (const auto& field : Query().fields()) {
        columns.emplace_back(QString::fromStdString(field->fieldName()));
        // ROWID is hidden rather than skipped: there is still one column per field, so the column
        // positions keep matching the field positions.
        columns.back().visible = !isRowId(field->fieldName());
    }
    gridModel().setColumns(std::move(columns));
}

void TF_PesquisaGlobal5::columnListFilled() {
    // Stops at the first match from the end, so at most one entry goes and the indexes shifted by
    // removeItem are not visited again.
    for (int index = ComboBox1()->count() - 1; index >= 0; --index) {
        if (isRowId(ComboBox1()->itemText(index).toStdString())) {
            ComboBox1()->removeItem(index);
            break;
        }
    }
}

void TF_PesquisaGlobal5::searchBarShown(bool shown) {
    b_localiza_item_->setVisible(shown);
    Tag = shown ? 1 : 0;
}

void TF_PesquisaGlobal5::FormShow() {
    // With the search bar shown the user can type over the selected text at once; without it the
    // focus goes straight to the rows.
    if (Tag == 1) {
        Word_Search()->setFocus(Qt::OtherFocusReason);
        selectSearchText();
    } else {
        DBGrid1()->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace korva::framework
