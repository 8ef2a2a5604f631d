// Layout faults a user sees on a shown window, measured instead of looked at: a caption, title
// or text cut by its control, a text on the window's edge, and a control drawn over one of its
// siblings. Each finding names the control, so a failing test says what to move.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace korva::framework::testing {

namespace detail {

// A control without an object name is reported by its class, such as "QLabel", so no finding
// starts with an empty name.
inline std::string nameOf(const QWidget& widget) {
    const QString name = widget.objectName();
    return (name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name)
        .toStdString();
}

// What a caption shows: "&Novo" draws "Novo", "&&" draws "&".
inline QString shownCaption(QString caption) {
    // The doubled ampersands are parked as a control character before the single ones go, or the
    // removal would take them too: "A && &B" becomes "A \x01 &B", then "A \x01 B", then "A & B".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

// horizontalAdvance measures its text as one line, so a caption with line breaks is split first
// and counts as wide as its longest line. Empty text gives 0.
inline int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline std::string finding(const QWidget& widget, const QString& text, int needed, int has) {
    return nameOf(widget) + " \"" + text.toStdString() + "\" needs " + std::to_string(needed) +
           " pixels, has " + std::to_string(has);
}

// Word-wrapped and rich text labels are passed over, because the width of their raw string says
// nothing about how they are laid out. For AutoText the same guess decides that Qt uses to choose
// between plain and rich.
inline void checkLabel(const QLabel& label, std::vector<std::string>& found) {
    if (label.wordWrap() || label.text().isEmpty() || label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text())))
        return;
    // QLabel takes "&" as a shortcut mark only when it has a buddy; without one the ampersand is
    // drawn and has to be measured.
    const QString text = label.buddy() ? shownCaption(label.text()) : label.text();
    const QFontMetrics metrics(label.font());
    // The indent is -1 until somebody sets it, and max keeps that from adding room: contents 100
    // wide with margin 2 and indent -1 leave 96 pixels.
    const int room =
        label.contentsRect().width() - 2 * label.margin() - std::max(0, label.indent());
    const int needed = widestLine(metrics, text);
    if (needed > room)
        found.push_back(finding(label, text, needed, room));
}

// The caption with the glyph beside or above it, as the tool button draws them.
inline void checkToolButton(const QToolButton& button, std::vector<std::string>& found) {
    const QString text = shownCaption(button.text());
    if (text.isEmpty() || button.toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    const QFontMetrics metrics(button.font());
    const int caption = metrics.horizontalAdvance(text);
    // A null icon leaves the size invalid, so both branches below are skipped and the caption
    // alone counts, whatever the button's style.
    const QSize glyph = button.icon().isNull() ? QSize() : button.iconSize();
    QSize needed(caption, metrics.height());
    // With a caption 40 wide, a font 15 high and a 16x16 glyph, the button needs 60x16 with the
    // glyph beside the text and 40x31 with it above.
    if (button.toolButtonStyle() == Qt::ToolButtonTextBesideIcon && glyph.isValid())
        needed = {caption + glyph.width() + 4, std::max(metrics.height(), glyph.height())};
    else if (button.toolButtonStyle() == Qt::ToolButtonTextUnderIcon && glyph.isValid())
        needed = {std::max(caption, glyph.width()), metrics.height() + glyph.height()};
    const QSize room = button.contentsRect().size() - QSize(2, 2);  // the frame
    // Width and height are tested apart, so a button too small both ways gives two findings.
    if (needed.width() > room.width())
        found.push_back(finding(button, text, needed.width(), room.width()));
    if (needed.height() > room.height())
        found.push_back(nameOf(button) + " \"" + text.toStdString() + "\" needs " +
                        std::to_string(needed.height()) + " pixels of height, has " +
                        std::to_string(room.height()));
}

// Tool buttons never get here from clippedTexts, which hands them to checkToolButton first; what
// remains is push buttons, check boxes, radio buttons and other kinds of QAbstractButton.
inline void checkButton(const QAbstractButton& button, std::vector<std::string>& found) {
    const QString text = shownCaption(button.text());
    if (text.isEmpty())
        return;
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button)) {
        // the indicator, its gap and the caption: exactly what the size hint adds up
        if (button.sizeHint().width() > button.width())
            found.push_back(finding(button, text, button.sizeHint().width(), button.width()));
        return;
    }
    const QFontMetrics metrics(button.font());
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    // The style's margin is added once, for both sides together, and the sum is held against the
    // full width of the button.
    const int needed = metrics.horizontalAdvance(text) + margin;
    if (needed > button.width())
        found.push_back(finding(button, text, needed, button.width()));
}

inline void checkGroupBox(const QGroupBox& box, std::vector<std::string>& found) {
    const QString text = shownCaption(box.title());
    if (text.isEmpty())
        return;
    // A title 90 pixels wide needs 106, so a box 100 wide is reported although the bare title
    // would fit.
    const int needed = QFontMetrics(box.font()).horizontalAdvance(text) + 16;  // its indent
    if (needed > box.width())
        found.push_back(finding(box, text, needed, box.width()));
}

// Every shown column's title beside the sort indicator, in the title's own font.
inline void checkTitles(const QHeaderView& header, std::vector<std::string>& found) {
    const QAbstractItemModel* model = header.model();
    if (!model || header.orientation() != Qt::Horizontal)
        return;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int arrow = header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
        // A hidden or zero-width section shows no title, so nothing in it can be cut.
        if (header.isSectionHidden(section) || header.sectionSize(section) == 0)
            continue;
        const QString title = model->headerData(section, Qt::Horizontal).toString();
        // A model may give a title its own font, for instance a bold one that runs wider. Where it
        // gives none, the header's font is used; converting the invalid value would yield a
        // default font instead.
        const QVariant font = model->headerData(section, Qt::Horizontal, Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : header.font());
        // A title 50 wide with margin 4 needs 58 pixels; in the sorted column, with an arrow of
        // 10, it needs 72.
        int needed = widestLine(metrics, title) + 2 * margin;
        if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
            needed += arrow + margin;
        // The finding names the view that holds the header, which tells more than the header's own
        // name. The parent is there because clippedTexts only passes descendants of the window.
        if (needed > header.sectionSize(section))
            found.push_back(nameOf(*header.parentWidget()) + " column \"" + title.toStdString() +
                            "\" needs " + std::to_string(needed) + " pixels, has " +
                            std::to_string(header.sectionSize(section)));
    }
}

// Where a label's text, a group box's title or a check box with its caption is drawn, in the
// control's own coordinates; empty for a control that draws no text.
inline QRect drawnText(const QWidget& widget) {
    // The same labels are left out as in checkLabel: their drawn rectangle cannot be had from the
    // font metrics of the plain string.
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return {};
        const QString text = label->buddy() ? shownCaption(label->text()) : label->text();
        const int margin = label->margin();
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        // The rectangle has the text's size, not the label's, and is not cut to the room: a
        // left-aligned text 120 wide in a room of 100 ends 20 pixels past it. QFontMetrics::size
        // honours line breaks, so no split is needed here.
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                   QFontMetrics(label->font()).size(0, text), room);
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) {
        if (box->title().isEmpty())
            return {};
        // The style can only place the title from a filled option, and QGroupBox's own
        // initStyleOption is protected, so the option is built by hand from the box's public
        // properties.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.lineWidth = 1;
        option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        QRect drawn = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                   QStyle::SC_GroupBoxLabel, box);
        // The indicator of a checkable box stands beside its title, so the result is the rectangle
        // around both.
        if (box->isCheckable())
            drawn |= box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                  QStyle::SC_GroupBoxCheckBox, box);
        return drawn;
    }
    if (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget))
        return widget.rect();
    return {};
}

}  // namespace detail

// Texts drawn on the edge of `window` (closer than two pixels to it), where the rest of the
// window keeps a margin.
inline std::vector<std::string> textsOnTheEdge(const QWidget& window) {
    constexpr int kClearance = 2;
    std::vector<std::string> found;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Visibility is asked relative to the window, so a control hidden by itself or by a
        // parent, such as a tab page not in front, is skipped even when the window itself is not
        // on screen yet.
        if (!widget->isVisibleTo(&window))
            continue;
        const QRect drawn = detail::drawnText(*widget);
        if (drawn.isEmpty())
            continue;
        // Children may be nested, so the rectangle is carried into the window's coordinates before
        // it is compared. mapTo needs the window as an ancestor, which findChildren ensures.
        const QRect placed(widget->mapTo(&window, drawn.topLeft()), drawn.size());
        const QRect clear =
            window.rect().adjusted(kClearance, kClearance, -kClearance, -kClearance);
        // In a 400x300 window the clear area runs from (2, 2) to (397, 297), both included; a text
        // starting at x = 1 is reported, one at x = 2 is not.
        if (!clear.contains(placed))
            found.push_back(
                detail::nameOf(*widget) + " at (" + std::to_string(placed.left()) + ", " +
                std::to_string(placed.top()) + ") to (" + std::to_string(placed.right()) + ", " +
                std::to_string(placed.bottom()) + ") touches the edge of a " +
                std::to_string(window.width()) + "x" + std::to_string(window.height()) + " window");
    }
    return found;
}

// Captions, titles and texts of `window`'s shown controls that do not fit their controls.
inline std::vector<std::string> clippedTexts(const QWidget& window) {
    std::vector<std::string> found;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        // The order of the tests matters: a QToolButton is also a QAbstractButton and would
        // otherwise be measured by checkButton, which knows nothing of its glyph. A widget goes to
        // one check at most.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            detail::checkLabel(*label, found);
        else if (const auto* tool = qobject_cast<const QToolButton*>(widget))
            detail::checkToolButton(*tool, found);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            detail::checkButton(*button, found);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            detail::checkGroupBox(*box, found);
        else if (const auto* header = qobject_cast<const QHeaderView*>(widget))
            detail::checkTitles(*header, found);
    }
    return found;
}

// Shown controls placed over a shown sibling control (a frame holding others is their parent,
// not their sibling, so containers do not count).
inline std::vector<std::string> overlappingSiblings(const QWidget& window) {
    std::vector<std::string> found;
    // findChildren does not return the window itself, so it is put in first; without it the
    // controls lying directly on the window would never be compared.
    std::vector<const QWidget*> parents{&window};
    for (const QWidget* widget : window.findChildren<QWidget*>()) parents.push_back(widget);
    // Buttons and labels count even when they take no focus; other widgets count only when they
    // do, which leaves out plain frames and panels. A child that is a window of its own has its
    // geometry in screen coordinates and cannot be compared.
    const auto isControl = [&window](const QWidget* widget) {
        return widget->isVisibleTo(&window) && !widget->isWindow() &&
               (qobject_cast<const QAbstractButton*>(widget) ||
                qobject_cast<const QLabel*>(widget) || widget->focusPolicy() != Qt::NoFocus);
    };
    for (const QWidget* parent : parents) {
        std::vector<const QWidget*> controls;
        // Only direct children are gathered, since geometries are comparable only within the same
        // parent.
        for (const QObject* child : parent->children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            if (widget && isControl(widget))
                controls.push_back(widget);
        }
        for (std::size_t first = 0; first < controls.size(); ++first) {
            // Starting after the first control takes each pair once and never sets a control
            // against itself.
            for (std::size_t second = first + 1; second < controls.size(); ++second) {
                // Controls that merely touch do not intersect: one covering x 0 to 49 and a
                // neighbour starting at 50 pass, a neighbour starting at 49 is reported.
                if (controls[first]->geometry().intersects(controls[second]->geometry()))
                    found.push_back(detail::nameOf(*controls[first]) + " overlaps " +
                                    detail::nameOf(*controls[second]));
            }
        }
    }
    return found;
}

// Tool bars whose shown buttons differ in height or top: one row of buttons looks ragged.
inline std::vector<std::string> raggedToolBars(const QWidget& window) {
    std::vector<std::string> found;
    for (const QToolBar* bar : window.findChildren<QToolBar*>()) {
        const QToolButton* first = nullptr;
        // The search goes through all levels, so buttons inside another widget on the bar are
        // filtered out by their parent: their y is measured from that widget. Qt's own overflow
        // button is skipped as well, being no part of the row.
        for (const QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (!button->isVisibleTo(&window) || button->parentWidget() != bar ||
                button->objectName() == QLatin1String("qt_toolbar_ext_button"))
                continue;
            // The first shown button is the measure for the rest, so if it is the odd one of
            // three, the other two are reported. A bar with fewer than two shown buttons gives
            // nothing.
            if (!first) {
                first = button;
                continue;
            }
            if (button->y() != first->y() || button->height() != first->height())
                found.push_back(detail::nameOf(*bar) + ": " + detail::nameOf(*button) + " is " +
                                std::to_string(button->height()) + " high at " +
                                std::to_string(button->y()) + ", " + detail::nameOf(*first) + " " +
                                std::to_string(first->height()) + " at " +
                                std::to_string(first->y()));
        }
    }
    return found;
}

// Everything above: what a user would see as untidy.
inline std::vector<std::string> layoutFaults(const QWidget& window) {
    // Findings stay grouped by check, and one control can appear in several groups, such as a
    // label that is both cut and on the edge. An empty result means no check found a fault, which
    // is what saveScreenshot expects.
    std::vector<std::string> found = clippedTexts(window);
    for (auto more : {textsOnTheEdge(window), overlappingSiblings(window), raggedToolBars(window)})
        found.insert(found.end(), more.begin(), more.end());
    return found;
}

}  // namespace korva::framework::testing
