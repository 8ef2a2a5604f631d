/*
 * Lets the user search the rows of a caller's statement and returns the chosen values as strings.
 * The caller fills parametrosPesquisa and calls Open, which has choose run the statement, prepare
 * the grid and show the dialog modally, then closes the query and resets the parameters. In
 * multi-select mode the ticks live in the SEL field of the query: the check box delegate, the
 * Space key, a double click and the selection buttons write it, and result reads it.
 * B_LocalizaClick rebuilds the statement from MontaSQL for a search, adding the search condition
 * and the active or inactive filter.
 */
#include "korva/framework/C_PesquisaGlobal5Report.h"

#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base_form_parts.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/framework/C_PesquisaGlobal5.h"
#include "korva/i18n/style_repository.h"

namespace korva::framework {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// The preset grid columns: the check box, nine data columns and the hidden active flag.
constexpr std::size_t kCheckColumn = 0;
constexpr std::size_t kLastDataColumn = 9;
constexpr std::size_t kActiveColumn = 10;
constexpr int kCheckColumnWidth = 41;

const char* const kSelField = "SEL";

// The SEL column drawn as a check box that a click ticks or unticks.
class SelectionCheckDelegate : public QStyledItemDelegate {
  public:
    // The delegate stores no ticks itself: it asks ticked for the state of a row as it paints and
    // leaves the change to toggle, so the query stays the one place that holds them.
    SelectionCheckDelegate(std::function<bool(int row)> ticked, std::function<void(int row)> toggle,
                           QObject* parent)
        : QStyledItemDelegate(parent), ticked_(std::move(ticked)), toggle_(std::move(toggle)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // Without this the field's 0 or 1 would be drawn under the box. The item is still drawn by
        // the style, which keeps the background and selection colours.
        cell.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        QStyleOptionButton box;
        box.state =
            QStyle::State_Enabled | (ticked_(index.row()) ? QStyle::State_On : QStyle::State_Off);
        box.rect = checkRect(option, view);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The whole cell reacts, not just the box drawn in its centre. Acting on the release alone
        // makes one click one toggle.
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        // Errors are reported here instead of travelling up through Qt's event handling; the click
        // counts as handled either way.
        controls::runReported([&] { toggle_(index.row()); });
        return true;
    }

  private:
    static QRect checkRect(const QStyleOptionViewItem& option, const QWidget* view) {
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
        const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view);
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(width, height),
                                   option.rect);
    }

    std::function<bool(int row)> ticked_;
    std::function<void(int row)> toggle_;
};

// Walking the rows without the grid following each step.
class ControlsDisabled {
  public:
    explicit ControlsDisabled(dataset::Query& query) : query_(query) { query_.disableControls(); }
    ~ControlsDisabled() { query_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

  private:
    dataset::Query& query_;
};

bool sameName(const std::string& left, const std::string& right) {
    return QString::fromStdString(left).compare(QString::fromStdString(right),
                                                Qt::CaseInsensitive) == 0;
}

QToolButton* selectionButton(QWidget& parent, const char* object_name, const QString& hint,
                             QStyle::StandardPixmap glyph) {
    auto* button = new QToolButton(&parent);
    button->setObjectName(QString::fromLatin1(object_name));
    button->setToolTip(hint);
    button->setIcon(parent.style()->standardIcon(glyph));
    button->setAutoRaise(true);
    button->setFixedSize(28, 26);
    return button;
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : SearchLookupDialog(compactLookupDesign(), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    resize(526, 380);

    controls::addToolBarDivider(*toolBar(), QStringLiteral("ToolButton1"));
    b_localiza_ = addLocalizaButton([this] { B_LocalizaClick(); }).button;
    b_tabela_ = controls::addToolBarButton(
        *toolBar(), {QStringLiteral("B_Tabela"), QString(), QString(), QIcon(), true, {65, 26}});
    // Hides the action added last, so this has to follow the B_Tabela call directly; a button
    // added in between would be hidden instead.
    toolBar()->actions().constLast()->setVisible(false);
    layOutCompactSearchBar();

    pnl_ativo_ = new QFrame(this);
    pnl_ativo_->setObjectName(QStringLiteral("pnlAtivo"));
    chk_ativos_ = new QCheckBox(QStringLiteral("Ativos"), pnl_ativo_);
    chk_ativos_->setObjectName(QStringLiteral("chkAtivos"));
    chk_ativos_->setChecked(true);
    chk_inativos_ = new QCheckBox(QStringLiteral("Inativos"), pnl_ativo_);
    chk_inativos_->setObjectName(QStringLiteral("chkInativos"));
    auto* situations = new QHBoxLayout(pnl_ativo_);
    situations->setContentsMargins(6, 2, 6, 4);
    situations->setSpacing(16);
    situations->addWidget(chk_ativos_);
    situations->addWidget(chk_inativos_);
    situations->addStretch(1);
    // Places the panel right below Panel1, which must be in the layout by now: for an absent
    // widget indexOf gives -1, and the panel would land at index 0, the top.
    windowLayout().insertWidget(windowLayout().indexOf(Panel1()) + 1, pnl_ativo_);
    // clicked is emitted for the user's clicks but not for setChecked, so FormShow can reset both
    // boxes without starting a search for each.
    for (QCheckBox* box : {chk_ativos_, chk_inativos_})
        connect(box, &QCheckBox::clicked, this, detail::guarded([this] { B_LocalizaClick(); }));

    pnl_multiplas_selecao_ = new QFrame(this);
    pnl_multiplas_selecao_->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    b_selecionar_todos_ =
        selectionButton(*pnl_multiplas_selecao_, "b_SelecionarTodos",
                        QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    b_desmarcar_todos_ =
        selectionButton(*pnl_multiplas_selecao_, "b_DesmarcarTodos",
                        QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogDiscardButton);
    b_inverter_selecao_ =
        selectionButton(*pnl_multiplas_selecao_, "b_InverterSelecao",
                        QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    auto* selection = new QHBoxLayout(pnl_multiplas_selecao_);
    selection->setContentsMargins(4, 2, 4, 2);
    selection->setSpacing(2);
    for (QToolButton* button : {b_selecionar_todos_, b_desmarcar_todos_, b_inverter_selecao_})
        selection->addWidget(button);
    selection->addStretch(1);
    windowLayout().addWidget(pnl_multiplas_selecao_);
    connect(b_selecionar_todos_, &QToolButton::clicked, this,
            detail::guarded([this] { b_SelecionarTodosClick(); }));
    connect(b_desmarcar_todos_, &QToolButton::clicked, this,
            detail::guarded([this] { b_DesmarcarTodosClick(); }));
    connect(b_inverter_selecao_, &QToolButton::clicked, this,
            detail::guarded([this] { b_InverterSelecaoClick(); }));

    // Ticks are written as edits of SEL, a column of the search result. With cached updates they
    // are held with the query, which Open closes once the result has been read.
    Query().setCachedUpdates(true);
    Query().setUpdateObject(&upd_query_);
    Query().events.after_open = [this](dataset::Query&) { bindColumns(); };

    controls::DataGrid& grid = *DBGrid1();
    check_delegate_ = new SelectionCheckDelegate(
        [this](int row) {
            // Reads the value by row number, which leaves the current record where it is while the
            // grid paints. A statement without SEL shows its rows as unticked.
            const dataset::Field* sel = Query().findField(kSelField);
            return sel != nullptr &&
                   Query().valueAt(static_cast<std::size_t>(row), *sel).toDouble() == 1;
        },
        [this](int row) {
            if (!multiSelect())
                return;
            // toggleCurrentRow works on the current record, so the clicked row has to become the
            // current one first.
            gridModel().setCurrentRow(row);
            toggleCurrentRow();
        },
        &grid);
    const i18n::GridStyle selected{QString(), QColor(10, 36, 106), Qt::white, std::nullopt};
    controls::GridStyles styles;
    styles.selection = selected;
    // The same colours with and without focus keep the current row easy to see while the user
    // types in the search edit.
    styles.inactive_selection = selected;
    grid.setGridStyles(styles);
    gridModel().setRowColor([this](int row) -> std::optional<QColor> {
        if (!activeShown())
            return std::nullopt;
        const dataset::Field* flag = Query().findField(parametrosPesquisa.nomeCampoAtivo);
        if (flag == nullptr)
            return std::nullopt;
        const engine::Value value = Query().valueAt(static_cast<std::size_t>(row), *flag);
        // Null is tested before the conversion and counts as not active: a flag of 1 keeps the
        // normal colour, while 0 or null turns the row red.
        if (value.isNull() || value.toDouble() != 1)
            return QColor(Qt::red);
        return std::nullopt;
    });
    // after the lookup's own fitting to the contents: the check box column keeps its width
    connect(&gridModel(), &QAbstractItemModel::modelReset, this, [this] {
        if (multiSelect())
            DBGrid1()->setColumnWidth(static_cast<int>(kCheckColumn), kCheckColumnWidth);
    });
    // Routes the grid's key presses through eventFilter, where Space toggles the tick.
    grid.installEventFilter(this);

    LimpaParametros();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::LimpaParametros() {
    parametrosPesquisa = TParametrosPesquisa{};
}

// No value means the dialog was cancelled or something failed; an empty list means it was
// confirmed with nothing to return, such as several rows with none ticked. The list is built
// before the query closes because it is read from the query's fields. The parameters are reset on
// both paths, so callers have to fill them before each call.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::optional<QStringList> chosen;
    // A failing statement, search set-up or result is shown by the application's exception
    // handler; the caller then gets none, never a half-built list.
    if (!controls::runReported([&] { chosen = choose(); }))
        chosen.reset();
    Query().close();
    LimpaParametros();
    return chosen;
}

std::optional<QStringList> TF_PesquisaGlobal5Report::choose() {
    TParametrosPesquisa& parameters = parametrosPesquisa;
    pnl_multiplas_selecao_->setVisible(multiSelect());
    DBGrid1()->setItemDelegateForColumn(static_cast<int>(kCheckColumn),
                                        multiSelect() ? check_delegate_ : nullptr);
    // A flag name set by the caller is kept. Otherwise the statement text decides, regardless of
    // case: "t.ativo" anywhere in it is enough to make ATIVO the flag and show the panel.
    if (parameters.nomeCampoAtivo.empty() &&
        QString::fromStdString(parameters.Sql).toUpper().contains(QStringLiteral("ATIVO")))
        parameters.nomeCampoAtivo = "ATIVO";
    // The panel's hidden state doubles as the switch that activeShown reads. Hiding just the check
    // boxes leaves it on, so the filter still applies, with the active rows ticked by FormShow.
    pnl_ativo_->setVisible(!parameters.nomeCampoAtivo.empty());
    chk_ativos_->setVisible(!parameters.EscondeCheckAtivoInativo);
    chk_inativos_->setVisible(!parameters.EscondeCheckAtivoInativo);

    Query().close();
    // Opened without a search condition first, because the field list, the column limit and the
    // header modes below are taken from the open query.
    reopen(MontaSQL());
    const std::size_t columns = Query().fieldCount();
    // Single selection has no check box, so its fields start at preset column 1 and ten fit (1 to
    // 10); in multi-select mode they start at 0 and eleven fit (0 to 10).
    const std::size_t most = multiSelect() ? kActiveColumn + 1 : kActiveColumn;
    if (columns > most)
        throw std::runtime_error("A pesquisa traz " + std::to_string(columns) +
                                 " colunas, mais do que as " + std::to_string(most) +
                                 " que a janela comporta.");
    Pesquisar1()->setEnabled(true);

    ComboBox1()->clear();
    for (const auto& field : Query().fields()) {
        const std::string& name = field->fieldName();
        // The flag and SEL are not offered as search fields, which shifts the positions: with SEL,
        // CODE and NAME, the first entry is CODE.
        if (sameName(name, parameters.nomeCampoAtivo) ||
            (multiSelect() && sameName(name, kSelField)))
            continue;
        ComboBox1()->addItem(QString::fromStdString(name));
    }
    // a few columns share the grid's width; more keep theirs, fitted to their contents
    QHeaderView& header = *DBGrid1()->horizontalHeader();
    // Counts the searchable fields just added, so neither the check box nor the active flag uses
    // up one of the three. The check box column stays fixed in both cases.
    const bool share = ComboBox1()->count() <= 3;
    for (int column = 0; column < header.count(); ++column) {
        const bool check = multiSelect() && column == static_cast<int>(kCheckColumn);
        header.setSectionResizeMode(column, check   ? QHeaderView::Fixed
                                            : share ? QHeaderView::Stretch
                                                    : QHeaderView::Interactive);
    }
    // Both defaults count from 1 while the combo boxes count from 0: 1 selects the first entry,
    // and 0 becomes -1, which selects none. DefaultField counts the entries of ComboBox1, not the
    // fields of the statement.
    ComboBox1()->setCurrentIndex(parameters.DefaultField - 1);
    ComboBox2()->setCurrentIndex(parameters.DefaultOperator - 1);

    if (showModal() != controls::ModalResult::Ok)
        return std::nullopt;
    return result();
}

// Wrapping the caller's statement as T lets added conditions name the columns it returns, aliases
// included, whatever joins and filters it has inside.
SqlLines TF_PesquisaGlobal5Report::MontaSQL() const {
    return {"SELECT T.*  FROM (", parametrosPesquisa.Sql, ") T ", kWhereMarker, kOrderByMarker};
}

// Runs after each opening of the query and decides by position, not by name, what is shown. In
// single selection field 0 takes preset 1, field 8 takes preset 9 and is the last visible one, and
// field 9 takes preset 10 and is hidden. In multi-select mode field 0 is the check box and field
// 10 is the hidden one.
void TF_PesquisaGlobal5Report::bindColumns() {
    // by position: in multi-select mode SEL lands in the check box column, otherwise the first
    // column of the statement in the first data column
    const std::size_t offset = multiSelect() ? 0 : 1;
    std::vector<controls::GridColumn> columns;
    for (std::size_t index = 0; index < Query().fieldCount(); ++index) {
        const std::size_t preset = index + offset;
        controls::GridColumn column(QString::fromStdString(Query().field(index).fieldName()));
        column.title_alignment = Qt::AlignCenter;
        column.visible = preset <= kLastDataColumn;
        if (preset == kCheckColumn) {
            column.title = QStringLiteral(" ");
            column.width = kCheckColumnWidth;
        }
        columns.push_back(std::move(column));
    }
    gridModel().setColumns(std::move(columns));
}

// The shape of the list depends on the mode. Single selection gives the values of all fields of
// the current row, or an empty list when there are no rows; multi-select gives one value, that of
// ResultField, for each ticked row.
QStringList TF_PesquisaGlobal5Report::result() {
    dataset::Query& query = Query();
    QStringList values;
    const auto allColumns = [&] {
        for (const auto& field : query.fields())
            values << QString::fromStdString(field->asString());
    };
    if (!multiSelect()) {
        if (!query.isEmpty())
            allColumns();
        return values;
    }
    // With one row in the result the ticks are not consulted: the whole row is returned, SEL
    // included, as in single selection.
    if (query.recordCount() == 1) {
        allColumns();
        return values;
    }
    const int result_field = parametrosPesquisa.ResultField;
    // ResultField counts from 0 and includes SEL, unlike DefaultField: with five fields, 0 to 4
    // are accepted. The negative test comes first because the cast would turn -1 into a huge
    // number.
    if (result_field < 0 || static_cast<std::size_t>(result_field) >= query.fieldCount())
        throw std::out_of_range("A pesquisa não tem a coluna " + std::to_string(result_field) +
                                " para devolver.");
    // Both references are taken once before the walk; their values follow the current record as
    // next moves on.
    const dataset::Field& sel = query.fieldByName(kSelField);
    const dataset::Field& returned = query.field(static_cast<std::size_t>(result_field));
    const ControlsDisabled quiet(query);
    for (query.first(); !query.eof(); query.next()) {
        if (sel.asInteger() == 1)
            values << QString::fromStdString(returned.asString());
    }
    return values;
}

bool TF_PesquisaGlobal5Report::activeShown() const {
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // dialog is not yet on screen, when choose already opens the query.
    return !pnl_ativo_->isHidden();
}

void TF_PesquisaGlobal5Report::FormShow() {
    Word_Search()->setFocus(Qt::OtherFocusReason);
    selectSearchText();
    // Resets the filter to active rows on each showing, before the queued search below reads the
    // boxes.
    chk_inativos_->setChecked(false);
    chk_ativos_->setChecked(true);
    // once the dialog runs: a single hit closes it, which it cannot do while still showing
    QTimer::singleShot(0, this, detail::guarded([this] { B_LocalizaClick(); }));
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    const bool ativos = chk_ativos_->isChecked();
    const bool inativos = chk_inativos_->isChecked();
    // With neither situation ticked there is nothing to filter by, so the user is told and the
    // rows already shown stay.
    if (activeShown() && !ativos && !inativos) {
        controls::dialogs().information(
            QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    SqlLines lines = withSearchCondition(MontaSQL());
    // With one box ticked a condition on the flag is added, for instance " AND ATIVO = 1 " for the
    // active rows. With both ticked an empty line goes in, so the statement has the same number of
    // lines in all three cases.
    if (activeShown()) {
        const std::string& flag = parametrosPesquisa.nomeCampoAtivo;
        if (ativos && !inativos)
            lines.push_back(" AND " + flag + " = 1 ");
        else if (inativos && !ativos)
            lines.push_back(" AND " + flag + " = 0 ");
        else
            lines.emplace_back();
    }
    reopen(std::move(lines));
    // Comes after reopen, because it depends on how many rows the new search found.
    confirmSingleHit();
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick() {
    if (Query().isEmpty())
        return;
    // Sets the tick instead of toggling it, so double-clicking a row that is already ticked does
    // not drop it from the result. Other ticked rows stay ticked and are returned with it.
    if (multiSelect()) {
        dataset::Query& query = Query();
        query.edit();
        query.fieldByName(kSelField).setAsInteger(1);
        query.post();
    }
    // Confirms through the button, so a double click takes the same path as pressing OK.
    B_OK()->click();
}

// Shared by the check box and the Space key. Works on the current record: 1 becomes 0 and any
// other value becomes 1. An empty result is left alone, since there is no row to edit.
void TF_PesquisaGlobal5Report::toggleCurrentRow() {
    dataset::Query& query = Query();
    if (query.isEmpty())
        return;
    dataset::Field& sel = query.fieldByName(kSelField);
    const bool ticked = sel.asInteger() == 1;
    query.edit();
    sel.setAsInteger(ticked ? 0 : 1);
    query.post();
}

// Walks all rows of the current search result; tick receives the old state of a row and returns
// the new one, so inverting turns 1, 0, 1 into 0, 1, 0. Rows outside the result are not touched.
void TF_PesquisaGlobal5Report::tickAll(const std::function<bool(bool ticked)>& tick) {
    dataset::Query& query = Query();
    if (!query.active() || query.isEmpty())
        return;
    dataset::Field& sel = query.fieldByName(kSelField);
    // Taken before the walk moves the current record, so that the user ends up on the same row as
    // before.
    const std::uint64_t current = query.bookmark();
    const ControlsDisabled quiet(query);
    for (query.first(); !query.eof(); query.next()) {
        query.edit();
        sel.setAsInteger(tick(sel.asInteger() == 1) ? 1 : 0);
        query.post();
    }
    // Runs while the controls are still disabled, as quiet is destroyed on leaving the method; the
    // grid catches up with the old row already current.
    query.gotoBookmark(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    tickAll([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    tickAll([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    tickAll([](bool ticked) { return !ticked; });
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject* watched, QEvent* event) {
    // Space ticks or unticks the current row, for a user on the keyboard
    if (watched == DBGrid1() && event->type() == QEvent::KeyPress && multiSelect() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        controls::runReported([this] { toggleCurrentRow(); });
        // Consumes the key, so the grid does not handle Space as well. Outside multi-select mode,
        // and for other keys, the event goes to the base class.
        return true;
    }
    return SearchLookupDialog::eventFilter(watched, event);
}

}  // namespace korva::framework
