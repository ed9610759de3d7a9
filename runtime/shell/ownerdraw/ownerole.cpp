// OLE controls as owner-drawn controls: the OLE control object in the first
// run-time word is made from a creation record with the window's site
// callbacks, given the settings of its class data and the object data kept
// in the binary entry of a library, drawn into the item rectangle and
// destroyed; the control draws its own focus rectangle. The script
// object's anchor holds the address of the control pointer while the
// control lives, so that its methods find the control.
#include <string.h>

#include <string>

#include "shell/objcontrols/fnctlclass.h"
#include "fnowner.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwndprocs.h"
#include "kvolesite.h"
#include "kvcrt.h"
#include "ole/api/kvroicontrol.h"
#include "lmi.h"
#include "lmlib.h"
#include "foundation/api/mbtext.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obgroup.h"
#include "core/api/obsearch.h"
#include "owner_local.h"
#include "kvsysslots.h"

namespace {

constexpr UINT kContainerName = 325;
constexpr int32_t kVerbHide = -3;
constexpr uint32_t kAppNameField = KV_SYSFIELD_APPLICATION_APPNAME;  // the application object's appname

// A name into a buffer of 128 bytes, cut to 127 without splitting a
// double-byte character.
void put_name(char (&out)[128], const char* name) {
  if (!name) return;
  const mbtext::Piece piece = mbtext::left(name, 127, mbtext::Unit::safe);
  memcpy(out, name + piece.start, (size_t)piece.length);
  out[piece.length] = 0;
}

// 1 when the control took the block.
int32_t hand_to_control(void* control, const void* block) { return KVROI_ControlSetBinary(control, block) == 0; }

// The script object's anchor: the address of the control pointer, or 0.
void set_anchor(obThis* C, FN_CTLDATA* rec, void** slot) {
  if (rec->object && ob_get_no_fields(C, rec->object) > KV_SYSFIELD_OMCONTROL_ANCHOR)
    ob_set_long_field(C, rec->object, KV_SYSFIELD_OMCONTROL_ANCHOR, (int32_t)(uintptr_t)slot);
}

}  // namespace

const uint8_t* fn_ole_binary_block(const uint8_t* data, uint32_t size, int32_t index) {
  if (!data || index < 0) return nullptr;
  uint32_t at = 0;
  for (int32_t k = 0;; ++k) {
    if (size - at < 4) return nullptr;
    uint32_t length;
    memcpy(&length, data + at, 4);
    if (length > size - at - 4) return nullptr;
    if (k == index) return data + at;
    at += 4 + length;
  }
}

int32_t fn_ole_binary_entry(obThis* C, const char* library, const char* group, int32_t index,
                            int32_t (*take)(void* arg, const void* block), void* arg) {
  FN_RTCONTEXT* rt = C ? fn_rt_context(C) : nullptr;
  if (!rt || !library || !group) return 0;
  LMI_LIBRARY* lib = LMI_OpenRuntimeLibrary(C, rt->pool, library);
  if (!lib) return 0;
  const std::string name = std::string(group) + ".bin";
  int32_t taken = 0;
  LMI_ENTRY_INFO info{};
  if (LMI_EntryInformation(lib, name.c_str(), &info) == 0 && info.length &&
      LMI_OpenEntry(lib, name.c_str(), LM_ENTRY_READ, nullptr) == 0) {
    auto* data = (uint8_t*)kvstg_alc(rt->pool, info.length, nullptr);
    if (data && LMI_ReadEntry(lib, data, info.length) == (int)info.length)
      if (const uint8_t* block = fn_ole_binary_block(data, info.length, index)) taken = take(arg, block);
    if (data) kvstg_fee(rt->pool, data);
    LMI_CloseEntry(lib);
  }
  LMI_CloseLibrary(lib);
  return taken;
}

int32_t OBAPI FN_OleReadBinaryEntry(obThis* C, FN_CTLDATA* rec, const char* library, const char* group,
                                    int32_t index) {
  if (!rec || !rec->runtime_data || !*fn_owner_slot(rec)) return 0;
  return fn_ole_binary_entry(C, library, group, index, hand_to_control, *fn_owner_slot(rec));
}

namespace {

// The class of the object or its nearest ancestor whose group is named by
// the key (without regard to case); 0 when none is.
OB_CLASS_HNDL keyed_class(obThis* C, OB_OBJECT* object, const std::string& key) {
  for (OB_CLASS_HNDL cls = ob_get_obinst_class_hndl(C, object);
       OB_HNDL_CLASS(cls) != 0xC000u && OB_HNDL_CLASS(cls) != OB_NO_CLASS; cls = ob_get_parent_class(C, cls)) {
    const char* name = ob_get_group_name(C, OB_HNDL_GROUP(cls));
    if (name && _mbsicmp((const unsigned char*)name, (const unsigned char*)key.c_str()) == 0) return cls;
  }
  return 0;
}

std::string cut_key(const char* key) {
  std::string cut = key ? key : "";
  return cut.substr(0, cut.find('.'));
}

void read_group_entry(obThis* C, FN_CTLDATA* rec, OB_CLASS_HNDL cls, int32_t index) {
  const uint16_t group = OB_HNDL_GROUP(cls);
  FN_OleReadBinaryEntry(C, rec, ob_get_group_lib(C, group), ob_get_group_name(C, group), index);
}

// A control with an object: its data from its class's group, then its
// visibility once the session runs.
// (The class data holds the object's binary key and index.)
void object_control(obThis* C, FN_CTLDATA* rec, const FN_OLEDATA* d, void* control) {
  const std::string key = cut_key(d->binary_key);
  if (!key.empty())
    if (const OB_CLASS_HNDL cls = keyed_class(C, rec->object, key)) read_group_entry(C, rec, cls, d->binary_index);
  int32_t invisible = 0;
  KVROI_ControlGetInvisibleAtRuntime(control, &invisible);
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!rt || !rt->active) return;
  if (invisible)
    ob_set_int_field(C, rec->object, KV_SYSFIELD_GRAPHICOBJECT_VISIBLE, 0);
  else if (rec->style & WS_VISIBLE)
    ShowWindow(rec->window, SW_SHOW);
  else
    KVROI_ControlDoVerb(control, kVerbHide);
}

}  // namespace

void fn_owner_ole_create(obThis* C, FN_CTLDATA* rec) {
  fn_owner_ole_destroy(C, rec);
  const auto* d = (const FN_OLEDATA*)rec->class_data;
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  KVROI_CONTROLCREATE record{};
  if (d->display_name && *d->display_name)
    put_name(record.display_name, d->display_name);
  else if (rec->object)
    put_name(record.display_name, ob_class_name(C, ob_get_obinst_class_hndl(C, rec->object)));
  if (rt && rt->active) {
    put_name(record.container_name, FN_FieldGetAppString(C, kAppNameField));
  } else {
    char text[128] = "";
    LoadStringA(rt ? rt->library_instance : nullptr, kContainerName, text, sizeof text);
    put_name(record.container_name, text);
  }
  record.context = C;
  record.object = &rec->object;
  KvOleSiteCallbacks* site = nullptr;
  FN_OleCreateSiteCallbacks(rec, C, &site);
  record.site_callbacks = site;
  void* control = nullptr;
  KVROI_ControlCreate(&record, &control);
  if (site) site->lpVtbl->Release(site);  // the control holds its own reference
  *fn_owner_slot(rec) = control;
  set_anchor(C, rec, control ? fn_owner_slot(rec) : nullptr);
  if (!control) return;
  KVROI_ControlSetIsDropTarget(control, (int32_t)d->is_drag_target);
  if (rec->class_id == KV_SYSCLASS_OLECONTROL) {
    // Only an embedding control's class data holds these settings.
    KVROI_ControlSetDisplayType(control, d->display_type);
    KVROI_ControlSetContentsAllowed(control, d->contents_allowed);
    KVROI_ControlSetLinkUpdateOptions(control, d->link_update_options);
    KVROI_ControlSetSizeMode(control, d->size_mode);
  }
  if (rec->object) return object_control(C, rec, d, control);
  // A control without an object takes the data its class's group keeps.
  const std::string key = cut_key(d->binary_key);
  if (key.empty()) return;
  const OB_CLASS_HNDL cls = ob_get_class_from_name(C, key.c_str(), nullptr);
  if (cls) read_group_entry(C, rec, cls, d->binary_index);
}

void fn_owner_ole_destroy(obThis* C, FN_CTLDATA* rec) {
  if (void* control = *fn_owner_slot(rec)) {
    set_anchor(C, rec, nullptr);
    KVROI_ControlDestroy(control);
  }
  *fn_owner_slot(rec) = nullptr;
}

void fn_owner_draw_ole(obThis*, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item) {
  if (void* control = rec->runtime_data ? *fn_owner_slot(rec) : nullptr) {
    const KVROI_CONTROLSHOW show{item->hDC, item->rcItem, GetParent(rec->window), rec->window};
    KVROI_ControlShow(control, &show);
  }
  const auto* d = (const FN_OLEDATA*)rec->class_data;
  if ((item->itemState & ODS_FOCUS) && d && d->focus_rectangle) fn_owner_focus(item->hDC, &item->rcItem, 1);
}
