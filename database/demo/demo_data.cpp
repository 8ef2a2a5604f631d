/*
 * Builds the demonstration database and lists the demo logins. loadDemo checks its options, sets
 * up one DemoModel and passes it through six steps, which share its codes, random numbers and
 * running stock. The steps run in one transaction, so if one throws, the rows of those before it
 * are rolled back too. The workflow trigger is handled only after the commit.
 */
#include <cmath>
#include <stdexcept>

#include "demo/demo_model.h"
#include "korva/database/demo.h"
#include "korva/engine/database.h"
#include "korva/engine/date_time.h"

namespace korva::database {

namespace {

constexpr std::uint64_t kDemoSeed = 0x4B4F525641ULL;  // fixed: the same demo everywhere

// The rights are described as text only; nothing in this table grants them, so a change of rights
// made elsewhere needs its wording changed here too.
constexpr DemoUser kDemoUsers[] = {
    {"DEMO", "demo",
     "requisita, aprova e solicita compra de todos os grupos nas três empresas; "
     "exclui e altera requisições de outros (EXCLUIR_REQUISICAO e "
     "PERMITE_ALTERAR_REQUISICAO)"},
    {"GERENTE", "gerente",
     "gestor de SOLICITANTE, MSOUZA e PNUNES; requisita e aprova todos os "
     "grupos; empresas 1 e 2"},
    {"APROVADOR", "aprovador",
     "requisita todos os grupos e aprova só as famílias 1 a 3; empresa 1"},
    {"SOLICITANTE", "solicitante",
     "requisita as famílias 1 a 8 e não aprova; subordinado de "
     "GERENTE; empresa 1"},
    {"ALMOXARIFE", "almoxarife",
     "EXCLUIR_REQUISICAO: exclui e altera requisições de outros; "
     "solicita compra; empresas 1 e 2"},
    {"SUPERVISOR", "supervisor",
     "PERMITE_ALTERAR_REQUISICAO: altera itens de requisições "
     "atendidas; empresa 1"},
    {"COMPRADOR", "comprador",
     "solicita compra de todos os grupos, altera a conta da solicitação, "
     "permite cliente na devolução de romaneio; empresas 1 e 3"},
    {"VISITANTE", "visitante",
     "usuário sem funcionário; requisita só as famílias 8 e 9; empresa 1"},
};

}  // namespace

std::span<const DemoUser> demoUsers() {
    return kDemoUsers;
}

void loadDemo(engine::Database& db, const DemoOptions& options) {
    if (options.scale < 1)
        throw std::invalid_argument("a escala da demonstração deve ser >= 1");
    // floor drops the time of day: 45000.75 becomes 45000, midnight of that day. A today of 0
    // means the current local date.
    demo::DemoModel model(db, kDemoSeed,
                          std::floor(options.today != 0 ? options.today : engine::localNow()),
                          options.scale);

    db.startTransaction();
    try {
        demo::addOrganization(model);
        demo::addCatalog(model);
        demo::addPeople(model);
        demo::addAssets(model);
        demo::addRequisitions(model);
        demo::addPurchases(model);
        db.commit();
    } catch (...) {
        db.rollback();  // leave no half-filled database behind, then report the cause
        throw;
    }
    // Outside the try block: if this throws, the demo rows stay committed.
    demo::addWorkflowTrigger(db, options.workflow);
}

}  // namespace korva::database
