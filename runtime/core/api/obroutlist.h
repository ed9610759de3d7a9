/* Routine lists of class definitions: one record per script routine with
 * its code block, local variable table and constant pool, addressed by
 * routine id (record index in bits 0-14, a flag in bit 15). */
#ifndef KV_OBROUTLIST_H
#define KV_OBROUTLIST_H

#include <stddef.h>
#include <stdint.h>

#include "kvstg.h"
#include "oblookup.h"
#include "obpcode.h"
#include "obthis.h"
#include "obtypes.h"

#define OB_ROUTINE_INDEX_MASK 0x7FFFu
#define OB_ROUTINE_FLAG 0x8000u
#define OB_ROUTINE_INDEX(id) ((uint16_t)((id) & OB_ROUTINE_INDEX_MASK))
#define OB_ROUTINE_HAS_FLAG(id) (((id) & OB_ROUTINE_FLAG) != 0)
/* Sizes of a routine's local variable table and constant pool. */
#define OB_ROUTINE_LOCAL_BUCKETS 8u
#define OB_ROUTINE_LOCAL_GROWTH 16u
#define OB_ROUTINE_LOCAL_POOL 100u
#define OB_ROUTINE_CONST_GROWTH 100u

#pragma pack(push, 1)
/* Stored header of a routine. */
typedef struct OB_ROUTINE_HEADER {
  uint16_t in_use;  /* 1 in use, 0 free */
  uint16_t proto;   /* prototype index of the routine in its class */
} OB_ROUTINE_HEADER;

typedef struct OB_ROUTINE {
  OB_ROUTINE_HEADER* header;  /* header i of the list */
  char* source;               /* attached source text, or 0 */
  uint32_t source_length;
  OB_PCODE_BLK* code;         /* code block, or 0 */
  OB_LOOKSYM locals;          /* local variable table */
  struct OB_CONPOOL* consts;  /* the routine's constant pool */
  /* A routine instance's own values of its locals, local i's in the value
   * of slot i, and their count; null and 0 in a routine record, whose local
   * table's entries hold the values. An instance shares the record's local
   * table (names, attributes, array definitions) and holds only the
   * values: its slots have the entries' size, so that one step reads the
   * locals of a record and of an instance, but only their values are set. */
  OB_LOOKUP_ENTRY* value_slots;
  uint32_t value_count;
} OB_ROUTINE;

typedef struct OB_ROUTLIST {
  uint16_t capacity;              /* records allocated; the used count before writing */
  OB_ROUTINE* records;
  uint32_t record_growth_bytes;   /* growth * sizeof(OB_ROUTINE) */
  uint32_t record_bytes;
  OB_ROUTINE_HEADER* headers;     /* record i's header is header i */
  uint32_t header_growth_bytes;   /* growth * 4 */
  uint32_t header_bytes;
  uint32_t growth;
  uint32_t used;
} OB_ROUTLIST;
#pragma pack(pop)

static_assert(sizeof(OB_ROUTINE_HEADER) == 4, "routine header is two words");
static_assert(sizeof(OB_ROUTINE) == 46 && offsetof(OB_ROUTINE, locals) == 16, "packed routine record");
static_assert(sizeof(OB_ROUTLIST) == 34, "packed routine list record");

/* The record of a routine id (its flag aside) in the list, or 0 beyond the
 * records in use. */
static inline OB_ROUTINE* ob_routlist_record(const OB_ROUTLIST* list, uint16_t routine_id) {
  const uint32_t index = OB_ROUTINE_INDEX(routine_id);
  return list && index < list->used ? &list->records[index] : 0;
}

OBEXPORT OB_ROUTLIST* OBAPI ob_init_routlist(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub);
/* A list holds at most this many routines, so that no routine id equals
 * the failure answer 0xFFFF. */
#define OB_ROUTLIST_MAX 0x7FFFu

/* Room for n more routines; the first new index, or 0xFFFFFFFF when no
 * memory is left or the list would pass OB_ROUTLIST_MAX routines. */
OBEXPORT uint32_t OBAPI ob_reserve_routines(obThis* ctx, OB_ROUTLIST* list, uint32_t n, KVSTG_SUBPOOL* sub);
/* A new routine with a code block: its id (index | flag << 15), or 0xFFFF. */
OBEXPORT uint16_t OBAPI ob_add_routine(obThis* ctx, OB_ROUTLIST* list, uint16_t flag, uint16_t proto,
                                       KVSTG_SUBPOOL* sub);
/* Frees the parts of a routine in use (its code block only with the flag)
 * and initialises it again; 1, or 0 for a bad id or no memory. */
OBEXPORT int OBAPI ob_reuse_routine(obThis* ctx, OB_ROUTLIST* list, uint16_t id, uint16_t proto,
                                    KVSTG_SUBPOOL* sub, int code_flag);
OBEXPORT void OBAPI ob_del_routine(obThis* ctx, OB_ROUTINE* routine);
OBEXPORT void OBAPI ob_del_routlist(obThis* ctx, OB_ROUTLIST* list);
/* Resets every allocated record's code block while that succeeds; the last
 * result (1 when there is none). */
OBEXPORT int OBAPI ob_reset_routlist_pcode(obThis* ctx, OB_ROUTLIST* list);
/* Stored form: u16 used count, the headers, then per routine in use its
 * code block, local variable table and constant pool. 0 or the first write
 * error. */
OBEXPORT int OBAPI ob_routlist_write(obThis* ctx, OB_ROUTLIST* list);
OBEXPORT OB_ROUTLIST* OBAPI ob_routlist_read(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub);
/* A routine instance of the record for one running call: the record's
 * words, sharing its local table, with values of its own for the locals
 * (in the same block of the sub-pool); null when no memory is left. */
OBEXPORT OB_ROUTINE* OBAPI ob_routine_inst_copy(obThis* ctx, struct OB_GROUP* group, OB_ROUTINE* routine,
                                                KVSTG_SUBPOOL* sub);
/* Frees the heap data of the instance's values and leaves it without
 * values; 1. The instance itself lives on in the sub-pool it was made in. */
OBEXPORT int OBAPI ob_routine_inst_release(obThis* ctx, OB_ROUTINE* copy);

#endif
