/* C interface of the database engine, for host programs and outside tools. */
#ifndef KORVA_ENGINE_H
#define KORVA_ENGINE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct korva_db korva_db;

korva_db* korva_db_open(const char* session, const char* params, char* err, size_t err_size);
int korva_db_execute(korva_db* db, const char* sql, char* err, size_t err_size);
/* Closes the handle. A database of the module still attached to it is not left dangling: a
   transaction the handle had open is rolled back, and every later statement through that
   database fails with ORA-03114 "not connected to ORACLE"; the connection itself is released
   when the last attached database lets go of it (closes, attaches elsewhere or is destroyed). */
void korva_db_close(korva_db* db);

#ifdef __cplusplus
}
#endif

#endif
