// The four global system functions of shared objects: register an object
// under a name, get a proxy to it, remove it, and list the registered ones.
// While libraries and executables are built (run mode 1) they do nothing.

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/obarray.h"
#include "core/api/oblocalsession.h"
#include "core/sessions/obremote.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "shobj_internal.h"

namespace {

// Stores the enumerated result; the function answers 1.
int32_t answer(obThis* ctx, uint32_t value) {
  const OT_DATA_NODE result{value, OB_SHOBJ_RESULT_FLAGS, OB_SHOBJ_RESULT_TYPE};
  ot_set_return_val(ctx, &result);
  return 1;
}

bool building(obThis* ctx) { return ctx->run_mode == OB_MODE_BUILD; }

// The text of the next argument; null for NULL, no text or an empty text.
const char* next_name(obThis* ctx) {
  OT_DATA_NODE* arg = ot_get_next_evaled_arg(ctx);
  if (!arg || (arg->flags & OT_FLAG_NULL)) return nullptr;
  auto* text = static_cast<const char*>(ot_get_valptr(ctx, arg));
  return text && *text ? text : nullptr;
}

OT_REFPAK* next_packet(obThis* ctx) {
  uint16_t* group = nullptr;
  OT_DATA_NODE* arg = ot_get_next_lvalue_arg(ctx, &group);
  if (!arg || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return nullptr;
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value));
}

// A proxy in the calling session for the entry's object; null when it could
// not be made. The proxy holds one reference of the object's handle.
OB_OBJECT* make_proxy(obThis* ctx, OB_SHARED_OBJECT_ENTRY* entry) {
  OB_LOCAL_SESSION* self = ob_get_local_session(ctx);
  OB_SESSION_LINK* link = nullptr;
  if (!self || self->GetLink(entry->session, &link) < 0 || !link) return nullptr;
  entry->handle->AddRef();
  OB_OBJECT* proxy = nullptr;
  if (ob_create_remote_object(self, link, entry->number, entry->class_name, nullptr, 1, &proxy) < 0 || !proxy) {
    entry->handle->Release();
    proxy = nullptr;
  }
  link->Release();
  return proxy;
}

struct Directory {
  obThis* ctx;
  OB_NARRAY* names;
  OB_NARRAY* classes;  // null with one array argument
  uint32_t next;
};

// A new unbounded array like the one the argument's variable holds.
OB_NARRAY* new_text_array(obThis* ctx, OT_REFPAK* packet) {
  OT_DATA_NODE* target = ot_refpak_target(ctx, packet);
  auto* held = target && (target->flags & OT_FLAG_ARRAY) ? reinterpret_cast<OB_NARRAY*>((uintptr_t)target->value)
                                                          : nullptr;
  const uint32_t type = held ? held->item_type : static_cast<uint32_t>(OT_STRING);
  const uint16_t flags = held ? held->item_flags : OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP);
  return ob_narray_create_dynamic(ctx, ctx->lvalue_subpool, type, sizeof(OT_DATA_NODE),
                                  flags, 0, 1, ob_array_item_init_callback);
}

void put_text(obThis* ctx, OB_NARRAY* array, uint32_t index, const char* text) {
  OT_DATA_NODE* item = ot_array_index(ctx, array, index);
  if (!item) return;
  ot_free_val_ptr(ctx, item);
  item->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx, text)));
  item->flags = OT_WITH_STYLE(item->flags & ~(OT_FLAG_NULL | 0x1000u), OT_STYLE_HEAP);
}

void list_entry(OB_SHARED_OBJECT_ENTRY* entry, void* arg) {
  auto* dir = static_cast<Directory*>(arg);
  put_text(dir->ctx, dir->names, dir->next, entry->instance_name);
  if (dir->classes) put_text(dir->ctx, dir->classes, dir->next, entry->class_name);
  ++dir->next;
}

}  // namespace

OBEXPORT int32_t OBAPI ob_SharedObjectRegister(obThis* ctx, uint32_t) {
  if (building(ctx)) return 1;
  const char* class_name = next_name(ctx);
  const char* instance_name = next_name(ctx);
  OB_SHARED_OBJECT_REGISTRY* registry = class_name && instance_name ? ob_get_shared_object_registry(ctx) : nullptr;
  if (!registry) return answer(ctx, OB_SHOBJ_FAILED);
  switch (ob_register_shared_object(registry, ctx, class_name, instance_name)) {
    case 0:
      return answer(ctx, OB_SHOBJ_SUCCESS);
    case OB_E_SHOBJ_NAME:
      return answer(ctx, OB_SHOBJ_NAME_TAKEN);
    case OB_E_SHOBJ_NOT_CREATED:
      return answer(ctx, OB_SHOBJ_NOT_CREATED);
    default:
      return answer(ctx, OB_SHOBJ_FAILED);
  }
}

OBEXPORT int32_t OBAPI ob_SharedObjectGet(obThis* ctx, uint32_t) {
  if (building(ctx)) return 1;
  const char* name = next_name(ctx);
  OT_REFPAK* variable = next_packet(ctx);
  OB_SHARED_OBJECT_REGISTRY* registry = name ? ob_get_shared_object_registry(ctx) : nullptr;
  OB_SHARED_OBJECT_ENTRY* entry = registry ? ob_find_shared_object(registry, name) : nullptr;
  if (!entry) return answer(ctx, OB_SHOBJ_NOT_FOUND);
  OB_OBJECT* proxy = make_proxy(ctx, entry);
  ob_release_shared_object(entry);
  const uint16_t class_id = proxy ? ob_get_obinst_class_id(ctx, proxy, nullptr) : 0;
  if (variable) ot_assign_ref_obinst(ctx, variable, proxy, proxy ? 0 : 1, class_id);
  return answer(ctx, proxy ? OB_SHOBJ_SUCCESS : OB_SHOBJ_FAILED);
}

OBEXPORT int32_t OBAPI ob_SharedObjectUnregister(obThis* ctx, uint32_t) {
  if (building(ctx)) return 1;
  const char* name = next_name(ctx);
  OB_SHARED_OBJECT_REGISTRY* registry = name ? ob_get_shared_object_registry(ctx) : nullptr;
  if (!registry || ob_unregister_shared_object(registry, name) < 0) return answer(ctx, OB_SHOBJ_NOT_FOUND);
  return answer(ctx, OB_SHOBJ_SUCCESS);
}

OBEXPORT int32_t OBAPI ob_SharedObjectDirectory(obThis* ctx, uint32_t arg_count) {
  if (building(ctx)) return 1;
  OT_REFPAK* names = next_packet(ctx);
  OT_REFPAK* classes = arg_count > 1 ? next_packet(ctx) : nullptr;
  OB_SHARED_OBJECT_REGISTRY* registry = ob_get_shared_object_registry(ctx);
  Directory dir{ctx, names ? new_text_array(ctx, names) : nullptr, classes ? new_text_array(ctx, classes) : nullptr, 0};
  if (registry && dir.names) {
    ob_shobj_walk(registry, list_entry, &dir);
    ot_assign_ref_array(ctx, names, dir.names, 0);
    if (dir.classes) ot_assign_ref_array(ctx, classes, dir.classes, 0);
  } else {
    // Nothing is stored: the arrays made for it go again.
    OT_DATA_NODE made[] = {{(uint32_t)(uintptr_t)dir.names, OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP), OT_STRING},
                           {(uint32_t)(uintptr_t)dir.classes, OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP), OT_STRING}};
    for (OT_DATA_NODE& m : made) ot_free_out_node(ctx, &m);
  }
  return answer(ctx, OB_SHOBJ_SUCCESS);
}
