// The native methods of the two OLE control system classes: each finds the
// control of the current object's window (the object's field 11 holds the
// address of the window's control pointer) and answers 1 when it set the
// call's result, 0 when the call failed.
#include <string.h>

#include "ole/api/kvroicontrol.h"

#include "kvsysslots.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvolevariant.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/kvroicontrol_local.h"

namespace {

constexpr uint16_t kFlagsText = 0x0D00, kFlagsInteger = 0x0500;

KVOLECONTROL* control_of_this(obThis* C) {
  OT_DATA_NODE item{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(C, &item, &null);
  if (null || (item.flags & OT_FLAG_NULL) || item.value == 0) return nullptr;
  return FN_OleControlOfObject(C, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value)));
}

int32_t integer(obThis* C, int32_t value) {
  const OT_DATA_NODE result{static_cast<uint32_t>(static_cast<uint16_t>(value)), kFlagsInteger, OT_INTEGER};
  ot_set_return_val(C, &result);
  return 1;
}

// A text operation's result as the call's string.
int32_t text(obThis* C, int32_t (*KVOLECONTROL_OPS::*slot)(KVOLECONTROL*, obThis*, char**)) {
  KVOLECONTROL* c = control_of_this(C);
  if (!c) return 0;
  char* out = nullptr;
  if (KvOleControlOp(c, slot, C, &out) < 0 || !out) return 0;
  const OT_DATA_NODE result{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(out)), kFlagsText, OT_STRING};
  ot_set_return_val(C, &result);
  return 1;
}

// The clipboard format of a data method's first argument: null is CF_TEXT,
// a text the format registered under it (CF_TEXT when empty), any other
// value its number.
uint32_t format_arg(obThis* C) {
  const OT_DATA_NODE* arg = ot_take_next_arg(C);
  if (!arg || (arg->flags & OT_FLAG_NULL)) return CF_TEXT;
  if (arg->type == OT_STRING) {
    const char* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(arg->value));
    return name && *name ? RegisterClipboardFormatA(name) : CF_TEXT;
  }
  return arg->value & 0xFFFFu;
}

OT_REFPAK* ref_arg(obThis* C) {
  const OT_DATA_NODE* arg = ot_take_next_arg(C);
  if (!arg || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return nullptr;
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value));
}

}  // namespace

int32_t KVAPI KVROI_ControlsysGetClassLongName(obThis* C, uint32_t) {
  return text(C, &KVOLECONTROL_OPS::GetClassLongName);
}
int32_t KVAPI KVROI_ControlsysGetClassShortName(obThis* C, uint32_t) {
  return text(C, &KVOLECONTROL_OPS::GetClassShortName);
}
int32_t KVAPI KVROI_ControlsysGetDocFileName(obThis* C, uint32_t) { return text(C, &KVOLECONTROL_OPS::GetDocFileName); }
int32_t KVAPI KVROI_ControlsysGetLinkItem(obThis* C, uint32_t) { return text(C, &KVOLECONTROL_OPS::GetLinkItem); }

int32_t KVAPI KVROI_ControlsysGetObjectData(obThis* C, uint32_t) {
  KVOLECONTROL* c = control_of_this(C);
  if (!c) return 0;
  void* blob = nullptr;
  if (KvOleControlOp(c, &KVOLECONTROL_OPS::GetObjectData, C, &blob) < 0 || !blob) return 0;
  const OT_DATA_NODE result{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(blob)), kFlagsText, OT_BLOB};
  ot_set_return_val(C, &result);
  return 1;
}

int32_t KVAPI KVROI_ControlsysSetObjectData(obThis* C, uint32_t) {
  KVOLECONTROL* c = control_of_this(C);
  if (!c) return 0;
  const OT_DATA_NODE* arg = ot_take_next_arg(C);
  const void* blob = arg && !(arg->flags & OT_FLAG_NULL) ? reinterpret_cast<const void*>(static_cast<uintptr_t>(arg->value))
                                                          : nullptr;
  const int32_t code = blob ? KVROI_ControlSetBinary(c, blob) : KvOleControlOp(c, &KVOLECONTROL_OPS::SetBinary, HGLOBAL{});
  return code >= 0 ? 1 : 0;
}

int32_t KVAPI KVROI_ControlsysGetDataBinary(obThis* C, uint32_t) {
  KVOLECONTROL* c = control_of_this(C);
  if (!c) return 0;
  const uint32_t format = format_arg(C);
  OT_REFPAK* target = ref_arg(C);
  void* blob = nullptr;
  if (!target || KvOleControlOp(c, &KVOLECONTROL_OPS::GetDataBlob, C, format, &blob) < 0) return integer(C, -1);
  ot_assign_ref_blob(C, target, blob, blob ? 0 : 1);
  return integer(C, 0);
}

int32_t KVAPI KVROI_ControlsysGetDataString(obThis* C, uint32_t) {
  KVOLECONTROL* c = control_of_this(C);
  if (!c) return 0;
  const uint32_t format = format_arg(C);
  OT_REFPAK* target = ref_arg(C);
  char* out = nullptr;
  if (!target || KvOleControlOp(c, &KVOLECONTROL_OPS::GetDataString, C, format, &out) < 0) return integer(C, -1);
  ot_assign_ref_string(C, target, out, out ? 0 : 1);
  return integer(C, 0);
}

int32_t KVAPI KVROI_ControlsysSetDataBinary(obThis* C, uint32_t) {
  KVOLECONTROL* c = control_of_this(C);
  if (!c) return 0;
  const uint32_t format = format_arg(C);
  const OT_DATA_NODE* arg = ot_take_next_arg(C);
  const void* blob = arg ? reinterpret_cast<const void*>(static_cast<uintptr_t>(arg->value)) : nullptr;
  return integer(C, KvOleControlOp(c, &KVOLECONTROL_OPS::SetDataBlob, format, blob) < 0 ? -1 : 0);
}

int32_t KVAPI KVROI_ControlsysSetDataString(obThis* C, uint32_t) {
  KVOLECONTROL* c = control_of_this(C);
  if (!c) return 0;
  const uint32_t format = format_arg(C);
  const OT_DATA_NODE* arg = ot_take_next_arg(C);
  const char* value = arg ? reinterpret_cast<const char*>(static_cast<uintptr_t>(arg->value)) : nullptr;
  return integer(C, KvOleControlOp(c, &KVOLECONTROL_OPS::SetDataString, format, value) < 0 ? -1 : 0);
}

// The native pointer handed out is noted, so that only it can be released.
int32_t KVAPI KVROI_ControlsysGetNativePointer(obThis* C, uint32_t) {
  KVOLECONTROL* c = control_of_this(C);
  if (!c) return 0;
  OT_REFPAK* target = ref_arg(C);
  IUnknown* pointer = nullptr;
  if (!target || KvOleControlOp(c, &KVOLECONTROL_OPS::GetIUnknown, &pointer) < 0 || !pointer) return integer(C, -1);
  if (!c->automation || KvOleDispatcher_NoteHanded(c->automation, pointer) != 0) {
    pointer->lpVtbl->Release(pointer);
    return integer(C, -1);
  }
  ot_assign_ref_ulong(C, target, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)), 0);
  return integer(C, 0);
}

int32_t KVAPI KVROI_ControlsysReleaseNativePointer(obThis* C, uint32_t) {
  KVOLECONTROL* c = control_of_this(C);
  if (!c) return 0;
  OT_REFPAK* packet = ref_arg(C);
  const OT_DATA_NODE* target = packet ? ot_refpak_target(C, packet) : nullptr;
  if (!target) return integer(C, -1);
  auto* pointer = reinterpret_cast<IUnknown*>(static_cast<uintptr_t>(target->value));
  if (KvOleControlOp(c, &KVOLECONTROL_OPS::ReleaseNativePointer, pointer) != 0) return integer(C, -1);
  ot_assign_ref_ulong(C, packet, 0, 0);
  return integer(C, 0);
}

int32_t KVAPI KVROI_ControlsysUpdateLinksDialog(obThis* C, uint32_t) {
  KVOLECONTROL* c = control_of_this(C);
  if (!c) return 0;
  const int32_t code = KvOleControlOp(c, &KVOLECONTROL_OPS::UpdateLinksDialog);
  return integer(C, code == KVOLE_E_NO_OBJECT ? -1 : code >= 0 ? 0 : -9);
}
