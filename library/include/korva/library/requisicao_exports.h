/* The exports of libkorva_requisicao.so, the requisition module a host program loads.
 *
 * Calling order: load the module (its set-up runs: shared dialogs and the data module, short
 * date format "dd/mm/yyyy"); DBSync once after the host's login, before anything else (a
 * later call repeats the hand-off); LibExit once, last, before unloading the module.
 *
 * The host creates its QApplication before loading the module. A module loaded without one
 * defers its set-up to DBSync, which refuses to run while there is still none.
 *
 * Errors raised by DBSync (a handle of another session: "Database handle owned by a different
 * session"; a database error reading the hand-off rows) propagate to the host as C++
 * exceptions derived from std::exception; what() holds the message. The host catches them by
 * `const std::exception&`. LibExit raises nothing.
 *
 * The hand-off rows of korva.korva_session can be read by any query of the session: the host
 * never writes a password or any other secret into them.
 *
 * On 32-bit x86 the exports use the register convention of the suite's hosts (first three
 * arguments in EAX, EDX, ECX); elsewhere the platform's C convention. */
#ifndef KORVA_REQUISICAO_EXPORTS_H
#define KORVA_REQUISICAO_EXPORTS_H

#include "korva/engine.h"

#if defined(__i386__)
#define KORVA_REGISTER_CALL __attribute__((regparm(3)))
#else
#define KORVA_REGISTER_CALL
#endif

#define KORVA_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Hands the host's open database handle (of the process's default session) to the module:
 * installs the error dialog as the application's exception handler, attaches the module's
 * connection Data_Base to the handle (the handle stays the host's), takes over the session
 * parameters from the "*BDE*" rows of korva.korva_session (deleting them, without a commit) and
 * sets the language from LANGUAGE (1 Portuguese, 2 Spanish, 3 English). Both reserved
 * arguments are ignored. */
KORVA_EXPORT void KORVA_REGISTER_CALL DBSync(void* reserved1, korva_db* handle, void* reserved2);

/* Creates a requisition maintenance window ("Manutenção de Requisições"). With `modal` not 0 it
 * first compares the server's clock with the workstation's: more than three hours apart, a
 * warning says so and the window is not shown; otherwise the call waits until the window
 * closes. The window is freed in both cases. With `modal` 0 it shows the window and returns at
 * once; the window is freed when the user closes it. An error while the window is made (its
 * creation queries the database) reaches the host as a C++ exception derived from
 * std::exception. The reserved argument is ignored. */
KORVA_EXPORT void KORVA_REGISTER_CALL executa_requisicao(void* reserved, unsigned char modal);

/* Opens the purchase request list "Solicitação de Compra Usuário" of the session DBSync attached,
 * modally, and returns when the user closes it: the host's menu entry for browsing, raising,
 * changing and deleting purchase requests. Call it between DBSync and LibExit. Errors inside the
 * window go to the module's error dialog; nothing is raised to the host. */
KORVA_EXPORT void KORVA_REGISTER_CALL executa_solicitacao_compra(void);

/* Frees everything the module created (its dialogs, the data module, windows left open) and
 * puts back the standard error box as the exception handler. No export may be called after. */
KORVA_EXPORT void KORVA_REGISTER_CALL LibExit(void);

#ifdef __cplusplus
}
#endif

#endif
