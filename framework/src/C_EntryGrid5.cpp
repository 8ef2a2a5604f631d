/*
 * Builds a browse window that owns its main query and keeps the buttons in step with the rows
 * present and the user's rights. Ativa_Desativa_Botoes decides the enabled states; it runs on show
 * and again after the main query opens, posts or deletes. The criteria of the last accepted filter
 * are held in Q_Criterio_Filtro2, copied into the filter dialog and copied back only on OK. That
 * query is opened on show and closed with the window, while MainTable stays open until the
 * destructor.
 */
#include "korva/framework/C_EntryGrid5.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base_form_parts.h"
#include "korva/controls/enter_moves_focus.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/framework/C_FiltroGlobal2.h"
#include "korva/framework/U_Listagem5.h"
#include "korva/framework/session_restrictions.h"
#include "korva/framework/title_ordering.h"
#include "korva/framework/tool_bar_panel.h"
#include "korva/i18n/language_dispatcher.h"
#include "korva/i18n/window_translation.h"

namespace korva::framework {

namespace {

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : controls::ModalWindow(parent) {
    setObjectName(QStringLiteral("F_EntryGrid5"));
    setWindowTitle(QStringLiteral("EntryGrid5"));
    resize(619, 323);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* template_panel = new QFrame(this);
    template_panel->setObjectName(QStringLiteral("Template_Panel1"));
    // The panel keeps this height, so the stretch factor given to client_layout_ below lets the
    // derived window's content take up all further height.
    template_panel->setFixedHeight(41);
    auto* panel_layout = new QVBoxLayout(template_panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    QToolBar& bar = *addToolBarPanel(*template_panel, *panel_layout, 41).bar;
    layout->addWidget(template_panel);
    client_layout_ = new QVBoxLayout;
    client_layout_->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(client_layout_, 1);

    auto* separator = new QFrame(&bar);
    separator->setObjectName(QStringLiteral("Template_Separator1"));
    separator->setFixedWidth(5);
    bar.addWidget(separator);
    const auto button = [&bar](const char* name, const char* caption, const char* hint) {
        return addCaptionButton(bar, name, caption, hint, {65, 26});
    };
    buttons_.novo = button("B_Novo", "&Novo", "Cria um novo registro");
    buttons_.altera = button("B_Altera", "&Altera", "Altera o registro corrente");
    buttons_.exclui = button("B_Exclui", "&Exclui", "Exclui o registro corrente");
    controls::addToolBarDivider(bar, QStringLiteral("Template_Separator2"));
    buttons_.localiza = button("B_Localiza", "&Localiza", "Localiza um registro");
    buttons_.pesquisa = button("B_Pesquisa_Principal", "&Pesquisa", "Localiza um registro");
    // A widget in a QToolBar is shown and hidden through the action that addWidget made for it.
    // This line must directly follow the creation of the button, because it picks the last action
    // of the bar.
    bar.actions().last()->setVisible(false);  // hidden until a derived window offers a search
    buttons_.filtro = button("B_Filtro", "&Filtro", "Filtra os dados");
    buttons_.print = button("B_Print", "&Imprime", "Imprime relatório de conferência");
    controls::addToolBarDivider(bar, QStringLiteral("Template_Separator3"));
    buttons_.sair = button("B_Sair", "&Sair", "Fechar a janela");

    const auto on = [this](QToolButton* clicked, void (TF_EntryGrid5::*handler)()) {
        connect(clicked, &QToolButton::clicked, this,
                detail::guarded([this, handler] { (this->*handler)(); }));
    };
    // B_Novo and B_Pesquisa_Principal are left without a handler in this class; what they do
    // depends on what is connected to them elsewhere.
    on(buttons_.altera, &TF_EntryGrid5::B_AlteraClick);
    on(buttons_.exclui, &TF_EntryGrid5::B_ExcluiClick);
    on(buttons_.localiza, &TF_EntryGrid5::B_LocalizaClick);
    on(buttons_.filtro, &TF_EntryGrid5::B_FiltroClick);
    on(buttons_.print, &TF_EntryGrid5::B_PrintClick);
    on(buttons_.sair, &TF_EntryGrid5::B_SairClick);

    using controls::ShortcutKey;
    // Each item is given its toolbar button in place of a handler, so this class needs no click
    // methods for the menu.
    popup_menu1_ = new controls::PopupMenu(*this, QStringLiteral("PopupMenu1"));
    popup_menu1_->addItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"), ShortcutKey::Ins,
                          *buttons_.novo);
    popup_menu1_->addItem(QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                          ShortcutKey::AltEnter, *buttons_.altera);
    popup_menu1_->addItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                          ShortcutKey::CtrlDel, *buttons_.exclui);
    popup_menu1_->addDivider(QStringLiteral("N1"));
    popup_menu1_->addItem(QStringLiteral("Filtro1"), QStringLiteral("&Filtro"), ShortcutKey::CtrlF,
                          *buttons_.filtro);
    popup_menu1_->addItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                          ShortcutKey::CtrlP, *buttons_.print);
    popup_menu1_->addDivider(QStringLiteral("N2"));
    popup_menu1_->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), ShortcutKey::AltF4,
                          *buttons_.sair);

    // Posted edits stay in the cache until they are applied, and UPD_MainTable then supplies the
    // statements that write them.
    MainTable.setCachedUpdates(true);
    MainTable.setUpdateObject(&UPD_MainTable);
    // The three events are those after which the table may have become empty or stopped being so.
    // Deleting the last row, for example, disables Altera, Exclui and Imprime at once. The
    // callbacks are set after the buttons and menu items exist, since the method they call uses
    // both.
    const auto follow = [this](dataset::Query&) { Ativa_Desativa_Botoes(); };
    MainTable.events.after_open = follow;
    MainTable.events.after_post = follow;
    MainTable.events.after_delete = follow;
    prepareCriterionQuery(Q_Criterio_Filtro2, Upd_Criterio);
    // Has to follow the creation of the buttons and menu items whose captions it registers by
    // name.
    buildTranslation();
}

// Closing in the destructor body happens while UPD_MainTable and the other members still exist;
// their destruction begins only afterwards.
TF_EntryGrid5::~TF_EntryGrid5() {
    MainTable.close();
}

void TF_EntryGrid5::buildTranslation() {
    translation_ = new i18n::WindowTranslation(*this, i18n::mainLanguageDispatcher(),
                                               QStringLiteral("siLang_F_EntryGrid5"));
    // One row feeds a button and its menu item with the same three captions in the order
    // Portuguese, Spanish, English. The names repeat the object names given in the constructor, so
    // a rename there must be made here too. B_Localiza has no menu item, hence the null.
    const struct {
        const char* button;
        const char* item;
        const char* texts[3];
    } captions[] = {
        {"B_Novo", "Novo1", {"&Novo", "&Nuevo", "&New"}},
        {"B_Altera", "Altera1", {"&Altera", "&Edita", "&Edit"}},
        {"B_Exclui", "Exclui1", {"&Exclui", "&Borra", "&Delete"}},
        {"B_Localiza", nullptr, {"&Localiza", "En&contra", "&Find"}},
        {"B_Filtro", "Filtro1", {"&Filtro", "&Filtro", "&Filter"}},
        {"B_Print", "Imprime1", {"&Imprime", "&Imprime", "&Print"}},
        {"B_Sair", "Sair1", {"&Sair", "&Salir", "E&xit"}},
    };
    for (const auto& caption : captions) {
        const QStringList texts{QString::fromUtf8(caption.texts[0]),
                                QString::fromUtf8(caption.texts[1]),
                                QString::fromUtf8(caption.texts[2])};
        translation_->addProperty(QString::fromLatin1(caption.button), QStringLiteral("Caption"),
                                  texts);
        if (caption.item)
            translation_->addProperty(QString::fromLatin1(caption.item), QStringLiteral("Caption"),
                                      texts);
    }
    // Text that belongs to no control is kept under a key; B_PrintClick fetches this one as the
    // start of the report title.
    translation_->addText(
        QStringLiteral("IDS_0"),
        {QStringLiteral("Listagem "), QStringLiteral("Listado"), QStringLiteral("Report")});
    // Comes last so that the texts registered above are all covered by this first translation.
    translation_->translate();
}

QAction* TF_EntryGrid5::menuItem(const char* object_name) const {
    return detail::menuItemOf(*this, object_name);
}

void TF_EntryGrid5::showEvent(QShowEvent* event) {
    controls::ModalWindow::showEvent(event);
    detail::runOnShow(*event, [this] { FormShow(); });
}

void TF_EntryGrid5::closeEvent(QCloseEvent* event) {
    controls::runReported([this] { FormClose(); });
    controls::ModalWindow::closeEvent(event);
}

void TF_EntryGrid5::FormShow() {
    // FormClose closes this query, so a window shown a second time has to open it again.
    if (!Q_Criterio_Filtro2.active())
        Q_Criterio_Filtro2.open();
    detail::processPendingMessages();
    const SessionRestrictions restrictions = readSessionRestrictions();
    // The rights must be in the members before MainTable is opened, because its after_open event
    // calls Ativa_Desativa_Botoes, which reads them.
    NO_Insert = restrictions.no_insert;
    NO_Update = restrictions.no_update;
    NO_Delete = restrictions.no_delete;
    if (!MainTable.active())
        MainTable.open();
    // Needed for a table that was already active: no open event fires then, and the buttons would
    // not take up the rights just read.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose() {
    Q_Criterio_Filtro2.close();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    // "Visible" is the button's own setting: the window may not be on screen yet.
    const auto shown = [](const QToolButton* button) { return !button->isHidden(); };
    // A new record needs no existing row, so only the insert right counts here.
    buttons_.novo->setEnabled(!NO_Insert);
    // Row-bound buttons need an open table with at least one row. With three rows and no delete
    // right, Altera and Imprime are enabled while Exclui is disabled.
    if (MainTable.active() && !MainTable.isEmpty()) {
        for (QToolButton* button : {buttons_.altera, buttons_.print})
            if (shown(button))
                button->setEnabled(true);
        if (shown(buttons_.exclui) && !NO_Delete)
            buttons_.exclui->setEnabled(true);
        // This test stands apart from the one above because it also applies to a hidden Exclui
        // button, which the visibility check would pass over.
        if (NO_Delete)
            buttons_.exclui->setEnabled(false);
    } else {
        for (QToolButton* button : {buttons_.altera, buttons_.exclui, buttons_.print})
            if (shown(button))
                button->setEnabled(false);
    }
    // The items are set after the buttons and copy their final state, so a shortcut cannot reach
    // an action whose button is disabled.
    menuItem("Novo1")->setEnabled(buttons_.novo->isEnabled());
    menuItem("Altera1")->setEnabled(buttons_.altera->isEnabled());
    menuItem("Exclui1")->setEnabled(buttons_.exclui->isEnabled());
    menuItem("Imprime1")->setEnabled(buttons_.print->isEnabled());
}

void TF_EntryGrid5::B_SairClick() {
    close();
}

void TF_EntryGrid5::B_LocalizaClick() {
    // Only focus inside this window is cleared. An editor that hands in its text on losing focus
    // does so here, before a derived window goes on to search.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == this)
        focused->clearFocus();
}

void TF_EntryGrid5::B_FiltroClick() {
    TF_FiltroGlobal2 dialog(this);
    F_FiltroGlobal2 = &dialog;
    // The member may point to the dialog only while it exists. Release is declared after the
    // dialog and so is destroyed before it, which resets the pointer even when the filter throws.
    struct Release {
        TF_FiltroGlobal2*& dialog;
        ~Release() { dialog = nullptr; }
    } release{F_FiltroGlobal2};
    if (!Q_Criterio_Filtro2.active())
        Q_Criterio_Filtro2.open();
    // The dialog works on a copy, so cancelling it leaves the remembered criteria as they were.
    // Only an accepted dialog has its criteria copied back below.
    CopiaCriterios(dialog.Q_Criterio, Q_Criterio_Filtro2);
    dialog.Filtro(MainTable);
    if (dialog.OK)
        CopiaCriterios(Q_Criterio_Filtro2, dialog.Q_Criterio);
}

void TF_EntryGrid5::B_PrintClick() {
    const QString title = translation_->text(QStringLiteral("IDS_0")) + windowTitle();
    TF_Listagem5 listing;
    // The first grid that is set wins, in the order Grid, cxGridTV, cxGridBandTV. With none set
    // the method returns before any preview opens.
    if (Grid)
        listing.CriaRelatorio(*Grid);
    else if (cxGridTV)
        listing.CriaRelatorio(*cxGridTV, GridViewKind::Table);
    else if (cxGridBandTV)
        listing.CriaRelatorio(*cxGridBandTV, GridViewKind::Banded);
    else
        return;
    listing.QRLabel1().setCaption(title);
    listing.preview(this);
}

void TF_EntryGrid5::CliqueTitulo(controls::DataGrid& grid, const QString& field_name) {
    // The empty direction leaves the choice to orderGridByTitle; CliqueTituloCxGrid works out the
    // direction itself.
    orderGridByTitle(grid, field_name, {});
}

void TF_EntryGrid5::CliqueTituloCxGrid(controls::DataGrid& pGrid, const QString& field_name) {
    // Read before the reordering, because it describes the state the user clicked on. With the
    // grid sorted ascending by NOME, a click on NOME gives DESC, while a click on CIDADE gives
    // ASC.
    const bool ascending_now =
        pGrid.sortField() == field_name && pGrid.sortOrder() == Qt::AscendingOrder;
    orderGridByTitle(pGrid, field_name, ascending_now ? "DESC" : "ASC");
    pGrid.setSortIndicator(field_name, ascending_now ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Key preview is off: only keys no control took reach the window.
void TF_EntryGrid5::keyPressEvent(QKeyEvent* event) {
    QWidget* focused = QApplication::focusWidget();
    // Enter together with a modifier, other keys, and Enter without a focused control are left to
    // the base class.
    if (!isEnter(*event) || event->modifiers() != Qt::NoModifier || !focused) {
        controls::ModalWindow::keyPressEvent(event);
        return;
    }
    if (auto* grid = qobject_cast<controls::DataGrid*>(focused)) {
        const QAbstractItemModel* model = grid->model();
        // A grid without columns or without a current cell stays as it is. The column check also
        // keeps the remainder below from dividing by zero.
        if (model && model->columnCount() > 0 && grid->currentIndex().isValid()) {
            const QModelIndex current = grid->currentIndex();
            // Moves one cell to the right and wraps within the row: with four columns, column 3
            // leads to (3 + 1) % 4 = 0, the first cell of the same row.
            grid->setCurrentIndex(
                model->index(current.row(), (current.column() + 1) % model->columnCount()));
        }
    } else {
        controls::focusNextControl(*this, *focused);
    }
    // The key is used up here even if the grid had no cell to move to, so it does not travel on to
    // a parent.
    event->accept();
}

}  // namespace korva::framework
