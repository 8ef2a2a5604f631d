// The approve buttons hide when an enabled WF$ trigger sits on the requisition table; other
// triggers, other tables and disabled ones do not count.
#include "korva/requisitions/external_workflow.h"

#include <gtest/gtest.h>

#include "demo_session.h"
#include "demo_statements.h"
#include "korva/dataset/query.h"

namespace korva::requisitions {
namespace {

using demo::run;

TEST(ExternalWorkflow, OnlyAnEnabledWfTriggerOnTheRequisitionTableCounts) {
    framework::testing::DemoSession session;
    EXPECT_FALSE(workflowAprovacaoExterno());

    run("CREATE TRIGGER KORVA_MAT.AUDITA_REQUISICAO AFTER UPDATE ON KORVA_MAT.REQUISICAO "
        "BEGIN NULL; END;");
    run("CREATE TRIGGER KORVA_MAT.WF$ITEM AFTER UPDATE ON KORVA_MAT.ITEM_REQUISICAO "
        "BEGIN NULL; END;");
    EXPECT_FALSE(workflowAprovacaoExterno()) << "a trigger of another name or table";

    run("CREATE TRIGGER KORVA_MAT.WF$APROVA AFTER UPDATE ON KORVA_MAT.REQUISICAO "
        "BEGIN NULL; END;");
    EXPECT_TRUE(workflowAprovacaoExterno());

    run("ALTER TRIGGER KORVA_MAT.WF$APROVA DISABLE");
    EXPECT_FALSE(workflowAprovacaoExterno()) << "a disabled workflow trigger";
}

}  // namespace
}  // namespace korva::requisitions
