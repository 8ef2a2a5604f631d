/*
 * Turns a criterion and an ordering, typed or clicked together by the user, into one SELECT
 * wrapped round SQL_MAINTABLE. The caller first sets SQL_MAINTABLE, CONDICAO_EXTRA, the criterion
 * memo and the ordering, then calls Filtro, which copies the query's parameters and fills the
 * field lists. B_OKClick composes ResultCommand and runs a variant of it that fetches no rows;
 * only if that succeeds does Filtro hand the statement back. The query passed in is only read, so
 * putting the new statement into it is up to the caller.
 */
#include "korva/framework/C_FiltroGlobal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base_form_parts.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/query.h"
#include "korva/framework/comma_text.h"
#include "korva/framework/filter_sql.h"
#include "korva/framework/tool_bar_panel.h"

namespace korva::framework {

namespace {

const QString kInvalidDate = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
const QString kNoColumn = QStringLiteral("Selecione um campo disponível!");

QLabel* addLabel(QWidget& parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, &parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QListWidget* addList(QWidget& parent, const char* name) {
    auto* list = new QListWidget(&parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

QToolButton* addPageButton(QWidget& parent, const char* name, const QString& caption) {
    auto* button = new QToolButton(&parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setMinimumWidth(90);
    return button;
}

// " desc" at the end of an ordering entry, without regard to case.
const QRegularExpression& descSuffix() {
    // The pattern is tied to the end of the entry and needs the blank, so a field called DESCONTO
    // is left whole.
    static const QRegularExpression suffix(QStringLiteral(" desc$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return suffix;
}

// The ordering list as the statement writes it: comma text, then each quoted "F desc" turned
// into "F" desc.
std::string orderingText(const QStringList& items) {
    QString text = commaText(items);
    static const QRegularExpression quoted_desc(QStringLiteral(" desc\""),
                                                QRegularExpression::CaseInsensitiveOption);
    // Each pass moves one quote in front of its blank, so that place no longer matches and the
    // loop comes to an end.
    for (QRegularExpressionMatch match = quoted_desc.match(text); match.hasMatch();
         match = quoted_desc.match(text)) {
        // For the text "NOME desc" in quotes, the blank is at index 5. The six characters from
        // there, blank, desc and quote, become quote, blank, desc, which puts the keyword outside
        // the quoted name. The word is copied from the text, so its case is kept.
        const qsizetype blank = match.capturedStart();
        const QString desc = text.mid(blank + 1, 4);
        text.replace(blank, 6, QStringLiteral("\" ") + desc);
    }
    return text.toStdString();
}

}  // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : controls::ModalWindow(parent) {
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    setFixedSize(477, 348);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const ToolBarPanel tool_bar = addToolBarPanel(*this, *layout);
    const auto [ok, cancel] = detail::addOkCancelButtons(*this, *tool_bar.bar, {});
    // The dialog closes only when the test run has succeeded. After an error it stays open with
    // the criterion as typed, ready to be corrected.
    connect(ok, &QToolButton::clicked, this, detail::guarded([this] {
                if (B_OKClick())
                    closeWith(controls::ModalResult::Ok);
            }));
    connect(cancel, &QToolButton::clicked, this,
            detail::guarded([this] { closeWith(controls::ModalResult::Cancel); }));

    page_control1_ = new QTabWidget(this);
    page_control1_->setObjectName(QStringLiteral("PageControl1"));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(page_control1_);
    layout->addLayout(body, 1);
    buildCriterionPage();
    buildOrderingPage();
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

void TF_FiltroGlobal::buildCriterionPage() {
    auto* page = new QWidget(page_control1_);
    page->setObjectName(QStringLiteral("TabSheet1"));
    page_control1_->addTab(page, QStringLiteral("Critério de Seleção"));
    auto* grid = new QGridLayout(page);
    grid->addWidget(addLabel(*page, "Label1", QStringLiteral("Campos disponíveis")), 0, 0);
    list_field_where_ = addList(*page, "ListFieldWhere");
    list_field_where_->setSortingEnabled(true);
    grid->addWidget(list_field_where_, 1, 0);
    grid->addWidget(addLabel(*page, "Label2", QStringLiteral("Critério")), 0, 1);
    memo_where_ = new QPlainTextEdit(page);
    memo_where_->setObjectName(QStringLiteral("MemoWhere"));
    grid->addWidget(memo_where_, 1, 1);
    auto* memo_buttons = new QVBoxLayout;
    QToolButton* clear = addPageButton(*page, "SpeedButton1", QStringLiteral("&Limpar"));
    QToolButton* restore = addPageButton(*page, "SpeedButton2", QStringLiteral("&Restaurar"));
    memo_buttons->addWidget(clear);
    memo_buttons->addWidget(restore);
    memo_buttons->addStretch(1);
    grid->addLayout(memo_buttons, 1, 2);
    connect(clear, &QToolButton::clicked, this, detail::guarded([this] { memo_where_->clear(); }));
    // StrWhere is read at the click, not now, so the button brings back the text that Filtro found
    // in the memo when the dialog was started.
    connect(restore, &QToolButton::clicked, this,
            detail::guarded([this] { memo_where_->setPlainText(StrWhere); }));

    auto* operators = new QGroupBox(QStringLiteral("Operadores"), page);
    operators->setObjectName(QStringLiteral("GroupBox1"));
    // A layout constructed with a widget as its parent installs itself there; addOperator later
    // fetches this one back from the group box.
    new QGridLayout(operators);
    grid->addWidget(operators, 2, 0, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(1, 1);

    // The caption is not only shown: it is also passed to Expressao as the SQL operator, so
    // changing a caption changes the condition. The title becomes the prompt of the input box.
    const struct Comparison {
        const char* name;
        const char* caption;
        const char* hint;
        const char* title;
        int row;
        int column;
    } comparisons[] = {
        {"SpeedButton3", "=", "Igual", "Valor igual a", 0, 0},
        {"SpeedButton6", "<>", "Diferente", "Diferente de", 0, 1},
        {"SpeedButton14", "<", "Menor", "Menor que", 0, 2},
        {"SpeedButton16", ">", "Maior", "Maior que", 0, 3},
        {"SpeedButton13", "<=", "Menor ou Igual", "Menor ou igual a", 0, 4},
        {"SpeedButton15", ">=", "Maior ou Igual", "Maior ou igual a", 0, 5},
    };
    for (const Comparison& spec : comparisons) {
        const QString caption = QString::fromUtf8(spec.caption);
        const QString title = QString::fromUtf8(spec.title);
        QToolButton* button = addOperator(*operators, spec.name, caption,
                                          QString::fromUtf8(spec.hint), spec.row, spec.column);
        // Title and caption are captured by value, because both variables are gone when the loop
        // step ends.
        connect(button, &QToolButton::clicked, this, detail::guarded([this, title, caption] {
                    appendToCriterion(Expressao(title, caption));
                }));
    }
    // The option number selects both the prompt and the position of the wildcard in ExpressaoLike:
    // 1 for the start, 2 for anywhere, 3 for the end.
    const struct Like {
        const char* name;
        const char* caption;
        int option;
        int column;
    } likes[] = {{"SpeedButton7", "Iniciado por", 1, 0},
                 {"SpeedButton11", "Contendo", 2, 2},
                 {"SpeedButton10", "Finalizado por", 3, 4}};
    for (const Like& spec : likes) {
        QToolButton* button = addOperator(*operators, spec.name, QString::fromUtf8(spec.caption),
                                          {}, 1, spec.column, 2);
        connect(button, &QToolButton::clicked, this, detail::guarded([this, option = spec.option] {
                    appendToCriterion(ExpressaoLike(option));
                }));
    }
    QToolButton* period =
        addOperator(*operators, "SpeedButton12", QStringLiteral("Período"), {}, 2, 0, 2);
    connect(period, &QToolButton::clicked, this, detail::guarded([this] { Periodo(); }));
    // These texts go into the memo exactly as written, so the blanks around them keep a keyword
    // from running into the neighbouring expression.
    const struct Word {
        const char* name;
        const char* caption;
        const char* hint;
        const char* text;
        int column;
    } words[] = {{"SpeedButton9", "E", "", " AND ", 2},
                 {"SpeedButton8", "OU", "", " OR ", 3},
                 {"SpeedButton4", "(", "Abre Parênteses", " ( ", 4},
                 {"SpeedButton5", ")", "Fecha Parênteses", " ) ", 5}};
    for (const Word& spec : words) {
        QToolButton* button = addOperator(*operators, spec.name, QString::fromUtf8(spec.caption),
                                          QString::fromUtf8(spec.hint), 2, spec.column);
        connect(button, &QToolButton::clicked, this,
                detail::guarded(
                    [this, text = QString::fromUtf8(spec.text)] { appendToCriterion(text); }));
    }
}

QToolButton* TF_FiltroGlobal::addOperator(QGroupBox& box, const char* name, const QString& caption,
                                          const QString& hint, int row, int column, int span) {
    auto* button = new QToolButton(&box);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    // Without this, a click could take the keyboard focus away from the memo or the field list.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The cast is unchecked, so the box must already have a grid layout.
    static_cast<QGridLayout*>(box.layout())->addWidget(button, row, column, 1, span);
    return button;
}

void TF_FiltroGlobal::buildOrderingPage() {
    auto* page = new QWidget(page_control1_);
    page->setObjectName(QStringLiteral("TabSheet2"));
    page_control1_->addTab(page, QStringLiteral("Classificação"));
    auto* grid = new QGridLayout(page);
    grid->addWidget(addLabel(*page, "Label3", QStringLiteral("Campos disponíveis")), 0, 0);
    list_field_order_ = addList(*page, "ListFieldOrder");
    list_field_order_->setSortingEnabled(true);
    grid->addWidget(list_field_order_, 1, 0);
    auto* middle = new QVBoxLayout;
    QToolButton* add = addPageButton(*page, "B_adiciona", QStringLiteral("&Adiciona >>"));
    QToolButton* remove = addPageButton(*page, "B_Remove", QStringLiteral("<< &Remove"));
    ck_desc_ = new QCheckBox(QStringLiteral("Decrescente"), page);
    ck_desc_->setObjectName(QStringLiteral("ckDesc"));
    middle->addStretch(1);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addWidget(ck_desc_);
    middle->addStretch(1);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(addLabel(*page, "Label4", QStringLiteral("Classificar por")), 0, 2);
    list_field_order_select_ = addList(*page, "ListFieldOrderSelect");
    grid->addWidget(list_field_order_select_, 1, 2);
    connect(add, &QToolButton::clicked, this, detail::guarded([this] { addOrdering(); }));
    connect(list_field_order_, &QListWidget::itemDoubleClicked, this,
            controls::guardedSlot([this](QListWidgetItem*) { addOrdering(); }));
    connect(remove, &QToolButton::clicked, this, detail::guarded([this] { removeOrdering(); }));
    connect(list_field_order_select_, &QListWidget::itemDoubleClicked, this,
            controls::guardedSlot([this](QListWidgetItem*) { removeOrdering(); }));
}

void TF_FiltroGlobal::addOrdering() {
    QListWidgetItem* item = list_field_order_->currentItem();
    if (!item)
        return;
    // The name is copied first because deleting the item also takes it out of the list. A field
    // thus moves from one list to the other and cannot be chosen twice through this button.
    const QString name = item->text();
    delete item;
    // The direction is fixed at the moment of adding and becomes part of the entry text; ticking
    // the box later does not alter entries already chosen.
    list_field_order_select_->addItem(ck_desc_->isChecked() ? name + QStringLiteral(" desc")
                                                            : name);
}

void TF_FiltroGlobal::removeOrdering() {
    QListWidgetItem* item = list_field_order_select_->currentItem();
    if (!item)
        return;
    QString name = item->text();
    delete item;
    // The available list holds bare names, so "NOME desc" goes back as "NOME". That list is
    // sorted, so the name returns to its alphabetical place.
    name.remove(descSuffix());
    list_field_order_->addItem(name);
}

// Counterpart of setOrderCommaText: the browse window stores this text after a filter run and
// hands it to the next dialog. A direction travels along as part of its entry.
QString TF_FiltroGlobal::orderCommaText() const {
    QStringList items;
    for (int row = 0; row < list_field_order_select_->count(); ++row)
        items << list_field_order_select_->item(row)->text();
    return commaText(items);
}

// Replaces the chosen entries and leaves the available list alone. It therefore has to be called
// before Filtro, which fills that list with the remaining fields.
void TF_FiltroGlobal::setOrderCommaText(const QString& text) {
    list_field_order_select_->clear();
    list_field_order_select_->addItems(fromCommaText(text));
}

void TF_FiltroGlobal::fillOrderList() {
    QStringList chosen;
    // Both sides are compared in upper case. A chosen "Nome desc" becomes "NOME DESC", and the
    // field Nome is left out because its name with DESC added matches; an ascending entry matches
    // on the bare name.
    for (int row = 0; row < list_field_order_select_->count(); ++row)
        chosen << list_field_order_select_->item(row)->text().toUpper();
    list_field_order_->clear();
    // MTable must be set by now; Filtro does so before calling this method.
    for (const auto& field : MTable->fields()) {
        const QString name = QString::fromStdString(field->fieldName());
        if (!chosen.contains(name.toUpper()) &&
            !chosen.contains(name.toUpper() + QStringLiteral(" DESC")))
            list_field_order_->addItem(name);
    }
}

std::string TF_FiltroGlobal::Filtro(dataset::Query& MainTable, bool Oculto) {
    MTable = &MainTable;
    ParametersValues.clear();
    // The parameters are copied with their values for two uses: B_OKClick binds them to its test
    // query, and the caller puts them back after replacing the statement.
    for (std::size_t index = 0; index < MainTable.params().count(); ++index)
        ParametersValues.push_back(MainTable.params().at(index));
    ParametersCount = static_cast<int>(ParametersValues.size());

    list_field_where_->clear();
    for (const auto& field : MainTable.fields())
        list_field_where_->addItem(QString::fromStdString(field->fieldName()));
    // Runs after the caller has set the ordering, so fields already chosen do not also appear as
    // available.
    fillOrderList();
    StrWhere = memo_where_->toPlainText();

    // The hidden run goes through the same check as the OK button. B_OKClick has already reported
    // the error when it returns false, so Abort only has to stop the caller.
    if (Oculto) {
        if (!B_OKClick())
            throw dataset::Abort();
        return ResultCommand;
    }
    // A cancelled dialog gives back the query's own text, which the browse window recognises as no
    // change.
    return showModal() == controls::ModalResult::Ok ? ResultCommand : MainTable.sqlText();
}

bool TF_FiltroGlobal::B_OKClick() {
    const std::string criterion = memo_where_->toPlainText().trimmed().toStdString();
    const QString extra = QString::fromStdString(CONDICAO_EXTRA).trimmed();
    std::string condition;
    if (!criterion.empty() && !extra.isEmpty())
        condition = "(" + criterion + ") AND (" + CONDICAO_EXTRA + ")";
    else if (!criterion.empty())
        condition = "(" + criterion + ")";
    else if (!extra.isEmpty())
        condition = "(" + CONDICAO_EXTRA + ")";
    condition = QString::fromStdString(condition).trimmed().toStdString();

    QStringList ordering;
    for (int row = 0; row < list_field_order_select_->count(); ++row)
        ordering << list_field_order_select_->item(row)->text();
    // With no entries the marker is left out together with the clause.
    const std::string order_part =
        ordering.isEmpty() ? std::string()
                           : std::string(kOrderByMarker) + " order by " + orderingText(ordering);
    // As the statement becomes a subquery, conditions and ordering refer to the columns it
    // returns, aliases included, and its own where clause needs no rewriting.
    const std::string base = "SELECT * FROM ( " + SQL_MAINTABLE + ") X";
    const std::string where = condition.empty() ? std::string() : " where " + condition;
    // Assigned before the test, so it holds the new text even when the test fails. Only the return
    // value tells whether it may be used.
    ResultCommand = base + where + order_part;

    try {
        // The criterion is the user's SQL: it may only ever be a condition of this one query.
        checkCriterionIsOneCondition(criterion);
        // The test has a query of its own, so a faulty criterion leaves the browse query open and
        // unchanged.
        dataset::Query test("Data_Base");
        // The added 1 = 0 makes the database check the syntax, the column names and the ordering
        // without returning rows. The criterion X > 5 is tested as where (X > 5) and 1 = 0; with
        // no condition the test is where 1 = 0 alone.
        test.setSqlText(base + (condition.empty() ? " where 1 = 0" : where + " and 1 = 0") +
                        order_part);
        // The base statement may have parameters, which need values before the open. They are
        // matched by name, and names absent from the test statement are skipped.
        for (const dataset::Param& kept : ParametersValues) {
            if (dataset::Param* param = test.params().find(kept.name()))
                param->assign(kept);
        }
        test.open();
        test.close();
    } catch (const std::exception& error) {
        // A criterion turned down by the check and an error from the database both end here. The
        // exception goes no further; false keeps the dialog open or makes a hidden run abort.
        controls::dialogs().error(
            QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui "
                           "erros.\r") +
            QString::fromStdString(error.what()));
        return false;
    }
    return true;
}

const dataset::Field* TF_FiltroGlobal::selectedField() const {
    const QListWidgetItem* item = list_field_where_->currentItem();
    // In a Qt list an item can be current without being selected, so both are tested. MTable is
    // null-checked because the field has to be looked up in it.
    if (!item || !item->isSelected() || !MTable)
        return nullptr;
    return MTable->findField(item->text().toStdString());
}

void TF_FiltroGlobal::appendToCriterion(const QString& text) {
    // Expressao and ExpressaoLike return an empty text when the user gives no value, and the memo
    // then stays as it is.
    if (text.isEmpty())
        return;
    // The cursor is moved first because insertPlainText writes at the cursor; a piece chosen by
    // button is thus added at the end even if the user had clicked into the middle.
    memo_where_->moveCursor(QTextCursor::End);
    memo_where_->insertPlainText(text);
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador) {
    const QString value = controls::dialogs().inputBox(titulo, QString(), QString());
    const dataset::Field* field = selectedField();
    if (!field) {
        controls::dialogs().error(kNoColumn);
        return {};
    }
    // A cancelled box and an empty entry are treated alike: nothing is added and no message
    // appears.
    if (value.isEmpty())
        return {};
    try {
        // The leading blank separates this piece from what the memo already holds. For the field
        // VALOR, the operator >= and a value that formatFilterValue writes as 10, the result is
        // "VALOR" >= 10.
        return QStringLiteral(" ") + QString::fromStdString(quotedName(field->fieldName())) +
               QStringLiteral(" ") + operador.trimmed() + QStringLiteral(" ") +
               QString::fromStdString(formatFilterValue(*field, value));
    } catch (const InvalidFilterDate&) {
        // Only a malformed date is handled here; other exceptions pass on to the guarded click
        // handler.
        controls::dialogs().error(kInvalidDate);
        return {};
    }
}

QString TF_FiltroGlobal::ExpressaoLike(int opcao) {
    const dataset::Field* field = selectedField();
    // The missing selection is found before the user is asked for a value. The exception leaves
    // through the guarded click handler, so nothing is added to the memo.
    if (!field)
        throw std::runtime_error("Nenhum campo foi selecionado !");
    const QString titles[] = {QStringLiteral("Iniciado por"), QStringLiteral("Contendo"),
                              QStringLiteral("Finalizado por")};
    // The clamp keeps the index within the three titles: option 2 gives index 1, "Contendo".
    const QString value =
        controls::dialogs().inputBox(titles[std::clamp(opcao, 1, 3) - 1], QString(), QString());
    if (value.isEmpty())
        return {};
    const QString trimmed = value.trimmed();
    // Blanks around the entry are dropped before the wildcard is added, as they would have to
    // match literally. The entry Silva becomes Silva% for option 1, %Silva% for option 2 and
    // %Silva for option 3.
    const QString pattern = opcao == 1   ? trimmed + QLatin1Char('%')
                            : opcao == 2 ? QLatin1Char('%') + trimmed + QLatin1Char('%')
                                         : QLatin1Char('%') + trimmed;
    return QStringLiteral(" ") + QString::fromStdString(quotedName(field->fieldName())) +
           QStringLiteral(" like ") + QString::fromStdString(stringLiteral(pattern.toStdString()));
}

// Unlike the other two builders, this method adds its text to the memo itself, so the button's
// handler has nothing to pass on.
void TF_FiltroGlobal::Periodo() {
    const dataset::Field* field = selectedField();
    if (!field) {
        controls::dialogs().error(kNoColumn);
        return;
    }
    const QString first = controls::dialogs().inputBox(QStringLiteral("Valor Inicial"), {}, {});
    const QString last = controls::dialogs().inputBox(QStringLiteral("Valor Final"), {}, {});
    // Both ends are required; if either is missing, no half-open range is built.
    if (first.isEmpty() || last.isEmpty())
        return;
    try {
        // BETWEEN includes both ends, so the values 10 and 20 also find rows holding exactly 10 or
        // 20. The whole text is built before the memo is touched, so an invalid second date does
        // not leave half a condition behind.
        appendToCriterion(QStringLiteral(" ") +
                          QString::fromStdString(quotedName(field->fieldName()) + " BETWEEN " +
                                                 formatFilterValue(*field, first) + " AND " +
                                                 formatFilterValue(*field, last)));
    } catch (const InvalidFilterDate&) {
        controls::dialogs().error(kInvalidDate);
    }
}

}  // namespace korva::framework
