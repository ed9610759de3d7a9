/* The start and end of an application: the run of an executable (the
 * launcher's entry into the runtime library) and the three steps every run
 * of an application shares: making the application object, firing its open
 * event, and closing it. */
#ifndef KV_FNSTARTUP_H
#define KV_FNSTARTUP_H

#include <stdint.h>

#include "fnrtctx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Runs the application behind the executable of the instance: refuses
 * (answer 0) before Windows 4, else answers FN_RunExecutableEx's exit code
 * for the six values. icon_id: the resource id of the application icon. */
OBEXPORT int32_t OBAPI FN_RunExecutable(HINSTANCE instance, HINSTANCE previous, const char* command_line,
                                        int32_t show_command, uint32_t icon_id, uint32_t machine_code);
/* The whole run: the application's exit code; FN_NOT_RUNNABLE when the
 * executable carries no application that can run (a message box has named
 * the file and the cause). */
OBEXPORT int32_t OBAPI FN_RunExecutableEx(const FN_STARTUP_BLOCK* block);
#define FN_NOT_RUNNABLE 65

/* Makes the application object of the class (after a restart the unlocked
 * groups are dropped first) and records it in the session; 1, or 0 when it
 * cannot be made. */
int32_t OBAPI FN_AppCreate(struct obThis* C, OB_CLASS_HNDL application_class);
/* FN_AppCreate, then the object's open event with the session's command
 * line; 1 when the event ran without error. */
int32_t OBAPI FN_AppOpen(struct obThis* C, OB_CLASS_HNDL application_class);
/* Ends the application object: with fire, its close event first, whose
 * message object's longparm is the exit code (else 0); windows still open
 * are closed. The exit code; 0 when there is no application object. */
int32_t OBAPI FN_AppClose(struct obThis* C, int32_t fire);
/* Gives back what an application start took: the library list copy, the
 * script files, the idle timer, the mail sessions; clears the active flag. */
void OBAPI FN_AppRelease(struct obThis* C);
/* A runtime ended without a close event: the application start given back,
 * the run stopped, the shared system type group given back, the window
 * layer ended, the object manager ended; the pool stays the caller's. 1. */
OBEXPORT int32_t OBAPI FN_RuntimeDestroy(struct obThis* C);

#ifdef __cplusplus
}
#endif

#endif
