// A window's translation table: the captions, hints and other properties of its components,
// found by objectName, and its own texts (IDS_0...), in each language of a dispatcher. The
// window shows the dispatcher's active language and follows every change of it.
#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <vector>

#include "korva/i18n/language_dispatcher.h"

class QWidget;

namespace korva::i18n {

class WindowTranslation : public QObject {
    Q_OBJECT
  public:
    // Becomes a child of `window`, so it goes with it.
    WindowTranslation(QWidget& window, LanguageDispatcher& dispatcher, const QString& object_name);

    // `property` is "Caption" (the text, title or window title, whichever the component
    // shows), "Hint" (the tool tip) or a Qt property name. `texts` are in language order;
    // a missing or empty one keeps the first. Data and design properties (field names, SQL,
    // masks...) are never translated: entries for them are dropped. A property the component
    // does not have throws std::invalid_argument (Qt would add it as a dynamic property that
    // nothing shows); a component not made yet is checked when a language switch finds it.
    void addProperty(const QString& component, const QString& property, QStringList texts);
    void addText(const QString& id, QStringList texts);

    // The text in the active language; throws std::out_of_range for an id never added.
    QString text(const QString& id) const;

    // Applies the active language to every entry; an entry whose component turned up without
    // the property is left out with a warning (qWarning), as this runs from a signal.
    void translate();

    static bool isTranslatable(const QString& property);

  private:
    struct Entry {
        QString component;  // objectName; the window's own name means the window
        QString property;   // as added
        QStringList texts;  // per language, first = design language
    };

    QString textFor(const QStringList& texts) const;
    // Throws std::invalid_argument for a property the component does not have.
    void apply(const Entry& entry);

    QWidget& window_;
    LanguageDispatcher& dispatcher_;
    std::vector<Entry> entries_;         // in the order added
    QHash<QString, QStringList> texts_;  // IDS_n -> per language
};

}  // namespace korva::i18n
