// Routine lists: records of the routines of a class with their code block,
// local variable table and constant pool; records are never moved to
// another index, so routine ids stay valid.
#include <string.h>

#include "core/types/routines_local.h"
#include "core/api/obgroup.h"
#include "core/api/obconpool.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"

#define RECORD_SIZE ((uint32_t)sizeof(OB_ROUTINE))
#define HEADER_SIZE ((uint32_t)sizeof(OB_ROUTINE_HEADER))
#define NO_RESERVE 0xFFFFFFFFu


OBEXPORT OB_ROUTLIST* OBAPI ob_init_routlist(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  OB_ROUTLIST* list = (OB_ROUTLIST*)kvstg_alc(ob_pool(ctx), sizeof(OB_ROUTLIST), sub);
  if (!list) return nullptr;
  memset(list, 0, sizeof *list);
  list->growth = growth;
  list->record_growth_bytes = growth * RECORD_SIZE;
  list->header_growth_bytes = growth * HEADER_SIZE;
  return list;
}

OBEXPORT uint32_t OBAPI ob_reserve_routines(obThis* ctx, OB_ROUTLIST* list, uint32_t n, KVSTG_SUBPOOL* sub) {
  sh_dbg_enter(ctx->trace, OB_TRACE_ALLOC, "ob_reserve_routines");
  uint32_t first = list->used;
  uint32_t free_records = list->capacity - list->used;
  if (n > OB_ROUTLIST_MAX - list->used) {
    first = NO_RESERVE;
  } else if (n > free_records) {
    // Exactly the routines asked for: the list grows by n - free. Its
    // records move, so what was found in them is found again.
    ob_group_generation_raise();
    uint32_t old_capacity = list->capacity;
    uint32_t capacity = list->used + n;
    OB_ROUTINE* records = (OB_ROUTINE*)kvstg_realc(ob_pool(ctx), list->records, capacity * RECORD_SIZE, sub);
    if (records) list->records = records;
    OB_ROUTINE_HEADER* headers =
        records ? (OB_ROUTINE_HEADER*)kvstg_realc(ob_pool(ctx), list->headers, capacity * HEADER_SIZE, sub) : nullptr;
    if (headers) {
      list->headers = headers;
      for (uint32_t i = 0; i < old_capacity; i++) records[i].header = &headers[i];
      for (uint32_t i = old_capacity; i < capacity; i++) {
        memset(&records[i], 0, sizeof records[i]);
        memset(&headers[i], 0, sizeof headers[i]);
        records[i].header = &headers[i];
      }
      list->capacity = (uint16_t)capacity;
      list->record_bytes = capacity * RECORD_SIZE;
      list->header_bytes = capacity * HEADER_SIZE;
    } else {
      first = NO_RESERVE;
    }
  }
  if (first != NO_RESERVE) list->used += n;
  sh_dbg_leave(ctx->trace, OB_TRACE_ALLOC, "ob_reserve_routines");
  return first;
}

// Frees the local variable table and the constant pool of a record, and
// its code block when asked to.
static void free_parts(obThis* ctx, OB_ROUTINE* r, bool with_code) {
  ob_looksym_free(ctx, &r->locals);
  memset(&r->locals, 0, sizeof r->locals);
  if (r->consts) ob_del_conpool(ctx, r->consts);
  r->consts = nullptr;
  if (with_code && r->code) {
    ob_del_pcode_blk(ctx, r->code);
    r->code = nullptr;
  }
}

// Puts the record in use with new tables (and a new code block with the
// flag); 0, with the record left free, when no memory is left.
static int init_record(obThis* ctx, OB_ROUTINE* r, uint16_t proto, KVSTG_SUBPOOL* sub, bool with_code) {
  r->header->in_use = 1;
  r->header->proto = proto;
  bool ok = ob_looksym_init(ctx, &r->locals, OB_ROUTINE_LOCAL_BUCKETS, OB_ROUTINE_LOCAL_GROWTH,
                            OB_ROUTINE_LOCAL_POOL, sub) == 0;
  if (ok) ok = (r->consts = ob_init_conpool(ctx, OB_ROUTINE_CONST_GROWTH, sub)) != nullptr;
  if (ok && with_code) ok = (r->code = ob_init_pcode_blk(ctx, OB_PCODE_SIZE1, OB_PCODE_SIZE2, sub)) != nullptr;
  if (!ok) {
    free_parts(ctx, r, true);
    r->header->in_use = 0;
  }
  return ok ? 1 : 0;
}

OBEXPORT uint16_t OBAPI ob_add_routine(obThis* ctx, OB_ROUTLIST* list, uint16_t flag, uint16_t proto,
                                       KVSTG_SUBPOOL* sub) {
  uint32_t index = ob_reserve_routines(ctx, list, 1, sub);
  if (index == NO_RESERVE || !init_record(ctx, &list->records[index], proto, sub, true)) return OB_NO_INDEX;
  return (uint16_t)(index | ((flag & 1u) << 15));
}

OBEXPORT int OBAPI ob_reuse_routine(obThis* ctx, OB_ROUTLIST* list, uint16_t id, uint16_t proto,
                                    KVSTG_SUBPOOL* sub, int code_flag) {
  uint16_t index = OB_ROUTINE_INDEX(id);
  if (index >= list->used) return 0;
  OB_ROUTINE* r = &list->records[index];
  if (r->header->in_use) free_parts(ctx, r, code_flag != 0);
  return init_record(ctx, r, proto, sub, code_flag != 0);
}

OBEXPORT void OBAPI ob_del_routine(obThis* ctx, OB_ROUTINE* r) {
  if (r->header && r->header->in_use) {
    r->header->in_use = 0;
    free_parts(ctx, r, true);
  }
  if (r->source) {
    kvstg_fee(ob_pool(ctx), r->source);
    r->source = nullptr;
    r->source_length = 0;
  }
}

OBEXPORT void OBAPI ob_del_routlist(obThis* ctx, OB_ROUTLIST* list) {
  if (!list) return;
  if (list->headers)
    for (uint32_t i = 0; i < list->capacity; i++) ob_del_routine(ctx, &list->records[i]);
  if (list->records) kvstg_fee(ob_pool(ctx), list->records);
  if (list->headers) kvstg_fee(ob_pool(ctx), list->headers);
  kvstg_fee(ob_pool(ctx), list);
}

OBEXPORT int OBAPI ob_reset_routlist_pcode(obThis* ctx, OB_ROUTLIST* list) {
  int rc = 1;
  for (uint32_t i = 0; i < list->capacity && rc; i++)
    if (list->records[i].code) rc = ob_reset_pcode_blk(ctx, list->records[i].code);
  return rc;
}

OBEXPORT OB_ROUTINE* OBAPI ob_routine_inst_copy(obThis* ctx, OB_GROUP* group, OB_ROUTINE* routine,
                                                KVSTG_SUBPOOL* sub) {
  const OB_LOCALS record = ob_routine_locals(routine);
  // The value slots follow the instance in its block, on a word boundary.
  const uint32_t slots_at = (RECORD_SIZE + 7u) & ~7u;
  // A call's copy is taken from the group's sub-pool, which sessions on
  // other threads share.
  auto* block =
      (uint8_t*)ob_group_pool_alc(ctx, sub, slots_at + record.count * (uint32_t)sizeof(OB_LOOKUP_ENTRY));
  if (!block) return nullptr;
  OB_ROUTINE* copy = (OB_ROUTINE*)block;
  *copy = *routine;
  copy->value_slots = (OB_LOOKUP_ENTRY*)(block + slots_at);
  copy->value_count = record.count;
  for (uint32_t i = 0; i < record.count; i++) copy->value_slots[i].value = record.slots[i].value;
  // The call's locals get values of their own: private copies of their
  // data, live arrays from their definitions or stored constants.
  ob_init_table_values(ctx, group, &copy->locals, copy);
  return copy;
}

OBEXPORT int OBAPI ob_routine_inst_release(obThis* ctx, OB_ROUTINE* copy) {
  if (copy->value_slots) routines_free_values(ctx, copy, 0, copy->value_count);
  copy->value_count = 0;
  return 1;
}
