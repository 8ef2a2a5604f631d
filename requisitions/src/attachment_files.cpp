/*
 * Handles attachment files on disk: turns a stored name into a plain file name, recognises
 * executables by extension or leading bytes, keeps a private temporary folder, and reads and
 * writes whole files. The functions work independently, and the only state kept between calls is
 * the table of temporary folders. Failures in the folder, read and write functions are thrown as
 * exceptions whose Portuguese text is ready to show to the user.
 */
#include "korva/requisitions/attachment_files.h"

#include <map>
#include <memory>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

namespace korva::requisitions {

namespace {

// The text becomes UTF-8 in what(), so accents survive if the catcher decodes it as UTF-8.
std::runtime_error userError(const QString& text) {
    return std::runtime_error(text.toStdString());
}

// Extensions of what Windows, desktop Linux and their interpreters would run when opened.
const QSet<QString>& executableExtensions() {
    // Entries are lower case and without the dot, because isExecutableAttachment looks up a suffix
    // in that form; an entry written otherwise would not match.
    static const QSet<QString> extensions{
        QStringLiteral("exe"),       QStringLiteral("com"),
        QStringLiteral("bat"),       QStringLiteral("cmd"),
        QStringLiteral("scr"),       QStringLiteral("pif"),
        QStringLiteral("msi"),       QStringLiteral("msp"),
        QStringLiteral("mst"),       QStringLiteral("cpl"),
        QStringLiteral("dll"),       QStringLiteral("sys"),
        QStringLiteral("drv"),       QStringLiteral("ocx"),
        QStringLiteral("hta"),       QStringLiteral("vb"),
        QStringLiteral("vbs"),       QStringLiteral("vbe"),
        QStringLiteral("js"),        QStringLiteral("jse"),
        QStringLiteral("mjs"),       QStringLiteral("wsf"),
        QStringLiteral("wsh"),       QStringLiteral("wsc"),
        QStringLiteral("ps1"),       QStringLiteral("psm1"),
        QStringLiteral("psd1"),      QStringLiteral("ps1xml"),
        QStringLiteral("lnk"),       QStringLiteral("url"),
        QStringLiteral("scf"),       QStringLiteral("reg"),
        QStringLiteral("inf"),       QStringLiteral("msc"),
        QStringLiteral("gadget"),    QStringLiteral("application"),
        QStringLiteral("appref-ms"), QStringLiteral("jar"),
        QStringLiteral("jnlp"),      QStringLiteral("sh"),
        QStringLiteral("bash"),      QStringLiteral("zsh"),
        QStringLiteral("csh"),       QStringLiteral("ksh"),
        QStringLiteral("run"),       QStringLiteral("bin"),
        QStringLiteral("out"),       QStringLiteral("elf"),
        QStringLiteral("appimage"),  QStringLiteral("desktop"),
        QStringLiteral("py"),        QStringLiteral("pyw"),
        QStringLiteral("pl"),        QStringLiteral("rb"),
        QStringLiteral("php"),       QStringLiteral("deb"),
        QStringLiteral("rpm"),       QStringLiteral("apk"),
        QStringLiteral("app"),       QStringLiteral("command"),
        QStringLiteral("chm"),       QStringLiteral("settingcontent-ms"),
    };
    return extensions;
}

// The header ends at its first zero byte when given as a plain literal, so a signature containing
// one would be cut short. Contents shorter than the header do not match.
bool startsWith(const std::vector<std::uint8_t>& contents, std::string_view header) {
    if (contents.size() < header.size())
        return false;
    // The cast matters where char is signed: 0xca would otherwise compare as -54 against 202 and
    // fail to match.
    for (std::size_t index = 0; index < header.size(); ++index)
        if (contents[index] != static_cast<std::uint8_t>(header[index]))
            return false;
    return true;
}

// Groups digits the Brazilian way: 10485760 becomes "10.485.760".
QString sizeText(std::int64_t bytes) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(static_cast<qlonglong>(bytes));
}

}  // namespace

// Keeps the last path part, drops unsuitable characters and then trims the ends.
// "C:\docs\.plano?.pdf." becomes ".plano?.pdf.", then ".plano.pdf." and finally "plano.pdf".
// Trimming comes last because dropping a character can bring a dot to the front, as in "?.x".
QString attachmentBaseName(const QString& stored_name) {
    // Both separators count, whichever system wrote the name.
    QString name = stored_name;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    QString clean;
    for (const QChar character : name) {
        if (character.unicode() < 32 || QStringLiteral(":*?\"<>|").contains(character))
            continue;
        clean.append(character);
    }
    // Leading dots would make ".." or a hidden file; trailing dots and blanks vanish on Windows.
    while (clean.startsWith(QLatin1Char('.')) || clean.startsWith(QLatin1Char(' ')))
        clean.remove(0, 1);
    while (clean.endsWith(QLatin1Char('.')) || clean.endsWith(QLatin1Char(' '))) clean.chop(1);
    // A name that ends in a separator or holds nothing but dropped characters comes out empty and
    // gets this fixed name.
    return clean.isEmpty() ? QStringLiteral("anexo") : clean;
}

// Only the last extension counts, in either case: "plano.pdf.EXE" gives "exe". The contents are
// tested as well, so a program renamed to "plano.pdf" can still be recognised.
bool isExecutableAttachment(const QString& file_name, const std::vector<std::uint8_t>& contents) {
    const QString suffix = QFileInfo(file_name).suffix().toLower();
    if (executableExtensions().contains(suffix))
        return true;
    // The ELF literal is split in two because E is a hex digit and would be read as part of the
    // \x7f escape.
    return startsWith(contents, "MZ") ||
           startsWith(contents,
                      "\x7f"
                      "ELF") ||
           startsWith(contents, "#!") || startsWith(contents, "\xca\xfe\xba\xbe") ||
           startsWith(contents, "\xcf\xfa\xed\xfe") || startsWith(contents, "[Desktop Entry]");
}

QString privateAttachmentFolder(const QString& temporary_folder) {
    // One folder per temporary location for the life of the process: a viewer started for a
    // file must still find it after the window that wrote it has gone.
    static std::map<QString, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir>& folder = folders[temporary_folder];
    // A folder that could not be created stays in the map as invalid, so the next call tries
    // again.
    if (!folder || !folder->isValid()) {
        folder = std::make_unique<QTemporaryDir>(temporary_folder +
                                                 QStringLiteral("/korva-anexos-XXXXXX"));
        if (!folder->isValid())
            throw userError(QStringLiteral("Não foi possível criar a pasta temporária dos "
                                           "anexos em \"%1\": %2")
                                .arg(temporary_folder, folder->errorString()));
        // Only the owner may list, enter or write the folder.
        QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    }
    return folder->path();
}

std::vector<std::uint8_t> readAttachmentFile(const QString& path, std::int64_t max_bytes) {
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw userError(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                            .arg(name, file.errorString()));
    // The size is tested before reading, so an oversized file is not loaded into memory. A file of
    // exactly max_bytes is accepted.
    if (file.size() > max_bytes)
        throw userError(QStringLiteral("O arquivo \"%1\" tem %2 bytes e não pode ser anexado: o "
                                       "tamanho máximo de um anexo é %3 bytes.")
                            .arg(name, sizeText(file.size()), sizeText(max_bytes)));
    const QByteArray bytes = file.readAll();
    // A read that stops early is refused instead of attaching a truncated file.
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        throw userError(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                            .arg(name, file.errorString()));
    return {bytes.begin(), bytes.end()};
}

void writeAttachmentFile(const QString& path, const std::vector<std::uint8_t>& contents) {
    QFile file(path);
    // The chain stops at the first failure, and permissions are narrowed before any content is
    // written.
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        file.write(reinterpret_cast<const char*>(contents.data()),
                   static_cast<qint64>(contents.size())) == static_cast<qint64>(contents.size());
    // Written bytes may still sit in the buffer, so a full disk may show only at the flush.
    if (!written || !file.flush()) {
        // The reason is saved first, because closing and removing the file can replace the error
        // text.
        const QString reason = file.errorString();
        file.close();
        file.remove();
        throw userError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(QDir::toNativeSeparators(path), reason));
    }
}

}  // namespace korva::requisitions
