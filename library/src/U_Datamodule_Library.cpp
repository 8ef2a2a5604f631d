/*
 * Owns the connection Data_Base and prepares each session it opens itself. Construction loads the
 * default parameters, installs the after-connect hook, resets the language and reads the component
 * texts, all without opening the connection. When the connection later opens from its own
 * parameters, the hook enables the role, sets the NLS parameters and selects the company, in that
 * order. The language dispatcher and the style repository are shared objects fetched from i18n,
 * not members.
 */
#include "korva/library/U_Datamodule_Library.h"

#include <exception>
#include <string>

#include "korva/controls/exception_guard.h"
#include "korva/database/role_password.h"
#include "korva/dataset/query.h"
#include "korva/format/parse_number.h"

namespace korva::library {

TDataModule_Library* DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DataModule_Library"));
    database1_.setParams(designParams());
    // The hook can hold a bare `this` because database1_ is a member and goes away with the
    // object.
    database1_.after_connect = [this](dataset::Database& sender) { Database1AfterConnect(sender); };
    // the dispatcher outlives a data module; a new one starts in the design language
    siLangDispatcher_Main().setActiveLanguage(1);
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    database1_.close();
}

i18n::LanguageDispatcher& TDataModule_Library::siLangDispatcher_Main() const {
    return i18n::mainLanguageDispatcher();
}

const i18n::StyleRepository& TDataModule_Library::Main_StyleRepository() const {
    return i18n::mainStyleRepository();
}

QString TDataModule_Library::database1Params() const {
    return QString::fromStdString(database1_.params().toLines());
}

engine::ConnectParams TDataModule_Library::designParams() {
    return engine::ConnectParams::parse(
        "NET PROTOCOL=TNS\n"
        "OPEN MODE=READ/WRITE\n"
        "SCHEMA CACHE SIZE=8\n"
        "LANGDRIVER=BLLT1PT0\n"
        "SQLQRYMODE=SERVER\n"
        "SQLPASSTHRU MODE=SHARED AUTOCOMMIT\n"
        "SCHEMA CACHE TIME=-1\n"
        "MAX ROWS=-1\n"
        "BATCH COUNT=200\n"
        "ENABLE SCHEMA CACHE=FALSE\n"
        "SCHEMA CACHE DIR=\n"
        "ENABLE BCD=FALSE\n"
        "ENABLE INTEGERS=FALSE\n"
        "LIST SYNONYMS=NONE\n"
        "ROWSET SIZE=20\n"
        "BLOBS TO CACHE=6144\n"
        "BLOB SIZE=8192\n"
        "DEFAULT COMPANY=1\n");
}

void TDataModule_Library::DataModuleCreate() {
    try {
        cx_localizer_.loadIfPresent(i18n::ComponentTexts::besideProgramPath(), 1);
    } catch (...) {
        // before DBSync this is the standard error box; the built-in texts stay
        controls::handleException(std::current_exception());
    }
}

void TDataModule_Library::Database1AfterConnect(dataset::Database& sender) {
    // The query finds its connection by name, the one database1_ was given, so these statements
    // run on the session just opened.
    dataset::Query query("Data_Base");
    const std::string database_file = sender.params().valueOr("SERVER NAME", "");
    // SET ROLE takes no bind variables, so the password has to be part of the statement text. If
    // this throws, the two later steps do not run.
    query.setSqlText("SET ROLE KORVA_USER IDENTIFIED BY " + database::rolePassword(database_file));
    query.execSQL();
    query.setSqlText("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    query.execSQL();
    // With the default parameters this yields 1; a missing entry or text that does not parse also
    // ends as company 1 through value_or below.
    const auto company =
        format::tryStrToFloat(sender.params().valueOr("DEFAULT COMPANY", std::string()));
    query.setSqlText("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    query.paramByName("empresa").setAsFloat(company.value_or(1));
    query.execSQL();
}

// Nothing is remembered here: the company lives in the database package, where EmpresaAtual and
// LogotipoEmpresa ask for it.
void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    dataset::Query query("Data_Base");
    query.setSqlText("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    query.paramByName("empresa").setAsFloat(codigo_empresa);
    query.execSQL();
}

}  // namespace korva::library
