// The languages of the user interface, numbered from 1, and the active one. Every window
// translation linked to a dispatcher follows it.
#pragma once

#include <QObject>
#include <QStringList>

namespace korva::i18n {

class LanguageDispatcher : public QObject {
    Q_OBJECT
  public:
    // Language 1 is the one the windows are designed in, and the active one at first.
    explicit LanguageDispatcher(QStringList languages = {QStringLiteral("Portuguese"),
                                                         QStringLiteral("Spanish"),
                                                         QStringLiteral("English")},
                                QObject* parent = nullptr);

    const QStringList& languages() const { return languages_; }
    int languageCount() const { return static_cast<int>(languages_.size()); }
    int activeLanguage() const { return active_; }
    QString activeLanguageName() const { return languages_.at(active_ - 1); }

    // A number outside 1..languageCount() keeps the current language and returns false.
    bool setActiveLanguage(int language);

  signals:
    void activeLanguageChanged(int language);

  private:
    QStringList languages_;  // index 0 is language 1
    int active_ = 1;         // 1-based
};

// The library's dispatcher, siLangDispatcher_Main: Portuguese, Spanish, English.
LanguageDispatcher& mainLanguageDispatcher();

}  // namespace korva::i18n
