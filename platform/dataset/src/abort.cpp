/*
 * Supplies an Abort's text, a literal that outlives the exception.
 */
#include "korva/dataset/abort.h"

namespace korva::dataset {

const char* Abort::what() const noexcept {
    return "Operação abortada";
}

}  // namespace korva::dataset
