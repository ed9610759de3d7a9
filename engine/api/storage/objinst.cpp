// The script objects the engine makes for one report object of a control,
// for a column of its table or for the control itself: rzobject nodes that
// a script goes on from with dotted access, as from any node a property
// access returns, and their release after use.
#include <stdio.h>
#include <string.h>

#include "api/api/rzstorage.h"
#include "core/api/rzinstance.h"
#include "core/api/rzservices.h"
#include "core/api/rzwindow.h"
#include "kvobinst.h"
#include "kvsysclass.h"
#include "kvsysslots.h"

namespace {

// The node kind an object gives its node.
uint16_t nodeKind(const RZ_OBJECT* object) {
  switch (object->kind) {
    case RZ_OBJ_OLE:
      return RZ_NODE_OLE;
    case RZ_OBJ_COLUMN:
      return RZ_NODE_COLUMN;
    case RZ_OBJ_COMPUTE:
      return RZ_NODE_COMPUTE;
    default:
      return 0;
  }
}

// The node's path in the pool: the object's name; for an unnamed object
// with a column or a bare table column "#" and the column number;
// "rowscriber" for the control itself. Any other unnamed object is given a
// generated name first, which it keeps, so that later nodes of it have the
// same path. Null without memory.
char* nodePath(KVSTG_POOL* pool, RZ_INSTANCE* in, RZ_OBJECT* object, uint16_t column) {
  if (object && !object->name && !column && !rzGenObjectName(in, object, nullptr)) return nullptr;
  if (object && object->name) return kvstg_strdup(pool, object->name, nullptr);
  if (!object && !column) return kvstg_strdup(pool, "rowscriber", nullptr);
  char text[16];
  snprintf(text, sizeof text, "#%lu", static_cast<unsigned long>(column));
  return kvstg_strdup(pool, text, nullptr);
}

}  // namespace

extern "C" void* rzCreateObjectInstance(RZ_INSTANCE* in, RZ_OBJECT* object, uint32_t number) {
  obThis* C = in ? in->runtime_context : nullptr;
  if (!C) return nullptr;
  KVSTG_POOL* pool = rzSessionPool(C);
  auto* storage = static_cast<RzObjectStorage*>(kvstg_alc(pool, sizeof(RzObjectStorage), nullptr));
  if (!storage) return nullptr;
  memset(storage, 0, sizeof *storage);
  const auto column = static_cast<uint16_t>(number);
  storage->hwnd = in->window;
  storage->object = object;
  storage->columnId = column;
  storage->flags = object ? nodeKind(object) : column ? RZ_NODE_COLUMN : 0;
  storage->path = nodePath(pool, in, object, column);
  OB_OBJECT* node = nullptr;
  if (storage->path) ob_instantiate_system_object(C, KV_SYSCLASS_RZOBJECT, &node);
  if (node && ob_set_ptr_field(C, node, KV_SYSFIELD_EXTOBJECT_HANDLE, storage) >= 0) return node;
  // Destroyed before it holds the record, the node frees nothing of it.
  if (node) ob_destroy_obinst(C, node);
  rzObjectStorageFree(C, storage);
  return nullptr;
}

extern "C" int32_t rzReleaseObjectInstance(obThis* C, void* object) {
  auto* node = static_cast<OB_OBJECT*>(object);
  if (!C || !node) return 0;
  const int32_t references = ob_object_reference_count(C, node);
  if (references < 1) ob_destroy_obinst(C, node);
  return references;
}
