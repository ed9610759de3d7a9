/* Constant pools: a growable byte area of a group's names and constant
 * values, addressed by 32-bit offsets. Untyped texts are shared through a
 * text table; typed items are never shared and are listed in a mapping
 * table so that the pool can be turned between byte orders when it is
 * stored and read. */
#ifndef KV_OBCONPOOL_H
#define KV_OBCONPOOL_H

#include "kvstg.h"
#include "obthis.h"
#include "obtypes.h"
#include "shhash.h"

/* Mapping types (the kind of a typed item). */
enum OB_CONST_KIND {
  OB_CONST_TEXT = 0,     /* untyped bytes; never mapped */
  OB_CONST_U16 = 1,
  OB_CONST_U32 = 2,
  OB_CONST_U32B = 3,
  OB_CONST_DOUBLE = 4,
  OB_CONST_DECIMAL = 5,  /* SH_DEC, 16 bytes */
  OB_CONST_DATETIME = 6, /* SH_TIME, 12 bytes */
  OB_CONST_REC12 = 7,
  OB_CONST_ARRAYDEF = 8, /* array definition */
  OB_CONST_REC56 = 9,
  OB_CONST_U16REC = 10,
  OB_CONST_REC3W = 11,
  OB_CONST_REC8A = 12,
  OB_CONST_REC8B = 13,
  OB_CONST_REC2W = 14,
  OB_CONST_VALUES = 15,  /* OT_DATA_NODE items */
  OB_CONST_REC8C = 16,
  OB_CONST_REC16 = 17,
  OB_CONST_REC8D = 18,
  OB_CONST_ARRAYIMG = 19, /* an array image */
  OB_CONST_U32C = 20,
  OB_CONST_CLASSREF = 21, /* {u16 symbol index, u32 value} */
  OB_CONST_KIND_COUNT = 22
};

/* A failed add answers this offset. */
#define OB_CONST_FAIL 0xFFFFu
/* Bit 31 of a stored offset is no part of it. */
#define OB_CONST_OFFSET_MASK 0x7FFFFFFFu
/* Growth of the mapping table: twenty entries. */
#define OB_CONST_MAP_GROWTH 160u
/* Offset 0 holds seven blanks and a NUL. */
#define OB_CONST_BLANKS "       "

#pragma pack(push, 1)
/* One mapping entry; the same in memory and in the stored pool. */
typedef struct OB_CONPOOL_MAP {
  uint32_t offset; /* of the item in the data area */
  uint16_t kind;   /* OB_CONST_KIND */
  uint16_t count;  /* elements of that kind at the offset */
} OB_CONPOOL_MAP;

/* The mapping entry as the intermediate stored form holds it. */
typedef struct OB_CONPOOL_MAP_CHG {
  uint16_t kind;
  uint32_t offset;
  uint16_t count;
} OB_CONPOOL_MAP_CHG;

/* Head of the stored pool. */
typedef struct OB_CONPOOL_HEAD {
  uint32_t data_length;
  uint32_t map_length;
} OB_CONPOOL_HEAD;

typedef struct OB_CONPOOL {
  uint32_t data_capacity;   /* bytes allocated for the data area */
  uint32_t map_capacity;    /* bytes allocated for the mapping table */
  uint8_t* data;            /* the data area */
  OB_CONPOOL_MAP* map;      /* the mapping table */
  uint32_t growth;          /* bytes by which the data area grows */
  uint32_t data_used;       /* the next item goes behind these */
  uint32_t map_used;        /* bytes of the mapping table in use */
  KVSTG_SUBPOOL* sub;       /* holds the data, the mapping and this record */
  SH_HASH* texts;           /* shared texts (cells holding a u32 offset), or null */
} OB_CONPOOL;
#pragma pack(pop)

static_assert(sizeof(OB_CONPOOL_MAP) == 8, "mapping entry is 8 bytes");
static_assert(sizeof(OB_CONPOOL_MAP_CHG) == 8, "intermediate mapping entry is 8 bytes");
static_assert(sizeof(OB_CONPOOL_HEAD) == 8, "stored pool head is 8 bytes");
static_assert(offsetof(OB_CONPOOL, growth) == 16 && offsetof(OB_CONPOOL, texts) == 32, "pool field order");

/* The address of the item at an offset (bit 31 ignored). */
#define OB_CONST_ADDR(pool, offset) ((pool)->data + ((uint32_t)(offset) & OB_CONST_OFFSET_MASK))
/* The same checked: null without pool or data, or for an offset beyond the
 * data in use. */
static inline void* ob_const_in(const OB_CONPOOL* pool, uint32_t offset) {
  const uint32_t at = offset & OB_CONST_OFFSET_MASK;
  return pool && pool->data && at < pool->data_used ? pool->data + at : (uint8_t*)0;
}

/* The text at an offset of a pool; an empty text without pool or for an
 * offset beyond its data (a damaged stored record). */
static inline const char* ob_const_text(const OB_CONPOOL* pool, uint32_t offset) {
  const void* text = ob_const_in(pool, offset);
  return text ? (const char*)text : "";
}

/* A new pool holding the blank text at offset 0, with a text table; null
 * when memory runs out. */
OBEXPORT OB_CONPOOL* OBAPI ob_init_conpool(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub);
/* Frees the text table and its cells, the data, the mapping and the record. */
OBEXPORT void OBAPI ob_del_conpool(obThis* ctx, OB_CONPOOL* pool);
/* Adds length bytes of the kind (count elements); a text of kind 0 already
 * in the text table answers its existing offset. The item's offset, or
 * OB_CONST_FAIL when memory runs out. */
OBEXPORT uint32_t OBAPI ob_add_const_data(obThis* ctx, OB_CONPOOL* pool, const void* data, uint16_t kind,
                                          uint16_t count, uint32_t length);
/* Key function of the text table: the text at the cell's offset in the
 * pool (an OB_CONPOOL). */
OBEXPORT void* OBAPI obconpool_stringvalue_hash(void* cell, void* pool);
/* Traversal callback freeing one cell; 1. */
OBEXPORT int OBAPI obconpool_stringvalue_del(void* cell, void* context);

/* 1 when the offset (bit 31 aside) starts a text that ends with its NUL
 * inside the pool's used data, else 0: the check of every name offset read
 * from an entry. */
OBEXPORT int OBAPI ob_const_text_at(const OB_CONPOOL* pool, uint32_t offset);
/* 1 when every mapping entry of a pool read in native order names a mapped
 * kind and an offset aligned for it, and its items lie inside the used data
 * (the sizes of array definitions and images read from the items), else 0:
 * the check of the mapping read from an entry. */
OBEXPORT int OBAPI ob_const_map_sound(const OB_CONPOOL* pool);
/* 1 when one item of the mapped kind, aligned for it, lies at the offset
 * (bit 31 aside) inside the used data of a pool in native order, else 0:
 * the check of an item offset read from an entry. */
OBEXPORT int OBAPI ob_const_item_at(const OB_CONPOOL* pool, uint32_t offset, uint16_t kind);

/* Writes the pool to the open entry; 0 or the write's code. */
OBEXPORT int OBAPI ob_const_write(obThis* ctx, OB_CONPOOL* pool);
/* Reads a pool (no text table) from the entry buffer; with convert set the
 * mapping, and on foreign data the mapped items, are turned to native
 * order. Null when memory runs out or the entry is short. */
OBEXPORT OB_CONPOOL* OBAPI ob_const_read(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub, int convert);
/* Reads the intermediate form: mapping entries stored as {u16 kind, u32
 * offset, u16 count}. */
OBEXPORT OB_CONPOOL* OBAPI ob_const_read_chg(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub);
/* Reads the old form: a 4-byte data length and the data, no mapping. */
OBEXPORT OB_CONPOOL* OBAPI ob_old_const_read(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub);

#endif
