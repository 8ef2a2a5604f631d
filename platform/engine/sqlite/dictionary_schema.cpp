/*
 * Creates the dictionary tables inside a new database file and maintains the version number that
 * tells connections when their loaded copy is out of date. createDictionary runs the table script,
 * writes the single KORVA$DATABASE row, and then registers the built-in SYS relations as ordinary
 * objects, columns and synonyms, so that name resolution needs no special case for them.
 * Afterwards readDictionaryVersion and bumpDictionaryVersion work on that one row. No function
 * here opens a transaction; that is left to the callers.
 */
#include "dictionary_schema.h"

#include <array>
#include <random>

#include "connection.h"
#include "korva/engine/date_time.h"
#include "korva/engine/error.h"

namespace korva::engine::sqlite {

namespace {

// Run as one script by createDictionary. The SYS views select straight from the KORVA$ tables, so
// a new user or trigger shows up in them without further work. A change to a SYS relation here
// must also be made in kBuiltinRelations, which is what the translator gets to see.
constexpr const char* kCatalogueTables = R"sql(
CREATE TABLE "KORVA$DATABASE"(DATABASE_ID TEXT NOT NULL, VERSION INTEGER NOT NULL);
CREATE TABLE "KORVA$USERS"(USER_ID INTEGER PRIMARY KEY, USERNAME TEXT NOT NULL UNIQUE,
  PASSWORD_HASH TEXT NOT NULL, CREATED REAL NOT NULL);
CREATE TABLE "KORVA$ROLES"(ROLE TEXT PRIMARY KEY, PASSWORD_HASH TEXT);
CREATE TABLE "KORVA$ROLE_GRANTS"(ROLE TEXT NOT NULL, GRANTEE TEXT NOT NULL,
  PRIMARY KEY(ROLE, GRANTEE));
CREATE TABLE "KORVA$OBJECTS"(OWNER TEXT NOT NULL, OBJECT_NAME TEXT NOT NULL,
  OBJECT_TYPE TEXT NOT NULL, CREATED REAL NOT NULL, PRIMARY KEY(OWNER, OBJECT_NAME));
CREATE TABLE "KORVA$COLUMNS"(OWNER TEXT NOT NULL, TABLE_NAME TEXT NOT NULL,
  COLUMN_ID INTEGER NOT NULL, COLUMN_NAME TEXT NOT NULL, DATA_TYPE TEXT NOT NULL,
  DATA_LENGTH INTEGER NOT NULL, NULLABLE TEXT NOT NULL, DATA_DEFAULT TEXT,
  PRIMARY KEY(OWNER, TABLE_NAME, COLUMN_NAME));
CREATE TABLE "KORVA$CONSTRAINTS"(OWNER TEXT NOT NULL, CONSTRAINT_NAME TEXT NOT NULL,
  CONSTRAINT_TYPE TEXT NOT NULL, TABLE_NAME TEXT NOT NULL, COLUMNS TEXT,
  R_OWNER TEXT, R_TABLE_NAME TEXT, R_COLUMNS TEXT, DELETE_RULE TEXT,
  PRIMARY KEY(OWNER, CONSTRAINT_NAME));
CREATE TABLE "KORVA$INDEXES"(OWNER TEXT NOT NULL, INDEX_NAME TEXT NOT NULL,
  TABLE_OWNER TEXT NOT NULL, TABLE_NAME TEXT NOT NULL, UNIQUENESS TEXT NOT NULL,
  COLUMNS TEXT NOT NULL, PRIMARY KEY(OWNER, INDEX_NAME));
CREATE TABLE "KORVA$SEQUENCES"(OWNER TEXT NOT NULL, SEQUENCE_NAME TEXT NOT NULL,
  NEXT_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL,
  PRIMARY KEY(OWNER, SEQUENCE_NAME));
CREATE TABLE "KORVA$VIEWS"(OWNER TEXT NOT NULL, VIEW_NAME TEXT NOT NULL, TEXT TEXT NOT NULL,
  PRIMARY KEY(OWNER, VIEW_NAME));
CREATE TABLE "KORVA$TRIGGERS"(OWNER TEXT NOT NULL, TRIGGER_NAME TEXT NOT NULL,
  TABLE_OWNER TEXT NOT NULL, TABLE_NAME TEXT NOT NULL, TRIGGER_TYPE TEXT NOT NULL,
  TRIGGERING_EVENT TEXT NOT NULL, STATUS TEXT NOT NULL, TRIGGER_BODY TEXT NOT NULL,
  PRIMARY KEY(OWNER, TRIGGER_NAME));
CREATE TABLE "KORVA$SYNONYMS"(SYNONYM_NAME TEXT PRIMARY KEY, TABLE_OWNER TEXT NOT NULL,
  TABLE_NAME TEXT NOT NULL);
CREATE TABLE "KORVA$TEMPORARY_TABLES"(OWNER TEXT NOT NULL, TABLE_NAME TEXT NOT NULL,
  DEFINITION TEXT NOT NULL, PRIMARY KEY(OWNER, TABLE_NAME));
CREATE TABLE "SYS.DUAL"("DUMMY" TEXT);
INSERT INTO "SYS.DUAL" VALUES ('X');
CREATE VIEW "SYS.ALL_USERS"("USERNAME", "USER_ID", "CREATED") AS
  SELECT USERNAME, USER_ID, CREATED FROM "KORVA$USERS";
CREATE VIEW "SYS.ALL_TRIGGERS"("OWNER", "TRIGGER_NAME", "TRIGGER_TYPE", "TRIGGERING_EVENT",
  "TABLE_OWNER", "BASE_OBJECT_TYPE", "TABLE_NAME", "STATUS", "ACTION_TYPE", "TRIGGER_BODY") AS
  SELECT OWNER, TRIGGER_NAME, TRIGGER_TYPE, TRIGGERING_EVENT, TABLE_OWNER, 'TABLE', TABLE_NAME,
         STATUS, 'PL/SQL', TRIGGER_BODY FROM "KORVA$TRIGGERS";
)sql";

struct BuiltinColumn {
    const char* name;
    const char* type;  // as KORVA$COLUMNS.DATA_TYPE holds it
    // Zero for the NUMBER, DATE and CLOB columns below; the VARCHAR2 ones give their size.
    int length;
};

struct BuiltinRelation {
    const char* name;
    const char* kind;
    // Slots left out of an initializer are zeroed, which gives the null name that ends the list.
    // ALL_TRIGGERS fills all ten, so an eleventh column needs a larger array.
    std::array<BuiltinColumn, 10> columns;  // unused slots have a null name
};

// The dictionary's own description of the SYS relations created above.
const std::array<BuiltinRelation, 3> kBuiltinRelations = {{
    {"DUAL", "TABLE", {{{"DUMMY", "VARCHAR2", 1}}}},
    {"ALL_USERS",
     "VIEW",
     {{{"USERNAME", "VARCHAR2", 128}, {"USER_ID", "NUMBER", 0}, {"CREATED", "DATE", 0}}}},
    {"ALL_TRIGGERS",
     "VIEW",
     {{{"OWNER", "VARCHAR2", 128},
       {"TRIGGER_NAME", "VARCHAR2", 128},
       {"TRIGGER_TYPE", "VARCHAR2", 16},
       {"TRIGGERING_EVENT", "VARCHAR2", 246},
       {"TABLE_OWNER", "VARCHAR2", 128},
       {"BASE_OBJECT_TYPE", "VARCHAR2", 18},
       {"TABLE_NAME", "VARCHAR2", 128},
       {"STATUS", "VARCHAR2", 8},
       {"ACTION_TYPE", "VARCHAR2", 11},
       {"TRIGGER_BODY", "CLOB", 0}}}},
}};

// Builds 32 hexadecimal digits, 128 random bits. Dictionary::load keys its cache by this id, so
// two files that stand at the same version must not share one.
std::string randomDatabaseId() {
    std::random_device device;
    std::string id;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int digit = 0; digit < 32; ++digit) id += kHex[device() % 16];
    return id;
}

}  // namespace

void createDictionary(const Connection& connection) {
    // The script must run before anything below is prepared, since SQLite resolves table names
    // when it prepares a statement. Its CREATE TABLE statements have no IF NOT EXISTS, so a second
    // run on the same file fails.
    connection.exec(kCatalogueTables);
    // This must stay the only row: readDictionaryVersion takes the first one it meets, and
    // bumpDictionaryVersion updates without a WHERE. Versions count up from 1.
    auto database =
        connection.prepare(R"(INSERT INTO "KORVA$DATABASE"(DATABASE_ID, VERSION) VALUES (?1, 1))");
    database.bindText(1, randomDatabaseId());
    database.step();

    // These three statements are prepared once and reused for each row. The reset after each step
    // is required, because SQLite refuses new bindings on a statement that has been stepped and
    // not reset.
    auto object = connection.prepare(R"(INSERT INTO "KORVA$OBJECTS" VALUES ('SYS', ?1, ?2, ?3))");
    auto column = connection.prepare(
        R"(INSERT INTO "KORVA$COLUMNS" VALUES ('SYS', ?1, ?2, ?3, ?4, ?5, 'Y', NULL))");
    // ?1 stands for both the synonym and its table, so DUAL leads to SYS.DUAL for users of any
    // schema that has no DUAL of its own.
    auto synonym = connection.prepare(R"(INSERT INTO "KORVA$SYNONYMS" VALUES (?1, 'SYS', ?1))");
    for (const auto& relation : kBuiltinRelations) {
        object.bindText(1, relation.name);
        object.bindText(2, relation.kind);
        object.bind(3, Value::dateTime(creationTime()));
        object.step();
        object.reset();
        int column_id = 0;
        for (const auto& builtin : relation.columns) {
            if (builtin.name == nullptr)
                break;
            column.bindText(1, relation.name);
            // Incremented before use, so ids start at 1: USERNAME, USER_ID and CREATED of
            // ALL_USERS get 1, 2 and 3. The loader sorts by this id.
            column.bindInteger(2, ++column_id);
            column.bindText(3, builtin.name);
            column.bindText(4, builtin.type);
            column.bindInteger(5, builtin.length);
            column.step();
            column.reset();
        }
        synonym.bindText(1, relation.name);
        synonym.step();
        synonym.reset();
    }
}

// Throws both when the table is absent and when it is there but holds no row.
std::int64_t readDictionaryVersion(const Connection& connection) {
    // Looking the table up first lets a busy, unreadable or damaged file fail as what it is;
    // only a sound database without our dictionary is an unknown one.
    auto dictionary = connection.prepare(
        "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'KORVA$DATABASE'");
    if (dictionary.step()) {
        auto query = connection.prepare(R"(SELECT VERSION FROM "KORVA$DATABASE")");
        if (query.step())
            return query.columnInteger(0);
    }
    throw EngineError(
        ora::unknown_database,
        "TNS:could not resolve the connect identifier specified (" + connection.path() + ")");
}

// Belongs in the same transaction as the DDL it announces. A rollback then takes back both, and a
// reader cannot see changed tables under the old version, which Dictionary::load relies on.
void bumpDictionaryVersion(const Connection& connection) {
    connection.exec(R"(UPDATE "KORVA$DATABASE" SET VERSION = VERSION + 1)");
}

// Does nothing when the table is already there. The columns must match those in kCatalogueTables,
// because old and new files are read by the same queries.
void ensureTemporaryTablesDictionary(const Connection& connection) {
    connection.exec(R"(CREATE TABLE IF NOT EXISTS "KORVA$TEMPORARY_TABLES"(OWNER TEXT NOT NULL,
      TABLE_NAME TEXT NOT NULL, DEFINITION TEXT NOT NULL, PRIMARY KEY(OWNER, TABLE_NAME)))");
}

double creationTime() {
    return localNow();
}

}  // namespace korva::engine::sqlite
