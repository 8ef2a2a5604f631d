// The requisition list and its editor on the demo session as DEMO, with scripted dialogs, the
// lookup dialogs the load-time set-up would create, and an exception handler that records what
// the windows report.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>

#include "demo_session.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/query.h"
#include "korva/framework/C_PesquisaGlobal.h"
#include "korva/framework/C_PesquisaGlobal2.h"
#include "korva/framework/C_PesquisaGlobal5.h"
#include "window_driver.h"

namespace korva::requisitions::testing {

// One person at the requisition windows: logged in on the demo, with the scripted dialogs, the
// lookup dialogs and the exception handler. A test of several people's work holds one at a time.
class RequisitionDesk {
  public:
    explicit RequisitionDesk(const std::string& user = "DEMO", const std::string& password = "demo")
        : session(user, password) {
        controls::setExceptionHandler(
            [this](const std::exception& error) { reported.push_back(error.what()); });
        framework::F_PesquisaGlobal = &pesquisa;
        framework::F_PesquisaGlobal2 = &pesquisa2;
        framework::F_PesquisaGlobal5 = &pesquisa5;
    }
    ~RequisitionDesk() {
        framework::testing::dropUnusedAnswers();
        framework::F_PesquisaGlobal = nullptr;
        framework::F_PesquisaGlobal2 = nullptr;
        framework::F_PesquisaGlobal5 = nullptr;
        controls::setExceptionHandler({});
    }
    RequisitionDesk(const RequisitionDesk&) = delete;
    RequisitionDesk& operator=(const RequisitionDesk&) = delete;

    // The texts of the message boxes shown so far.
    std::vector<QString> messages() const {
        std::vector<QString> texts;
        for (const controls::ShownDialog& shown : dialogs.shown()) texts.push_back(shown.text);
        return texts;
    }

    framework::testing::DemoSession session;
    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scripted{dialogs};
    std::vector<std::string> reported;  // errors the exception handler was given
    framework::TF_PesquisaGlobal pesquisa;
    framework::TF_PesquisaGlobal2 pesquisa2;
    framework::TF_PesquisaGlobal5 pesquisa5;
};

class RequisitionWindows : public ::testing::Test, public RequisitionDesk {
  public:
    // The first column of each row, as text.
    static std::vector<std::string> column(const std::string& sql) {
        dataset::Query query("Data_Base");
        query.setSqlText(sql);
        query.open();
        std::vector<std::string> values;
        for (query.first(); !query.eof(); query.next()) values.push_back(query.field(0).asString());
        return values;
    }
    static std::string value(const std::string& sql) {
        const auto values = column(sql);
        return values.empty() ? std::string("<none>") : values.front();
    }
    static void run(const std::string& sql) {
        dataset::Query query("Data_Base");
        query.setSqlText(sql);
        query.execSQL();
    }

  protected:
    explicit RequisitionWindows(const std::string& user = "DEMO",
                                const std::string& password = "demo")
        : RequisitionDesk(user, password) {}
};

}  // namespace korva::requisitions::testing

// Message texts readable in a failed expectation.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
