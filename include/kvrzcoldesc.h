/* The column description the engine makes new object definitions from: a
 * u32 0, a u16 count, then one 64-byte entry per column. */
#ifndef KV_KVRZCOLDESC_H
#define KV_KVRZCOLDESC_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)
typedef struct RZ_COLDESC_ENTRY {
  char name[41];
  uint8_t type; /* the column type code */
  uint32_t length;
  const char* dbName; /* the database name, or null */
  uint16_t precision;
  uint8_t unused[12]; /* 0 */
} RZ_COLDESC_ENTRY;

typedef struct RZ_COLDESC {
  uint32_t reserved; /* 0 */
  uint16_t count;
  RZ_COLDESC_ENTRY entries[];
} RZ_COLDESC;
#pragma pack(pop)

#if defined(__cplusplus) && defined(__i386__)
static_assert(sizeof(RZ_COLDESC_ENTRY) == 64 && offsetof(RZ_COLDESC_ENTRY, type) == 41 &&
                  offsetof(RZ_COLDESC_ENTRY, length) == 42 && offsetof(RZ_COLDESC_ENTRY, dbName) == 46 &&
                  offsetof(RZ_COLDESC_ENTRY, precision) == 50,
              "a column description entry: name, type, length, database name, precision");
static_assert(sizeof(RZ_COLDESC) == 6, "a count after the reserved word, then the entries");
#endif

#endif
