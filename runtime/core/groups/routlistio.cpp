// Stored form of a routine list inside a class body: u16 N, N routine
// headers, then for each routine in use its code block, local variable
// table and constant pool.
#include <string.h>

#include "core/api/obconpool.h"
#include "core/api/obentryio.h"
#include "core/api/obmgr.h"
#include "core/api/obroutlist.h"
#include "shflip.h"

#define HEADER_SIZE ((uint32_t)sizeof(OB_ROUTINE_HEADER))


static int write_routine(obThis* ctx, OB_ROUTINE* r) {
  // A routine kept without code still stores an empty block, so that the
  // reader, which expects one for every routine in use, stays in step.
  OB_PCODE_BLK empty;
  memset(&empty, 0, sizeof empty);
  int rc = ob_pcode_write(ctx, r->code ? r->code : &empty);
  if (!rc) rc = ob_looksym_write(ctx, &r->locals);
  if (!rc) rc = ob_const_write(ctx, r->consts);
  return rc;
}

OBEXPORT int OBAPI ob_routlist_write(obThis* ctx, OB_ROUTLIST* list) {
  list->capacity = (uint16_t)list->used;
  uint16_t count = (uint16_t)list->used;
  shFlipDataLoopNative(&count, (SH_FLIP_OP)ob_flip_routlist_head, 1, OB_FLIP_WRITE);
  int rc = ob_write(ctx, &count, sizeof count);
  if (rc || !list->used) return rc;
  shFlipDataLoopNative(list->headers, (SH_FLIP_OP)ob_flip_routine_header, (int)list->used, OB_FLIP_WRITE);
  rc = ob_write(ctx, list->headers, list->used * HEADER_SIZE);
  shFlipDataLoopNative(list->headers, (SH_FLIP_OP)ob_flip_routine_header, (int)list->used, OB_FLIP_READ);
  for (uint32_t i = 0; i < list->used && !rc; i++)
    if (list->records[i].header->in_use) rc = write_routine(ctx, &list->records[i]);
  return rc;
}

// Reads the parts of a routine in use; 0 when any of them fails.
static int read_routine(obThis* ctx, OB_ROUTINE* r, KVSTG_SUBPOOL* sub) {
  r->code = ob_pcode_read(ctx, OB_PCODE_SIZE1, OB_PCODE_SIZE2, sub);
  if (!r->code || ob_looksym_read(ctx, &r->locals, sub) != 0) return 0;
  r->consts = ob_const_read(ctx, OB_ROUTINE_CONST_GROWTH, sub, 1);
  return r->consts != nullptr;
}

// Copies the next bytes of the entry into a new block of the sub-pool.
static void* take_copy(obThis* ctx, uint32_t bytes, KVSTG_SUBPOOL* sub) {
  void* src = ob_take(ctx, bytes, OB_IO_ROUTINE);
  void* dst = src ? kvstg_alc(ob_pool(ctx), bytes, sub) : nullptr;
  if (dst) memcpy(dst, src, bytes);
  return dst;
}

// Reads the N headers and the routines in use into the empty list; 0 on
// any failure (the list then holds what was read, for freeing).
static int read_records(obThis* ctx, OB_ROUTLIST* list, uint16_t n, KVSTG_SUBPOOL* sub) {
  list->headers = (OB_ROUTINE_HEADER*)take_copy(ctx, n * HEADER_SIZE, sub);
  if (!list->headers) return 0;
  shFlipDataLoopNative(list->headers, (SH_FLIP_OP)ob_flip_routine_header, n, OB_FLIP_READ);
  list->records = (OB_ROUTINE*)kvstg_alc(ob_pool(ctx), n * (uint32_t)sizeof(OB_ROUTINE), sub);
  if (!list->records) return 0;
  memset(list->records, 0, n * sizeof(OB_ROUTINE));
  for (uint16_t i = 0; i < n; i++) list->records[i].header = &list->headers[i];
  list->capacity = n;
  list->used = n;
  list->record_bytes = n * (uint32_t)sizeof(OB_ROUTINE);
  list->header_bytes = n * HEADER_SIZE;
  for (uint16_t i = 0; i < n; i++) {
    if (!list->headers[i].in_use) continue;
    if (!read_routine(ctx, &list->records[i], sub)) {
      // Routines behind the failed one hold nothing yet.
      for (uint16_t j = (uint16_t)(i + 1); j < n; j++) list->headers[j].in_use = 0;
      return 0;
    }
  }
  return 1;
}

OBEXPORT OB_ROUTLIST* OBAPI ob_routlist_read(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  sh_dbg_enter(ctx->trace, OB_TRACE_ENTRYIO, "ob_routlist_read");
  OB_ROUTLIST* list = nullptr;
  void* head = ob_take(ctx, sizeof(uint16_t), OB_IO_ROUTINE);
  if (head) {
    uint16_t n;
    memcpy(&n, head, sizeof n);
    shFlipDataLoopNative(&n, (SH_FLIP_OP)ob_flip_routlist_head, 1, OB_FLIP_READ);
    list = ob_init_routlist(ctx, growth, sub);
    if (list && n && !read_records(ctx, list, n, sub)) {
      if (!list->records) {
        if (list->headers) kvstg_fee(ob_pool(ctx), list->headers);
        list->headers = nullptr;
      }
      ob_del_routlist(ctx, list);
      list = nullptr;
    }
  }
  sh_dbg_leave(ctx->trace, OB_TRACE_ENTRYIO, "ob_routlist_read");
  return list;
}
