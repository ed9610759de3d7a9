/* Stored form of a class's prototype list: its records, in list order. */
#include <string.h>

#include "core/api/obgroup.h"
#include "core/api/obentryio.h"
#include "shflip.h"
#include "protos_local.h"

// Writes bare records without a count, so the reader depends on the count in the class header. An
// empty list writes nothing and succeeds.
OBEXPORT int OBAPI ob_protolist_write(obThis* ctx, OB_CLASS_DEF* def) {
  uint32_t count = def && def->header ? def->header->protos : 0;
  if (count == 0) return 0;
  if (!def->proto_records) return OB_IO_SHORT_WRITE;
  shFlipDataLoopNative(def->proto_records, ob_flip_prototype, (int)count, OB_FLIP_WRITE);
  int rc = ob_write(ctx, def->proto_records, count * sizeof(OB_PROTOTYPE));
  // The flip before the write changed the live records in place; this turns them back whatever
  // ob_write returned.
  shFlipDataLoopNative(def->proto_records, ob_flip_prototype, (int)count, OB_FLIP_READ);
  return rc;
}

OBEXPORT int OBAPI ob_protolist_read(obThis* ctx, OB_CLASS_DEF* def, KVSTG_SUBPOOL* sub) {
  ob_group_generation_raise();
  def->proto_records = nullptr;
  def->proto_list = nullptr;
  uint32_t count = def->header ? def->header->protos : 0;
  // Zero prototypes is a success that takes no bytes and leaves both pointers null.
  if (count == 0) return 1;
  void* src = ob_take(ctx, count * sizeof(OB_PROTOTYPE), OB_IO_CLASS);
  if (!src) return 0;
  auto* records = (OB_PROTOTYPE*)kvstg_alc(ob_pool(ctx), count * sizeof(OB_PROTOTYPE), sub);
  auto* list = (OB_PROTO_ENTRY*)kvstg_alc(ob_pool(ctx), count * sizeof(OB_PROTO_ENTRY), sub);
  if (!records || !list) {
    kvstg_fee(ob_pool(ctx), records);
    kvstg_fee(ob_pool(ctx), list);
    return 0;
  }
  // Flipping works on the copy, so the bytes of the entry stay unchanged.
  memcpy(records, src, count * sizeof(OB_PROTOTYPE));
  shFlipDataLoopNative(records, ob_flip_prototype, (int)count, OB_FLIP_READ);
  for (uint32_t i = 0; i < count; i++) list[i] = {&records[i], nullptr};
  // Set only after every step has succeeded, so a failed read leaves both fields null.
  def->proto_records = records;
  def->proto_list = list;
  return 1;
}
