/*
 * Lets the user narrow a query through a grid of criterion rows and rewrites the query's SQL from
 * them. Filtro fills the column choices from the given query, keeps its parameter values and shows
 * the window. On OK, apply turns the rows into SQL with criterionStatement, tries the result on a
 * separate query, and then gives it to the caller's query and opens that. The rows live in
 * Q_Criterio, which selects nothing from the database and is edited by the controls through
 * DS_Criterio. OK turns true only when this whole path succeeds.
 */
#include "korva/framework/C_FiltroGlobal2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base_form_parts.h"
#include "korva/controls/data_combo_box.h"
#include "korva/controls/data_control_grid.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_navigator.h"
#include "korva/controls/dialog_service.h"
#include "korva/framework/filter_sql.h"
#include "korva/framework/tool_bar_panel.h"

namespace korva::framework {

namespace {

// The criterion row's layout, shared by the column titles above the rows.
constexpr int kGridMargin = 4;
constexpr int kRowSpacing = 6;
constexpr int kConnectorWidth = 50;
constexpr int kCampoWidth = 150;
constexpr int kOperadorWidth = 120;

// Pairs a word offered in the operator combo with the SQL operator it becomes; rightHandSide
// writes what follows the operator.
struct OperatorSql {
    const char* word;
    const char* sql;
};

// Three words share LIKE and differ only in where rightHandSide puts the percent sign: for AB,
// CONTENDO gives '%AB%', INICIADO 'AB%' and FINALIZADO '%AB'. A word added here also appears in
// the combo, and is followed by one literal unless rightHandSide has a case for it.
const OperatorSql kOperators[] = {
    {"CONTENDO", "LIKE"},   {"DENTRO", "IN"}, {"DIFERENTE", "<>"},   {"ENTRE", "BETWEEN"},
    {"FINALIZADO", "LIKE"}, {"IGUAL", "="},   {"INICIADO", "LIKE"},  {"MAIOR", ">"},
    {"MAIOR IGUAL", ">="},  {"MENOR", "<"},   {"MENOR IGUAL", "<="}, {"NULO", "IS NULL"},
};

// Ignores case and surrounding spaces. A word outside the table, the empty one included, throws
// FilterValueError, which apply shows to the user before the table's SQL has been touched.
const OperatorSql& operatorSql(const QString& word) {
    for (const OperatorSql& known : kOperators)
        if (word.trimmed().compare(QString::fromLatin1(known.word), Qt::CaseInsensitive) == 0)
            return known;
    throw FilterValueError("Operador desconhecido: " + word.toStdString());
}

// The last line holding `marker`, never the first line; -1 when none.
int lastLineWith(const SqlLines& lines, std::string_view marker) {
    // The test compares before it decrements, so the body sees size - 1 down to 1: four lines are
    // visited as 3, 2, 1. An empty list fails the first test and the wrapped counter is not used.
    for (std::size_t index = lines.size(); index-- > 1;)
        if (lines[index].find(marker) != std::string::npos)
            return static_cast<int>(index);
    return -1;
}

// The items of a "DENTRO" list: split on commas outside single quotes; an item written between
// single quotes is its text (inner quotes doubled), so "1,2,3" is three items and "A','B" one.
QStringList listItems(const QString& list) {
    QStringList items;
    QString item;
    bool quoted = false;
    for (const QChar ch : list) {
        // The quote stays in the item and only flips the state. A doubled quote flips it twice, so
        // a comma after the pair is judged as before it.
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (ch == QLatin1Char(',') && !quoted) {
            items << item;
            item.clear();
        } else {
            item += ch;
        }
    }
    // No comma follows the last item, so it is added here. An empty list therefore gives one empty
    // item, not zero items.
    items << item;
    for (QString& each : items) {
        each = each.trimmed();
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        // With it, 'D''OURO' becomes D'OURO, ready to be quoted again as a literal.
        if (each.size() >= 2 && each.startsWith(QLatin1Char('\'')) &&
            each.endsWith(QLatin1Char('\'')))
            each = each.mid(1, each.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return items;
}

// The right-hand side of one criterion: always literals, never the typed text as SQL.
std::string rightHandSide(const CriterionRow& row, const dataset::Field& field) {
    const QString word = row.operador.trimmed().toUpper();
    const QString value = row.valor1.trimmed();
    // The column's field decides how the text is written. The trim matters for valor2, which is
    // passed on as typed; valor1 and the list items are already trimmed.
    const auto literal = [&field](const QString& text) {
        return formatFilterValue(field, text.trimmed(), OtherValues::NumbersOnly);
    };
    // A pattern is text whatever the column, as the free criterion's LIKE buttons write it.
    if (word == QLatin1String("INICIADO"))
        return stringLiteral((value + QLatin1Char('%')).toStdString());
    if (word == QLatin1String("FINALIZADO"))
        return stringLiteral((QLatin1Char('%') + value).toStdString());
    if (word == QLatin1String("CONTENDO"))
        return stringLiteral((QLatin1Char('%') + value + QLatin1Char('%')).toStdString());
    // The only operator that reads valor2; it supplies both bounds that BETWEEN needs.
    if (word == QLatin1String("ENTRE"))
        return literal(value) + " AND " + literal(row.valor2);
    // Each item is formatted by itself and the results are joined with commas, so 1,2,3 on a
    // numeric column gives three literals inside one pair of parentheses.
    if (word == QLatin1String("DENTRO")) {
        std::string list;
        for (const QString& item : listItems(value)) {
            if (!list.empty())
                list += ",";
            list += literal(item);
        }
        return "(" + list + ")";
    }
    // IS NULL takes no operand, so a value left in the row is ignored.
    if (word == QLatin1String("NULO"))
        return {};
    return literal(value);
}

}  // namespace

// Built from kOperators on the first call and then reused, so the combo offers the same words that
// operatorSql recognises.
const QStringList& operatorWords() {
    static const QStringList words = [] {
        QStringList all;
        for (const OperatorSql& known : kOperators) all << QString::fromLatin1(known.word);
        return all;
    }();
    return words;
}

// Cuts the old criteria and the ordering off the statement, then appends a WHERE part with one
// line per row. The new part starts with kWhereMarker, so the next filtering finds it and replaces
// these criteria instead of adding to them. With no rows only the cutting is done, which removes
// an earlier filter. The ordering goes back separately in order_lines, since the caller still has
// a condition to add before it.
SqlLines criterionStatement(const SqlLines& lines, const std::vector<CriterionRow>& rows,
                            const dataset::Query& table, SqlLines& order_lines) {
    SqlLines work = lines;
    const int where_at = lastLineWith(work, kWhereMarker);
    const int order_at = lastLineWith(work, kOrderByMarker);
    order_lines.clear();
    if (order_at >= 0) {
        order_lines.assign(work.begin() + order_at, work.end());
        work.resize(static_cast<std::size_t>(order_at));
    }
    // A WHERE marker beyond the ordering cut went away with those lines; resizing to its index
    // would lengthen the list with empty lines.
    if (where_at >= 0 && where_at < static_cast<int>(work.size()))
        work.resize(static_cast<std::size_t>(where_at));
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const CriterionRow& row = rows[index];
        // Written only when there is a row, and apply relies on that when it chooses between AND
        // and WHERE for its test condition.
        if (index == 0) {
            work.emplace_back(kWhereMarker);
            work.emplace_back("WHERE ");
        }
        // The first row's connector is ignored because no criterion precedes it. After that only
        // OU gives OR; another text, a blank one included, gives AND. The rows are joined without
        // parentheses, so SQL's own precedence applies.
        const std::string connector =
            index == 0 ? std::string()
                       : (row.conector.trimmed().toUpper() == QLatin1String("OU") ? "OR" : "AND");
        const std::string column = row.campo.trimmed().toStdString();
        // The table must still have its fields here, because the field found by name determines
        // how the row's values are written.
        const dataset::Field& field = table.fieldByName(column);
        work.push_back(connector + "  " + quotedName(column) + " " + operatorSql(row.operador).sql +
                       " " + rightHandSide(row, field));
    }
    return work;
}

// Makes the query a holder for rows typed by the user: five text columns, and a condition that
// keeps out the row of dual. The padded literals give the columns widths of 2, 30, 15, 40 and 40
// characters. The update statements are bare SQL comments, so the edits change no database table.
void prepareCriterionQuery(dataset::Query& query, dataset::UpdateSql& update) {
    query.setSql({"select '  ' conector,", "       '" + std::string(30, ' ') + "' campo,",
                  "       '" + std::string(15, ' ') + "' operador,",
                  "       '" + std::string(40, ' ') + "' valor1,",
                  "       '" + std::string(40, ' ') + "' valor2", "from dual", "where 1 = 0"});
    update.setModifySql({"/* inserido para permitir alterar */"});
    update.setInsertSql({"/* inserido para permitir inserir */"});
    update.setDeleteSql({"/* inserido para permitir excluir */"});
    // With cached updates, posted rows stay in the query's memory until it is closed.
    query.setCachedUpdates(true);
    query.setUpdateObject(&update);
}

// Replaces the rows of Destino with those of Origem. Reopening is enough to empty Destino when it
// was set up by prepareCriterionQuery, whose statement selects nothing. Columns are paired by
// position, not by name, and surplus ones on either side are skipped. An inactive Origem leaves
// Destino open and empty; otherwise Origem is left past its last row.
void CopiaCriterios(dataset::Query& Destino, dataset::Query& Origem) {
    Destino.close();
    Destino.open();
    if (!Origem.active())
        return;
    // An edit still in progress in Origem has to end before the cursor moves and the values are
    // read.
    Origem.checkBrowseMode();
    Origem.first();
    while (!Origem.eof()) {
        Destino.append();
        for (std::size_t index = 0; index < Origem.fieldCount() && index < Destino.fieldCount();
             ++index)
            Destino.field(index).setValue(Origem.field(index).value());
        Origem.next();
        Destino.post();
    }
}

// Builds the window and prepares the criterion query but leaves it closed. Filtro opens it when
// needed and does not close it, so the rows of one showing are offered again at the next, even
// after a cancel.
TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : controls::ModalWindow(parent) {
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    setFixedSize(602, 309);
    prepareCriterionQuery(Q_Criterio, Upd_Criterio);
    // A new row starts as an equality on the first column of the table being filtered.
    // CampoDefault is read when the row is created, so it is the value set by the latest Filtro
    // call.
    Q_Criterio.events.on_new_record = [this](dataset::Query& query) {
        query.fieldByName("CONECTOR").setAsString("E");
        query.fieldByName("OPERADOR").setAsString("IGUAL");
        if (query.fieldByName("CAMPO").asString().empty())
            query.fieldByName("CAMPO").setAsString(CampoDefault.toStdString());
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolBar& bar = *addToolBarPanel(*this, *layout).bar;
    const auto [ok, cancel] = detail::addOkCancelButtons(*this, bar, {});
    // The row being typed must be settled before the window closes. If that throws, closeWith is
    // not reached and the window stays open for a correction.
    connect(ok, &QToolButton::clicked, this, detail::guarded([this] {
                Q_Criterio.checkBrowseMode();
                closeWith(controls::ModalResult::Ok);
            }));
    connect(cancel, &QToolButton::clicked, this,
            detail::guarded([this] { closeWith(controls::ModalResult::Cancel); }));

    auto* panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto* header = new QGridLayout(panel2);
    header->setContentsMargins(8, 4, 8, 0);
    const auto label = [panel2](const char* name, const QString& caption) {
        auto* shown = new QLabel(caption, panel2);
        shown->setObjectName(QString::fromLatin1(name));
        return shown;
    };
    header->addWidget(label("Label5", QStringLiteral("Critério de Seleção")), 0, 0, 1, 3);
    navigator_ = new controls::DataNavigator(panel2);
    navigator_->setObjectName(QStringLiteral("DBNavigator1"));
    navigator_->setDataSource(&DS_Criterio);
    navigator_->setVisibleButtons(
        {controls::NavigatorButton::Insert, controls::NavigatorButton::Delete});
    navigator_->setConfirmDelete(false);
    header->addWidget(navigator_, 0, 3, Qt::AlignRight);
    // The column titles stand over their controls in the rows below.
    auto* titles = new QHBoxLayout;
    titles->setSpacing(kRowSpacing);
    // Skips the grid margin, the connector combo and one gap, 4 + 50 + 6 = 60 pixels, because the
    // connector has no title.
    titles->addSpacing(kGridMargin + kConnectorWidth + kRowSpacing);
    QLabel* campo = label("Label1", QStringLiteral("Campo"));
    campo->setFixedWidth(kCampoWidth);
    QLabel* operador = label("Label2", QStringLiteral("Operador"));
    operador->setFixedWidth(kOperadorWidth);
    titles->addWidget(campo);
    titles->addWidget(operador);
    titles->addWidget(label("Label3", QStringLiteral("Valor")), 1);
    header->addLayout(titles, 1, 0, 1, 4);
    layout->addWidget(panel2);

    grid_ = new controls::DataControlGrid(this);
    grid_->setObjectName(QStringLiteral("DBCtrlGrid1"));
    grid_->setRowCount(8);
    grid_->setDataSource(&DS_Criterio);
    auto* row = new QHBoxLayout(grid_->panel());
    row->setContentsMargins(kGridMargin, 1, kGridMargin, 1);
    row->setSpacing(kRowSpacing);
    const auto combo = [this](const char* name, const char* field, int width) {
        auto* box = new controls::DataComboBox(grid_->panel());
        box->setObjectName(QString::fromLatin1(name));
        box->setDataSource(&DS_Criterio);
        box->setFieldName(QString::fromLatin1(field));
        box->setFixedWidth(width);
        return box;
    };
    conector_ = combo("DBComboBox3", "CONECTOR", kConnectorWidth);
    conector_->setItems({QStringLiteral("E"), QStringLiteral("OU")});
    campo_ = combo("DBComboBox1", "CAMPO", kCampoWidth);
    operador_ = combo("DBComboBox2", "OPERADOR", kOperadorWidth);
    operador_->setSorted(true);
    operador_->setItems(operatorWords());
    const auto edit = [this](const char* name, const char* field) {
        auto* value = new controls::DataEdit(grid_->panel());
        value->setObjectName(QString::fromLatin1(name));
        value->setDataSource(&DS_Criterio);
        value->setFieldName(QString::fromLatin1(field));
        return value;
    };
    valor1_ = edit("DBEdit1", "VALOR1");
    valor2_ = edit("DBEdit2", "VALOR2");
    // The order of this list is the order on screen, and the titles above are laid out to match
    // it.
    for (QWidget* control :
         std::initializer_list<QWidget*>{conector_, campo_, operador_, valor1_, valor2_})
        row->addWidget(control);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 2, 8, 8);
    body->addWidget(grid_);
    layout->addLayout(body, 1);

    // Qt emits activated only when the user picks an item, so a combo that merely follows the
    // current row does not clear that row's values.
    connect(operador_, &QComboBox::activated, this, detail::guarded([this] { operatorChosen(); }));
    // Keeps the locks in step with the current row as it moves or changes.
    DS_Criterio.addListener([this](const dataset::DataEvent& event) {
        if (event.kind != dataset::DataEventKind::UpdateRecord)
            updateValueEdits();
    });
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

// Clears the values that the chosen operator does not use, so none lingers in a locked edit. NULO
// passes both tests and loses both values, IGUAL loses only VALOR2, and ENTRE keeps the two.
void TF_FiltroGlobal2::operatorChosen() {
    if (!Q_Criterio.active() || Q_Criterio.isEmpty())
        return;
    const QString word = operador_->currentText();
    if (word == QLatin1String("NULO"))
        Q_Criterio.fieldByName("VALOR1").clear();
    if (word != QLatin1String("ENTRE"))
        Q_Criterio.fieldByName("VALOR2").clear();
    updateValueEdits();
}

// Value 2 takes input only for "ENTRE", value 1 none for "NULO".
void TF_FiltroGlobal2::updateValueEdits() {
    if (!Q_Criterio.active())
        return;
    // Without rows the word is empty, which leaves value 1 open and value 2 locked.
    const QString word =
        Q_Criterio.isEmpty()
            ? QString()
            : QString::fromStdString(Q_Criterio.fieldByName("OPERADOR").asString()).trimmed();
    const auto lock = [](controls::DataEdit& edit, bool locked) {
        edit.setReadOnly(locked);
        edit.setCursor(locked ? Qt::ForbiddenCursor : Qt::IBeamCursor);
    };
    lock(*valor1_, word == QLatin1String("NULO"));
    lock(*valor2_, word != QLatin1String("ENTRE"));
}

// Ends the edit in progress, so that the row being typed counts, and reads the rows in grid order.
// The cursor is left past the last row. The texts go out as stored; trimming is left to the
// functions that build the SQL.
std::vector<CriterionRow> TF_FiltroGlobal2::criterionRows() {
    std::vector<CriterionRow> rows;
    Q_Criterio.checkBrowseMode();
    const auto text = [this](const char* field) {
        return QString::fromStdString(Q_Criterio.fieldByName(field).asString());
    };
    // The texts are listed in the order of CriterionRow's members, since the braces fill them by
    // position.
    for (Q_Criterio.first(); !Q_Criterio.eof(); Q_Criterio.next())
        rows.push_back(
            {text("CONECTOR"), text("CAMPO"), text("OPERADOR"), text("VALOR1"), text("VALOR2")});
    return rows;
}

// MTable must already have its fields, as they supply the column choices and later the formatting
// of the values. Its parameter values are copied now so that apply can put them back after
// replacing the SQL.
void TF_FiltroGlobal2::Filtro(dataset::Query& MTable) {
    QStringList columns;
    for (const auto& field : MTable.fields()) columns << QString::fromStdString(field->fieldName());
    campo_->setItems(columns);
    // A table without fields gives an empty default here, not an error.
    CampoDefault = columns.value(0);
    ParametersValues.clear();
    for (std::size_t index = 0; index < MTable.params().count(); ++index)
        ParametersValues.push_back(MTable.params().at(index).value());

    if (!Q_Criterio.active())
        Q_Criterio.open();
    Q_Criterio.first();
    // Reset before the window shows, so that a cancel or a failure in apply is not mistaken for
    // the success of an earlier call.
    OK = false;
    if (showModal() != controls::ModalResult::Ok)
        return;
    apply(MTable);
}

// Works in three steps: build the statement, try it, then replace the table's SQL. A failure in
// the first two is shown to the user and leaves the table as it was, with OK still false.
void TF_FiltroGlobal2::apply(dataset::Query& table) {
    SqlLines order_lines;
    SqlLines work;
    try {
        work = criterionStatement(table.sql(), criterionRows(), table, order_lines);
    } catch (const InvalidFilterDate&) {
        controls::dialogs().error(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
        return;
    } catch (const FilterValueError& error) {
        controls::dialogs().error(QString::fromStdString(error.what()));
        return;
    }
    const bool has_rows = !Q_Criterio.isEmpty();
    // Parameters are matched by position, up to the shorter of the two lists.
    const auto bindKept = [this](dataset::Query& query) {
        for (std::size_t index = 0;
             index < ParametersValues.size() && index < query.params().count(); ++index)
            query.params().at(index).setValue(ParametersValues[index]);
    };
    try {
        // The trial runs on a query of its own, so a statement the database rejects does not reach
        // the table. The extra condition continues the WHERE part if there are rows and opens one
        // if not. The ordering is left out, because no condition may follow ORDER BY.
        dataset::Query test("Data_Base");
        SqlLines test_lines = work;
        test_lines.emplace_back(has_rows ? "AND 1 = 0" : "WHERE 1 = 0");
        test.setSql(test_lines);
        bindKept(test);
        test.open();
    } catch (const std::exception&) {
        controls::dialogs().error(QStringLiteral("Erro no Critério de Seleção!"));
        return;
    }
    // The ordering returns after the criteria with its marker line still in front, so the next
    // call can find and split it again.
    work.insert(work.end(), order_lines.begin(), order_lines.end());
    table.setSql(work);
    bindKept(table);
    // This open is outside the try blocks: an exception goes on to the caller and OK stays false.
    table.open();
    OK = true;
}

}  // namespace korva::framework
