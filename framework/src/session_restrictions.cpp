/*
 * Reads three restriction flags of the database session in a single row; NVL turns a missing value
 * into 0, and a flag counts as set when it equals 1.
 */
#include "korva/framework/session_restrictions.h"

#include "korva/dataset/query.h"

namespace korva::framework {

SessionRestrictions readSessionRestrictions() {
    dataset::Query query("Data_Base");
    query.setSqlText(
        "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
        "NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL");
    query.open();
    return {query.fieldByName("NO_INSERT").asFloat() == 1,
            query.fieldByName("NO_UPDATE").asFloat() == 1,
            query.fieldByName("NO_DELETE").asFloat() == 1};
}

}  // namespace korva::framework
