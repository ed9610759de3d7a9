// GetFullState and SetFullState: the whole control as a state blob, and a
// control rebuilt from one in a new window at the old one's place.
#include <string.h>

#include "api/api/rzscript.h"
#include "blob_local.h"
#include "core/api/rzinstance.h"
#include "kvrzentries.h"
#include "kvrzhandle.h"
#include "kvscriptargs.h"
#include "kvscriptrefs.h"
#include "kvsysclass.h"
#include "kvunknwn.h"
#include "persist/api/rzfullstate.h"
#include "rows/api/rzchanges.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"
#include "script_local.h"
#include "shlist.h"

namespace {

constexpr char kControlClass[] = "kvrz70";

// The object the method runs on, and its window (0 for none).
OB_OBJECT* current_object(obThis* ctx, HWND* window, bool* null) {
  OT_DATA_NODE item{};
  int32_t object_null = 0;
  ot_get_curr_obinst_expr(ctx, &item, &object_null);
  *null = object_null != 0;
  auto* object = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
  *window = FN_RZGetHandle(ctx, object);
  return object;
}

// Where the new window goes: its rectangle in the parent's client
// coordinates, the parent, and the window before the old one in the
// z-order. A data store's window has no place of its own.
struct Place {
  int32_t x = 0, y = 0, width = 0, height = 0;
  HWND parent = nullptr, before = nullptr;
};
Place place_of(HWND old, bool datastore) {
  Place p;
  if (datastore) {
    p.parent = GetParent(old);
    return p;
  }
  p.before = GetWindow(old, GW_HWNDPREV);
  p.parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(GetWindowLongA(old, GWL_HWNDPARENT)));
  RECT r{};
  GetWindowRect(old, &r);
  POINT corner{r.left, r.top};
  if (p.parent) ScreenToClient(p.parent, &corner);
  p.x = corner.x, p.y = corner.y, p.width = r.right - r.left, p.height = r.bottom - r.top;
  return p;
}

// Every control that shared the old control's rows shares the new one's.
void restore_sharing(HWND old, HWND made) {
  RZ_INSTANCE* in = rzInstanceFromWindow(old);
  if (!in || !in->row_store || !in->row_store->shareList) return;
  // The list changes while the secondaries move over: they are collected
  // first, in list order.
  SH_LIST* secondaries = shlist_new(in->pool, in->sub);
  if (!secondaries) return;
  for (void* w = shlist_get_first(in->row_store->shareList); w; w = shlist_get_next(in->row_store->shareList))
    shlist_insert(secondaries, w);
  for (void* w = shlist_get_first(secondaries); w; w = shlist_get_next(secondaries))
    rzShareData(made, static_cast<HWND>(w));
  shlist_delete(secondaries);
}


}  // namespace

HWND rzScriptStateRebuild(obThis* ctx, OB_OBJECT* object, HWND old, RZ_INSTANCE* made_instance, IStorage* storage,
                          bool datastore) {
  const DWORD style = static_cast<DWORD>(GetWindowLongA(old, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongA(old, GWL_EXSTYLE));
  auto* module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(GetWindowLongA(old, GWL_HINSTANCE)));
  const uint16_t id = static_cast<uint16_t>(GetWindowLongA(old, GWL_ID));
  const uint32_t kept_style = made_instance->style;
  const Place p = place_of(old, datastore);
  const HWND made = rzCreateWindowEx(ex_style, kControlClass, "", style, p.x, p.y, p.width, p.height, p.parent,
                                     reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), module, made_instance);
  if (!made) return nullptr;
  // Creation set the style word from the window; the stored bits stay.
  made_instance->style |= kept_style;
  restore_sharing(old, made);
  FN_RowscriberChange(ctx, object, made);
  if (storage) rzLoadDataStorage(storage, made);
  if (!datastore) SetWindowPos(made, p.before, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  return made;
}

extern "C" int32_t KVAPI RZ_GetFullState(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  uint16_t type = 0;
  OT_REFPAK* state = rzScriptRefTarget(ctx, &type, &null);
  int32_t result = -1;
  if (!null && window) {
    void* bytes = nullptr;
    int32_t rows = -1;
    const int32_t length = rzGetFullState(window, &bytes, &rows);
    rzScriptHandOverBlob(ctx, window, state, type, bytes, length);
    result = length < 0 ? -1 : rows;
  }
  rzScriptResult(ctx, RzResultKind::Long, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_SetFullState(obThis* ctx, uint32_t) {
  bool null = false;
  HWND window = nullptr;
  OB_OBJECT* object = current_object(ctx, &window, &null);
  bool owned = false;
  int32_t code = 0;
  const void* blob = rzScriptBlobArg(ctx, &null, &owned, &code);
  const bool datastore = object && (ob_get_obinst_system_class(ctx, object) & 0xFFFF) == KV_SYSCLASS_DATASTORE;
  int32_t result = code != 0 ? code : -1;
  void* storage = nullptr;
  if (!null && blob && code == 0 && window) {
    uint32_t length;
    memcpy(&length, blob, 4);
    RZ_INSTANCE* made = nullptr;
    const int32_t answer = rzSetFullState(window, static_cast<const uint8_t*>(blob) + 4, ctx,
                                          static_cast<int32_t>(length), &storage, &made);
    if (made && answer >= 1 && answer <= 3) {
      result = answer;
      if (!rzScriptStateRebuild(ctx, object, window, made, static_cast<IStorage*>(storage), datastore)) rzFree(made);
    } else if (made) {
      rzFree(made);
    }
  }
  if (storage) static_cast<IUnknown*>(storage)->lpVtbl->Release(static_cast<IUnknown*>(storage));
  if (owned) ob_free_memory(ctx, const_cast<void*>(blob));
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}
