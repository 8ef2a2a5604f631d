#include "demo/demo_model.h"

namespace korva::database::demo {

// The workflow trigger is always created, so that it can be switched on later with ALTER
// TRIGGER; an audit trigger beside it shows that only WF$ names count.
void addWorkflowTrigger(engine::Database& db, bool enabled) {
    db.execute(
        "CREATE TRIGGER KORVA_MAT.TG_REQUISICAO_AUDITORIA AFTER UPDATE ON KORVA_MAT.REQUISICAO\n"
        "FOR EACH ROW\nBEGIN\n  NULL;\nEND;");
    db.execute(
        "CREATE TRIGGER KORVA_MAT.WF$APROVACAO_REQUISICAO BEFORE UPDATE ON KORVA_MAT.REQUISICAO\n"
        "FOR EACH ROW\nBEGIN\n  NULL;\nEND;");
    if (!enabled)
        db.execute("ALTER TRIGGER KORVA_MAT.WF$APROVACAO_REQUISICAO DISABLE");
}

}  // namespace korva::database::demo
