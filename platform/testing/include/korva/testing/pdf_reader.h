// Reads a PDF back with poppler's command-line tools, as a person checking a printout would.
#pragma once

#include <vector>

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace korva::testing {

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

struct PdfWord {
    QString text;
    QRectF box;  // points from the page's top-left corner
};

// The words of one page (from 1) with their boxes.
inline std::vector<PdfWord> pdfWords(const QString& path, int page) {
    const QString html =
        runTool(QStringLiteral("pdftotext"), {"-bbox", "-f", QString::number(page), "-l",
                                              QString::number(page), path, QStringLiteral("-")});
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        const QPointF top_left(found.captured(1).toDouble(), found.captured(2).toDouble());
        const QPointF bottom_right(found.captured(3).toDouble(), found.captured(4).toDouble());
        words.push_back({found.captured(5), QRectF(top_left, bottom_right)});
    }
    return words;
}

// An empty entry reads as empty, not as the next line.
inline QString pdfInfo(const QString& path, const QString& key) {
    const QRegularExpression line(QStringLiteral("^%1:[ \\t]*(.*)$").arg(key),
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

}  // namespace korva::testing
