// The windows of Rowscriber controls and data stores: the engine object
// comes from the record's source syntax, from a report document file or
// from the session's libraries, and the engine makes the window for it.
#include "rzwindow_local.h"

#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fnwindow.h"
#include "kvcrt.h"
#include "controls/api/kvshr.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "shell/attributes/rd_local.h"

namespace {

constexpr uint32_t kMinMaxBoxes = 0x30000, kCaption = 0xC00000, kSysMenu = 0x80000;
constexpr uint32_t kStorageField = 1;
// Wide characters the data object name may take, with its terminator.
constexpr int kNameRoom = 256;

// A report document file: a name whose text after its last "." is "txr"
// in any case.
bool is_report_file(const char* name) {
  const char* dot = strrchr(name, '.');
  return dot && _stricmp(dot + 1, "txr") == 0;
}

// The engine object the record names, null when it names none; *file is
// set when the object came from a report document file, whose data the
// control loads too.
RZ_INSTANCE* engine_object(obThis* C, const FN_CTLDATA* rec, const WCHAR* name, bool* file) {
  const auto* data = static_cast<const FN_RZDATA*>(rec->class_data);
  const char* syntax = data ? data->syntax : nullptr;
  if (syntax) {
    auto compile = FN_RZ(C, rzCompile);
    return compile ? compile(syntax, nullptr, C, 0) : nullptr;
  }
  const char* object_name = data ? data->data_object : nullptr;
  if (!object_name || !*object_name || !name[0]) return nullptr;
  if (is_report_file(object_name)) {
    auto load = FN_RZ(C, rzLoadFile);
    *file = load != nullptr;
    return load ? load(name, C) : nullptr;
  }
  if (strchr(object_name, '.')) return nullptr;
  auto load = FN_RZ(C, rzLoadLibrary);
  if (!load) return nullptr;
  int count = 0;
  char** libraries = ob_get_liblist(C, &count);
  RZ_INSTANCE* object = load(libraries, count, name, C);
  if (libraries) ob_free_memory(C, libraries);
  return object;
}

}  // namespace

uint32_t fn_rz_storage_holder(const FN_CTLDATA* rec) {
  return rec->class_id == FN_CLASS_DATASTORE ? (uint32_t)FNF_DATASTORE_OBJECT : (uint32_t)FNF_ROWSCRIBER_OBJECT;
}

bool fn_rz_needs_system_menu(uint32_t style) {
  return KVSHR_NewShell && (style & kMinMaxBoxes) && (style & kCaption) == kCaption && !(style & kSysMenu);
}

void fn_rz_grey_close(HWND window) {
  if (HMENU menu = GetSystemMenu(window, FALSE)) EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

void fn_rz_clear_icons(HWND window) {
  if (!KVSHR_NewShell) return;
  SendMessageA(window, WM_SETICON, ICON_SMALL, 0);
  SendMessageA(window, WM_SETICON, ICON_BIG, 0);
}

void fn_rz_attach_storage(obThis* C, FN_CTLDATA* rec) {
  FN_RzEventFlags(C, rec);
  auto create_storage = FN_RZ(C, rzCreateObjectStorage);
  void* storage = create_storage ? create_storage(rec->window, rec->object, C) : nullptr;
  OB_OBJECT* child = nullptr;
  if (ob_instantiate_child_object(C, rec->object, KV_SYSCLASS_RZOBJECT, fn_rz_storage_holder(rec), &child) == 1 &&
      child)
    ob_set_ulong_field(C, child, kStorageField, (uint32_t)(uintptr_t)storage);
  if (rec->class_id == FN_CLASS_DATASTORE)
    if (auto send = FN_RZ(C, rzSendMessage)) send(rec->window, RZ_PM_SETNOTIFY, 0, (LPARAM)fndsNotify);
}

int32_t fn_rz_create_window(obThis* C, FN_CTLDATA* rec, HWND parent, uint32_t style, uint32_t ex_style) {
  FN_RZBindEngine();
  // A name too long for the engine's buffer names nothing.
  const auto* data = static_cast<const FN_RZDATA*>(rec->class_data);
  WCHAR name[kNameRoom] = {};
  if (data && data->data_object && strlen(data->data_object) < (size_t)kNameRoom)
    MultiByteToWideChar(CP_ACP, 0, data->data_object, -1, name, kNameRoom);
  bool file = false;
  RZ_INSTANCE* object = engine_object(C, rec, name, &file);
  if (!object) return -1;
  const bool grey = fn_rz_needs_system_menu(style);
  if (grey) style |= kSysMenu;
  auto create = FN_RZ(C, rzCreateWindowEx);
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  HWND window = create ? create(ex_style, rec->class_name, rec->text, style, rec->x, rec->y, rec->width, rec->height,
                                parent, nullptr, rt ? rt->application_instance : nullptr, object)
                       : nullptr;
  if (!window) {
    if (auto release = FN_RZ(C, rzFree)) release(object);
    return 0;
  }
  rec->window = window;
  if (grey) fn_rz_grey_close(window);
  if (rt && rt->active && rec->object) fn_rz_attach_storage(C, rec);
  if (file)
    if (auto load = FN_RZ(C, rzLoadData)) load(name, window);
  return 1;
}
