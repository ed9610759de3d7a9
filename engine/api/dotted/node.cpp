// The nodes of a dotted path: taking the one a method runs on, making the
// next one, and the rule names of a step follow.
#include <string.h>

#include "core/api/rzentries.h"
#include "core/api/rzobjects.h"
#include "dotted_local.h"
#include "kvscriptargs.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "present/api/rzole.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

RZ_INSTANCE* rzDotInstance(const RzObjectStorage* record) {
  if (!record) return nullptr;
  // An instance set in the record, as objectStep does for a nested report or drop-down child, wins
  // over the window's; it can be null when neither gives one.
  return record->instance ? record->instance : rzInstanceFromWindow(record->hwnd);
}

// Replaces the path with a copy of the text. The old path is freed first, so the text must not be
// the record's own path. A null text clears the path and counts as success; otherwise 0 means the
// copy failed.
int rzDotSetPath(obThis* C, RzObjectStorage* record, const char* text) {
  KVSTG_POOL* pool = rzSessionPool(C);
  kvstg_fee(pool, record->path);
  record->path = text ? kvstg_strdup(pool, text, nullptr) : nullptr;
  return !text || record->path;
}

namespace {

int32_t copyRecord(obThis* C, OB_OBJECT* node, RzDotStep* step) {
  RzObjectStorage* held = rzNodeRecord(C, node);
  if (!held) return RZ_DOT_FAILED;
  auto* copy = static_cast<RzObjectStorage*>(kvstg_alc(rzSessionPool(C), sizeof(RzObjectStorage), nullptr));
  if (!copy) return RZ_DOT_FAILED;
  *copy = *held;
  // The struct copy shares the held record's path pointer. It is cleared before rzDotSetPath,
  // which would otherwise free the path the node still owns.
  copy->path = nullptr;
  // Handed to the step before anything else can fail, so that the caller frees the copy on the
  // later error returns too.
  step->record = copy;
  if (!rzDotSetPath(C, copy, held->path)) return RZ_DOT_FAILED;
  step->in = rzDotInstance(copy);
  return step->in ? 0 : RZ_DOT_FAILED;
}

}  // namespace

int32_t rzDotTake(obThis* C, RzDotStep* step) {
  step->C = C;
  OB_OBJECT* node = rzCurrentNodeObject(C);
  const int32_t code = copyRecord(C, node, step);
  int32_t null = 0;
  // Read even when the copy failed, since the error raised later names it. It is the first
  // argument: rzGetProperty reads its second one only after this call.
  step->name = static_cast<const char*>(ot_get_valptr_arg(C, &null));
  // The consumed node goes now; the step works on the copy of its record.
  rzReleaseNode(C, node);
  // A failed copy keeps its own code; the name is judged only when there is a record to work on.
  if (code == 0 && !rzDotNameToken(step->name)) return RZ_DOT_BAD_NAME;
  return code;
}

// Takes over the record in every case: the new node holds it on success, and it is freed on
// failure. The caller must not touch it afterwards, which is why giveNode clears the step's
// pointer first.
int32_t rzDotReturnNode(obThis* C, RzObjectStorage* record) {
  OB_OBJECT* node = nullptr;
  ob_instantiate_system_object(C, KV_SYSCLASS_RZOBJECT, &node);
  if (!node || ob_set_ptr_field(C, node, KV_SYSFIELD_EXTOBJECT_HANDLE, record) < 0) {
    // Destroyed before it holds the record, the object frees nothing of it.
    if (node) ob_destroy_obinst(C, node);
    rzObjectStorageFree(C, record);
    return RZ_DOT_FAILED;
  }
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node)), OT_WITH_STYLE(0, OT_STYLE_HEAP),
                    static_cast<uint16_t>(KV_SYSCLASS_RZOBJECT)};
  ot_set_return_val(C, &item);
  return 0;
}

// True for a non-empty name of ASCII letters, digits, "_", "#", "$" and double-byte characters.
// "ole_1" passes; "a.b" and "a b" fail at the dot and the blank, so one name cannot add a step to
// a path.
bool rzDotNameToken(const char* name) {
  if (!name || !*name) return false;
  for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    if (IsDBCSLeadByte(*p)) {
      // A lead byte that ends the text has no second byte, and skipping it would run past the
      // terminator. The second byte is not checked, as it may equal an ASCII character.
      if (!p[1]) return false;
      ++p;
      continue;
    }
    const bool ascii_name = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
                            *p == '_' || *p == '#' || *p == '$';
    if (!ascii_name) return false;
  }
  return true;
}

void rzDotWholeRange(RZ_INSTANCE* in, RzObjectStorage* record) {
  const RZ_ROW_STORE* store = in->row_store;
  const int32_t rows = store ? store->primaryCount : 0;
  record->firstRow = 0;
  // Rows count from 0 and the last is included: 3 rows give 0 to 2. Without rows the unsigned
  // field holds 0xFFFFFFFF, which is -1 when read as signed.
  record->lastRow = static_cast<uint32_t>(rows - 1);
  if (record->flags & RZ_NODE_COLUMN) {
    const uint16_t column = record->object ? rzObjectColumn(record->object) : 0;
    // The object's column comes first; columnId serves a table column that has no object, as
    // rootStep may leave it.
    record->firstColumn = record->lastColumn = column ? column : record->columnId;
  } else {
    record->firstColumn = 1;
    // Columns count from 1, and the last is one less than cellCount: 5 cells give columns 1 to 4.
    record->lastColumn = static_cast<uint16_t>(store && store->cellCount > 0 ? store->cellCount - 1 : 0);
  }
}

// The control of the object's first item, or null unless both the node's flag and the object's
// kind say OLE. Callers take null as "not an OLE object" and go on with their other cases.
void* rzDotOleControl(const RzObjectStorage* record) {
  const RZ_OBJECT* object = record ? record->object : nullptr;
  if (!(record && (record->flags & RZ_NODE_OLE)) || !object || object->kind != RZ_OBJ_OLE) return nullptr;
  const auto* ole = reinterpret_cast<const RZ_OLE_OBJ*>(object);
  return ole->item_count > 0 && ole->items && ole->items[0] ? ole->items[0]->control : nullptr;
}
