/* What the foundation asks of the subsystems above it. The foundation never
 * calls a higher subsystem directly: each of them installs its functions
 * here when it starts, and until it has, the foundation answers as each
 * record's comment says. A caller keeps an installed record alive while it
 * is installed; null restores the defaults. Each setter answers the record
 * installed before (null for the defaults). */
#ifndef KV_FDHOOKS_H
#define KV_FDHOOKS_H

#include <windef.h>

#include "kvapi.h"
#include "kvstg.h"
#include "kvvalue.h"

KV_BEGIN_C

struct obThis;

/* The session context, installed by the object manager when it makes its
 * first context: the context's memory pool, and 1 when the context runs an
 * executable. Defaults: no pool, not an executable. */
typedef struct FD_SESSION_HOOKS {
  KVSTG_POOL*(KVAPI* pool)(const struct obThis* ctx);
  int(KVAPI* runs_executable)(const struct obThis* ctx);
} FD_SESSION_HOOKS;
const FD_SESSION_HOOKS* fd_set_session_hooks(const FD_SESSION_HOOKS* hooks);
KVSTG_POOL* fd_session_pool(const struct obThis* ctx);
int fd_session_runs_executable(const struct obThis* ctx);

/* Resource type and id of the launcher template in the runtime library. */
#define FD_RT_LAUNCHER 256
#define FD_ID_LAUNCHER 305

/* The launcher templates, installed by the window controls at library
 * attach: the module that carries them (the runtime library) and the byte
 * size of the launcher template there. Defaults: no module, size 0. */
typedef struct FD_LAUNCHER_HOOKS {
  HINSTANCE(KVAPI* module)(void);
  DWORD(KVAPI* template_size)(void);
} FD_LAUNCHER_HOOKS;
const FD_LAUNCHER_HOOKS* fd_set_launcher_hooks(const FD_LAUNCHER_HOOKS* hooks);
HINSTANCE fd_launcher_module(void);
DWORD fd_launcher_template_size(void);

/* The text of a string holder, installed by the distributed objects at
 * library attach. Default: null (an empty holder). */
typedef struct FD_HOLDER_HOOKS {
  LPCSTR(KVAPI* text)(const ValuePtr* holder);
} FD_HOLDER_HOOKS;
const FD_HOLDER_HOOKS* fd_set_holder_hooks(const FD_HOLDER_HOOKS* hooks);
LPCSTR fd_holder_text(const ValuePtr* holder);

/* Runtimes of the interface sessions, installed by the window system at
 * library attach: a new runtime over the library entries in the pool
 * (machine_code 1: the libraries hold machine code; share: the runtime
 * whose system type group it shares, or null), and its end. Defaults: no
 * runtime, 0. */
typedef struct FD_RUNTIME_HOOKS {
  struct obThis*(KVAPI* create)(const char* name, const char** libraries, uint32_t count, KVSTG_POOL* pool,
                                int32_t machine_code, struct obThis* share);
  int32_t(KVAPI* destroy)(struct obThis* ctx);
} FD_RUNTIME_HOOKS;
const FD_RUNTIME_HOOKS* fd_set_runtime_hooks(const FD_RUNTIME_HOOKS* hooks);
struct obThis* fd_runtime_create(const char* name, const char** libraries, uint32_t count, KVSTG_POOL* pool,
                                 int32_t machine_code, struct obThis* share);
int32_t fd_runtime_destroy(struct obThis* ctx);

/* The current printer, installed by the system functions at library attach:
 * fills buffer (at least 300 bytes) with the printer's description and
 * points driver, device and port into it; 1 when all three are there.
 * Default: 0 (no printer). */
typedef struct FD_PRINTER_HOOKS {
  int(KVAPI* printer_info)(char** driver, char** device, char** port, char* buffer);
} FD_PRINTER_HOOKS;
const FD_PRINTER_HOOKS* fd_set_printer_hooks(const FD_PRINTER_HOOKS* hooks);
int fd_printer_info(char** driver, char** device, char** port, char* buffer);

KV_END_C

#endif
