/*
 * Stores texts per language and writes the active one into the components of a window. Adding a
 * property applies it at once and then keeps it, so that translate() can apply it again when the
 * dispatcher signals a change. Texts with an id are not pushed anywhere; they are picked at the
 * moment text() is called. Both ways choose the language through textFor(), which asks the
 * dispatcher each time, so no copy of the active language can go stale.
 */
#include "korva/i18n/window_translation.h"

#include <stdexcept>

#include <QGroupBox>
#include <QMenu>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace korva::i18n {
namespace {

// Properties that name data, files or design choices: translating them would break the window.
const QStringList& neverTranslated() {
    static const QStringList names = {"Category",        "SecondaryShortCuts",
                                      "HelpKeyword",     "InitialDir",
                                      "ActivePage",      "ImeName",
                                      "DefaultExt",      "FileName",
                                      "FieldName",       "PickList",
                                      "DisplayFormat",   "EditMask",
                                      "KeyList",         "LookupDisplayFields",
                                      "DropDownSpecRow", "TableName",
                                      "DatabaseName",    "IndexName",
                                      "MasterFields",    "SQL",
                                      "DeleteSQL",       "UpdateSQL",
                                      "ModifySQL",       "KeyFields",
                                      "LookupKeyFields", "LookupResultField",
                                      "DataField",       "KeyField",
                                      "ListField"};
    return names;
}

// The Qt property that shows a component's caption.
const char* captionProperty(const QObject& component) {
    if (const auto* widget = qobject_cast<const QWidget*>(&component);
        widget && widget->isWindow()) {
        return "windowTitle";
    }
    if (qobject_cast<const QMenu*>(&component) || qobject_cast<const QGroupBox*>(&component)) {
        return "title";
    }
    // Labels, buttons and actions all name this property "text".
    return "text";
}

}  // namespace

WindowTranslation::WindowTranslation(QWidget& window, LanguageDispatcher& dispatcher,
                                     const QString& object_name)
    : QObject(&window), window_(window), dispatcher_(dispatcher) {
    setObjectName(object_name);
    // The slot ignores the signal's number and reads the language from the dispatcher. With `this`
    // as receiver, Qt drops the connection when this object is destroyed. The dispatcher is held
    // by reference and must outlive any use of the table.
    connect(&dispatcher, &LanguageDispatcher::activeLanguageChanged, this,
            &WindowTranslation::translate);
}

bool WindowTranslation::isTranslatable(const QString& property) {
    // Names are compared without regard to case, so "sql" is dropped just like "SQL".
    return !neverTranslated().contains(property, Qt::CaseInsensitive);
}

void WindowTranslation::addProperty(const QString& component, const QString& property,
                                    QStringList texts) {
    if (!isTranslatable(property))
        return;
    Entry entry{component, property, std::move(texts)};
    apply(entry);  // a window made after a language switch starts in that language
    // Reached only when apply() did not throw, so a misspelt property is never stored. An entry
    // whose component does not exist yet is stored, and a later translate() can find it.
    entries_.push_back(std::move(entry));
}

void WindowTranslation::addText(const QString& id, QStringList texts) {
    // Adding an id again replaces its texts.
    texts_.insert(id, std::move(texts));
}

QString WindowTranslation::text(const QString& id) const {
    const auto found = texts_.constFind(id);
    if (found == texts_.constEnd()) {
        throw std::out_of_range(QStringLiteral("Texto %1 não existe na tradução %2")
                                    .arg(id, objectName())
                                    .toStdString());
    }
    return textFor(*found);
}

void WindowTranslation::translate() {
    // Runs in the order added, so of two entries for the same property the later one wins.
    for (const Entry& entry : entries_) {
        try {
            apply(entry);
        } catch (const std::invalid_argument& misspelt) {
            // a slot may not throw into the dispatcher's signal; the other entries still apply
            qWarning("%s", misspelt.what());
        }
    }
}

QString WindowTranslation::textFor(const QStringList& texts) const {
    // Languages count from 1 and texts from 0. With language 3 active and only two texts, index 2
    // is out of range and the first text is used.
    const int index = dispatcher_.activeLanguage() - 1;
    if (index < texts.size() && !texts.at(index).isEmpty())
        return texts.at(index);
    // value(0), unlike at(0), gives an empty string for an empty list.
    return texts.value(0);
}

void WindowTranslation::apply(const Entry& entry) {
    // findChild searches only below the window, so the window's own name is compared first. It
    // looks for QObject rather than QWidget so that actions are found too.
    QObject* component = entry.component == window_.objectName()
                             ? &window_
                             : window_.findChild<QObject*>(entry.component);
    // A derived window may have dropped a component its base's table names.
    if (!component)
        return;
    QByteArray property = entry.property.toUtf8();
    // Only these two names are mapped, in any case; any other must match the Qt property exactly,
    // since Qt's lookup is case-sensitive.
    if (entry.property.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
        property = captionProperty(*component);
    else if (entry.property.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0)
        property = "toolTip";
    // a dynamic property the window itself set is its own; any other unknown name is a mistake
    if (component->metaObject()->indexOfProperty(property.constData()) < 0 &&
        !component->dynamicPropertyNames().contains(property)) {
        throw std::invalid_argument(
            QStringLiteral("Propriedade '%1' não existe no componente '%2' da tradução %3")
                .arg(entry.property, entry.component, objectName())
                .toStdString());
    }
    component->setProperty(property.constData(), textFor(entry.texts));
}

}  // namespace korva::i18n
