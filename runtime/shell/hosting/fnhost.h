/* Runtimes that hosts create and drive: created over a library list with
 * the application object of the named (or the default) application,
 * destroyed again; the minimum form without window layer; a further
 * session sharing a parent's groups; helper applications on session threads
 * of their own; browser plug-in sessions; and what a host asks the window
 * layer about the running application. */
#ifndef KV_FNHOST_H
#define KV_FNHOST_H

#include <stdint.h>

#include "kvstg.h"
#include "core/api/obtypes.h"
#include "shell/api/fnstartup.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;
struct OB_OBJECT;

/* A runtime in the caller's pool (status 1), or null with status 0. A null
 * name takes the default application of the system class library; share,
 * when given, lends its system type group and trace. */
OBEXPORT struct obThis* OBAPI FN_RuntimeCreate(HINSTANCE module, const char* name, const char** libraries,
                                               uint32_t count, KVSTG_POOL* pool, int32_t machine_code,
                                               struct obThis* share, int32_t* status);
/* The OLE layer's automation sessions and its process-wide automation
 * runtimes made over FN_RuntimeCreate and ended with FN_RuntimeDestroy,
 * from library attach to detach. */
void fn_ole_runtimes_install(void);
void fn_ole_runtimes_remove(void);
/* The same without window layer and application object. */
OBEXPORT struct obThis* OBAPI FN_RuntimeCreateMinimum(HINSTANCE module, const char* name, const char** libraries,
                                                      uint32_t count, KVSTG_POOL* pool, int32_t machine_code,
                                                      struct obThis* share, int32_t* status);
OBEXPORT int32_t OBAPI FN_RuntimeDestroyMinimum(struct obThis* C);
/* A session sharing the parent's library list and groups, with its own
 * application object: 0, or 0x80004005 (nothing made). */
OBEXPORT int32_t OBAPI FN_RuntimeDefaultAppl(struct obThis* parent, struct obThis** out);

/* The application of the library linked into the host's session and run:
 * its open event, the host's loop while a visual object is active, once
 * more after each restart, its close event; the caller's application class
 * and object given back. 1 when it was linked, else 0 after a beep. */
OBEXPORT int32_t OBAPI FN_RunApplication(struct obThis* C, HINSTANCE module, const char* library, const char* name,
                                         HICON large, HICON small, uint32_t flags);
/* The same with one window of the class opened (a child one as a popup)
 * over an application object without open event; with suppress set no
 * event fires. The last opening's result, or 0 when not linked. */
OBEXPORT int32_t OBAPI FN_RunWindow(struct obThis* C, HINSTANCE module, const char* library, const char* name,
                                    uint32_t flags, OB_CLASS_HNDL window_class, int32_t suppress_events);
/* A form of a development host, in order of use: the host's frame and MDI
 * client (they become the session's), the placeholder sheet the form takes
 * the place of, the window class, a value for the window record and the
 * host's connection block and autocommit switch for the transaction object
 * "sqlca". */
typedef struct FN_RUNFORM {
  HWND frame;
  HWND mdi_client;
  HWND placeholder;
  OB_CLASS_HNDL window_class;
  uint32_t record_value;
  uint32_t transaction[2];
} FN_RUNFORM;
/* The form's window opened as a sheet at the placeholder's place (restored
 * first when maximised or minimised), its control record in window long 4,
 * after the host's connection went to the object sqlca holds: 1, else 0. */
OBEXPORT int32_t OBAPI FN_RunForm(struct obThis* C, const FN_RUNFORM* form);
/* The debugging of server components started (the application linked,
 * no object made: 1, else 0 after a beep) and stopped (1). */
OBEXPORT int32_t OBAPI FN_StartOstrelDebug(struct obThis* C, HINSTANCE module, const char* library, const char* name,
                                           HICON large, HICON small, uint32_t flags);
OBEXPORT int32_t OBAPI FN_StopOstrelDebug(struct obThis* C);
/* A plug-in session: its libraries must lie inside a directory the setting
 * KVPLUGIN_PATH names (else -2 before anything loads); a protected runtime
 * in a pool of its own whose open event runs at once, with a window of the
 * class (none: 0) made and, when asked and no window is given, opened in
 * the parent, sized and shown without activation. 0, -1 no pool, -2 no
 * runtime, -3 the window did not open, -4 no window object. */
OBEXPORT int32_t OBAPI FN_PluginStart(HINSTANCE module, const char* name, const char** libraries, uint32_t count,
                                      int32_t open_window, int32_t width, int32_t height, int32_t machine_code,
                                      struct obThis* share, HWND parent, OB_CLASS_HNDL window_class,
                                      const char* command_line, KVSTG_POOL** pool_slot, struct obThis** context_slot,
                                      struct OB_OBJECT** window_slot, HWND* window_handle, void* session_context);
/* The window closed and destroyed, the close event fired, the runtime and
 * its pool ended; each slot cleared with its thing. 0. */
OBEXPORT int32_t OBAPI FN_PluginStop(struct obThis** context_slot, KVSTG_POOL** pool_slot,
                                     struct OB_OBJECT** window_slot, HWND* window_handle);
/* The session's message loop, ended by a thread message WM_USER. 0. */
OBEXPORT int32_t OBAPI FN_PluginPollLoop(struct obThis* C);
/* A helper application: its runtime in a pool of its own and its session
 * thread started, its open event queued to it with the command line; a
 * helper of that name already running is brought to the top and answered.
 * Status 0, 1 no pool, 2 no runtime (null then). */
OBEXPORT struct obThis* OBAPI FN_RunHelperApp(HINSTANCE module, const char* name, const char** libraries,
                                              uint32_t count, int32_t machine_code, const char* command_line,
                                              struct obThis* share, int32_t* status);
/* Every helper's session ended (each waited for a bounded time) and the
 * list emptied. */
OBEXPORT void OBAPI FN_TerminateHelperApps(void);
/* 1 for a session started as a plug-in. */
int32_t fn_plugin_session(const struct obThis* C);

#ifdef __cplusplus
}
#endif

#endif
