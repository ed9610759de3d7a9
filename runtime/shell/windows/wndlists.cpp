// Lists of the session's windows, and what the window layer does to all of
// them: enabling around response windows and closing at the end of a run.
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnactive_local.h"
#include "shell/hosting/fnhost.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"
#include "core/api/otvalue.h"
#include "fnctl_fields.h"

namespace {

// Fields of a window object the lists read.
constexpr uint32_t kEnabledField = FNF_WINDOW_ENABLED;
constexpr uint32_t kMenuNameField = FNF_WINDOW_MENUNAME;

const FN_WNDDATA* window_data(const FN_CTLDATA* rec) { return (const FN_WNDDATA*)rec->runtime_data; }

bool is_window(const FN_CTLDATA* rec) { return rec->class_id == FN_CLASS_WINDOW; }

// An array of the session's pool grown by one entry at a time.
template <typename T>
class PoolArray {
 public:
  explicit PoolArray(obThis* C) : pool_(ob_pool(C)) {}
  bool add(const T& item) {
    T* grown = (T*)kvstg_realc(pool_, items_, (DWORD)((count_ + 1) * sizeof(T)), nullptr);
    if (!grown) return false;
    items_ = grown;
    items_[count_++] = item;
    return true;
  }
  T* take(int32_t* count) {
    *count = count_;
    return items_;
  }

 private:
  KVSTG_POOL* pool_;
  T* items_ = nullptr;
  int32_t count_ = 0;
};

// The text of a string field, "" when it is null or empty.
const char* text_field(obThis* C, OB_OBJECT* object, uint32_t index) {
  const OT_DATA_NODE* item = ob_get_field_data(C, object, index);
  if (!item || (item->flags & OT_FLAG_NULL) || !item->value) return "";
  const char* text = (const char*)ot_get_valptr(C, item);
  return text ? text : "";
}

// A boolean field: false when it is null.
bool flag_field(obThis* C, OB_OBJECT* object, uint32_t index) {
  const OT_DATA_NODE* item = ob_get_field_data(C, object, index);
  return item && !(item->flags & OT_FLAG_NULL) && item->value;
}

// An entry for the global variable of that name when it holds a value.
void add_listing(obThis* C, PoolArray<FN_RTLISTENTRY>& out, const char* name, const char* kind) {
  const OT_DATA_NODE* value = name && *name ? ob_get_global_var_data(C, name) : nullptr;
  if (!value || (value->flags & OT_FLAG_NULL) || !value->value) return;
  FN_RTLISTENTRY entry{};
  entry.name = name;
  entry.kind = kind;
  memcpy(entry.value, value, sizeof entry.value);
  out.add(entry);
}

}  // namespace

HWND* OBAPI FN_WndList(obThis* C, HWND owner, int32_t* count) {
  PoolArray<HWND> out(C);
  for (FN_CTLDATA* rec : ActiveRecords(C))
    if (is_window(rec) && (!owner || rec->owner_window == owner)) out.add(rec->window);
  return out.take(count);
}

HWND* OBAPI FN_WndListOfKind(obThis* C, int32_t kind, int32_t* count) {
  PoolArray<HWND> out(C);
  for (FN_CTLDATA* rec : ActiveRecords(C))
    if (is_window(rec) && window_data(rec) && window_data(rec)->kind == kind) out.add(rec->window);
  return out.take(count);
}

int32_t OBAPI FN_WndCountOwned(obThis* C, HWND window) {
  int32_t n = 0;
  for (FN_CTLDATA* rec : ActiveRecords(C))
    n += rec->window == window || (rec->owner_window == window && !is_window(rec));
  return n;
}

FN_RTLISTENTRY* OBAPI FN_RtMenuList(obThis* C, int32_t* count) {
  PoolArray<FN_RTLISTENTRY> out(C);
  for (FN_CTLDATA* rec : ActiveRecords(C))
    if (is_window(rec) && rec->object) add_listing(C, out, text_field(C, rec->object, kMenuNameField), "menu");
  return out.take(count);
}

FN_RTLISTENTRY* OBAPI FN_RtWindowList(obThis* C, int32_t* count) {
  PoolArray<FN_RTLISTENTRY> out(C);
  for (FN_CTLDATA* rec : ActiveRecords(C)) {
    if (!is_window(rec) || !rec->object) continue;
    OB_GROUP* group = nullptr;
    const uint16_t cls = ob_get_obinst_class_id(C, rec->object, &group);
    if (cls != OB_NO_CLASS && group) add_listing(C, out, ob_class_name(C, OB_HNDL(group->group_id, cls)), "window");
  }
  return out.take(count);
}

namespace {

// The top-level window of the host a plug-in's window lives in: the first
// one up from it without the child style.
HWND host_top_level(HWND window) {
  while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
  return window;
}

}  // namespace

// A plug-in session also enables and disables its host's top-level window.
void OBAPI FN_RtEnableWindows(obThis* C, HWND skip, int32_t enable) {
  for (FN_CTLDATA* rec : ActiveRecords(C)) {
    if (!is_window(rec) || rec->window == skip || (window_data(rec) && window_data(rec)->kind == FN_WND_SHEET))
      continue;
    if (!enable)
      EnableWindow(rec->window, FALSE);
    else if (rec->object && flag_field(C, rec->object, kEnabledField))
      EnableWindow(rec->window, TRUE);
  }
  if (fn_plugin_session(C))
    if (HWND host = host_top_level(skip ? GetParent(skip) : nullptr)) EnableWindow(host, enable ? TRUE : FALSE);
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  if (rt && rt->helper_window) EnableWindow(rt->helper_window, enable ? TRUE : FALSE);
}

void OBAPI FN_RtCloseAll(obThis* C, int32_t inactive) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  C->halted = 1;
  if (inactive) rt->active = 0;
  rt->events_suppressed = inactive;
  int32_t count = 0;
  HWND* windows = FN_WndList(C, nullptr, &count);
  for (int32_t i = 0; i < count; i++) {
    if (!IsWindow(windows[i])) continue;
    if (FN_CTLDATA* rec = FN_CtlFromWnd(windows[i]))
      if (rec->runtime_data) ((FN_WNDDATA*)rec->runtime_data)->opened = 1;
    PostMessageA(windows[i], WM_CLOSE, 0, 0);
  }
  kvstg_fee(ob_pool(C), windows);
}
