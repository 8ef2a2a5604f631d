#include "korva/library/module_lifecycle.h"

#include <memory>
#include <stdexcept>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "korva/controls/exception_guard.h"
#include "korva/format/convert_error.h"
#include "korva/format/format_settings.h"
#include "korva/format/parse_number.h"
#include "korva/framework/C_PesquisaGlobal.h"
#include "korva/framework/C_PesquisaGlobal2.h"
#include "korva/framework/C_PesquisaGlobal5.h"
#include "korva/framework/C_PesquisaGlobal5Report.h"
#include "korva/framework/U_Erro.h"
#include "korva/library/U_Datamodule_Library.h"
#include "korva/library/session_params.h"
#include "korva/services/services.h"

namespace korva::library {

namespace {

QPointer<QWidget>& application() {
    static QPointer<QWidget> owner;
    return owner;
}

// LANGUAGE as an integer, 1 when missing or not an integer.
int languageOf(const engine::ConnectParams& params) {
    try {
        return static_cast<int>(format::strToInt(params.valueOr("LANGUAGE", std::string())));
    } catch (const format::ConvertError&) {
        return 1;
    }
}

}  // namespace

QWidget* Application() {
    return application().data();
}

void loadModule() {
    if (Application() != nullptr || QApplication::instance() == nullptr)
        return;
    // first, so that a failure there leaves nothing half made; it takes itself back on failure
    services::registerAll();
    auto owner = std::make_unique<QWidget>();
    owner->setObjectName(QStringLiteral("Application"));
    owner->setAttribute(Qt::WA_DontShowOnScreen);
    application() = owner.get();
    try {
        framework::F_PesquisaGlobal = new framework::TF_PesquisaGlobal(owner.get());
        framework::F_PesquisaGlobal2 = new framework::TF_PesquisaGlobal2(owner.get());
        framework::F_PesquisaGlobal5 = new framework::TF_PesquisaGlobal5(owner.get());
        framework::F_PesquisaGlobal5Report = new framework::TF_PesquisaGlobal5Report(owner.get());
        framework::F_Erro = new framework::TF_Erro(owner.get());
        DataModule_Library = new TDataModule_Library(owner.get());
    } catch (...) {
        // the owner takes what was made with it; no global may point into it
        framework::F_PesquisaGlobal = nullptr;
        framework::F_PesquisaGlobal2 = nullptr;
        framework::F_PesquisaGlobal5 = nullptr;
        framework::F_PesquisaGlobal5Report = nullptr;
        framework::F_Erro = nullptr;
        DataModule_Library = nullptr;
        services::unregisterAll();
        throw;
    }
    format::formatSettings().short_date_format = "dd/mm/yyyy";
    owner.release();
}

void syncSession(korva_db* handle) {
    loadModule();
    if (Application() == nullptr) {
        throw std::runtime_error(
            "O módulo de requisições precisa de um QApplication criado pelo programa "
            "hospedeiro antes de DBSync");
    }
    controls::setExceptionHandler(
        [](const std::exception& error) { framework::F_Erro->Translate(error); });
    dataset::Database& database = DataModule_Library->Database1();
    database.close();  // closes every data set on it first; a host handle is only let go
    database.attach(handle);
    const std::string lines = LeParametrosSessao();
    database.close();
    database.setParams(engine::ConnectParams::parse(lines));
    database.attach(handle);
    // a number outside the dispatcher's languages keeps the current one
    DataModule_Library->siLangDispatcher_Main().setActiveLanguage(languageOf(database.params()));
}

void exitModule() {
    services::unregisterAll();
    controls::setExceptionHandler({});
    delete std::exchange(framework::F_PesquisaGlobal, nullptr);
    delete std::exchange(framework::F_PesquisaGlobal2, nullptr);
    delete std::exchange(framework::F_PesquisaGlobal5, nullptr);
    delete std::exchange(framework::F_PesquisaGlobal5Report, nullptr);
    delete std::exchange(framework::F_Erro, nullptr);
    delete std::exchange(DataModule_Library, nullptr);
    // the rest it owns: windows left open
    delete Application();
    // a deferred delete left in the queue would run the module's code after it is unloaded
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace korva::library
