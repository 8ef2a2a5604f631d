/*
 * Small database lookups, text replacement and control locking shared by the windows. Each lookup
 * builds a local query on Data_Base, so the connection must be usable first, and copies its result
 * out before the query is destroyed. Lookups that can find nothing go through firstValue, or test
 * for an empty result themselves. The control routines classify each widget and then walk the
 * widget tree recursively, stopping at compound controls.
 */
#include "korva/library/global_routines.h"

#include <stdexcept>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QWidget>

#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_lookup_combo_box.h"
#include "korva/controls/data_radio_group.h"
#include "korva/controls/grid_view.h"
#include "korva/dataset/query.h"

namespace korva::library {

namespace {

// The first column of the first row of a statement, null when it returns no row.
Value firstValue(dataset::Query& query) {
    query.open();
    // No row and a null in the first column both come back as a null Value, so callers cannot tell
    // the two apart.
    if (query.isEmpty())
        return Value();
    return query.field(0).value();
}

std::string trimBlanks(const std::string& text) {
    // Only spaces are cut, not tabs or line ends. For "  SEQ_A " the first kept index is 2 and the
    // last is 6, so 6 - 2 + 1 = 5 characters remain.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string UsuarioAtual() {
    dataset::Query query("Data_Base");
    query.setSqlText("select user \"USER\" from dual");
    query.open();
    return query.fieldByName("USER").asString();
}

Value EmpresaAtual() {
    dataset::Query query("Data_Base");
    query.setSqlText("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual");
    query.open();
    return Value::integer(query.fieldByName("EMPRESA").asInteger());
}

std::string NomeDaEmpresa(double codigo) {
    if (codigo <= 0)
        return "<Todas>";
    dataset::Query query("Data_Base");
    query.setSqlText(
        "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    query.paramByName("empresa").setAsFloat(codigo);
    query.open();
    if (query.isEmpty())
        return {};
    // Going through QString upper-cases accented letters too, so "ação" becomes "AÇÃO"; a
    // byte-wise toupper would miss them in UTF-8.
    return QString::fromStdString(query.fieldByName("NOME").asString()).toUpper().toStdString();
}

QImage LogotipoEmpresa() {
    try {
        dataset::Query query("Data_Base");
        query.setSql({"SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA",
                      " WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"});
        const Value logo = firstValue(query);
        // An unknown company and an empty logo column both give a null Value, which is not a Blob,
        // so both end here as a null image.
        if (logo.type() != engine::ValueType::Blob)
            return {};
        const auto& bytes = logo.blobBytes();
        // Bytes that do not decode as a bitmap give a null image rather than an exception.
        return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
    } catch (const std::exception&) {
        // a listing without its logo still prints: no logo is not worth an error
        return {};
    }
}

double DataServidor() {
    dataset::Query query("Data_Base");
    query.setSqlText("SELECT SYSDATE \"Data\" FROM DUAL");
    query.open();
    return query.fieldByName("Data").asDateTime();
}

Value ValorConfiguracao(const std::string& coluna) {
    dataset::Query query("Data_Base");
    // A column name cannot be a bind parameter, so it is joined into the text. There is no WHERE
    // clause: the first row returned answers.
    query.setSqlText("SELECT " + coluna + " FROM KORVA.CONFIG_KORVA");
    return firstValue(query);
}

Value BuscaValor(const std::string& tabela, const std::string& campo, const std::string& campoChave,
                 const std::string& condicao, const Value& valor) {
    dataset::Query query("Data_Base");
    std::vector<std::string> lines{"SELECT " + campo + " FROM " + tabela + " WHERE " + campoChave +
                                   " = :1"};
    // The parentheses keep an OR inside the condition from bypassing the key test. Key ID with "A
    // = 1 OR B = 2" gives WHERE ID = :1 AND (A = 1 OR B = 2).
    if (!condicao.empty())
        lines.push_back("AND (" + condicao + ")");
    query.setSql(std::move(lines));
    // A null `valor` is replaced before toText is reached and bound as empty text.
    query.paramByName("1").setAsString(valor.isNull() ? std::string() : valor.toText());
    return firstValue(query);
}

// Every successful call uses up a number: NEXTVAL is not undone by a rollback, so gaps in the
// sequence are normal.
double ProximaSequencia(const std::string& sequencia) {
    const std::string name = trimBlanks(sequencia);
    try {
        dataset::Query query("Data_Base");
        query.setSqlText("SELECT " + name + ".NEXTVAL SEQUENCIAL FROM DUAL");
        query.open();
        return query.fieldByName("SEQUENCIAL").asFloat();
    } catch (const std::exception&) {
        // whatever went wrong, the caller learns which sequence it could not draw from
        throw std::runtime_error("Sequence " + name + " não existe!");
    }
}

// In Edit state a field counts as changed when its text differs from the old value's, so 10
// changed to 12 and back to 10 is no change. In Insert state any non-null plain field counts,
// while blobs and memos are compared with their old value in both states. The first difference
// ends the search.
bool RegistroModificado(const dataset::Query* query) {
    if (query == nullptr || !query->active())
        return false;
    const dataset::DataSetState state = query->state();
    if (state != dataset::DataSetState::Edit && state != dataset::DataSetState::Insert)
        return false;
    for (const auto& field : query->fields()) {
        // a calculated value follows the row; it is no change of its own
        if (field->calculated())
            continue;
        const Value value = field->value();
        const bool binary = field->fieldClass() == dataset::FieldClass::Blob ||
                            field->fieldClass() == dataset::FieldClass::Memo;
        if (binary) {
            if (value != field->oldValue())
                return true;
        } else if (state == dataset::DataSetState::Edit) {
            if (value.toText() != field->oldValue().toText())
                return true;
        } else if (!value.isNull()) {
            return true;
        }
    }
    return false;
}

std::string SubstituiTexto(const std::string& texto, const std::string& de,
                           const std::string& para) {
    // An empty search text would match at every position without moving `from` forward, and the
    // loop below would never end.
    if (de.empty())
        return texto;
    std::string result;
    std::size_t from = 0;
    // The search resumes after the matched text in the source, so inserted text is never scanned
    // again. Replacing "X" by "XX" in "aXbX" copies "a", adds "XX", continues at index 2, and ends
    // with "aXXbXX".
    for (std::size_t at = texto.find(de); at != std::string::npos; at = texto.find(de, from)) {
        result.append(texto, from, at - from);
        result += para;
        from = at + de.size();
    }
    result.append(texto, from, std::string::npos);
    return result;
}

// Each line is searched separately, so a text that runs over a line break is not found.
void SubstituiSQL(dataset::Query& query, const std::string& de, const std::string& para) {
    std::vector<std::string> lines = query.sql();
    for (std::string& line : lines) line = SubstituiTexto(line, de, para);
    query.setSql(std::move(lines));
}

namespace {

enum class ControlKind { Editable, Enablable, Other };

// A lone radio button is none of the kinds: only whole radio groups are switched off.
ControlKind kindOf(QWidget& widget) {
    // date edits and the numeric edit are line edits too, but they are switched off, not locked
    if (qobject_cast<controls::DateEdit*>(&widget) != nullptr)
        return ControlKind::Enablable;
    // The metaObject comparison accepts exactly QLineEdit and no subclass; other subclasses fall
    // through to the next test and are disabled instead. Whatever is returned as Editable must be
    // a QLineEdit, because HabilitaControles casts it unchecked.
    if (qobject_cast<controls::DataEdit*>(&widget) != nullptr ||
        widget.metaObject() == &QLineEdit::staticMetaObject) {
        return ControlKind::Editable;
    }
    if (qobject_cast<QLineEdit*>(&widget) != nullptr ||
        qobject_cast<QAbstractSpinBox*>(&widget) != nullptr ||
        qobject_cast<QPlainTextEdit*>(&widget) != nullptr ||
        qobject_cast<QTextEdit*>(&widget) != nullptr ||
        (qobject_cast<QAbstractButton*>(&widget) != nullptr &&
         qobject_cast<QRadioButton*>(&widget) == nullptr) ||
        qobject_cast<controls::RadioGroup*>(&widget) != nullptr ||
        qobject_cast<controls::DataLookupComboBox*>(&widget) != nullptr ||
        qobject_cast<controls::DataGrid*>(&widget) != nullptr) {
        return ControlKind::Enablable;
    }
    return ControlKind::Other;
}

// Panels, group boxes, tab pages and tool bars hold controls; the parts inside a compound
// control (a combo box's edit, a grid's scroll bars) are not the window's controls.
bool holdsControls(QWidget& widget) {
    if (qobject_cast<QComboBox*>(&widget) != nullptr)
        return false;
    // Grids and text views are scroll areas whose children are their own parts. A plain
    // QScrollArea is let through because the window's controls sit inside its viewport.
    if (qobject_cast<QAbstractScrollArea*>(&widget) != nullptr &&
        qobject_cast<QScrollArea*>(&widget) == nullptr) {
        return false;
    }
    return true;
}

}  // namespace

// Only direct children are fetched, so that the recursion can stop at a compound control; a full
// search would also reach its inner parts. The container itself is not changed. No earlier state
// is remembered, so passing true also enables controls that were disabled for another reason.
void HabilitaControles(QWidget& container, bool habilita) {
    const auto children = container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        const ControlKind kind = kindOf(*child);
        if (kind == ControlKind::Other && holdsControls(*child))
            HabilitaControles(*child, habilita);
        if (kind == ControlKind::Editable)
            static_cast<QLineEdit*>(child)->setReadOnly(!habilita);
        else if (kind == ControlKind::Enablable)
            child->setEnabled(habilita);
    }
}

// Both alternatives are evaluated by the caller beforehand, unlike with the ?: operator.
Value Escolhe(const Value& condicao, const Value& seVerdadeiro, const Value& seFalso) {
    bool truth = false;
    switch (condicao.type()) {
        case engine::ValueType::Integer:
        case engine::ValueType::Float:
        case engine::ValueType::DateTime:
            truth = condicao.toDouble() != 0;
            break;
        case engine::ValueType::Text: {
            const QString text = QString::fromStdString(condicao.toText()).trimmed();
            bool number = false;
            const double as_number = text.toDouble(&number);
            if (number)
                truth = as_number != 0;
            else if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
                truth = true;
            else if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0)
                throw std::invalid_argument("'" + condicao.toText() +
                                            "' não é um valor lógico válido");
            break;
        }
        default:
            throw std::invalid_argument("Um valor nulo não é um valor lógico válido");
    }
    return truth ? seVerdadeiro : seFalso;
}

}  // namespace korva::library
