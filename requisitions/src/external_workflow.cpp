/*
 * Asks Oracle's dictionary, on each call, whether the requisition table has an enabled trigger
 * named WF$ something.
 */
#include "korva/requisitions/external_workflow.h"

#include "korva/dataset/query.h"

namespace korva::requisitions {

// ALL_TRIGGERS lists only triggers the connected user can access.
bool workflowAprovacaoExterno() {
    dataset::Query query("Data_Base");
    query.setSql({"SELECT COUNT(*) contador FROM ALL_TRIGGERS",
                  "WHERE TABLE_OWNER = 'KORVA_MAT' AND TABLE_NAME = 'REQUISICAO'",
                  "AND TRIGGER_NAME LIKE 'WF$%' AND STATUS = 'ENABLED'"});
    query.open();
    return query.fieldByName("contador").asFloat() >= 1;
}

}  // namespace korva::requisitions
