// The message of an unabsorbed runtime error: caption and body from the
// string table, shown in a task-modal box (or, inside the application
// server, written as one line to the server's log).
#include <string.h>

#include "error_local.h"
#include "kvcrt.h"
#include "libloaderapi.h"
#include "core/api/rthooks.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"
#include "winuser.h"

namespace {

// Bits of the state flags under which no message is shown.
constexpr uint32_t kNoMessageFlags = 0x1u | 0x4u;
// Trace category of the error text.
constexpr long kTraceErrors = 0;

typedef void(WINAPI* OST_LOG)(int level, const char* line);

void append(char* body, const char* part) {
  size_t used = strlen(body);
  size_t room = static_cast<size_t>(rterr::kTextSize) - 1 - used;
  rterr::format_text(body + used, "%.*s", static_cast<int>(room), part);
}

// The location after the error text: routine and line, then the object.
void append_location(obThis* ctx, char* body) {
  rterr::Location where;
  rterr::current_location(ctx, &where);
  if (!where.group_known) return;
  char part[rterr::kTextSize];
  rterr::format_resource(part, where.event ? RT_TEXT_IN_EVENT : RT_TEXT_IN_FUNCTION, where.routine,
                         static_cast<int>(where.line));
  append(body, part);
  if (_stricmp(where.group, where.class_name) == 0) {
    rterr::format_resource(part, RT_TEXT_OBJECT, where.class_name);
  } else {
    rterr::format_resource(part, RT_TEXT_OBJECT_IN, where.group, where.class_name);
  }
  append(body, part);
}

void log_to_server(const char* caption, const char* body) {
  HMODULE server = GetModuleHandleA("libodispatch.dll");
  OST_LOG log = server ? reinterpret_cast<OST_LOG>(reinterpret_cast<void*>(GetProcAddress(server, "OstLog"))) : nullptr;
  if (!log) return;
  char line[2 * rterr::kTextSize + 2];
  rterr::format_text(line, "%s %s\n", caption, body);
  log(1, line);
}

// A task-modal box; a quit request that was pending before it is kept.
void show_box(const char* caption, const char* body) {
  MSG quit{};
  BOOL had_quit = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  MessageBoxA(nullptr, body, caption, MB_TASKMODAL | MB_ICONERROR);
  if (had_quit) PostQuitMessage(0);
}

}  // namespace

namespace rterr {

// The transaction server kind 1 is the application server.
bool in_app_server() { return rt_txn_server() == 1; }

void show_message(obThis* ctx, const RT_ERROR_STRUCT* record) {
  const int id = record->id;
  const bool fatal = id >= RT_ERR_FATAL_FIRST;
  char caption[kTextSize];
  char body[kTextSize];
  format_resource(caption, fatal ? RT_TEXT_FATAL_CAPTION : RT_TEXT_CAPTION, rt_normalize_error_id(ctx, id));
  format_resource(body, RT_TEXT_BODY, record->text ? record->text : "");
  if (!fatal) append_location(ctx, body);
  _sh_dbg_out(kTraceErrors, "%s\n", record->text ? record->text : "");
  if (rt_vm_state(ctx)->state_flags & kNoMessageFlags) return;
  if (in_app_server()) {
    log_to_server(caption, body);
  } else {
    show_box(caption, body);
  }
}

}  // namespace rterr
