// The factory the application server loads a component into: made empty by
// new_KV_Component, filled by load from the repository, making component
// objects until it is released. No exception leaves its operations.
#include <stdlib.h>
#include <string.h>

#include "component_local.h"
#include "dob/api/ostclient.h"

namespace {

int32_t KVAPI factory_load(KV_Component* f, const char* name) {
  try {
    return kvcomp_read_definition(f, name) == 0 ? 0 : 1;
  } catch (...) {
    KVOstLog("KV exception caught in tryLoad");
    return 1;
  }
}

CKV_Object* KVAPI factory_create(KV_Component* f) {
  try {
    CKV_Object* made = kvcomp_object_new(f);
    if (made)
      kvcomp_log("KV_Component::create: created KV_Object for %s", f->class_name ? f->class_name : "");
    else
      kvcomp_log("KV_Component::create: failed KV_Object creation '%.120s'", f->class_name ? f->class_name : "");
    return made;
  } catch (...) {
    KVOstLog("KV exception caught in tryCreate");
    return nullptr;
  }
}

void KVAPI factory_deleting_destructor(KV_Component* f, uint32_t flags) {
  kvcomp_factory_free(f);
  if (flags & 1) free(f);
}

void KVAPI factory_release(KV_Component* f) { factory_deleting_destructor(f, 1); }

const KV_COMPONENT_OPS kFactoryOps = {factory_load, factory_create, factory_release, factory_deleting_destructor};

}  // namespace

extern "C" KVEXPORT KV_Component* KVAPI new_KV_Component(void) {
  // The ORB client's table, bound to the server's own library; a process
  // without it still gets its factory (result sets then fail).
  OST_CLIENT_TABLE* table = nullptr;
  ost_get_client_table(&table, OST_BIND_BY_NAME);
  auto* f = static_cast<KV_Component*>(malloc(sizeof(KV_Component)));
  if (!f) return nullptr;
  if (!kvcomp_factory_init(f)) {
    free(f);
    return nullptr;
  }
  f->ops = &kFactoryOps;
  return f;
}
