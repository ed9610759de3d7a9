// Calls of native script methods in a session.
#include "script_call.h"

#include <string.h>

#include "core/api/obclassref.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"
#include "core/api/obref.h"
#include "core/api/obthis.h"
#include "core/api/otarglist.h"
#include "core/api/rtsql.h"
#include "core/api/rtvmstate.h"
#include "core/api/otvalue.h"
#include "kvplat_base.h"
#include "kvstg.h"
#include "kvsysclass.h"

namespace rztest {

// The two settings are made on the session's own state and are not put back, so they outlast this
// object. Errors are then read from the session in call().
ScriptCall::ScriptCall(obThis* ctx) : ctx_(ctx) {
  rt_vm_state(ctx_)->error_no_box = 1;
  rt_vm_state(ctx_)->errors_absorbed = 1;
}

OB_OBJECT* ScriptCall::child(HWND window) {
  OB_OBJECT* object = nullptr;
  ob_instantiate_system_object(ctx_, KV_SYSCLASS_ROWSCRIBERCHILD, &object);
  // The window handle is kept in field 0 as a 32-bit long; a null window is written as 0.
  if (object) ob_set_long_field(ctx_, object, 0, (int32_t)(uintptr_t)window);
  return object;
}

OT_DATA_NODE ScriptCall::longv(int32_t value, bool null) {
  // The number lies in the item itself, so nothing is allocated. A NULL item still carries its
  // value beside the flag.
  return OT_DATA_NODE{(uint32_t)value, (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_U32) | (null ? OT_FLAG_NULL : 0)),
                      OT_LONG};
}

OT_DATA_NODE ScriptCall::intv(int16_t value, bool null) {
  // The cast to 16 bits comes first so that the sign does not spread into the upper half: -1 is
  // stored as 0x0000FFFF, not 0xFFFFFFFF.
  return OT_DATA_NODE{(uint16_t)value, (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_U16) | (null ? OT_FLAG_NULL : 0)),
                      OT_INTEGER};
}

OT_DATA_NODE ScriptCall::stringv(const char* text, bool null) {
  return OT_DATA_NODE{(uint32_t)(uintptr_t)ob_dup_string_in_pool(ctx_, text, nullptr),
                      (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | (null ? OT_FLAG_NULL : 0)), OT_STRING};
}

OT_DATA_NODE ScriptCall::blobv(const std::string& bytes, bool null) {
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  // The length word counts the bytes without itself: "abc" takes 7 bytes, a 3 in the first four
  // and then the text. Zero bytes inside the content are kept.
  auto* body = static_cast<uint8_t*>(ob_realloc_in_pool(ctx_, nullptr, n + 4, nullptr));
  memcpy(body, &n, 4);
  memcpy(body + 4, bytes.data(), n);
  return OT_DATA_NODE{(uint32_t)(uintptr_t)body,
                      (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | (null ? OT_FLAG_NULL : 0)), OT_BLOB};
}

OT_DATA_NODE ScriptCall::refv(OT_DATA_NODE* variable, bool null) {
  OT_REFPAK* packet = ot_build_simple_refpak(ctx_, variable, OB_NO_GROUP);
  // The variable's own NULL flag is masked out of the item, because a reference to a NULL variable
  // is not itself NULL; only the null argument makes it so. The variable has to outlive the call
  // that uses the item.
  return OT_DATA_NODE{(uint32_t)(uintptr_t)packet,
                      (uint16_t)((variable->flags & ~OT_FLAG_NULL) | OT_PASS_REFPAK | (null ? OT_FLAG_NULL : 0)),
                      variable->type};
}

OT_DATA_NODE ScriptCall::system_refv(OT_DATA_NODE* variable) {
  // Differs from refv in the group given to the packet: the session's system group instead of
  // none.
  OT_REFPAK* packet = ot_build_simple_refpak(ctx_, variable, ctx_->system_group_id);
  return OT_DATA_NODE{(uint32_t)(uintptr_t)packet, (uint16_t)((variable->flags & ~OT_FLAG_NULL) | OT_PASS_REFPAK),
                      variable->type};
}

OB_OBJECT* ScriptCall::transaction(DBI_TRANSACTION* block) {
  OB_OBJECT* object = nullptr;
  ob_instantiate_system_object(ctx_, KV_SYSCLASS_TRANSACTION, &object);
  if (object && block) rtdb_set_transaction(ctx_, object, block, 1);
  return object;
}

void ScriptCall::detach(OB_OBJECT* transaction) { rtdb_set_transaction(ctx_, transaction, nullptr, 0); }
OT_DATA_NODE ScriptCall::doublev(double value, bool null) {
  return OT_DATA_NODE{(uint32_t)(uintptr_t)ob_dup_double(ctx_, &value),
                      (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | (null ? OT_FLAG_NULL : 0)), OT_DOUBLE};
}

OT_DATA_NODE ScriptCall::timev(uint16_t type, const void* record, bool null) {
  return OT_DATA_NODE{(uint32_t)(uintptr_t)ob_dup_time(ctx_, record),
                      (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | (null ? OT_FLAG_NULL : 0)), type};
}

OT_DATA_NODE ScriptCall::arrayv(uint16_t type, const std::vector<OT_DATA_NODE>& elements, bool bounded, bool null) {
  const OB_CLASS_HNDL element = OB_HNDL(OB_NO_GROUP, type);
  const uint32_t count = (uint32_t)elements.size();
  OB_NARRAY* array = nullptr;
  if (bounded) {
    // Three elements give the bounds 1 to 3; an empty list gives 1 to 0.
    const OB_ARRAY_DIM dim{1, (int32_t)count};
    array = ot_array_create_bounded(ctx_, count, element, 0, 1, &dim);
  } else {
    array = ot_array_create_unbounded(ctx_, element, 0);
  }
  if (!array) return OT_DATA_NODE{0, OT_FLAG_NULL, type};
  for (uint32_t i = 0; i < count; ++i) {
    // Slots are indexed from 0 whatever the bounds, so element 1 of a bounded array is slot 0.
    OT_DATA_NODE* e = ot_array_index(ctx_, array, i);
    if (!e) break;
    // The slot's initial value is released before it is overwritten. Only the value word is
    // copied, so a string or blob element shares its storage with the item passed in; put such an
    // item into one array only.
    ot_free_val_ptr(ctx_, e);
    e->value = elements[i].value;
    e->flags = elements[i].flags;
    if (type == OT_ANY) e->type = elements[i].type;
  }
  // Starts from the flags the array gives for its items, then clears 0x1000 and sets 0x2C00: item
  // flags of 0x1000 become 0x2C00.
  const uint16_t flags = (uint16_t)((array->item_flags & ~0x1000u) | 0x2C00u | (null ? OT_FLAG_NULL : 0));
  return OT_DATA_NODE{(uint32_t)(uintptr_t)array, flags, type};
}

OB_OBJECT* ScriptCall::datastore() {
  OB_OBJECT* object = nullptr;
  ob_instantiate_system_object(ctx_, KV_SYSCLASS_DATASTORE, &object);
  return object;
}

OT_DATA_NODE ScriptCall::objectv(OB_OBJECT* object, uint16_t class_id, bool null) {
  // A null object makes the item NULL even when null is false.
  return OT_DATA_NODE{(uint32_t)(uintptr_t)object,
                      (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | (null || !object ? OT_FLAG_NULL : 0)), class_id};
}

OB_OBJECT* ScriptCall::instance(const char* library, const char* entry, const char* class_name) {
  OB_GROUP* group = ob_load_group_by_name(ctx_, library, entry, OB_LOCK_UNLOCKED, 0);
  if (!group) return nullptr;
  int status = 0;
  const uint16_t id = ob_get_local_class(ctx_, group, class_name, 0, &status);
  // The kind of the id decides, not the status: an id of another kind yields null. The id is local
  // to its group, so the handle below pairs it with the group's id.
  if (OB_CLASS_KIND(id) != OB_KIND_APPL) return nullptr;
  return ob_create_obinst(ctx_, OB_HNDL(group->group_id, id));
}

// Reads the cursor of the list that call() installed, so ask before the next call replaces it;
// without a list the answer is 0.
uint32_t ScriptCall::arguments_read() const { return ctx_->arglist ? ctx_->arglist->cursor : 0; }

uint32_t ScriptCall::pool_bytes() const {
  KVSTG_STAT stat{};
  kvstg_stat(ctx_->pool, &stat);
  return stat.bytes_in_use;
}

ScriptResult ScriptCall::call(int32_t(KVAPI* method)(obThis*, uint32_t), OB_OBJECT* object,
                              std::vector<OT_DATA_NODE> args) {
  ScriptResult out;
  // An error or stop left by earlier work would otherwise be taken for this method's.
  ctx_->rt_error_id = 0;
  ctx_->stop = 0;
  // args is this function's own copy and lives until it returns. Changes to the items themselves
  // do not reach the caller; changes made through a refv packet do.
  ot_set_arglist(ctx_, args.empty() ? nullptr : args.data(), nullptr);
  ob_set_curr_rtinst_and_return(ctx_, object);
  rt_vm_state(ctx_)->return_set = 0;
  out.code = method(ctx_, (uint32_t)args.size());
  out.set = rt_vm_state(ctx_)->return_set != 0;
  ob_unset_curr_rtinst_and_return(ctx_);
  uint16_t group = 0;
  if (OT_STACK_NODE* last = ot_get_return_value(ctx_, &group)) {
    out.item = last->item;
    // The text is copied while the item keeps the raw pointer. A string result without a value
    // leaves text empty, so check the item's flags to tell NULL from "".
    if (out.item.type == OT_STRING && out.item.value) out.text = (const char*)(uintptr_t)out.item.value;
  }
  out.error = ctx_->rt_error_id;
  if (out.error) {
    const char* text = rt_vm_state(ctx_)->rt_error_text;
    char utf8[2048] = "";
    // The runtime's text is in code page 932; without one, error_text stays empty though error is
    // set.
    if (text) kvplat_cp932_to_utf8(text, -1, utf8, sizeof utf8);
    out.error_text = utf8;
  }
  // The error is already copied into the result, so it is cleared to keep it from stopping later
  // work in the session.
  ctx_->rt_error_id = 0;
  ctx_->stop = 0;
  return out;
}

}  // namespace rztest
