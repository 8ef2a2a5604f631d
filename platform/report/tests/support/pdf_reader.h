// Reads a PDF back with poppler's command-line tools, as a person checking a printout would.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace korva::report::testing {

inline QString runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        return QStringLiteral("<%1 falhou: %2>")
            .arg(program, QString::fromUtf8(tool.readAllStandardError()));
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The text of one page (from 1), or of every page when `page` is 0; lines keep their layout.
inline QString pdfText(const QString& path, int page = 0) {
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    arguments << path << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), arguments);
}

inline QString pdfInfo(const QString& path, const QString& key) {
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key),
                                  QRegularExpression::MultilineOption);
    return line.match(runTool(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

inline int pdfPages(const QString& path) {
    return pdfInfo(path, QStringLiteral("Pages")).toInt();
}

// In points: A4 portrait is about 595 x 842.
inline QSizeF pdfPageSize(const QString& path) {
    const QRegularExpression size(QStringLiteral("([\\d.]+) x ([\\d.]+) pts"));
    const auto match = size.match(pdfInfo(path, QStringLiteral("Page size")));
    return QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
}

}  // namespace korva::report::testing
