// Whether approval of requisitions belongs to an outside workflow: then the windows hide their
// approve buttons.
#pragma once

namespace korva::requisitions {

// True when at least one enabled trigger named WF$... sits on KORVA_MAT.REQUISICAO.
bool workflowAprovacaoExterno();

}  // namespace korva::requisitions
