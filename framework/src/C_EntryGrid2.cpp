/*
 * Runs a browse window over one query: toolbar buttons and popup items lead to the same click
 * handlers, and filtering, title ordering and printing work on the query and grid the window has
 * been given. FormShow stores the query's statement in SQL_INICIAL_Filtro, and a filter run wraps
 * that stored text instead of the filtered one, so criteria do not pile up. The last criterion,
 * ordering and extra condition are kept in members and carried into the next run, and a title
 * click updates the kept ordering as well. The filter and AtualizaValueFields both build on the
 * stored statement, so it has to be set before either is used.
 */
#include "korva/framework/C_EntryGrid2.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "base_form_parts.h"
#include "korva/controls/enter_moves_focus.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/controls/wait_cursor.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"
#include "korva/framework/C_FiltroGlobal.h"
#include "korva/framework/U_Listagem.h"
#include "korva/framework/U_Listagem5.h"
#include "korva/framework/filter_sql.h"
#include "korva/framework/session_restrictions.h"
#include "korva/framework/title_ordering.h"

namespace korva::framework {

namespace {

// The comparison goes through QString so that case folding also covers accented letters in UTF-8
// text, such as Ç against ç.
bool equalsNoCase(const std::string& left, const std::string& right) {
    return QString::fromStdString(left).compare(QString::fromStdString(right),
                                                Qt::CaseInsensitive) == 0;
}

// The browse window whose filter works on `query`: it remembers a title click as its ordering.
TF_EntryGrid2* filterOwnerOf(const dataset::Query& query) {
    // Ownership is decided by the address of the query, so two windows over equal statements are
    // not confused. A window whose MainTableFiltro is still null cannot match.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<TF_EntryGrid2*>(widget);
        if (window && window->MainTableFiltro == &query)
            return window;
    }
    // Null is a normal result: orderByTitle then reorders the query and remembers nothing.
    return nullptr;
}

// Orders by a title with the first family's rewrite and remembers the ordering for the filter.
void orderByTitle(dataset::Query& query, const std::string& field_name, TitleDirection direction,
                  TF_EntryGrid2* owner) {
    SqlLines lines = orderByTitleText(query.sql(), field_name, direction);
    reopenWithStatement(query, std::move(lines));
    // The ordering is stored only after the reopen has returned, so an exception there leaves the
    // previous one in place. The test is needed because OnCliqueTitulo passes its own window even
    // when the clicked grid shows another query, for instance a detail table.
    if (owner && owner->MainTableFiltro == &query)
        owner->ULTIMO_ORDER_BY_Filtro = quotedName(field_name);
}

}  // namespace

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : ToolBarWindow(parent, 6) {
    setObjectName(QStringLiteral("F_EntryGrid2"));
    setWindowTitle(QStringLiteral("F_EntryGrid2"));
    resize(630, 341);

    QToolBar& bar = *ToolBar1();
    const auto button = [&bar](const char* name, const char* caption, const char* hint) {
        return addCaptionButton(bar, name, caption, hint, {67, 26});
    };
    b_novo_ = button("B_Novo", "&Novo", "Cria um novo registro");
    b_altera_ = button("B_Altera", "&Altera", "Altera o registro corrente");
    b_exclui_ = button("B_Exclui", "&Exclui", "Exclui o registro corrente");
    controls::addToolBarDivider(bar, QStringLiteral("ToolButton5"));
    b_filtro_ = button("B_Filtro", "&Filtro", "Filtra os dados");
    b_print_ = button("B_Print", "&Imprime", "Imprime relatório de conferência");
    b_print_->setEnabled(false);  // the derived window enables it once it has a grid to print
    controls::addToolBarDivider(bar, QStringLiteral("ToolButton6"));
    b_sair_ = button("B_Sair", "&Sair", "Fechar a tela");

    // The connection is made in this constructor, but a virtual handler is looked up through the
    // member pointer at click time, so an override in a derived window is the one that runs.
    const auto on = [this](QToolButton* clicked, void (TF_EntryGrid2::*handler)()) {
        connect(clicked, &QToolButton::clicked, this,
                detail::guarded([this, handler] { (this->*handler)(); }));
    };
    // B_Novo gets no handler in this class. Novo1Click clicks that button, so whatever is
    // connected to its clicked signal also serves the menu item and the Ins key.
    on(b_altera_, &TF_EntryGrid2::B_AlteraClick);
    on(b_exclui_, &TF_EntryGrid2::B_ExcluiClick);
    on(b_filtro_, &TF_EntryGrid2::B_FiltroClick);
    on(b_print_, &TF_EntryGrid2::B_PrintClick);
    on(b_sair_, &TF_EntryGrid2::B_SairClick);

    popup_menu1_ = new controls::PopupMenu(*this, QStringLiteral("PopupMenu1"));
    const auto item = [this](const char* name, const char* caption, controls::ShortcutKey key,
                             void (TF_EntryGrid2::*handler)()) {
        // Object names are plain ASCII, while captions may hold accented letters, hence the two
        // conversions.
        QAction* action =
            popup_menu1_->addItem(QString::fromLatin1(name), QString::fromUtf8(caption), key);
        connect(action, &QAction::triggered, this,
                detail::guarded([this, handler] { (this->*handler)(); }));
    };
    using controls::ShortcutKey;
    item("Novo1", "&Novo", ShortcutKey::Ins, &TF_EntryGrid2::Novo1Click);
    item("Altera1", "&Altera", ShortcutKey::AltEnter, &TF_EntryGrid2::Altera1Click);
    item("Exclui1", "&Exclui", ShortcutKey::CtrlDel, &TF_EntryGrid2::Exclui1Click);
    popup_menu1_->addDivider(QStringLiteral("N1"));
    item("Filtro1", "&Filtro", ShortcutKey::CtrlF, &TF_EntryGrid2::Filtro1Click);
    item("Imprime1", "&Imprime", ShortcutKey::CtrlP, &TF_EntryGrid2::Imprime1Click);
    popup_menu1_->addDivider(QStringLiteral("N2"));
    item("Sair1", "&Sair", ShortcutKey::AltF4, &TF_EntryGrid2::Sair1Click);
    popup_menu1_->addDivider(QStringLiteral("N3"));
    popup_menu1_->addItem(QStringLiteral("Permisses1"), QStringLiteral("Permissões"));

    // Key preview: Enter moves on in every control, grids included.
    new controls::EnterMovesFocus(*this, {controls::EnterInGrid::NextControl, false});
}

TF_EntryGrid2::~TF_EntryGrid2() = default;

QAction* TF_EntryGrid2::menuItem(const char* object_name) const {
    return detail::menuItemOf(*this, object_name);
}

void TF_EntryGrid2::showEvent(QShowEvent* event) {
    ToolBarWindow::showEvent(event);
    detail::runOnShow(*event, [this] { FormShow(); });
}

void TF_EntryGrid2::FormShow() {
    // A derived window may name a separate query for filtering; without one the main table takes
    // that part.
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // This text becomes the base that runFilter hands to the dialog and AtualizaValueFields wraps
    // as a subquery. With no query set, it is left as it is.
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->sqlText();
    detail::processPendingMessages();
    const SessionRestrictions restrictions = readSessionRestrictions();
    NO_Insert = restrictions.no_insert;
    NO_Update = restrictions.no_update;
    NO_Delete = restrictions.no_delete;
    b_novo_->setEnabled(!NO_Insert);
    // Without the update right the derived window shows the record read-only.
    b_altera_->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    b_exclui_->setEnabled(!NO_Delete);
    // The items copy the resulting state of the buttons and not the restriction flags, so a
    // shortcut and its button agree.
    menuItem("Novo1")->setEnabled(b_novo_->isEnabled());
    menuItem("Altera1")->setEnabled(b_altera_->isEnabled());
    menuItem("Exclui1")->setEnabled(b_exclui_->isEnabled());
    // Opening comes last, so the buttons already reflect the rights if the open throws. A table
    // that is active by now is not opened again.
    if (MainTable && !MainTable->active())
        MainTable->open();
}

void TF_EntryGrid2::B_SairClick() {
    close();
}

// The menu handlers click the button instead of calling its handler: click() does nothing on a
// disabled button, so a disabled action stays out of reach from the menu as well.
void TF_EntryGrid2::Novo1Click() {
    b_novo_->click();
}
void TF_EntryGrid2::Altera1Click() {
    b_altera_->click();
}
void TF_EntryGrid2::Exclui1Click() {
    b_exclui_->click();
}
void TF_EntryGrid2::Filtro1Click() {
    b_filtro_->click();
}
// The constructor disables the print button but not this item. Until the button is enabled, Ctrl+P
// arrives here and has no effect.
void TF_EntryGrid2::Imprime1Click() {
    b_print_->click();
}
void TF_EntryGrid2::Sair1Click() {
    b_sair_->click();
}

// The extra condition of the last successful AplicaFiltro is passed again, so it stays in force
// beneath whatever criterion the user now enters.
void TF_EntryGrid2::B_FiltroClick() {
    runFilter(ULTIMA_CONDICAO_EXTRA, false);
}

// Runs the filter without showing the dialog, combining the new extra condition with the criterion
// and ordering remembered from earlier. If the combined statement fails its test, Abort is thrown
// and the query keeps its statement.
void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao) {
    runFilter(Condicao, true);
}

void TF_EntryGrid2::runFilter(const std::string& extra_condition, bool hidden) {
    // One of the two queries must be set by now, since the reference below needs an object.
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    dataset::Query& query = *MainTableFiltro;
    const std::string previous = query.sqlText();

    TF_FiltroGlobal dialog(this);
    dialog.SQL_MAINTABLE = SQL_INICIAL_Filtro;
    // Criterion and ordering have to be in the dialog before Filtro is called: it copies the memo
    // as the text to restore and leaves the chosen fields out of the available ones.
    dialog.MemoWhere()->setPlainText(QString::fromStdString(ULTIMO_CRITERIO_Filtro));
    dialog.CONDICAO_EXTRA = extra_condition;
    dialog.setOrderCommaText(QString::fromStdString(ULTIMO_ORDER_BY_Filtro));
    const std::string statement = dialog.Filtro(query, hidden);

    // On cancel Filtro returns the query's present text, so this one test covers both a cancelled
    // dialog and an unchanged filter. The query is not reopened and the remembered values stay.
    if (equalsNoCase(statement, previous))
        return;
    ULTIMO_CRITERIO_Filtro = dialog.MemoWhere()->toPlainText().toStdString();
    ULTIMO_ORDER_BY_Filtro = dialog.orderCommaText().toStdString();
    if (hidden)
        ULTIMA_CONDICAO_EXTRA = dialog.CONDICAO_EXTRA;
    const controls::WaitCursor wait;
    query.setSqlText(statement);
    // The kept values are put back by name after the text is replaced and before the open that
    // needs them. A parameter the new statement lacks is skipped.
    for (const dataset::Param& kept : dialog.ParametersValues) {
        if (dataset::Param* param = query.params().find(kept.name())) {
            param->setDataType(kept.dataType());
            param->assign(kept);
        }
    }
    query.open();
}

void TF_EntryGrid2::OnCliqueTitulo(controls::DataGrid& grid, const QString& field_name) {
    dataset::Query* query = grid.datasetModel() ? grid.datasetModel()->query() : nullptr;
    if (!query)
        return;
    // This must be read before orderByTitle replaces the statement. If the text already orders by
    // this field ascending, the click turns it round and the indicator becomes descending; in
    // other cases it becomes ascending.
    const bool was_ascending =
        query->sqlText().find("ORDER BY " + quotedName(field_name.toStdString()) +
                              " ASC /* ORDER ASC */") != std::string::npos;
    orderByTitle(*query, field_name.toStdString(), TitleDirection::Alternating, this);
    grid.setSortIndicator(field_name, was_ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TF_EntryGrid2::bindTitleClicks(controls::DataGrid& grid) {
    // Qt drops the connection when either the grid or this window is destroyed, so the captured
    // references are not used after that.
    connect(&grid, &controls::DataGrid::titleClicked, this,
            controls::guardedSlot([this, &grid](int, const QString& field_name) {
                OnCliqueTitulo(grid, field_name);
            }));
}

// Free-standing variant for code that has only the column: it orders ascending on every click and
// looks up the owning window by the query, where OnCliqueTitulo alternates and passes itself.
void OrdenaTitulo(controls::DataGrid*, const dataset::Field& column) {
    dataset::Query& query = column.dataSet();
    const std::string field_name = column.fieldName();  // the field goes when the query closes
    orderByTitle(query, field_name, TitleDirection::Ascending, filterOwnerOf(query));
}

void TF_EntryGrid2::B_PrintClick() {
    const QString title = QStringLiteral("Listagem ") + windowTitle();
    // Grid takes precedence, then cxGridTV, then cxGridBandTV; with none of them set nothing is
    // printed. Each listing lives on the stack, so its preview has to end before the block does.
    if (Grid) {
        TF_Listagem listing;
        listing.CriaRelatorio(*Grid);
        listing.QRLabel1().setCaption(title);
        listing.preview(this);
    } else if (cxGridTV || cxGridBandTV) {
        TF_Listagem5 listing;
        if (cxGridTV)
            listing.CriaRelatorio(*cxGridTV, GridViewKind::Table);
        else
            listing.CriaRelatorio(*cxGridBandTV, GridViewKind::Banded);
        listing.QRLabel1().setCaption(title);
        listing.preview(this);
    }
}

// Refreshes the current row from the database without sending an update. pChaveUnica goes into the
// SQL text as it stands, so it must be the name of a column that the statement returns and that
// identifies one row.
void TF_EntryGrid2::AtualizaValueFields(const std::string& pChaveUnica) {
    dataset::Query& table = *MainTable;
    dataset::UpdateSql& update = *table.updateObject();
    const std::vector<std::string> modify = update.modifySql();
    // The destructor puts the real modify statement back on every way out, including the early
    // return and an exception from post or applyUpdates.
    struct RestoreModify {
        dataset::UpdateSql& update;
        const std::vector<std::string>& modify;
        ~RestoreModify() { update.setModifySql(modify); }
    } restore{update, modify};

    dataset::Query fresh("Data_Base");
    fresh.setSql({"SELECT * FROM ( " + SQL_INICIAL_Filtro + " )",
                  " WHERE " + pChaveUnica + " = :pChaveUnica"});
    // The base statement comes first in the text, so its parameters share their positions with
    // those of the table. With two of them, indexes 0 and 1 are copied across and index 2 is the
    // key, which takes the value of the current row.
    for (std::size_t index = 0; index < fresh.params().count(); ++index) {
        dataset::Param& param = fresh.params().at(index);
        if (equalsNoCase(param.name(), "pChaveUnica")) {
            param.setValue(table.fieldByName(pChaveUnica).value());
        } else if (index < table.params().count()) {
            param.assign(table.params().at(index));
        }
    }
    fresh.open();
    // The row no longer exists in the database or has left the base statement; the table is not
    // touched.
    if (fresh.isEmpty())
        return;
    // The row's buffers take the fresh values; the modify statement is only a comment, so the
    // applied change writes nothing.
    update.setModifySql({"/* UPDATE DUAL SET DUMMY = DUMMY */"});
    table.edit();
    // Values are matched by position, which works because both statements draw their columns from
    // the same base. The smaller field count ends the loop.
    for (std::size_t index = 0; index < fresh.fieldCount() && index < table.fieldCount(); ++index)
        table.field(index).setValue(fresh.field(index).value());
    table.post();
    // The change must leave the cache while the comment statement is still in place. Left pending,
    // it would go out with the restored modify statement at the next apply.
    table.applyUpdates();
    table.commitUpdates();
}

}  // namespace korva::framework
