// The library's data module: the one connection Data_Base every query uses, the session set-up
// run when the library opens that connection itself, the language dispatcher the windows
// follow, the translator of the grids' and editors' own texts, and the grid styles.
#pragma once

#include <QObject>

#include "korva/dataset/database.h"
#include "korva/engine/connect_params.h"
#include "korva/i18n/component_texts.h"
#include "korva/i18n/language_dispatcher.h"
#include "korva/i18n/style_repository.h"

namespace korva::library {

class TDataModule_Library : public QObject {
    Q_OBJECT
    // What a host or a tool driving the module from outside can read of the session state:
    // Database1's parameter lines (CR LF separated) and the dispatcher's active language.
    Q_PROPERTY(QString Database1Params READ database1Params)
    Q_PROPERTY(int ActiveLanguage READ activeLanguage)
  public:
    // Runs DataModuleCreate; Database1 stays closed. An unreadable translation file goes to the
    // application's exception handling and the data module is still created.
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;  // closes Database1; a host handle is let go, not closed

    dataset::Database& Database1() { return database1_; }
    i18n::LanguageDispatcher& siLangDispatcher_Main() const;
    i18n::ComponentTexts& cxLocalizer() { return cx_localizer_; }
    const i18n::StyleRepository& Main_StyleRepository() const;

    // Makes `codigo_empresa` the session's current company; the database's refusal propagates.
    void SetEmpresa(double codigo_empresa);

    QString database1Params() const;
    int activeLanguage() const { return siLangDispatcher_Main().activeLanguage(); }

    // The parameter list Database1 has until the host hands over its own.
    static engine::ConnectParams designParams();

  private:
    void DataModuleCreate();
    // Runs whenever Database1 opens a connection from its own parameters, never on attaching.
    void Database1AfterConnect(dataset::Database& sender);

    dataset::Database database1_{"Data_Base"};
    i18n::ComponentTexts cx_localizer_;
};

// Created at library load, freed by LibExit; null outside that time.
extern TDataModule_Library* DataModule_Library;

}  // namespace korva::library
