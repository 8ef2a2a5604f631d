/*
 * Checks loading with real files in a temporary folder: which section becomes active, which texts
 * fall back to the built-in ones, and that a failed load changes nothing. The last test needs no
 * file and covers the id lookup and the default path.
 */
#include "korva/i18n/component_texts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace korva::i18n {
namespace {

// GoogleTest makes a new fixture for each test, so the tests share neither files nor loaded texts;
// the folder is deleted with the fixture.
class TranslationFile : public ::testing::Test {
  protected:
    QString write(const QByteArray& content) {
        const QString path = folder.filePath(QStringLiteral("traducaodevexpress.ini"));
        QFile file(path);
        // ASSERT_TRUE would not compile here, as it returns without a value from a function that
        // must return a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and so written out, when `file` goes out of scope on return. Opening
        // with WriteOnly empties an existing file, so a test can call write() again.
        file.write(content);
        return path;
    }

    QTemporaryDir folder;
    ComponentTexts texts;
};

TEST_F(TranslationFile, NoFileKeepsTheBuiltInTexts) {
    EXPECT_FALSE(texts.loadIfPresent(folder.filePath(QStringLiteral("traducaodevexpress.ini"))));
    EXPECT_FALSE(texts.isActive());
    EXPECT_EQ(texts.text("grid.sortAscending"), QStringLiteral("Ordem crescente"));
}

TEST_F(TranslationFile, SecondLanguageOfTheFileIsActivated) {
    // The second section has spaces around an equals sign, a non-ASCII name and an id with no
    // built-in text, and it lacks grid.noData.
    const QString path = write(
        "; ids of the grids' texts\n"
        "[English]\n"
        "grid.sortAscending=Sort ascending\n"
        "\n"
        "[Português (Brasil)]\n"
        "grid.sortAscending = Classificar em ordem crescente \n"
        "dateEdit.today=Hoje mesmo\n"
        "grid.unusedByUs=ignored\n"
        "[Español]\n"
        "grid.sortAscending=Orden ascendente\n");
    // The default index is 1, which picks the second section although it is not the first in the
    // file.
    EXPECT_TRUE(texts.loadIfPresent(path));
    EXPECT_TRUE(texts.isActive());
    EXPECT_EQ(texts.activeLanguage(), QStringLiteral("Português (Brasil)"));
    EXPECT_EQ(texts.text("grid.sortAscending"), QStringLiteral("Classificar em ordem crescente"));
    EXPECT_EQ(texts.text("dateEdit.today"), QStringLiteral("Hoje mesmo"));
    // An id that the active section lacks keeps its Portuguese text.
    EXPECT_EQ(texts.text("grid.noData"), QStringLiteral("<Nenhum dado para exibir>"));
}

TEST_F(TranslationFile, LanguageIndexIsClampedToTheFile) {
    struct Row {
        int index;
        const char* language;
    };
    const QString path = write("[A]\ngrid.footerSum=Sum A\n[B]\ngrid.footerSum=Sum B\n");
    // The file has two languages, so 5 is clamped to index 1, "B", and -3 to index 0, "A".
    for (const Row& row : {Row{0, "A"}, Row{1, "B"}, Row{5, "B"}, Row{-3, "A"}}) {
        SCOPED_TRACE(row.index);
        // A new object for each row, so a language left from the row before cannot hide a failed
        // load.
        ComponentTexts loaded;
        ASSERT_TRUE(loaded.loadIfPresent(path, row.index));
        EXPECT_EQ(loaded.activeLanguage(), QString::fromUtf8(row.language));
        EXPECT_EQ(loaded.text("grid.footerSum"), QStringLiteral("Sum ") + row.language);
    }
}

TEST_F(TranslationFile, FileThatCannotBeReadIsAnErrorAndChangesNothing) {
    const QString path = folder.filePath(QStringLiteral("traducaodevexpress.ini"));
    // A folder with the file's name exists but cannot be opened as a file. This makes reading fail
    // without depending on the permissions of the user who runs the test.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("traducaodevexpress.ini")));
    try {
        texts.loadIfPresent(path);
        FAIL() << "no error";
    } catch (const TranslationFileError& error) {
        // Only the file name is looked for, as the rest of the message includes the system's own
        // error text.
        EXPECT_NE(std::string(error.what()).find("traducaodevexpress.ini"), std::string::npos);
    }
    EXPECT_FALSE(texts.isActive());
    EXPECT_EQ(texts.text("grid.footerSum"), QStringLiteral("Soma"));
}

TEST_F(TranslationFile, MalformedLineNamesItsNumber) {
    // The third line has no equals sign and is not a header, and the message must count lines from
    // 1.
    const QString path = write("[A]\ngrid.footerSum=Sum\nnot a setting\n");
    try {
        texts.loadIfPresent(path);
        FAIL() << "no error";
    } catch (const TranslationFileError& error) {
        EXPECT_NE(std::string(error.what()).find("Linha 3"), std::string::npos) << error.what();
    }
    // Well formed in itself, but refused because no section has been opened to hold it.
    EXPECT_THROW(texts.loadIfPresent(write("grid.footerSum=before any section\n")),
                 TranslationFileError);
    EXPECT_FALSE(texts.isActive());
}

TEST_F(TranslationFile, EmptyFileActivatesNothing) {
    // A file without sections is no error: loading returns false, as if there were no file.
    EXPECT_FALSE(texts.loadIfPresent(write("; only a comment\n")));
    EXPECT_FALSE(texts.isActive());
}

TEST(ComponentTexts, UnknownIdIsAnErrorAndThePathIsBesideTheProgram) {
    ComponentTexts texts;
    EXPECT_THROW(texts.text("grid.nothing"), std::out_of_range);
    EXPECT_TRUE(texts.ids().contains(QStringLiteral("navigator.delete")));
    EXPECT_TRUE(
        ComponentTexts::besideProgramPath().endsWith(QStringLiteral("/traducaodevexpress.ini")));
    EXPECT_TRUE(
        ComponentTexts::besideProgramPath().startsWith(QCoreApplication::applicationDirPath()));
}

}  // namespace
}  // namespace korva::i18n
