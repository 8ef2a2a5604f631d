// The host program driven offscreen on a demo database: its login window, the session it
// hands over, and the requisition module it loads with dlopen and opens from its menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/database.h"
#include "korva/dataset/query.h"
#include "korva/host/host_error.h"
#include "korva/host/login_window.h"
#include "korva/host/main_window.h"
#include "korva/host/tour.h"
#include "korva/testing/pdf_reader.h"
#include "korva/testing/when_modal.h"

namespace korva::host {
namespace {

using controls::MessageKind;
using controls::ScopedDialogService;
using controls::ScriptedDialogService;
using korva::testing::whenModal;

const QString kDemoDb = QStringLiteral(KORVA_HOST_TEST_DB);

// Lets pending events run first, so that the picture shows the window after its latest layout and
// input.
QString saveScreenshot(QWidget& window, const QString& name) {
    QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR));
    const QString path = QStringLiteral(KORVA_ARTIFACTS_DIR "/") + name + QStringLiteral(".png");
    QApplication::processEvents();
    window.grab().save(path);
    return path;
}

// The user's settings in a folder of the test's own.
class HostTest : public ::testing::Test {
  protected:
    // Runs once, before the first test: LoginWindow uses a plain QSettings, which follows these
    // names, this format and this path, so the windows under test read and write in the temporary
    // folder.
    static void SetUpTestSuite() {
        settings_dir_ = new QTemporaryDir;
        QCoreApplication::setOrganizationName(QStringLiteral("KorvaTeste"));
        QCoreApplication::setApplicationName(QStringLiteral("korva"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir_->path());
    }
    static void TearDownTestSuite() { delete settings_dir_; }
    // Starts each test with nothing remembered, so file and user fields are empty unless the test
    // itself logs in through the window.
    void SetUp() override { QSettings().clear(); }

    // The credentials the demo database accepts; a test replaces the user or the password to make
    // the login fail.
    static Credentials demo(const QString& user = QStringLiteral("DEMO"),
                            const QString& password = QStringLiteral("demo")) {
        return {kDemoDb, user, password, Language::Portugues};
    }

    // Declared before scoped_, which refers to it: members are destroyed in reverse order, so the
    // service outlives its registration.
    ScriptedDialogService dialogs_;
    ScopedDialogService scoped_{dialogs_};

  private:
    static QTemporaryDir* settings_dir_;
};

QTemporaryDir* HostTest::settings_dir_ = nullptr;

// Fills the window through key events, as a user would. The password field is not cleared first,
// because a new window never has one filled in.
void type(LoginWindow& login, const Credentials& credentials) {
    login.edtBanco->clear();
    QTest::keyClicks(login.edtBanco, credentials.database_file);
    login.edtUsuario->clear();
    QTest::keyClicks(login.edtUsuario, credentials.user);
    QTest::keyClicks(login.edtSenha, credentials.password);
    // Turns the Language number into a position in the list: English is 3, so index 2, the third
    // item.
    login.cbIdioma->setCurrentIndex(static_cast<int>(credentials.language) - 1);
}

// The hand-off rows as NAME=value lines in their order, read through the host's own handle.
std::vector<std::string> handOffRows(HostSession& session) {
    dataset::Database database("Host_Teste");
    // Attaches to the connection the session already has open instead of logging in again; the
    // callers go on using that session afterwards.
    database.attach(session.handle());
    dataset::Query query("Host_Teste");
    // N_VALUE holds the numbers 1 to 5 that setUp gave the rows, so sorting by it restores the
    // order of insertion.
    query.setSqlText(
        "SELECT NAME, C_VALUE FROM KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE");
    query.open();
    std::vector<std::string> rows;
    for (; !query.eof(); query.next())
        rows.push_back(query.fieldByName("NAME").asString() + "=" +
                       query.fieldByName("C_VALUE").asString());
    query.close();
    database.close();
    return rows;
}

// Covers the whole path of a login that works: typed fields, button, session, hand-off rows,
// settings, and a second window that reads those settings back. The inner block ends the first
// window and its session before the settings are looked at.
TEST_F(HostTest, TypedLoginOpensTheSessionAndRemembersFileAndUserButNeverThePassword) {
    {
        LoginWindow login;
        login.show();
        // User and password are typed in the same lower case on purpose of the check below: the
        // user is saved as DEMO, so a stored demo could only be the password.
        type(login, {kDemoDb, QStringLiteral("demo"), QStringLiteral("demo"), Language::English});
        saveScreenshot(login, QStringLiteral("host_login"));
        QTest::mouseClick(login.btnEntrar, Qt::LeftButton);
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_TRUE(dialogs_.shown().empty());
        EXPECT_TRUE(login.edtSenha->text().isEmpty()) << "the password is not kept in the window";
        const std::unique_ptr<HostSession> session = login.takeSession();
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->user(), QStringLiteral("DEMO"));
        // LANGUAGE=3 is the English chosen above; the company comes last because setUp inserts it
        // after the loop.
        EXPECT_EQ(handOffRows(*session),
                  (std::vector<std::string>{
                      "*BDE*DRIVER=SQLITE", "*BDE*SERVER NAME=" + kDemoDb.toStdString(),
                      "*BDE*USER NAME=DEMO", "*BDE*LANGUAGE=3", "*BDE*DEFAULT COMPANY=1"}));
    }
    const QSettings settings;
    for (const QString& key : settings.allKeys())
        EXPECT_NE(settings.value(key).toString(), QStringLiteral("demo")) << key.toStdString();
    // Exactly the database file and the user; a further key would mean that the login saves
    // something more.
    EXPECT_EQ(settings.allKeys().size(), 2);

    // A new window, so what it shows can only come from the settings.
    LoginWindow again;
    EXPECT_EQ(again.edtBanco->text(), kDemoDb);
    EXPECT_EQ(again.edtUsuario->text(), QStringLiteral("DEMO"));
    EXPECT_TRUE(again.edtSenha->text().isEmpty());
}

// Runs each failing login in a window of its own and checks both sides of it: the one message
// shown, and a window that stays open with the user kept, the password emptied and no session to
// take.
TEST_F(HostTest, AFailedLoginSaysWhyAndKeepsTheWindowOpen) {
    struct Case {
        const char* name;
        Credentials typed;
        QString message;
    };
    // The first two are refused by the engine and share one message, the third carries the file
    // name in its text, and the fourth stops in HostSession::login before a connection is tried.
    const Case cases[] = {
        {"1 wrong password", demo(QStringLiteral("DEMO"), QStringLiteral("errada")),
         QStringLiteral("Usuário ou senha inválidos.")},
        {"2 unknown user", demo(QStringLiteral("NINGUEM"), QStringLiteral("demo")),
         QStringLiteral("Usuário ou senha inválidos.")},
        {"3 missing file",
         {kDemoDb + QStringLiteral(".nada"), QStringLiteral("DEMO"), QStringLiteral("demo")},
         QStringLiteral("Banco de dados não encontrado: ") + kDemoDb + QStringLiteral(".nada")},
        {"4 no user", demo(QString(), QStringLiteral("demo")),
         QStringLiteral("Informe o usuário.")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A service for each case, in place of the fixture's, so that the count of one below
        // covers this case alone.
        ScriptedDialogService dialogs;
        ScopedDialogService scoped(dialogs);
        LoginWindow login;
        login.show();
        type(login, row.typed);
        QTest::mouseClick(login.btnEntrar, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].message, MessageKind::Error);
        EXPECT_EQ(dialogs.shown()[0].text, row.message);
        EXPECT_TRUE(login.isVisible());
        // Null is what sends runHost on to show the window after an unattended login fails.
        EXPECT_EQ(login.takeSession(), nullptr);
        EXPECT_TRUE(login.edtSenha->text().isEmpty());
        EXPECT_EQ(login.edtUsuario->text(), row.typed.user) << "what was typed stays";
    }
    // accept writes the settings only after the login has worked, so four failures leave none.
    EXPECT_TRUE(QSettings().allKeys().isEmpty()) << "nothing is remembered from a failed login";
}

TEST_F(HostTest, AValueWithALineBreakIsRefusedBeforeTheEngineSeesIt) {
    try {
        // Were it accepted, the text after the break would become a second DRIVER line in the
        // parameters. connectParams throws before korva_db_open is called, so no handle has to be
        // closed.
        HostSession::login(demo(QStringLiteral("DEMO"), QStringLiteral("demo\nDRIVER=OUTRO")));
        ADD_FAILURE() << "a password with a line break must be refused";
    } catch (const HostError& error) {
        EXPECT_STREQ(error.what(), "Arquivo, usuário e senha não podem conter quebras de linha.");
    }
}

// dlopen returns null for the missing path, and the constructor turns that into a HostError before
// any function is looked up.
TEST_F(HostTest, AModuleThatCannotBeLoadedIsAnErrorNotACrash) {
    try {
        RequisitionModule module("/nao/existe/libkorva_requisicao.so");
        ADD_FAILURE() << "loading a missing module must fail";
    } catch (const HostError& error) {
        // Only the host's own start of the text is compared; the rest comes from dlerror and
        // varies with the system.
        EXPECT_NE(std::string(error.what()).find("Não foi possível carregar o módulo"),
                  std::string::npos)
            << error.what();
    }
}

// Follows the ownership: the test holds session and module, hands both to the main window, and the
// end of the inner block destroys them there, the module first.
TEST_F(HostTest, TheMainWindowHandsTheSessionToTheModuleAndLetsItGoOnClose) {
    std::unique_ptr<HostSession> session = HostSession::login(demo());
    // Fetched now because session is null after the move below.
    korva_db* handle = session->handle();
    auto module = startModule(*session, RequisitionModule::locate());
    // login left five rows in the table; an empty result shows that attaching the module consumed
    // them.
    EXPECT_TRUE(handOffRows(*session).empty()) << "DBSync took the rows over";
    {
        MainWindow main_window(std::move(session), std::move(module));
        main_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main_window));
        EXPECT_EQ(main_window.actRequisicoes->text(), QStringLiteral("Manutenção de &Requisições"));
        saveScreenshot(main_window, QStringLiteral("host_main_window"));
        EXPECT_NE(handle, nullptr);
    }
    // Looks after the main window is gone: a top-level widget still named Application would have
    // outlived the module's LibExit.
    bool application_left = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        application_left |= widget->objectName() == QStringLiteral("Application");
    EXPECT_FALSE(application_left) << "LibExit freed the module's objects";
}

// The first match only: with two list windows open it returns one of them, and topLevelCount tells
// how many there are.
QWidget* visibleTopLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

// Counts hidden windows too, unlike visibleTopLevel, so a window that was closed but not yet
// deleted still shows up.
int topLevelCount(const QString& name) {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->objectName() == name ? 1 : 0;
    return count;
}

// Takes the menu through its three actions, then shuts the module down under the open main window
// to see how a failing call is reported. The order matters, since after LibExit the module opens
// no more windows.
TEST_F(HostTest, TheMenuOpensTheRequisitionListModalOrBesideTheMainWindowAndThePurchaseList) {
    std::unique_ptr<HostSession> session = HostSession::login(demo());
    std::unique_ptr<RequisitionModule> module = startModule(*session, RequisitionModule::locate());
    MainWindow main_window(std::move(session), std::move(module));
    main_window.show();

    // modal: the menu waits until the window closes, then the window is gone
    QString modal_window;
    // Set up before the trigger, which does not return while the modal window is open: the
    // callback has to look at the window and close it from inside that wait.
    const auto list_answer = whenModal([&](QWidget& modal) {
        modal_window = modal.objectName();
        saveScreenshot(modal, QStringLiteral("host_requisicoes"));
        modal.close();
    });
    main_window.actRequisicoes->trigger();
    EXPECT_EQ(modal_window, QStringLiteral("F_Requisicao_Novo"));
    // Deletes what was only scheduled for deletion; the test runs no event loop of its own here
    // that would do it, and the count would still find the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(topLevelCount(QStringLiteral("F_Requisicao_Novo")), 0);

    // modeless: the menu returns at once, each time with a window of its own
    main_window.actRequisicoesNaoModal->trigger();
    // The second trigger must add a window, not raise the first, hence the count of 2 below.
    main_window.actRequisicoesNaoModal->trigger();
    QWidget* list = visibleTopLevel(QStringLiteral("F_Requisicao_Novo"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isModal());
    EXPECT_EQ(topLevelCount(QStringLiteral("F_Requisicao_Novo")), 2);
    EXPECT_TRUE(dialogs_.shown().empty());

    // the purchase request list, modal
    QString purchase_window;
    const auto purchase_answer = whenModal([&](QWidget& modal) {
        purchase_window = modal.objectName();
        modal.close();
    });
    // Returns once the callback above has closed the purchase list, so the name can be compared
    // right after it.
    main_window.actSolicitacoesCompra->trigger();
    EXPECT_EQ(purchase_window, QStringLiteral("F_Solicitacao_Compra_Usuario"));

    // the module's error reaches a message box, not the host's end
    main_window.module().LibExit();
    // Two windows were open until here and nobody closed them, so zero means that LibExit deleted
    // them itself.
    EXPECT_EQ(topLevelCount(QStringLiteral("F_Requisicao_Novo")), 0) << "LibExit freed them";
    // The library is still loaded, so the call reaches it and throws; reportingErrors turns that
    // into the single error checked below. The main window's destructor later skips LibExit, which
    // has already run.
    main_window.abreRequisicoes(true);
    ASSERT_EQ(dialogs_.shown().size(), 1u);
    EXPECT_EQ(dialogs_.shown()[0].message, MessageKind::Error);
    EXPECT_EQ(dialogs_.shown()[0].text,
              QStringLiteral("executa_requisicao foi chamada antes de DBSync"));
}

// Runs the tour inside the test process, from the main window on. The session is opened directly
// and not by tourLogin, so there is no 01-entrada image to expect.
TEST_F(HostTest, TheTourLeavesAnImageOfEachWindowAndThePrintedRequisitionAsPdf) {
    const QString folder = QStringLiteral(KORVA_ARTIFACTS_DIR "/host_tour");
    // Removes the images of an earlier run, so that a file found below was written by this one.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::unique_ptr<HostSession> session = HostSession::login(demo());
    std::unique_ptr<RequisitionModule> module = startModule(*session, RequisitionModule::locate());
    MainWindow main_window(std::move(session), std::move(module));
    main_window.show();

    // runTour also returns 0 when a window was skipped, so the files checked next are the real
    // proof that each window was reached.
    EXPECT_EQ(runTour(main_window, folder), 0);
    for (const char* image :
         {"02-principal", "03-requisicoes", "04-requisicao", "05-item", "06-requisicao-impressa"}) {
        const QFileInfo file(folder + QLatin1Char('/') + QLatin1String(image) +
                             QStringLiteral(".png"));
        EXPECT_TRUE(file.exists() && file.size() > 0) << image;
    }
    const QString pdf = folder + QStringLiteral("/06-requisicao-impressa.pdf");
    // Stops here when the file is missing, since reading its text would have no meaning.
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // Looks for words from the printed page, because a PDF that merely exists could still be
    // blank.
    const QString text = testing::pdfText(pdf);
    for (const char* printed : {"Requisição : ", "Solicitante", "Total de Itens"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(printed))) << printed << "\n"
                                                               << text.toStdString();
    EXPECT_TRUE(dialogs_.shown().empty())
        << "the module's boxes were its own, answered by the tour";
    EXPECT_EQ(topLevelCount(QStringLiteral("F_Visualizacao")), 0) << "the preview was closed";
}

// korva run as the scripts run it, offscreen with a runtime folder of its own, says on standard
// error only what went wrong: a whole tour that goes well leaves it empty, Qt's notices included.
TEST_F(HostTest, TheTourProgramLeavesStandardErrorEmptyWhenAllGoesWell) {
    QTemporaryDir runtime;  // private (0700), as the scripts make it
    QTemporaryDir config;   // the login remembers file and user there, not in the user's own
    QTemporaryDir tour;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set here, so main does not choose the platform itself; it still installs its message filter,
    // which depends on the platform in use and not on who chose it.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // User and password travel in the environment and the file in --db; prefill puts all three
    // into the login window, from which tourLogin reads them.
    environment.insert(QStringLiteral("KORVA_USER_NAME"), QStringLiteral("DEMO"));
    environment.insert(QStringLiteral("KORVA_USER_PASSWORD"), QStringLiteral("demo"));
    QProcess korva;
    korva.setProcessEnvironment(environment);
    korva.start(QStringLiteral(KORVA_PROGRAM),
                {QStringLiteral("--db"), kDemoDb, QStringLiteral("--tour"), tour.path()});
    // Three minutes, less than the five after which the tour ends itself, so a tour that hangs
    // fails at this line.
    ASSERT_TRUE(korva.waitForFinished(180000)) << "korva did not end";
    // Tells a crash apart from an ordinary exit, for which alone the exit code has a meaning.
    EXPECT_EQ(korva.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(korva.exitCode(), 0);
    EXPECT_EQ(korva.readAllStandardError().toStdString(), "");
    EXPECT_TRUE(korva.readAllStandardOutput().contains("06-requisicao-impressa.pdf"));
}

}  // namespace
}  // namespace korva::host
