/*
 * Runs one DDL statement in a transaction of its own and dispatches it by kind to the schema
 * writer or to the user and role functions. Pending work is committed first, the dictionary is
 * loaded inside the new transaction, and its version is raised before the commit. The database
 * object is told of the change only once that commit has succeeded. SET ROLE takes a separate path
 * that leaves the caller's transaction alone.
 */
#include "ddl_executor.h"

#include <set>

#include "access_control.h"
#include "column_types.h"
#include "dictionary_schema.h"
#include "korva/engine/error.h"
#include "schema_writer.h"
#include "sqlite_database.h"

namespace korva::engine::sqlite {

namespace {

// One DDL statement against the dictionary as it is inside the DDL's own transaction.
class DdlRun {
  public:
    // Loads the dictionary afresh, so the object must be created after the transaction has begun.
    // The member order matters: writer_ is initialised from *context_, so context_ has to be
    // declared before it.
    DdlRun(SqliteDatabase& database, std::string schema)
        : database_(database),
          context_(std::make_shared<TranslationContext>(Dictionary::load(database.connection()),
                                                        schema)),
          writer_(database.connection(), *context_) {}

    void run(const sql::Statement& statement) {
        using Kind = sql::StatementKind;
        switch (statement.kind) {
            case Kind::CreateTable:
                writer_.createTable(statement.as<sql::CreateTableStatement>());
                break;
            case Kind::CreateView:
                writer_.createView(statement.as<sql::CreateViewStatement>());
                break;
            case Kind::CreateSequence:
                writer_.createSequence(statement.as<sql::CreateSequenceStatement>());
                break;
            case Kind::CreateIndex:
                writer_.createIndex(statement.as<sql::CreateIndexStatement>());
                break;
            case Kind::CreateTrigger:
                writer_.createTrigger(statement.as<sql::CreateTriggerStatement>());
                break;
            case Kind::AlterTrigger:
                writer_.alterTrigger(statement.as<sql::AlterTriggerStatement>());
                break;
            case Kind::Drop:
                writer_.drop(statement.as<sql::DropStatement>());
                break;
            case Kind::CreateUser: {
                const auto& create = statement.as<sql::CreateUserStatement>();
                // Users and roles bypass the writer but use the same connection, so they are
                // rolled back with the rest on failure.
                createUser(database_.connection(), create.user.name, create.password);
                break;
            }
            case Kind::CreateRole: {
                const auto& create = statement.as<sql::CreateRoleStatement>();
                createRole(database_.connection(), create.role.name, create.password);
                break;
            }
            case Kind::Grant:
                grant(statement.as<sql::GrantStatement>());
                break;
            default:
                // Thrown inside runDdl's try block, so the transaction is rolled back and the
                // dictionary version stays as it was.
                throw EngineError(ora::not_supported, "unimplemented feature");
        }
    }

  private:
    SqliteDatabase& database_;
    std::shared_ptr<TranslationContext> context_;
    SchemaWriter writer_;

    // Role names among the privileges are granted; object and system privileges are accepted
    // and ignored, since the engine checks no privileges.
    void grant(const sql::GrantStatement& statement) {
        // A grant on an object names object privileges, so there are no roles to look for.
        if (statement.object)
            return;
        for (const auto& privilege : statement.privileges) {
            // A name that is not a role is taken as a system privilege and skipped without an
            // error.
            if (!roleExists(database_.connection(), privilege.name))
                continue;
            for (const auto& grantee : statement.grantees) {
                grantRole(database_.connection(), privilege.name, grantee.name);
            }
        }
    }
};

}  // namespace

void runDdl(SqliteDatabase& database, const sql::Statement& statement,
            const TranslationContext& context) {
    // Handled before the commit below, so changing the role neither ends the open transaction nor
    // raises the dictionary version.
    if (statement.kind == sql::StatementKind::SetRole) {
        const auto& set_role = statement.as<sql::SetRoleStatement>();
        setRole(database.connection(), database.userName(), set_role.role.name, set_role.password);
        return;
    }
    // SQLite refuses a BEGIN inside an open transaction. Earlier work therefore stays committed
    // even if the DDL fails.
    database.commit();
    // IMMEDIATE takes the write lock at once, so no other connection can change the dictionary
    // between loading it and writing to it. It stands outside the try block because there is
    // nothing to roll back if it fails.
    database.connection().exec("BEGIN IMMEDIATE");
    try {
        // Only the schema name is taken from the caller's context. The temporary is destroyed at
        // the end of this line, before COMMIT.
        DdlRun(database, context.catalog.currentSchema()).run(statement);
        // Part of the transaction, so the new version and the schema change become visible
        // together or not at all.
        bumpDictionaryVersion(database.connection());
        database.connection().exec("COMMIT");
    } catch (...) {
        database.connection().rollbackQuietly();
        throw;
    }
    // Reached only after a successful commit; a failed DDL leaves by the rethrow above.
    database.dictionaryChanged();
}

}  // namespace korva::engine::sqlite
