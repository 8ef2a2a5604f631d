/*
 * A line edit for numbers whose text is the only store of the value: Value() parses it and
 * setValue() writes it back with a fixed count of decimals. A character key runs through a chain
 * (caller's hook, filter, sign, separator, decimal limit) that shares one QChar by reference; a
 * link may change it, or null it so that nothing is typed. With the focus the edit shows its plain
 * text, without it paintEvent draws a formatted copy. Losing the focus checks the range, then
 * either reports the exit or brings the focus back.
 */
#include "korva/framework/NumEdit.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/format/format_float.h"
#include "korva/format/format_settings.h"

namespace korva::framework {

namespace {

// The characters a key press brings, as the platform's key-press event has them.
constexpr QChar kCopy(3);
constexpr QChar kBackspace(8);
constexpr QChar kPaste(22);
constexpr QChar kCut(24);

QChar decimalSeparator() {
    return QChar::fromLatin1(format::formatSettings().decimal_separator);
}

// The character of a key press, or a null one for keys that are not characters (arrows,
// Delete, Home...), which the edit handles unfiltered.
QChar characterOf(const QKeyEvent& event) {
    // The shortcuts are matched first, since the modifier test below would pass Ctrl+C and its
    // like on as keys that are no characters.
    if (event.matches(QKeySequence::Copy))
        return kCopy;
    if (event.matches(QKeySequence::Paste))
        return kPaste;
    if (event.matches(QKeySequence::Cut))
        return kCut;
    if (event.key() == Qt::Key_Backspace)
        return kBackspace;
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event.text();
    if (text.size() != 1 || text[0] < QLatin1Char(' '))
        return {};
    return text[0];
}

// With "0" and 2 decimals this gives "0.00", with "#,##0" and 3 it gives "#,##0.000"; 0 decimals
// leaves out the point too.
std::string decimalsMask(const char* integer_part, int decimals) {
    std::string mask = integer_part;
    if (decimals > 0)
        mask += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return mask;
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(alignment_ | Qt::AlignVCenter);
}

// Skips whatever is neither an ASCII digit nor the first separator, so with a comma as separator
// "-1.234,50" is collected as "01234.50" and yields -1234.5. The leading zero lets an empty text
// or ",5" parse, and a lone "-" gives a plain 0.
long double TNumEdit::TextoParaValor(const QString& text) {
    const QChar separator = decimalSeparator();
    std::string number = "0";
    bool separator_met = false;
    for (const QChar character : text) {
        // isDigit() also accepts the digits of other scripts, which would not survive the cast to
        // char.
        if (character.isDigit() && character.unicode() < 128) {
            number += static_cast<char>(character.unicode());
        } else if (character == separator && !separator_met) {
            number += '.';
            separator_met = true;
        }
    }
    long double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    if (number != "0" && text.startsWith(QLatin1Char('-')))
        value = -value;
    return value;
}

// A text equal to the object name counts as 0; parsed, a name such as "Edit1" would read as 1.
long double TNumEdit::Value() const {
    if (text() == objectName())
        return 0;
    return TextoParaValor(text());
}

void TNumEdit::setValue(long double value) {
    setText(fixedText(value));
    // setText() drops the selection, so it is made again for the next key to replace the whole
    // number.
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(alignment_ | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

// The value is rewritten at the new precision. As the text is the only store, digits cut off by a
// lower count do not return when the count is raised again.
void TNumEdit::setDecimals(int decimals) {
    const long double value = Value();
    decimals_ = std::clamp(decimals, 0, 255);
    setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show) {
    show_separator_ = show;
    update();
}

QString TNumEdit::fixedText(long double value) const {
    return QString::fromStdString(
        format::formatFloat(decimalsMask("0", decimals_), static_cast<double>(value)));
}

QString TNumEdit::paintedText() const {
    if (!show_separator_)
        return fixedText(Value());
    return QString::fromStdString(
        format::formatFloat(decimalsMask("#,##0", decimals_), static_cast<double>(Value())));
}

// Also true for an empty text, so the callers treat an empty edit like one about to be replaced.
bool TNumEdit::allSelected() const {
    return selectedText().size() == text().size();
}

// The null key tells the remaining steps of keyPressEvent that there is nothing left to type.
void TNumEdit::refuse(QChar& key) {
    controls::dialogs().beep();
    key = QChar();
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    focused_by_click_ = false;
    QChar key = characterOf(*event);
    if (key.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // From here on the key is handled by this class alone; QLineEdit sees only the edit calls at
    // the end of the chain.
    event->accept();
    controls::runReported([&] {
        if (OnKeyPress)
            OnKeyPress(*this, key);
        // The order matters: the filter first turns comma and point into the current separator,
        // which the later comparisons rely on, and the decimal limit comes last because the
        // separator step may already have shortened the text.
        if (!key.isNull())
            FiltraTecla(key);
        if (key == QLatin1Char('-'))
            InverteSinal(key);
        if (key == decimalSeparator())
            PosicionaSeparador(key);
        if (!key.isNull())
            LimitaDecimais(key);
        if (key == kCopy)
            copy();
        else if (key == kPaste)
            paste();
        else if (key == kCut)
            cut();
        else if (key == kBackspace)
            backspace();
        else if (!key.isNull())
            insert(QString(key));
    });
}

void TNumEdit::FiltraTecla(QChar& key) {
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = decimalSeparator();
    const bool known = key == kCopy || key == kBackspace || key == kPaste || key == kCut ||
                       key == QLatin1Char(',') || key == QLatin1Char('-') ||
                       key == QLatin1Char('.') ||
                       (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
    // before the sign of a negative number only the sign may be typed
    const bool before_sign = Value() < 0 && cursorPosition() == 0 && !hasSelectedText();
    if (!known || (before_sign && key != QLatin1Char('-')) ||
        (key == decimalSeparator() && decimals_ == 0))
        refuse(key);
}

// Toggles the sign wherever the caret is, and swallows the key. With "12,50" and the caret at 2
// the text becomes "-12,50" with the caret at 3, so it stays between the same digits. Zero has no
// sign to turn.
void TNumEdit::InverteSinal(QChar& key) {
    if (allSelected())
        return;  // the sign replaces the text
    key = QChar();
    const QString old_text = text();
    const long double value = TextoParaValor(old_text);
    if (value == 0)
        return;
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // A negative value implies a "-" as first character, since TextoParaValor looks for it only
    // there; mid(1) therefore removes just the sign.
    const QString new_text = value > 0 ? QLatin1Char('-') + old_text : old_text.mid(1);
    setText(new_text);
    setCursorPosition(std::max(0, caret + static_cast<int>(new_text.size() - old_text.size())));
}

void TNumEdit::PosicionaSeparador(QChar& key) {
    const QString current = text();
    const int separator_at = static_cast<int>(current.indexOf(decimalSeparator()));
    if (allSelected())
        return;
    // There is one separator at most: typing it again only moves the caret behind the existing
    // one.
    if (separator_at >= 0) {
        setCursorPosition(separator_at + 1);
        key = QChar();
        return;
    }
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // With 2 decimals, "12345" and the caret at 1, the text is cut to "123" and the separator then
    // goes in at 1, giving "1,23".
    if (caret + decimals_ < current.size()) {
        // at most Decimals digits may follow the separator about to be typed
        setText(current.left(caret + decimals_));
        setCursorPosition(caret);
    }
}

// Keeps the decimals at their limit by overwriting. With 2 decimals, "12,34" and the caret before
// the 4, typing 9 drops the last digit and gives "12,39"; at the very end there is nothing to push
// out and the key is refused. The integer part is not limited, and a selection makes its own room.
void TNumEdit::LimitaDecimais(QChar& key) {
    // copy, cut and paste are no digits: they never take the place of one
    if (key == kCopy || key == kCut || key == kPaste)
        return;
    const QString current = text();
    const int separator_at = static_cast<int>(current.indexOf(decimalSeparator()));
    const int caret = cursorPosition();
    const int decimal_digits = static_cast<int>(current.size()) - separator_at - 1;
    if (separator_at < 0 || caret <= separator_at || decimal_digits < decimals_ ||
        hasSelectedText())
        return;
    if (key == kBackspace)
        return;  // removes one character wherever the caret is
    if (caret < current.size()) {
        setText(current.left(current.size() - 1));
        setCursorPosition(caret);
    } else {
        refuse(key);
    }
}

// Both limits at 0 mean that no range is set; otherwise both ends belong to the range.
bool TNumEdit::ValidaFaixa() {
    if (max_value_ == 0 && min_value_ == 0)
        return true;
    const long double value = Value();
    return min_value_ <= value && value <= max_value_;
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    // Rewrites the text before editing starts, so that a text which is no number, such as the
    // object name, becomes a formatted zero.
    setText(fixedText(Value()));
    QLineEdit::focusInEvent(event);
    selectAll();
    // the focus comes before the click that brought it: that click must not place the caret
    focused_by_click_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    // the click that brings the focus selects everything instead of placing the caret
    if (focused_by_click_ || !hasFocus()) {
        focused_by_click_ = false;
        setFocus(Qt::MouseFocusReason);
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    focused_by_click_ = false;
    QLineEdit::focusOutEvent(event);
    update();
    // another window coming to the front is no exit
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (ValidaFaixa()) {
        if (OnExit)
            controls::runReported([this] { OnExit(*this); });
        return;
    }
    controls::runReported([this] {
        if (OnOutOfRange)
            OnOutOfRange(*this);
        else
            controls::dialogs().beep();
    });
    // the exit does not complete: the focus comes back once the new focus has settled
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

// With the focus, QLineEdit paints text, caret and selection itself. Without it, the frame is
// drawn by the style and paintedText() is put in, so thousands separators appear on screen but do
// not enter text().
void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    constexpr int kHorizontalMargin = 2;  // as the edit keeps its own text off the frame
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins());
    area.adjust(kHorizontalMargin, 0, -kHorizontalMargin, 0);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setClipRect(area);
    painter.drawText(area, static_cast<int>(alignment_ | Qt::AlignVCenter), paintedText());
}

}  // namespace korva::framework
