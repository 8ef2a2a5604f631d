// The grids' and editors' own texts (menus, empty-grid notice, date edit buttons...). Built-in
// Portuguese texts until a translation file is loaded. The file is an INI file whose sections
// are languages in file order, each holding "id=text" lines; ids it lacks keep the built-in text.
#pragma once

#include <stdexcept>

#include <QHash>
#include <QString>
#include <QStringList>

namespace korva::i18n {

class TranslationFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ComponentTexts {
  public:
    ComponentTexts();

    // Loads `path` and activates its language at `language_index` (from 0, clamped to the
    // languages the file defines). No file at `path`: returns false and keeps the built-in
    // texts. A file that exists but cannot be read throws TranslationFileError and changes
    // nothing.
    bool loadIfPresent(const QString& path, int language_index = 1);

    bool isActive() const { return active_; }
    QString activeLanguage() const { return active_language_; }

    // Throws std::out_of_range for an id that is not one of the built-in texts.
    QString text(const QString& id) const;
    QStringList ids() const;

    // "traducaodevexpress.ini" in the folder of the running program.
    static QString besideProgramPath();

  private:
    QHash<QString, QString> built_in_;    // id -> Portuguese text
    QHash<QString, QString> translated_;  // id -> text of the active language
    QString active_language_;             // the section's name; empty while inactive
    bool active_ = false;                 // a file was loaded
};

}  // namespace korva::i18n
