// The error dialog as the application's exception handler, in process: the module's set-up and
// DBSync run as a host calls them, then errors leave click handlers of a test window.
#include "korva/framework/U_Erro.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "demo_database.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/query.h"
#include "korva/engine/error.h"
#include "korva/framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "korva/library/U_Datamodule_Library.h"
#include "korva/library/module_lifecycle.h"

namespace korva::library {
namespace {

using framework::F_Erro;
using testing::DemoDatabase;

// Runs `inspect` on the first modal window that opens, then closes it; records what opened.
class ModalWatch {
  public:
    // The first poll is queued and not run here: it needs an event loop, which the modal window
    // itself provides while the throwing click is blocked in it. The watch must therefore exist
    // before the click.
    explicit ModalWatch(std::function<void(QWidget&)> inspect) : inspect_(std::move(inspect)) {
        QTimer::singleShot(0, &context_, [this] { poll(); });
    }
    const QStringList& opened() const { return opened_; }

  private:
    void poll() {
        // The first modal window found ends the polling, so opened() holds at most one name.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened_ << modal->objectName();
            inspect_(*modal);
            // The inspection may have closed the window itself, as the Enter test does; closing it
            // again would overwrite the result that test reads. The cast relies on the modal
            // windows here being ModalWindow objects.
            if (modal->isVisible())
                static_cast<controls::ModalWindow*>(modal)->closeWith(controls::ModalResult::Ok);
            return;
        }
        // Gives up after 50 polls. The first comes at once and 49 follow at 10 ms, so a window has
        // about half a second to open.
        if (++polls_ < 50)
            QTimer::singleShot(10, &context_, [this] { poll(); });
    }
    // Pending polls die with the watch, which a test ends before they are all done.
    QObject context_;
    std::function<void(QWidget&)> inspect_;
    QStringList opened_;
    int polls_ = 0;
};

// Returns the first field of the first row as text. Data_Base is connected by syncSession, so this
// works after SetUp has run.
std::string queryText(const std::string& sql) {
    dataset::Query query("Data_Base");
    query.setSqlText(sql);
    query.open();
    return query.field(0).asString();
}

// Keeps a picture for people to look at. The results of mkpath and save are not checked, so a
// failure to write it fails no test.
void saveScreenshot(QWidget& window, const QString& name) {
    QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR));
    window.grab().save(QStringLiteral(KORVA_ARTIFACTS_DIR "/") + name);
}

class ErrorDialog : public ::testing::Test {
  protected:
    // The order matters: the session can be synchronised when there is an open handle and a loaded
    // module.
    void SetUp() override {
        handle_ = DemoDatabase::instance().open();
        loadModule();
        syncSession(handle_.get());
    }
    // Runs before the fixture's members are destroyed, so the module lets go of the session while
    // handle_ is still open.
    void TearDown() override { exitModule(); }

    // A click on a button of a test window whose handler throws `error`.
    void clickThrowing(std::function<void()> error) {
        // The window is never shown, as click() emits the signal on a hidden button too.
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("B_Grava"), &window);
        // The guard catches what the handler throws and passes it to the application's exception
        // handler, so no exception travels through Qt's signal code. Capturing error by reference
        // is enough, because the click below runs the handler before this method returns.
        QObject::connect(button, &QPushButton::clicked,
                         controls::guardedSlot([&error](bool) { error(); }));
        // Returns after the handler has finished and any modal dialog it led to has been closed,
        // so the tests can check results on the next line.
        button->click();
    }

    testing::Handle handle_;
};

TEST_F(ErrorDialog, AnErrorOfAClickHandlerShowsTheDatabasesSentence) {
    const std::string technical =
        "ORA-01400: cannot insert NULL into (\"KORVA_MAT\".\"REQUISICAO\".\"DATA_REQUISICAO\")";
    // The expected sentence is asked of the database and not written down here. The technical text
    // has double quotes but no single ones, so it fits into the SQL literal.
    const std::string expected =
        queryText("select korva.pkg_erro.mensagem_erro('" + technical + "') mensagem from dual");
    // Without these two checks the test could pass on an empty answer or on the raw error handed
    // back unchanged.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(expected.find("ORA-"), std::string::npos) << expected;
    QString shown;
    ModalWatch watch([&](QWidget& modal) {
        shown = static_cast<framework::TF_Erro&>(modal).Memo1()->toPlainText();
        saveScreenshot(modal, QStringLiteral("F_Erro.png"));
    });
    // The number is passed apart from the text: "ORA-01400: " has 11 characters, so substr(11)
    // starts at "cannot insert". The last check expects the whole text, prefix included.
    clickThrowing([&] { throw engine::EngineError(1400, technical.substr(11)); });
    EXPECT_EQ(watch.opened(), QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(shown.toStdString(), expected);
    // The dialog is closed but not freed: F_Erro lives until exitModule, so its message can still
    // be read.
    EXPECT_EQ(F_Erro->sMensagemTecnica().toStdString(), technical);
}

TEST_F(ErrorDialog, ASilentAbortShowsNothing) {
    ModalWatch watch([](QWidget&) {});
    clickThrowing([] { throw dataset::Abort(); });
    // Runs the event loop for a while, giving the watch several polls in which a window that
    // opened late would be caught.
    QTest::qWait(100);
    EXPECT_TRUE(watch.opened().isEmpty());
}

TEST_F(ErrorDialog, EnterInTheMessageClosesIt) {
    ModalWatch watch([](QWidget& modal) {
        auto& dialog = static_cast<framework::TF_Erro&>(modal);
        // The key goes to the text box and not to the dialog, since that is where it could be
        // taken as a line break. The dialog closes during the inspection, so the Ok below comes
        // from the key and not from the watch.
        QTest::keyClick(dialog.Memo1(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.modalResult(), controls::ModalResult::Ok);
    });
    clickThrowing([] { throw std::runtime_error("ORA-01722: invalid number"); });
    EXPECT_EQ(watch.opened().size(), 1);
}

TEST_F(ErrorDialog, TechnicalInformationOnTheClipboard) {
    controls::ScriptedDialogService script;
    // While this object lives, the application's dialogs and clipboard go to the script, so the
    // test leaves the real clipboard alone.
    controls::ScopedDialogService scoped(script);
    ModalWatch watch([](QWidget&) {});
    clickThrowing([] { throw std::runtime_error("linha um\nlinha dois"); });
    // Called after the dialog has closed, on the message it still holds. The single \n of the
    // error is expected as \r\n, with one more \r\n at the end.
    F_Erro->Copiarinformaestcnicas1Click();
    const QString user_message = F_Erro->Memo1()->toPlainText();
    EXPECT_FALSE(user_message.isEmpty());
    EXPECT_EQ(script.clipboardText(),
              QStringLiteral("****** Mensagem Exibida ******\r\n") + user_message +
                  QStringLiteral("\r\n\r\n****** Mensagem Técnica ******\r\nlinha um\r\nlinha "
                                 "dois\r\n"));
}

class AccountingErrors : public ErrorDialog {
  protected:
    // Stores a row as the accounting package would collect it. The key also makes the document:
    // "2025/17" gives "REQ 2025/17".
    void registerInconsistency(int company, const char* key, const char* description) {
        dataset::Query query("Data_Base");
        query.setSqlText(
            "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(:EMPRESA, "
            "SYSDATE, :CHAVE, 'REQUISICAO', :DOCUMENTO, :DESCRICAO); END;");
        query.paramByName("EMPRESA").setAsFloat(company);
        query.paramByName("CHAVE").setAsString(key);
        query.paramByName("DOCUMENTO").setAsString(std::string("REQ ") + key);
        query.paramByName("DESCRICAO").setAsString(description);
        query.execSQL();
    }
    // Counts the rows of all companies, so zero means the whole table is empty.
    int storedInconsistencies() {
        return std::stoi(queryText("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    }
};

TEST_F(AccountingErrors, TheCollectedInconsistenciesAreListedAndPrinted) {
    // The same company as in the two rows registered below.
    DataModule_Library->SetEmpresa(1);
    registerInconsistency(1, "2025/17", "Conta contábil 11301 sem centro de custo informado");
    registerInconsistency(
        1, "2025/18",
        "Objeto de custo 41 inativo para a conta 31105: o lançamento da requisição não pôde ser "
        "gerado e a integração contábil foi interrompida até a correção do cadastro");
    const QString pdf = QDir::temp().filePath(QStringLiteral("korva_inconsistencias.pdf"));
    // A file left by an earlier run must not pass for this run's output.
    QFile::remove(pdf);
    controls::ScriptedDialogService script;
    controls::ScopedDialogService scoped(script);
    // Queued in advance, because the question comes up while the click is still being handled.
    script.queueAnswer(controls::Answer::Yes);  // the print dialog
    // A value no record count can have, so it shows if the inspection never ran.
    int rows = -1;
    QString footer;
    ModalWatch watch([&](QWidget& modal) {
        auto& window = static_cast<framework::TF_ProcessarContabilizacaoInconsistencia&>(modal);
        // Everything is read during the inspection, as the window is released before clickThrowing
        // returns.
        rows = window.Q_Inconsistencia().recordCount();
        footer = window.cxGrid1()->datasetModel()->footerText(0);
        EXPECT_EQ(window.sEmpresaContabil, QStringLiteral("KORVA INDÚSTRIA METALÚRGICA S.A."));
        saveScreenshot(window, QStringLiteral("F_ProcessarContabilizacaoInconsistencia.png"));
        // The output must be set before the click, so that printing goes to the file and not to a
        // printer.
        window.printer().setOutputFormat(QPrinter::PdfFormat);
        window.printer().setOutputFileName(pdf);
        window.findChild<QToolButton*>(QStringLiteral("B_Imprime"))->click();
    });
    // CTB_ONLINE in the message is what leads to the inconsistency window instead of F_Erro.
    clickThrowing(
        [] { throw std::runtime_error("ORA-20100: CTB_ONLINE: lançamento contábil rejeitado"); });
    EXPECT_EQ(watch.opened(),
              QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(footer, QStringLiteral("Total:2"));  // the mask "Total:,0"
    EXPECT_EQ(storedInconsistencies(), 0);         // the cleanup ran
    EXPECT_TRUE(Application()
                    ->findChildren<framework::TF_ProcessarContabilizacaoInconsistencia*>()
                    .isEmpty());  // released

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when pdftotext cannot be started, so the test needs that program on the machine.
    ASSERT_TRUE(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Relação Inconsistências Contabilização")));
    EXPECT_TRUE(printed.contains(QStringLiteral("KORVA INDÚSTRIA METALÚRGICA S.A.")));
    EXPECT_TRUE(printed.contains(QStringLiteral("2025/18")));
    // simplified() turns line breaks and runs of blanks into single blanks, so the phrase is found
    // even where the print wraps it.
    EXPECT_TRUE(printed.simplified().contains(QStringLiteral("até a correção do cadastro")))
        << "the whole error text is printed, over as many lines as it needs";
    EXPECT_TRUE(printed.contains(QStringLiteral("Korva - Sistemas Corporativos - RB")));
}

TEST_F(AccountingErrors, NothingCollectedShowsNoWindowAndStillCleansUp) {
    ModalWatch watch([](QWidget&) {});
    // The marker is there but no rows are: neither the inconsistency window nor F_Erro may open.
    clickThrowing([] { throw std::runtime_error("ORA-20100: CTB_ONLINE: sem detalhes"); });
    QTest::qWait(100);
    EXPECT_TRUE(watch.opened().isEmpty());
    EXPECT_EQ(storedInconsistencies(), 0);
}

// The marker is matched with its case: although a row is stored, ctb_online leads to F_Erro, which
// shows the text without its "ORA-20100: " prefix.
TEST_F(AccountingErrors, TheMarkerInLowerCaseTakesTheNormalPath) {
    registerInconsistency(1, "2025/19", "não deve aparecer");
    ModalWatch watch([](QWidget&) {});
    clickThrowing([] { throw std::runtime_error("ORA-20100: ctb_online: falha"); });
    EXPECT_EQ(watch.opened(), QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(F_Erro->Memo1()->toPlainText(), QStringLiteral("ctb_online: falha"));
}

}  // namespace
}  // namespace korva::library
