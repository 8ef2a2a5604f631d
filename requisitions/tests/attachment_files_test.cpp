// What leaves the database as an attachment: a plain name, never a path, and programs and
// scripts recognised by name or by their first bytes.
#include "korva/requisitions/attachment_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korva::requisitions {
namespace {

// Copies the characters one by one, and a negative char such as "\xff" becomes the byte 255. The
// table passes C strings, so the view ends at the first NUL: "MZ\x90\x00" arrives as three bytes.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Both kinds of slash separate folders on any platform, and what follows the last one is kept. A
// leading dot, trailing dots and spaces, a line break and characters such as < > : | ? * are
// dropped. When nothing is left, as with ".." or "pasta/", the name becomes "anexo".
TEST(AttachmentFiles, StoredNamesBecomePlainFileNames) {
    const struct {
        const char* stored;
        const char* plain;
    } cases[] = {
        {"orcamento.pdf", "orcamento.pdf"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\Windows\\System32\\drivers\\etc\\hosts", "hosts"},
        {"C:\\Users\\ana\\desenho tecnico.dwg", "desenho tecnico.dwg"},
        {"/tmp/x/../y/planta.png", "planta.png"},
        {"..", "anexo"},
        {"pasta/", "anexo"},
        {"", "anexo"},
        {".bashrc", "bashrc"},
        {"nota.txt. . ", "nota.txt"},
        {"a<b>c:d|e?f*.txt", "abcdef.txt"},
        {"linha\nquebrada.txt", "linhaquebrada.txt"},
    };
    // The row number identifies a failing case whose stored name prints as nothing, such as row 7.
    for (std::size_t row = 0; row < std::size(cases); ++row)
        EXPECT_EQ(attachmentBaseName(QString::fromUtf8(cases[row].stored)),
                  QString::fromUtf8(cases[row].plain))
            << "row " << row << ": " << cases[row].stored;
}

TEST(AttachmentFiles, ProgramsScriptsAndShortcutsAreRecognised) {
    // A telling name or telling first bytes is enough, so "fatura.pdf" starting with MZ counts as
    // a program. The ELF literal is split because E and F are hex digits and would otherwise be
    // read as part of the \x7f escape.
    const struct {
        const char* name;
        const char* first_bytes;
        bool executable;
    } cases[] = {
        {"relatorio.pdf", "%PDF-1.4", false},
        {"foto.JPG", "\xff\xd8\xff", false},
        {"planilha.xlsx", "PK\x03\x04", false},
        {"setup.exe", "", true},
        {"SETUP.EXE", "", true},
        {"atalho.lnk", "", true},
        {"instala.msi", "", true},
        {"script.vbs", "", true},
        {"rodar.bat", "", true},
        {"rodar.ps1", "", true},
        {"iniciar.desktop", "", true},
        {"instalar.sh", "", true},
        {"sem_extensao", "#!/bin/sh\nrm -rf ~", true},
        {"fatura.pdf", "MZ\x90\x00", true},
        {"manual.txt",
         "\x7f"
         "ELF\x02\x01",
         true},
        {"lancador.txt", "[Desktop Entry]\nExec=sh", true},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row)
        EXPECT_EQ(isExecutableAttachment(QString::fromUtf8(cases[row].name),
                                         bytes(cases[row].first_bytes)),
                  cases[row].executable)
            << "row " << row << ": " << cases[row].name;
}

TEST(AttachmentFiles, ThePrivateFolderIsTheUsersOnlyAndKeptForTheSession) {
    QTemporaryDir base;
    const QString folder = privateAttachmentFolder(base.path());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(base.path()).absoluteFilePath());
    // The mask keeps the bits that must be off, so an empty result means the group cannot read the
    // folder and others have no access.
    EXPECT_EQ(QFile::permissions(folder) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_EQ(privateAttachmentFolder(base.path()), folder) << "one folder per session";
}

TEST(AttachmentFiles, AFileTooLargeOrUnreadableGivesAClearMessage) {
    QTemporaryDir base;
    const QString path = base.path() + QStringLiteral("/grande.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    file.close();
    // The limit is inclusive: ten bytes pass a limit of 10 and are refused at 9.
    EXPECT_EQ(readAttachmentFile(path, 10).size(), 10u);
    try {
        readAttachmentFile(path, 9);
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const std::runtime_error& error) {
        // The message names the file without its folder and gives both the size and the limit.
        EXPECT_STREQ(error.what(),
                     "O arquivo \"grande.bin\" tem 10 bytes e não pode ser anexado: o tamanho "
                     "máximo de um anexo é 9 bytes.");
    }
    try {
        readAttachmentFile(base.path() + QStringLiteral("/sumiu.pdf"));
        ADD_FAILURE() << "a missing file was read";
    } catch (const std::runtime_error& error) {
        // Only the beginning is compared, which leaves the rest of the message free to vary.
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .startsWith(QStringLiteral("Não foi possível ler o arquivo \"sumiu.pdf\"")))
            << error.what();
    }
}

}  // namespace
}  // namespace korva::requisitions
