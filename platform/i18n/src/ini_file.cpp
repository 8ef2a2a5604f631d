/*
 * Parses a translation file into sections, line by line. An entry goes into the section opened
 * last, so a header must come before its entries, and the first bad line ends the reading with an
 * exception.
 */
#include "ini_file.h"

#include <QFile>

#include "korva/i18n/component_texts.h"

namespace korva::i18n {

std::vector<IniSection> readIniFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw TranslationFileError(
            QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2")
                .arg(path, file.errorString())
                .toStdString());
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    std::vector<IniSection> sections;
    for (qsizetype line_idx = 0; line_idx < lines.size(); ++line_idx) {
        // Trimming also removes the carriage return that Windows line ends leave after the split.
        const QString line = lines.at(line_idx).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // indexOf gives -1 without an equals sign and 0 for an empty key; both are refused.
        if (equals <= 0 || sections.empty()) {
            throw TranslationFileError(
                QStringLiteral("Linha %1 inválida no arquivo de tradução %2: %3")
                    .arg(line_idx + 1)
                    .arg(path, line)
                    .toStdString());
        }
        // Only the first equals sign separates, so "a=b=c" gives the key "a" and the value "b=c".
        sections.back().values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return sections;
}

}  // namespace korva::i18n
