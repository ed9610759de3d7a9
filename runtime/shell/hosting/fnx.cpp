// External access to the runtime's windows: whether a window belongs to a
// script object and the name of its class, and the Rowscriber control's
// rows, columns, items, selection and saving through its private messages
// and the engine's entries. A handle from outside is trusted only when it
// names a live window of this process with a control record.
#include <string.h>

#include <initializer_list>

#include "shell/api/fnactive.h"
#include "shell/api/fnrzbind.h"
#include "fnx.h"
#include "fnx_local.h"
#include "ole/api/kvroicontrol.h"
#include "shell/ownerdraw/owner_local.h"
#include "core/api/obclass.h"
#include "core/api/obinst.h"
#include "core/api/obthis.h"
#include "core/api/obgroup.h"

namespace {

// The Rowscriber control's private messages.
enum : UINT {
  kSaveAs = 1305, kCurrentRow = 1313, kCurrentColumn = 1314, kRowCount = 1320, kSelectRow = 1333, kChild = 1355
};
// The engine's buffer selector of the primary buffer, and the flag that
// takes a row's original value.
constexpr int32_t kPrimary = 0, kOriginal = 1;
// The text the engine writes the band or object under the pointer into.
constexpr int32_t kPointerText = 256;

// The session of a window the functions may act on, else null.
obThis* session_of(HWND window) {
  const FN_CTLDATA* rec = fnx_record(window);
  return rec ? rec->owner_ctx : nullptr;
}

int32_t send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return fnx_record(window) ? (int32_t)SendMessageA(window, message, wparam, lparam) : 0;
}

// At most size - 1 bytes of the text into the zeroed buffer; its length.
int32_t copy_zeroed(const char* text, char* buffer, int32_t size) {
  memset(buffer, 0, (size_t)size);
  const size_t n = strlen(text);
  memcpy(buffer, text, n < (size_t)size - 1 ? n : (size_t)size - 1);
  return (int32_t)n;
}

bool one_of(int32_t type, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (t == type) return true;
  return false;
}

// An item getter's run: only for a column of those types, 1 when the engine
// answered 0 or more.
template <typename Get>
int32_t get_item(HWND window, int32_t column, std::initializer_list<int32_t> types, Get get) {
  obThis* C = session_of(window);
  auto column_type = C ? FN_RZ(C, rzGetColumnType) : nullptr;
  if (!column_type || !one_of(column_type(window, (int16_t)column), types)) return -1;
  return get(C) >= 0 ? 1 : -1;
}

template <typename Text>
int32_t pointer_text(HWND window, char* buffer, int32_t size, Text entry) {
  if (!buffer || size <= 0) return 0;
  obThis* C = session_of(window);
  auto under = C ? entry(C) : nullptr;
  if (!under) {
    memset(buffer, 0, (size_t)size);
    return 0;
  }
  char text[kPointerText] = "";
  under(window, text);
  text[kPointerText - 1] = 0;
  return copy_zeroed(text, buffer, size);
}

}  // namespace

const FN_CTLDATA* fnx_record(HWND window) {
  DWORD process = 0;
  if (!window || !IsWindow(window) || !GetWindowThreadProcessId(window, &process) ||
      process != GetCurrentProcessId())
    return nullptr;
  return FN_CtlFromWnd(window);
}

int32_t KVAPI FNX_IsKorvObject(HWND window) { return fnx_record(window) ? 1 : 0; }

int32_t KVAPI FNX_ObjectClassName(HWND window, char* buffer, int32_t size) {
  const FN_CTLDATA* rec = fnx_record(window);
  if (!rec || !rec->object || !rec->owner_ctx || !buffer || size < 1) return 0;
  OB_GROUP* group = nullptr;
  const uint16_t id = ob_get_obinst_class_id(rec->owner_ctx, rec->object, &group);
  const char* name = id != OB_NO_CLASS && group ? ob_class_name(rec->owner_ctx, OB_HNDL(group->group_id, id)) : nullptr;
  if (!name) return 0;
  const size_t n = strlen(name);
  const size_t copied = n < (size_t)size - 1 ? n : (size_t)size - 1;
  memcpy(buffer, name, copied);
  buffer[copied] = 0;
  return (int32_t)n;
}

int32_t KVAPI FNX_ObjectIUnknown(HWND window, void** unknown) {
  if (unknown) *unknown = nullptr;
  const FN_CTLDATA* rec = fnx_record(window);
  if (!rec || !unknown || (rec->class_id != KV_SYSCLASS_OLECONTROL && rec->class_id != KV_SYSCLASS_OLECUSTOMCONTROL))
    return -1;
  void* control = fn_owner_ole_control(rec);
  return control && KVROI_ControlGetIUnknown(control, unknown) == 0 ? 1 : -1;
}

int32_t KVAPI FNX_RowscriberGetCurrentRow(HWND window) { return send(window, kCurrentRow); }
int32_t KVAPI FNX_RowscriberGetCurrentColumn(HWND window) { return send(window, kCurrentColumn); }
int32_t KVAPI FNX_RowscriberGetRowCount(HWND window) { return send(window, kRowCount); }

int32_t KVAPI FNX_RowscriberGetChild(HWND window, const char* column) {
  return column ? send(window, kChild, 0, (LPARAM)column) : 0;
}

int32_t KVAPI FNX_RowscriberSetCurrentRow(HWND window, int32_t row) {
  obThis* C = session_of(window);
  auto set = C ? FN_RZ(C, rzSetCurrentRowCol) : nullptr;
  return set && set(window, row, send(window, kCurrentColumn)) >= 0 ? 1 : -1;
}

int32_t KVAPI FNX_RowscriberSetCurrentColumn(HWND window, int32_t column) {
  obThis* C = session_of(window);
  auto set = C ? FN_RZ(C, rzSetCurrentRowCol) : nullptr;
  return set && set(window, send(window, kCurrentRow), column) >= 0 ? 1 : -1;
}

int32_t KVAPI FNX_RowscriberSelectRow(HWND window, int32_t row, int32_t select) {
  if (!fnx_record(window)) return -1;
  return send(window, kSelectRow, (WPARAM)select, (LPARAM)row) >= 0 ? 1 : -1;
}

int32_t KVAPI FNX_RowscriberSaveAs(HWND window, int32_t format, const char* file, int32_t headings) {
  obThis* C = session_of(window);
  // Saving is refused in a protected session, as everywhere else.
  if (!C || C->protected_session) return -1;
  int32_t code = format >= 0 && format <= 12 ? format + 1 : 2;
  if (headings) code = -code;
  return send(window, kSaveAs, (WPARAM)code, (LPARAM)file) >= 0 ? 1 : -1;
}

int32_t KVAPI FNX_RowscriberSetAllEvents(HWND window) {
  obThis* C = session_of(window);
  auto set = C ? FN_RZ(C, rzSetEventFlags) : nullptr;
  if (!set) return -1;
  set(window, 0xFFFFFFFFu, 0xFF800000u);
  return 1;
}

int32_t KVAPI FNX_RowscriberGetItemString(HWND window, int32_t row, int32_t column, char* buffer, int32_t size) {
  if (!buffer || (int16_t)(size & 0xFFFF) <= 0) return -1;
  return get_item(window, column, {1}, [&](obThis* C) {
    auto get = FN_RZ(C, rzGetItemString);
    return get ? get(window, row, (int16_t)column, buffer, (int16_t)size, kPrimary, kOriginal) : -1;
  });
}

int32_t KVAPI FNX_RowscriberGetItemDateTime(HWND window, int32_t row, int32_t column, void* datetime) {
  if (!datetime) return -1;
  return get_item(window, column, {3, 4, 5}, [&](obThis* C) {
    auto get = FN_RZ(C, rzGetItemDateTime);
    return get ? get(window, row, (int16_t)column, static_cast<SH_TIME*>(datetime), kPrimary, kOriginal) : -1;
  });
}

int32_t KVAPI FNX_RowscriberGetItemNumber(HWND window, int32_t row, int32_t column, double* number) {
  if (!number) return -1;
  return get_item(window, column, {2, 10, 11, 12, 13}, [&](obThis* C) {
    auto get = FN_RZ(C, rzGetItemDouble);
    return get ? get(window, row, (int16_t)column, number, kPrimary, kOriginal) : -1;
  });
}

int32_t KVAPI FNX_RowscriberDescribe(HWND window, const char* describe, char* buffer, int32_t size) {
  if (!describe || !buffer || size <= 0) return 0;
  memset(buffer, 0, (size_t)size);
  obThis* C = session_of(window);
  auto ask = C ? FN_RZ(C, rzDescribe) : nullptr;
  auto release = C ? FN_RZ(C, rzStgFree) : nullptr;
  char* answer = ask && release ? ask(window, describe) : nullptr;
  if (!answer) return 0;
  const int32_t n = copy_zeroed(answer, buffer, size);
  release(window, answer);
  return n;
}

int32_t KVAPI FNX_RowscriberGetBandAtPointer(HWND window, char* buffer, int32_t size) {
  return pointer_text(window, buffer, size, [](obThis* C) { return FN_RZ(C, rzGetBandUnderMouse); });
}

int32_t KVAPI FNX_RowscriberGetObjectAtPointer(HWND window, char* buffer, int32_t size) {
  return pointer_text(window, buffer, size, [](obThis* C) { return FN_RZ(C, rzGetObjectUnderMouse); });
}
