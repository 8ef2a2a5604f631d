// The session's insert/update/delete restrictions, which the host sets per program in the
// session package; a null means "allowed". Browse windows read them at each show, the record
// editor when it opens a row.
#pragma once

namespace korva::framework {

struct SessionRestrictions {
    bool no_insert = false;  // NO_INSERT = 1
    bool no_update = false;  // NO_UPDATE = 1
    bool no_delete = false;  // NO_DELETE = 1
};

// Runs the restrictions query on Data_Base; a database error propagates.
SessionRestrictions readSessionRestrictions();

}  // namespace korva::framework
