/*
 * Shows the rows of a query in a modal window and returns a value from the one the user accepts.
 * Open runs the window, and showing it leads to FormShow, which opens the query as it stands or,
 * with WordSearch on, through B_PesquisaClick and its search pattern. On OK the current row is
 * copied into Results before the query closes, so GetResults can still serve its columns. A click
 * on a column title goes to OrdenaGrid, which rewrites the ORDER BY and keeps the current
 * direction as a comment inside the SQL.
 */
#include "korva/framework/C_PesquisaGlobal.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base_form_parts.h"
#include "enter_claim.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/popup_menu.h"
#include "korva/controls/wait_cursor.h"
#include "korva/framework/lookup_sql.h"
#include "korva/framework/tool_bar_panel.h"

namespace korva::framework {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

// Taking unsigned char keeps bytes above 127 from reaching std::tolower as negative numbers, which
// is undefined. The length does not change, so ordenaGridText can use positions found in the
// result on the original text.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return std::tolower(character); });
    return text;
}

// Text made only of blanks returns early, because substr would throw when given npos as its start.
std::string trimmedText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Removes a single line feed, the one OrdenaGrid adds after the last line; earlier breaks stay.
std::string withoutFinalBreak(std::string text) {
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

}  // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : controls::ModalWindow(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    detail::applyFormFace(*this, palette().color(QPalette::WindowText));
    resize(426, 336);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolBar* bar = addToolBarPanel(*this, *layout).bar;
    const detail::OkCancelButtons ok_cancel =
        detail::addOkCancelButtons(*this, *bar, {true, false, {70, 26}});
    b_ok_ = ok_cancel.ok;
    b_cancela_ = ok_cancel.cancel;
    detail::closeOnOkCancel(*this, ok_cancel);

    panel1_ = detail::named<QFrame>(this, "Panel1");
    panel1_->setFixedHeight(62);
    label1_ = detail::named<QLabel>(panel1_, "Label1");
    label1_->setText(QStringLiteral("Modo de Pesquisa:"));
    radio_button1_ = detail::named<QRadioButton>(panel1_, "RadioButton1");
    radio_button1_->setText(QStringLiteral("Conteúdo"));
    radio_button1_->setChecked(true);
    radio_button2_ = detail::named<QRadioButton>(panel1_, "RadioButton2");
    radio_button2_->setText(QStringLiteral("Iniciado por"));
    radio_button3_ = detail::named<QRadioButton>(panel1_, "RadioButton3");
    radio_button3_->setText(QStringLiteral("Finalizado por"));
    word_search_ = detail::named<QLineEdit>(panel1_, "Word_Search");
    b_pesquisa_ = detail::addSearchButton(*panel1_);
    connect(b_pesquisa_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { B_PesquisaClick(); }));
    auto* bar_layout = new QGridLayout(panel1_);
    bar_layout->setContentsMargins(6, 4, 6, 4);
    bar_layout->setVerticalSpacing(4);
    auto* modes = new QHBoxLayout;
    modes->setSpacing(12);
    modes->addWidget(label1_);
    modes->addWidget(radio_button1_);
    modes->addWidget(radio_button2_);
    modes->addWidget(radio_button3_);
    modes->addStretch(1);
    bar_layout->addLayout(modes, 0, 0, 1, 2);
    bar_layout->addWidget(word_search_, 1, 0);
    bar_layout->addWidget(b_pesquisa_, 1, 1);
    layout->addWidget(panel1_);

    grid_ = detail::named<controls::DataGrid>(this, "DBGrid1");
    grid_->setDatasetModel(new controls::DatasetTableModel(data_source_, grid_));
    grid_->horizontalHeader()->setStretchLastSection(true);
    QFont title_font = grid_->horizontalHeader()->font();
    title_font.setBold(true);
    grid_->horizontalHeader()->setFont(title_font);
    // A reset can bring other columns and contents, so the widths are fitted again each time.
    connect(grid_->datasetModel(), &QAbstractItemModel::modelReset, grid_,
            [this] { grid_->resizeColumnsToContents(); });
    layout->addWidget(grid_, 1);
    // Goes through the button, so a double click takes the same path as OK and does nothing while
    // the button is disabled.
    connect(grid_, &controls::DataGrid::rowDoubleClicked, this,
            controls::guardedSlot([this](int) { b_ok_->click(); }));
    connect(grid_, &controls::DataGrid::titleClicked, this,
            controls::guardedSlot(
                [this](int, const QString& field_name) { OrdenaGrid(*grid_, field_name); }));

    // the grid's own menu: its keys work only while the grid has the focus
    popup_menu1_ = new controls::PopupMenu(*grid_, QStringLiteral("PopupMenu1"));
    pesquisar1_ = popup_menu1_->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"),
                                        controls::ShortcutKey::F3, *b_pesquisa_);
    popup_menu1_->addDivider(QStringLiteral("N1"));
    QAction* ok1 = popup_menu1_->addItem(QStringLiteral("OK1"), QStringLiteral("OK"),
                                         controls::ShortcutKey::Enter, *b_ok_);
    QAction* cancela1 = popup_menu1_->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                              controls::ShortcutKey::Esc, *b_cancela_);
    // Enter is also the key of pesquisar2_ in the other menu. Limiting each item to its own widget
    // and children keeps the two apart: Enter accepts the row in the grid and searches in the
    // panel.
    for (QAction* item : {pesquisar1_, ok1, cancela1})
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    popup_menu2_ = new controls::PopupMenu(*panel1_, QStringLiteral("PopupMenu2"));
    pesquisar2_ = popup_menu2_->addItem(QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"),
                                        controls::ShortcutKey::Enter);
    pesquisar2_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Moving the focus to the grid after the search lets a second Enter accept the current row.
    connect(pesquisar2_, &QAction::triggered, this, controls::guardedSlot([this](bool) {
                B_PesquisaClick();
                grid_->setFocus(Qt::OtherFocusReason);
            }));
    for (QWidget* control : std::initializer_list<QWidget*>{radio_button1_, radio_button2_,
                                                            radio_button3_, word_search_})
        detail::claimEnter(*control, *pesquisar2_);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

// Returns an empty value on cancel, or if the query is closed or has no rows; Results then still
// holds what an earlier call stored. Otherwise it copies the whole current row and returns the
// column chosen by ResultField, which must be a valid 1-based number or GetResults throws.
engine::Value TF_PesquisaGlobal::Open() {
    // Closes the query on every way out, exceptions included. The returned value is taken before
    // this destructor runs.
    struct ClosesQuery {
        dataset::Query& query;
        ~ClosesQuery() { query.close(); }
    } closes_query{query_};
    grid_->clearSortIndicator();
    if (showModal() != controls::ModalResult::Ok || !query_.active() || query_.isEmpty())
        return {};
    Results.clear();
    for (std::size_t column = 0; column < query_.fieldCount(); ++column)
        Results.push_back(query_.field(column).value());
    return GetResults(ResultField);
}

// Columns count from 1: with three stored, index 3 reads Results[2], while 0 and 4 throw. While
// Results is empty every index throws.
engine::Value TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || static_cast<std::size_t>(index) > Results.size())
        throw std::out_of_range("A pesquisa não tem a coluna " + std::to_string(index) + ".");
    return Results[static_cast<std::size_t>(index - 1)];
}

// Needs a WordSearch parameter in the query's statement. For the text ANA the pattern is ANA% with
// the second button, %ANA with the third and %ANA% otherwise.
void TF_PesquisaGlobal::B_PesquisaClick() {
    const std::string value = trimmedText(upperAToZ(word_search_->text()).toStdString());
    std::string pattern;
    if (radio_button2_->isChecked())
        pattern = value + "%";
    else if (radio_button3_->isChecked())
        pattern = "%" + value;
    else
        pattern = "%" + value + "%";
    query_.paramByName("WordSearch").setAsString(pattern);
    controls::WaitCursor wait;
    // The query has to be reopened for the new pattern to take effect.
    query_.close();
    query_.open();
}

// Reads WordSearch at the time of showing, so it must be set before Open. When it is off, the
// search panel and its menu item are out of use and the query runs without a pattern being set.
void TF_PesquisaGlobal::FormShow() {
    pesquisar1_->setEnabled(WordSearch);
    word_search_->clear();
    panel1_->setVisible(WordSearch);
    if (WordSearch) {
        word_search_->setFocus(Qt::OtherFocusReason);
        B_PesquisaClick();  // from the empty text: every non-null value
        return;
    }
    grid_->setFocus(Qt::OtherFocusReason);
    // Closing first makes the query read its rows afresh even if it was already open.
    query_.close();
    query_.open();
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    controls::ModalWindow::showEvent(event);
    detail::runOnShow(*event, [this] { FormShow(); });
}

void TF_PesquisaGlobal::keyPressEvent(QKeyEvent* event) {
    // Esc cancels only in the grid, through its menu
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    controls::ModalWindow::keyPressEvent(event);
}

// Rebuilds the statement from the text before WHERE, the trimmed condition and a new ORDER BY on
// the given column. The first click on a column sorts ascending; the next finds the ascending mark
// for that column and turns to descending; a third no longer finds it and returns to ascending.
// Each keyword is located by its first occurrence in plain text, so the statement is expected to
// hold neither word earlier than its clause.
std::string ordenaGridText(const std::string& text, const std::string& field_name) {
    const std::string lower = lowered(text);
    const std::size_t where_at = lower.find("where");
    const std::size_t order_at = lower.find("order by");
    const std::string body = withoutFinalBreak(text);

    std::string head;
    std::string condition;
    if (where_at != std::string::npos) {
        head = text.substr(0, where_at);
        // Six characters cover the keyword and the blank after it. The min keeps substr from
        // throwing when the text ends right there.
        const std::size_t from = std::min(where_at + 6, body.size());
        // The condition ends at ORDER BY only if that comes later in the text; otherwise it runs
        // to the end.
        const std::size_t to =
            order_at != std::string::npos && order_at > from ? order_at : body.size();
        condition = body.substr(from, to - from);
    } else {
        head = order_at != std::string::npos ? text.substr(0, order_at) : body;
    }
    // Nine characters cover the keyword and one blank, again limited to the length of the text.
    const std::string ordering = order_at != std::string::npos
                                     ? body.substr(std::min(order_at + 9, body.size()))
                                     : std::string();

    std::string rebuilt = head;
    if (where_at != std::string::npos)
        rebuilt += " where " + trimmedText(condition);
    const std::string quoted = quotedName(field_name);
    const std::string ascending = " ASC /* ORDER ASC */";
    const std::string direction = text.find(" order by " + quoted + ascending) != std::string::npos
                                      ? " DESC /* ORDER DESC */"
                                      : ascending;
    if (ordering != quoted)
        rebuilt += " order by " + quoted + direction;
    return rebuilt;
}

// Sorts the grid by rewriting and reopening its query, and goes back to the previous statement if
// the new one fails. A grid without a model or a query is left alone.
void OrdenaGrid(controls::DataGrid& Grid, const QString& field_name) {
    controls::WaitCursor wait;
    dataset::Query* query = Grid.datasetModel() ? Grid.datasetModel()->query() : nullptr;
    if (query == nullptr)
        return;
    std::string kept_text;
    for (const std::string& line : query->sql()) kept_text += line + "\n";
    // Copied before the SQL is replaced, so that the values can be put back by name; names the new
    // statement does not have are skipped.
    const dataset::Params kept_params = query->params();
    const auto restoreParams = [&] {
        for (std::size_t index = 0; index < kept_params.count(); ++index)
            if (dataset::Param* param = query->params().find(kept_params.at(index).name()))
                param->assign(kept_params.at(index));
    };

    const std::string rebuilt = ordenaGridText(kept_text, field_name.toStdString());
    query->close();
    query->setSql({rebuilt});
    // Has to stand between setSql and open, so that the statement runs with the user's current
    // values.
    restoreParams();
    try {
        query->open();
    } catch (const std::exception&) {
        // the user's ordering made the statement unusable: the list comes back as it was
        controls::dialogs().error(QStringLiteral("Erro no filtro!"));
        query->close();
        query->setSqlText(withoutFinalBreak(kept_text));
        restoreParams();
        // A failure of the earlier statement is not caught here and goes to the caller. When it
        // opens, the sort indicator stays as it was before the click.
        query->open();
        return;
    }
    // Set only after the query has opened, with the direction read from the mark at the end of the
    // new SQL.
    Grid.setSortIndicator(field_name, rebuilt.ends_with(" DESC /* ORDER DESC */")
                                          ? Qt::DescendingOrder
                                          : Qt::AscendingOrder);
}

}  // namespace korva::framework
