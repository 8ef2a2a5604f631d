// Functions each connection registers besides the Oracle built-ins: USER, sequences, column
// length checks and every stored routine under its quoted qualified name.
//
//   ora_user()                        the connected user
//   ora_nextval('S.SEQ'), ora_currval('S.SEQ')
//   ora_check_length(v, n, 'label')   1 when v has at most n characters, else ORA-12899 naming
//                                     the column by label ("S"."T"."C"); used by CHECK
//   "KORVA_MAT.CUSTO_MEDIO"(...)      each function of RoutineRegistry::global()
#pragma once

namespace korva::engine::sqlite {

class SqliteDatabase;

void registerConnectionFunctions(SqliteDatabase& database);

}  // namespace korva::engine::sqlite
