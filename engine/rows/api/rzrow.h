/* Rows: the item cells of a row, the packed trailer behind them, the per-level
 * state of a row, the row status flags and the buffer selector. */
#ifndef RZ_ROWS_API_RZROW_H
#define RZ_ROWS_API_RZROW_H

#include <stddef.h>
#include <stdint.h>

#include "windef.h"

struct RZ_GROUP_BREAK;
struct RZ_AGGR_RESULTS;
struct RZ_NESTED_SLOTS;

/* An item cell: 0 is a null value. Cell 0 holds the address of the row's
 * trailer; a blob or OLE cell the address of its cell record; any other cell
 * the address of its value block (memory storage) or the offset of its record
 * in the spill file (disk storage, never 0). */
typedef uint32_t RZ_ITEM_CELL;

#ifdef __cplusplus
static_assert(sizeof(void*) == sizeof(RZ_ITEM_CELL), "an item cell holds a pointer (i386)");
#endif

/* An original-values entry of an item not changed since retrieval. */
#define RZ_ORIGINAL_UNCHANGED 0xFFFFFFFFu

/* Row status flags. */
#define RZ_ROW_NEW 0x8000
#define RZ_ROW_MODIFIED 0x4000
#define RZ_ROW_DELETED 0x2000
#define RZ_ROW_KEY_CHANGED 0x1000
#define RZ_ROW_STATUS_ONLY 0x0800

/* The status of a row (column 0) or of an item. */
typedef enum RZ_ROW_STATUS {
  RZ_NOT_MODIFIED = 0,
  RZ_DATA_MODIFIED = 1,
  RZ_NEW = 2,
  RZ_NEW_MODIFIED = 3
} RZ_ROW_STATUS;

/* The state of one row as one presenting control shows it, followed by one
 * aggregate-result pointer per group level of that control. */
#pragma pack(push, 1)
typedef struct RZ_ROW_LEVEL {
  int32_t top;         /* within the detail area, pixels */
  int32_t height;      /* pixels */
  int32_t fixedHeight; /* the object's units, when the height is fixed */
  uint32_t line;
  uint32_t page;
  struct RZ_GROUP_BREAK* groupBreak;
  HWND window;
  uint8_t layout[6]; /* the presentation's; RZ_LEVEL_FIXED_HEIGHT in the last byte */
  struct RZ_NESTED_SLOTS* nested; /* the row's nested-report records, null until first used */
  struct RZ_AGGR_RESULTS* aggregates[];
} RZ_ROW_LEVEL;
#pragma pack(pop)

struct RZ_GROUP;

/* Where the runs of the group levels begin and end at a row: the outermost
 * group whose run starts at the row (every group after it in the instance's
 * list starts a run there too) and the outermost group whose run ends after
 * it (likewise), each null for none; and the document y where the layout
 * put their header and trailer bands. */
typedef struct RZ_GROUP_BREAK {
  struct RZ_GROUP* header;
  int32_t header_y;
  struct RZ_GROUP* trailer;
  int32_t trailer_y;
} RZ_GROUP_BREAK;

#ifdef __cplusplus
static_assert(offsetof(RZ_GROUP_BREAK, trailer) == 8 && sizeof(RZ_GROUP_BREAK) == 16,
              "RZ_GROUP_BREAK: header group, spare, trailer group, spare");
#endif

#define RZ_LEVEL_FIXED_HEIGHT 0x40

/* The last two layout bytes are the row's 16-bit flag word at this level:
 * its top bit marks the row selected (its bit 14 is the fixed-height bit of
 * the last byte). */
#define RZ_LEVEL_SELECTED 0x8000u

#ifdef __cplusplus
inline uint16_t rzLevelFlags(const RZ_ROW_LEVEL* level) {
  return static_cast<uint16_t>(level->layout[4] | level->layout[5] << 8);
}
/* The first four layout bytes are the number of pages the layout counted
 * for the section the row closes (little-endian; 0 when none is stored). */
inline uint32_t rzLevelPageCount(const RZ_ROW_LEVEL* level) {
  return static_cast<uint32_t>(level->layout[0] | level->layout[1] << 8 | level->layout[2] << 16 |
                               static_cast<uint32_t>(level->layout[3]) << 24);
}
#endif

#ifdef __cplusplus
static_assert(offsetof(RZ_ROW_LEVEL, height) == 4 && offsetof(RZ_ROW_LEVEL, fixedHeight) == 8 &&
                  offsetof(RZ_ROW_LEVEL, line) == 12 && offsetof(RZ_ROW_LEVEL, page) == 16 &&
                  offsetof(RZ_ROW_LEVEL, groupBreak) == 20 && offsetof(RZ_ROW_LEVEL, window) == 24 &&
                  offsetof(RZ_ROW_LEVEL, layout) == 28 && offsetof(RZ_ROW_LEVEL, nested) == 34 &&
                  offsetof(RZ_ROW_LEVEL, aggregates) == 38 && sizeof(RZ_ROW_LEVEL) == 38,
              "RZ_ROW_LEVEL: packed fixed fields, the nested slots, then the aggregate pointers");
#endif

/* The trailer behind a row's cells, packed: its 32-bit fields after the
 * status flags are not aligned. */
#pragma pack(push, 1)
typedef struct RZ_ROW_TRAILER {
  RZ_ITEM_CELL* original; /* null, or (column count + 1) entries */
  RZ_ROW_LEVEL** levels;  /* one per level of the store */
  uint16_t status;        /* RZ_ROW_* flags */
  uint32_t identity;
  uint32_t originIdentity;
  uint32_t changes; /* incremented by every change of an item */
  uint32_t owner;   /* row-identity table index of the creating control */
} RZ_ROW_TRAILER;
#pragma pack(pop)

#define RZ_TRAILER_SIZE 26

#ifdef __cplusplus
static_assert(sizeof(RZ_ROW_TRAILER) == RZ_TRAILER_SIZE, "the row trailer is 26 bytes");
static_assert(offsetof(RZ_ROW_TRAILER, levels) == 4 && offsetof(RZ_ROW_TRAILER, status) == 8 &&
                  offsetof(RZ_ROW_TRAILER, identity) == 10 && offsetof(RZ_ROW_TRAILER, originIdentity) == 14 &&
                  offsetof(RZ_ROW_TRAILER, changes) == 18 && offsetof(RZ_ROW_TRAILER, owner) == 22,
              "row trailer layout");
#endif

/* A row is one pool block: (column count + 1) cells, row[0] the trailer's
 * address and row[c] the item of column c, then the trailer. */
typedef RZ_ITEM_CELL RZ_ROW;

#ifdef __cplusplus
inline RZ_ROW_TRAILER* rzRowTrailer(const RZ_ROW* row) {
  return reinterpret_cast<RZ_ROW_TRAILER*>(static_cast<uintptr_t>(row[0]));
}
#endif

/* The buffers of a row store. */
typedef enum RZ_BUFFER { RZ_PRIMARY = 0, RZ_DELETE = 1, RZ_FILTER = 2 } RZ_BUFFER;

/* The delete and filter buffers; the primary buffer's fields lie apart in the
 * store. Slots from count to capacity - 1 are null. */
typedef struct RZ_ROW_BUFFER {
  int32_t count;
  int32_t capacity;
  RZ_ROW** rows;
} RZ_ROW_BUFFER;

#endif
