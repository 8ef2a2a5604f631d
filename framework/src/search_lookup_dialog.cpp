/*
 * Runs a caller's statement in a modal window with a grid and returns one column of the row the
 * user confirms. The constructor wires the tool bar, search bar, grid and menus; openLookup then
 * opens the query, prepares the bar, shows the window and reads the value before the query is
 * closed. Searches and title clicks take the lines now in query_, change them and go through
 * reopen, so the grid's model follows one shared query. What a search does is left to runSearch,
 * and confirming goes through the OK button.
 */
#include "korva/framework/search_lookup_dialog.h"

#include <stdexcept>

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base_form_parts.h"
#include "enter_claim.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/controls/wait_cursor.h"
#include "korva/framework/tool_bar_panel.h"

namespace korva::framework {

SearchLookupDialog::SearchLookupDialog(const Design& design, QWidget* parent)
    : controls::ModalWindow(parent), window_layout_(new QVBoxLayout(this)) {
    setWindowTitle(QStringLiteral("Pesquisa "));
    detail::applyFormFace(*this, palette().color(QPalette::WindowText));
    window_layout_->setContentsMargins(0, 0, 0, 0);
    window_layout_->setSpacing(0);

    const ToolBarPanel strip = addToolBarPanel(*this, *window_layout_, design.tool_bar_height);
    tool_bar_ = strip.bar;
    tool_bar_->setObjectName(design.tool_bar_name);
    const detail::OkCancelButtons ok_cancel = detail::addOkCancelButtons(
        *this, *tool_bar_, {true, design.glyph_above_caption, design.button_size});
    b_ok_ = ok_cancel.ok;
    b_cancela_ = ok_cancel.cancel;
    detail::closeOnOkCancel(*this, ok_cancel);

    panel1_ = detail::named<QFrame>(this, "Panel1");
    combo_box1_ = detail::named<QComboBox>(panel1_, "ComboBox1");
    combo_box2_ = detail::named<QComboBox>(panel1_, "ComboBox2");
    combo_box2_->addItems(design.operators);
    word_search_ = detail::named<QLineEdit>(panel1_, "Word_Search");
    radio_maiuscula_ = detail::named<QRadioButton>(panel1_, "RadioMaiuscula");
    radio_maiuscula_->setText(QStringLiteral("&Maiúsculas"));
    // Checked at the start, which agrees with searchCase: it falls back to this mode when neither
    // of the other two is checked.
    radio_maiuscula_->setChecked(true);
    radio_minuscula_ = detail::named<QRadioButton>(panel1_, "RadioMinuscula");
    radio_minuscula_->setText(QStringLiteral("Mi&núsculas"));
    radio_identico_ = detail::named<QRadioButton>(panel1_, "RadioIdentico");
    radio_identico_->setText(QStringLiteral("&Idêntico"));
    window_layout_->addWidget(panel1_);

    grid_ = detail::named<controls::DataGrid>(this, "DBGrid1");
    model_ = new controls::DatasetTableModel(data_source_, grid_);
    grid_->setDatasetModel(model_);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // every opening brings other columns or rows: the columns fit their contents again
    connect(model_, &QAbstractItemModel::modelReset, grid_,
            [this] { grid_->resizeColumnsToContents(); });
    QFont title_font = grid_->horizontalHeader()->font();
    title_font.setBold(true);
    grid_->horizontalHeader()->setFont(title_font);
    window_layout_->addWidget(grid_, 1);
    connect(grid_, &controls::DataGrid::rowDoubleClicked, this,
            controls::guardedSlot([this](int) { DBGrid1DblClick(); }));
    connect(grid_, &controls::DataGrid::titleClicked, this,
            controls::guardedSlot(
                [this](int, const QString& field_name) { orderByTitle(field_name); }));

    // the form's menu, also the grid's
    popup_menu1_ = new controls::PopupMenu(*this, QStringLiteral("PopupMenu1"));
    pesquisar1_ = popup_menu1_->addItem(QStringLiteral("Pesquisar1"), design.search_caption,
                                        controls::ShortcutKey::F3);
    popup_menu1_->addDivider(QStringLiteral("N1"));
    ok1_ = popup_menu1_->addItem(QStringLiteral("OK1"), QStringLiteral("OK"),
                                 controls::ShortcutKey::Enter, *b_ok_);
    cancela1_ = popup_menu1_->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                      controls::ShortcutKey::Esc, *b_cancela_);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, popup_menu1_,
            [this](const QPoint& position) { popup_menu1_->popup(grid_->mapToGlobal(position)); });

    // Enter in the search bar searches instead of confirming: the bar's controls claim the key
    QWidget* bar_owner = design.enter_searches_in_bar ? static_cast<QWidget*>(panel1_)
                                                      : static_cast<QWidget*>(word_search_);
    popup_menu2_ = new controls::PopupMenu(*bar_owner, QStringLiteral("PopupMenu2"));
    localizar1_ = popup_menu2_->addItem(QStringLiteral("Localizar1"), design.localizar_caption,
                                        controls::ShortcutKey::Enter);
    // Enter is also the key of OK1, so this action must answer only inside its own widget and that
    // widget's children. With a window-wide context the two would compete for the key.
    localizar1_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(localizar1_, &QAction::triggered, this,
            controls::guardedSlot([this](bool) { searchAndFocusGrid(); }));
    if (design.enter_searches_in_bar) {
        for (QWidget* control :
             std::initializer_list<QWidget*>{combo_box1_, combo_box2_, word_search_,
                                             radio_maiuscula_, radio_minuscula_, radio_identico_})
            detail::claimEnter(*control, *localizar1_);
    } else {
        // Here the combo boxes and radio buttons make no claim, so Enter starts a search from the
        // edit alone.
        detail::claimEnter(*word_search_, *localizar1_);
    }
}

SearchLookupDialog::~SearchLookupDialog() = default;

// The focus leaves the bar after the search, so the next Enter is no longer claimed by Localizar1.
// If runSearch throws, the focus stays where it was.
void SearchLookupDialog::searchAndFocusGrid() {
    runSearch();
    grid_->setFocus(Qt::OtherFocusReason);
}

SearchCase SearchLookupDialog::searchCase() const {
    if (radio_minuscula_->isChecked())
        return SearchCase::Minusculas;
    if (radio_identico_->isChecked())
        return SearchCase::Identico;
    return SearchCase::Maiusculas;
}

// The query is closed before its lines are replaced. If opening fails, the new lines stay in the
// query; the earlier ones are not put back.
void SearchLookupDialog::reopen(SqlLines lines) {
    controls::WaitCursor wait;
    query_.close();
    query_.setSql(std::move(lines));
    query_.open();
}

// Starts from the lines now in the query, not from the statement openLookup was given, so an order
// set by a title click is part of the input to the next search.
void SearchLookupDialog::searchFromBar() {
    reopen(withSearchCondition(query_.sql()));
}

// Works on its own copy of the lines, so query_ keeps its statement until reopen replaces it.
SqlLines SearchLookupDialog::withSearchCondition(SqlLines lines) const {
    setSearchCondition(lines, combo_box1_->currentText().toStdString(), searchCase(),
                       combo_box2_->currentText().toStdString(), word_search_->text());
    return lines;
}

// Clicks the button instead of closing directly, so a double click takes the same way out as OK
// and does nothing while the button is disabled.
void SearchLookupDialog::DBGrid1DblClick() {
    b_ok_->click();
}

// The indicator is set last, so it does not move to the new column when the reopening throws.
void SearchLookupDialog::orderByTitle(const QString& field_name) {
    SqlLines lines = query_.sql();
    setTitleOrder(lines, field_name.toStdString());
    reopen(std::move(lines));
    grid_->setSortIndicator(field_name, Qt::AscendingOrder);
}

// result_field, default_field and default_operator count from 1. The result is an empty value when
// the user does not confirm or when there is no row; a column number outside the result throws,
// but only after OK.
engine::Value SearchLookupDialog::openLookup(const std::string& sql, int result_field,
                                             int default_field, int default_operator, pgStyle style,
                                             const std::string& order_field) {
    query_.close();
    query_.setSql(wrappedStatement(sql, order_field));
    // The sort mark of an earlier lookup would otherwise stay on the grid although the new
    // statement does not come from a title click.
    grid_->clearSortIndicator();
    // Closes the query on every way out below: a failed open, a cancel, the exception for a wrong
    // column and both returns after OK. The returned value is built before this destructor runs,
    // so the field is still readable then.
    struct ClosesQuery {
        dataset::Query& query;
        ~ClosesQuery() { query.close(); }
    } closes_query{query_};
    query_.open();

    const bool searching = style == pgStyle::pgWordSearch;
    panel1_->setVisible(searching);
    pesquisar1_->setEnabled(searching);
    if (searching) {
        // The names come from the open query, so this has to follow open(). Clearing first drops
        // the columns of a previous lookup.
        combo_box1_->clear();
        for (const auto& field : query_.fields())
            combo_box1_->addItem(QString::fromStdString(field->fieldName()));
        // Turns the 1-based number into an index: 2 selects the second entry, at index 1, and 0
        // gives -1, which leaves the combo box without a selection.
        combo_box1_->setCurrentIndex(default_field - 1);
        combo_box2_->setCurrentIndex(default_operator - 1);
        // Called once both combo boxes have their defaults, so an override can still change them
        // before the window shows.
        columnListFilled();
    }
    searchBarShown(searching);

    if (showModal() != controls::ModalResult::Ok)
        return {};
    // With 3 columns, 1 to 3 pass. The lower bound matters for 0, which would pass the upper one
    // and then ask for field -1. The check stands before the test for rows, so a wrong number is
    // reported even when the result is empty.
    if (result_field < 1 || static_cast<std::size_t>(result_field) > query_.fieldCount())
        throw std::out_of_range("A pesquisa não tem a coluna " + std::to_string(result_field) +
                                " para devolver.");
    if (query_.isEmpty())
        return {};
    return query_.field(static_cast<std::size_t>(result_field - 1)).value();
}

// The button follows the search text: it is disabled while the text is empty. Pesquisar1 clicks
// the button rather than calling the handler, so F3 obeys the same condition.
SearchLookupDialog::LocalizaButton SearchLookupDialog::addLocalizaButton(
    std::function<void()> click) {
    QToolButton* button = controls::addToolBarButton(
        *tool_bar_, {QStringLiteral("B_Localiza"),
                     QStringLiteral("&Localizar"),
                     QStringLiteral("Localiza um registro"),
                     style()->standardIcon(QStyle::SP_FileDialogContentsView),
                     true,
                     {65, 26}});
    button->setEnabled(false);
    connect(button, &QToolButton::clicked, this, detail::guarded(std::move(click)));
    connect(pesquisar1_, &QAction::triggered, button, [button] { button->click(); });
    connect(word_search_, &QLineEdit::textChanged, button,
            [button](const QString& text) { button->setEnabled(!text.isEmpty()); });
    // The action is taken as the last one in the bar, so nothing may be added between the button
    // and this line. Callers need it because a widget in a QToolBar is shown and hidden through
    // its action.
    return {button, tool_bar_->actions().constLast()};
}

// Puts the combo boxes side by side over an edit that spans two rows, with the three radio buttons
// stacked at the right. It installs the layout of panel1_, and a widget can have just one, so call
// it once. Spare width goes 3 to 2 to the first two columns.
void SearchLookupDialog::layOutCompactSearchBar() {
    panel1_->setFixedHeight(54);
    auto* bar = new QGridLayout(panel1_);
    bar->setContentsMargins(6, 2, 6, 2);
    bar->setHorizontalSpacing(6);
    bar->setVerticalSpacing(0);
    bar->addWidget(combo_box1_, 0, 0);
    bar->addWidget(combo_box2_, 0, 1);
    bar->addWidget(word_search_, 1, 0, 2, 2);
    bar->addWidget(radio_maiuscula_, 0, 2);
    bar->addWidget(radio_minuscula_, 1, 2);
    bar->addWidget(radio_identico_, 2, 2);
    bar->setColumnStretch(0, 3);
    bar->setColumnStretch(1, 2);
}

// No hit leaves the window open for another search, and several hits put the cursor on the first
// one.
void SearchLookupDialog::confirmSingleHit() {
    if (query_.isEmpty())
        return;
    if (query_.recordCount() == 1)
        b_ok_->click();  // the only hit is the answer
    else
        query_.first();
}

// Selects at once and also asks for a second selection at the next activation, in case the first
// is lost.
void SearchLookupDialog::selectSearchText() {
    word_search_->selectAll();
    select_on_activation_ = true;
}

void SearchLookupDialog::changeEvent(QEvent* event) {
    controls::ModalWindow::changeEvent(event);
    // the platform's focus hand-over at activation drops a selection made while showing
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && select_on_activation_) {
        // Cleared at the first activation, so returning to the window later does not select text
        // the user is editing.
        select_on_activation_ = false;
        // A zero timer runs after the current event has been handled, and so after the focus
        // change. With word_search_ as its context it does not fire once the edit is gone.
        QTimer::singleShot(0, word_search_, [this] { word_search_->selectAll(); });
    }
}

void SearchLookupDialog::showEvent(QShowEvent* event) {
    controls::ModalWindow::showEvent(event);
    detail::runOnShow(*event, [this] { FormShow(); });
}

}  // namespace korva::framework
