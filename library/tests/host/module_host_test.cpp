// A host as the suite has them: it opens its database handle through the
// engine's C interface, writes the hand-off rows, loads libkorva_requisicao.so
// with dlopen, calls DBSync and LibExit and unloads it. It links only the
// engine's C interface and Qt: the module and the host share the one engine of
// the process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include "korva/library/requisicao_exports.h"

namespace {

using DBSyncFn = void (*)(void*, korva_db*, void*);
using LibExitFn = void (*)();

// Closes the handle through the engine's own C function, so it is released on each way out of a
// test, a thrown exception included.
struct HandleCloser {
    void operator()(korva_db* handle) const { korva_db_close(handle); }
};
using Handle = std::unique_ptr<korva_db, HandleCloser>;

// Returns an open handle or throws with the engine's text, so callers never test for null. The
// parameters are one NAME=value pair per line. A null session goes to korva_db_open as it is;
// "Outra" is passed where the test needs a handle of another session.
Handle openDemo(const char* session = nullptr) {
    const std::string params = std::string("DRIVER=SQLITE\nSERVER NAME=") + KORVA_HOST_TEST_DB +
                               "\nUSER NAME=DEMO\nPASSWORD=demo\n";
    char error[512];
    Handle handle(korva_db_open(session, params.c_str(), error, sizeof error));
    if (!handle)
        throw std::runtime_error(error);
    return handle;
}

// Turns a non-zero return into an exception that carries the engine's text and the statement, so a
// failed hand-over stops the test where it happens.
void execute(korva_db* handle, const std::string& sql) {
    char error[512];
    if (korva_db_execute(handle, sql.c_str(), error, sizeof error) != 0)
        throw std::runtime_error(error + (" in " + sql));
}

// Fails exactly when a hand-off row for the library is left: the division by
// zero runs once per remaining row.
void expectNoHandOffRows(korva_db* handle) {
    // In LIKE the asterisks are plain characters and % is the wildcard, so rows with names outside
    // the *BDE* prefix do not count. With no matching row the SELECT yields nothing, 1 / 0 is not
    // evaluated and the INSERT succeeds without adding a row.
    EXPECT_NO_THROW(execute(handle,
                            "INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE) SELECT 'x', 1 / 0 "
                            "FROM KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'"));
}

// Finds hidden windows as well as visible ones, because topLevelWidgets lists both. A null result
// is an answer the tests use: it shows that a window has been freed.
QWidget* topLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name)
            return widget;
    return nullptr;
}

// Ties the module's life to a scope: the constructor loads it and resolves both exports, the
// destructor runs LibExit if the test has not, then unloads. The windows the module makes are
// reached by object name, as the host has none of its types.
class LoadedModule {
  public:
    LoadedModule() {
        // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. RTLD_LOCAL
        // keeps the module's symbols out of the global scope, so the exports are reached through
        // dlsym.
        library_ = dlopen(KORVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library_ == nullptr)
            throw std::runtime_error(dlerror());
        db_sync_ = reinterpret_cast<DBSyncFn>(dlsym(library_, "DBSync"));
        lib_exit_ = reinterpret_cast<LibExitFn>(dlsym(library_, "LibExit"));
        if (db_sync_ == nullptr || lib_exit_ == nullptr)
            throw std::runtime_error("exports missing");
    }
    ~LoadedModule() {
        // LibExit has to run before dlclose, since its code lies in the library. The flag keeps it
        // from running a second time after libExit().
        if (!exited_)
            lib_exit_();
        dlclose(library_);
        QApplication::processEvents();  // nothing of the module may be left to run
    }

    void dbSync(korva_db* handle) { db_sync_(nullptr, handle, nullptr); }
    void libExit() {
        lib_exit_();
        exited_ = true;
    }
    // Looks the object up again on each call, so no pointer is kept past LibExit. The callers read
    // its state through Qt properties, which need no header of the module.
    QObject& dataModule() {
        QWidget* application = topLevel(QStringLiteral("Application"));
        if (application == nullptr)
            throw std::runtime_error("the module's application object is missing");
        auto* data_module = application->findChild<QObject*>(QStringLiteral("DataModule_Library"));
        if (data_module == nullptr)
            throw std::runtime_error("DataModule_Library is missing");
        return *data_module;
    }
    QString params() { return dataModule().property("Database1Params").toString(); }
    int language() { return dataModule().property("ActiveLanguage").toInt(); }

  private:
    void* library_;
    DBSyncFn db_sync_;
    LibExitFn lib_exit_;
    bool exited_ = false;
};

// A null value is written as SQL NULL. Name and value are put into the statement as they stand, so
// they must not contain a single quote. The order goes into N_VALUE, which decides the place in
// the parameter list.
void handOver(korva_db* handle, const std::string& name, const char* value, int order) {
    execute(handle, "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('" + name +
                        "', " + (value ? "'" + std::string(value) + "'" : "NULL") + ", " +
                        std::to_string(order) + ")");
}

TEST(ModuleHost, HandOverCases) {
    // Declared before the module and so destroyed after it: the handle stays open until the module
    // has been unloaded.
    const Handle host = openDemo();
    LoadedModule module;
    ASSERT_NE(topLevel(QStringLiteral("Application")), nullptr) << "set up at load";
    struct Case {
        const char* name;
        std::function<void(korva_db*)> rows;
        QString params;
        int language;
    };
    // The cases run one after another on the same loaded module, so each also checks that nothing
    // of the previous one stays. After LANGUAGE=3 in the second case, the third hands over no
    // LANGUAGE and must be back at 1.
    const Case cases[] = {
        {"no rows", [](korva_db*) {}, QString(), 1},
        {"two rows out of order",
         [](korva_db* db) {
             // Inserted with order 2 before order 1: the expected list starts with LANGUAGE, so
             // N_VALUE counts and not the order of insertion.
             handOver(db, "*BDE*SERVER NAME", "X", 2);
             handOver(db, "*BDE*LANGUAGE", "3", 1);
         },
         QStringLiteral("LANGUAGE=3\r\nSERVER NAME=X"), 3},
        {"the prefix twice in a name", [](korva_db* db) { handOver(db, "*BDE*A*BDE*B", "1", 1); },
         QStringLiteral("AB=1"), 1},
        {"the whole list replaced",
         [](korva_db* db) {
             handOver(db, "*BDE*LANGUAGE", "2", 1);
             handOver(db, "*BDE*DEFAULT COMPANY", "3", 2);
         },
         QStringLiteral("LANGUAGE=2\r\nDEFAULT COMPANY=3"), 2},
        {"LANGUAGE abc", [](korva_db* db) { handOver(db, "*BDE*LANGUAGE", "abc", 1); },
         QStringLiteral("LANGUAGE=abc"), 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        row.rows(host.get());
        module.dbSync(host.get());
        EXPECT_EQ(module.params(), row.params);
        EXPECT_EQ(module.language(), row.language);
        // DBSync has to consume its rows; any left here would turn up in the parameter list of the
        // next case.
        expectNoHandOffRows(host.get());
    }
}

TEST(ModuleHost, AHandleOfAnotherSessionIsRefusedWithAnException) {
    const Handle other = openDemo("Outra");
    LoadedModule module;
    try {
        // The exception is thrown inside the loaded library and caught in the host, so this also
        // covers its way across the library boundary.
        module.dbSync(other.get());
        ADD_FAILURE() << "DBSync must refuse a handle of another session";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Database handle owned by a different session");
    }
}

TEST(ModuleHost, LoadsAndUnloadsTwiceWithoutACrash) {
    const Handle host = openDemo();
    // The module goes out of scope at the end of each round, so round two loads it after a full
    // LibExit and dlclose, while the host's handle stays open throughout.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        LoadedModule module;
        const QStringList shared_dialogs{
            QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("F_PesquisaGlobal5"),
            QStringLiteral("F_PesquisaGlobal5Report"), QStringLiteral("F_Erro")};
        for (const QString& name : shared_dialogs)
            EXPECT_NE(topLevel(name), nullptr) << name.toStdString() << " made at load";
        handOver(host.get(), "*BDE*LANGUAGE", "2", 1);
        module.dbSync(host.get());
        EXPECT_EQ(module.language(), 2);
        // a window the module made and nobody closed
        auto* left_open = new QWidget(topLevel(QStringLiteral("Application")), Qt::Window);
        left_open->setObjectName(QStringLiteral("F_Deixada_Aberta"));
        left_open->show();
        // The open window is a child of the Application widget and is deleted with it. From here
        // left_open points to nothing, which is why the checks below search by name.
        module.libExit();
        EXPECT_EQ(topLevel(QStringLiteral("Application")), nullptr);
        EXPECT_EQ(topLevel(QStringLiteral("F_Deixada_Aberta")), nullptr);
        for (const QString& name : shared_dialogs)
            EXPECT_EQ(topLevel(name), nullptr) << name.toStdString() << " freed by LibExit";
    }
    // the host's handle is still its own and still open
    EXPECT_NO_THROW(execute(host.get(), "BEGIN NULL; END;"));
}

}  // namespace
