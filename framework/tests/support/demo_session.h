// The library's session on the demo database, as after DBSync: the data module's Database1
// attached to a host handle of the default session, for the tests of windows that query.
#pragma once

#include <memory>
#include <string>

#include "demo_database.h"
#include "korva/dataset/query.h"
#include "korva/library/U_Datamodule_Library.h"

namespace korva::framework::testing {

class DemoSession {
  public:
    explicit DemoSession(const std::string& user = "DEMO", const std::string& password = "demo")
        : handle_(library::testing::DemoDatabase::instance().open(user, password)),
          data_module_(std::make_unique<library::TDataModule_Library>()) {
        library::DataModule_Library = data_module_.get();
        auto params = engine::ConnectParams::parse(
            library::testing::DemoDatabase::instance().params(user, password));
        // the host hands over its parameters without the password
        engine::ConnectParams handed_over;
        for (const auto& [name, value] : params.entries())
            if (name != "PASSWORD" && name != "USER NAME")
                handed_over.set(name, value);
        data_module_->Database1().setParams(handed_over);
        data_module_->Database1().attach(handle_.get());
        // The host leaves its session in the user's first company (1 for a user without any),
        // and the windows read the session's company: tests see what a logged-in user sees.
        dataset::Query first_company("Data_Base");
        first_company.setSqlText(
            "SELECT NVL(MIN(CODIGO_EMPRESA), 1) EMPRESA FROM KORVA.USUARIO_EMPRESA "
            "WHERE USUARIO = USER");
        first_company.open();
        data_module_->SetEmpresa(first_company.fieldByName("EMPRESA").asFloat());
    }
    ~DemoSession() {
        data_module_.reset();
        library::DataModule_Library = nullptr;
    }
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    library::TDataModule_Library& dataModule() { return *data_module_; }

  private:
    library::testing::Handle handle_;
    std::unique_ptr<library::TDataModule_Library> data_module_;
};

}  // namespace korva::framework::testing
