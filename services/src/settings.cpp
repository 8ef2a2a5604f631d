/*
 * Loads NAME=value settings into a map and answers lookups and ${NAME} substitutions from it. An
 * unknown name gives an empty string in both, so a missing setting raises no error here.
 */
#include "korva/services/settings.h"

#include <stdexcept>

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace korva::services {

Settings Settings::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error(
            QStringLiteral("O arquivo de configuração dos serviços %1 não pôde ser lido: %2")
                .arg(path, file.errorString())
                .toStdString());
    }
    std::map<QString, QString> values;
    QTextStream in(&file);
    int line_number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++line_number;
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Covers both a missing sign (-1) and an empty name (0).
        if (equals <= 0) {
            // The line may hold a secret: the message names the line, not its text.
            throw std::runtime_error(QStringLiteral("%1, linha %2: esperado NOME=valor")
                                         .arg(path)
                                         .arg(line_number)
                                         .toStdString());
        }
        // Only the first sign splits, so A=b=c stores b=c under A. A repeated name keeps its last
        // value.
        values[line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
    }
    return Settings(std::move(values));
}

Settings Settings::fromEnvironment() {
    const QString path = qEnvironmentVariable("KORVA_SERVICES_SETTINGS");
    return path.isEmpty() ? Settings() : fromFile(path);
}

QString Settings::value(const QString& name) const {
    const auto found = values_.find(name);
    return found == values_.end() ? QString() : found->second;
}

QString Settings::expand(const QString& text) const {
    static const QRegularExpression reference(QStringLiteral(R"(\$\{([^}]*)\})"));
    QString expanded;
    qsizetype copied = 0;
    // Matches are found in the original text, so a substituted value is not expanded again. With
    // host set to h, ${host}/M copies nothing, adds h, and the tail after the loop adds /M.
    for (auto match = reference.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        expanded += QStringView(text).mid(copied, found.capturedStart() - copied);
        expanded += value(found.captured(1));
        copied = found.capturedEnd();
    }
    expanded += QStringView(text).mid(copied);
    return expanded;
}

}  // namespace korva::services
