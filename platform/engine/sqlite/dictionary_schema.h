// The dictionary kept inside every database file, next to the data:
//   "KORVA$DATABASE"     one row: DATABASE_ID (random, tells files apart) and VERSION (bumped by
//                        every DDL, so connections know when to reload the dictionary)
//   "KORVA$USERS"        USER_ID, USERNAME, PASSWORD_HASH (libsodium), CREATED
//   "KORVA$ROLES"        ROLE, PASSWORD_HASH (null: no password)
//   "KORVA$ROLE_GRANTS"  ROLE, GRANTEE (a user, a role or PUBLIC)
//   "KORVA$OBJECTS"      tables, views and sequences: one name space per owner
//   "KORVA$COLUMNS"      columns of tables and views, with the declared type and DEFAULT text
//   "KORVA$CONSTRAINTS"  P, U, R (foreign key) and C (check) constraints
//   "KORVA$INDEXES"      indexes created by CREATE INDEX
//   "KORVA$SEQUENCES"    NEXT_VALUE and INCREMENT_BY of each sequence
//   "KORVA$VIEWS"        the Oracle text of each view
//   "KORVA$TRIGGERS"     triggers, recorded and listed by ALL_TRIGGERS (their bodies do not run)
//   "KORVA$SYNONYMS"     public synonyms: DUAL, ALL_USERS, ALL_TRIGGERS point into SYS
//   "KORVA$TEMPORARY_TABLES"  global temporary tables: the SQLite DDL that creates a
//                        connection's own instance (files made before it existed have none)
// A table S.T lives in SQLite as "S.T"; SYS.DUAL, SYS.ALL_USERS and SYS.ALL_TRIGGERS are real.
// A global temporary table S.T exists only as each connection's TEMP table "S.T".
#pragma once

#include <cstdint>
#include <string>

namespace korva::engine::sqlite {

class Connection;

// Creates the dictionary in an empty file. The caller holds the transaction.
void createDictionary(const Connection& connection);

// The VERSION of "KORVA$DATABASE"; ORA-12154 when the file is no database of ours.
std::int64_t readDictionaryVersion(const Connection& connection);
void bumpDictionaryVersion(const Connection& connection);

// Creates "KORVA$TEMPORARY_TABLES" in a file made before it existed. The caller holds the
// transaction.
void ensureTemporaryTablesDictionary(const Connection& connection);

// The CREATED value of new objects and users: the local clock as a day count.
double creationTime();

}  // namespace korva::engine::sqlite
