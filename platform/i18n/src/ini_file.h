// A small INI reader that keeps the sections in file order (QSettings sorts them, and the
// translation file's language order matters).
#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace korva::i18n {

struct IniSection {
    QString name;                    // between the brackets, trimmed
    QHash<QString, QString> values;  // key -> value, both trimmed; a repeated key keeps the last
};

// Lines are "[section]", "key=value", blank, or comments starting with ';' or '#'. Text is
// UTF-8. Throws TranslationFileError when the file cannot be read or a line is none of those.
std::vector<IniSection> readIniFile(const QString& path);

}  // namespace korva::i18n
