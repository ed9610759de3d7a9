/* The row store of a control with a table definition: its column descriptors,
 * the primary, delete and filter buffers, the connection, retrieval, storage
 * and sharing state, and the rows the data entry keeps until the control is
 * attached to its window. The store, its rows and their values live in the
 * instance's pool: the functions here take that pool (and the sub-pool new
 * blocks come from, null for the default one). */
#ifndef RZ_ROWS_API_RZROWSTORE_H
#define RZ_ROWS_API_RZROWSTORE_H

#include <stddef.h>
#include <stdint.h>

#include "kvstg.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowsapi.h"

struct DBI_TRANSACTION;
struct RZ_AGGR_LIST;
struct RZ_AGGR_RESULTS;
struct RZ_OBJECT;
struct RZ_QUERY_CRITERIA;
struct RZ_REDRAW_LIST;
struct RZ_RETRIEVE_ARGS;
struct RZ_SPILL_FILE;
struct RZ_STATEMENT;
struct SH_LIST;

/* A table has at most this many columns. */
#define RZ_MAX_COLUMNS 1000

/* Storage modes. */
#define RZ_STORAGE_MEMORY 0
#define RZ_STORAGE_DISK 1

/* Data source kinds. */
#define RZ_SOURCE_NONE 1
#define RZ_SOURCE_SELECT 2
#define RZ_SOURCE_PROCEDURE 3
#define RZ_SOURCE_UNBOUND 4

/* Store flags (other bits are the presentation's). */
#define RZ_STORE_FETCHING 0x0100
#define RZ_STORE_ROW_EVENT 0x0200
#define RZ_STORE_NEED_PENDING 0x0400
#define RZ_STORE_RETRIEVE_AS_NEEDED 0x0800
#define RZ_STORE_CANCEL 0x1000
#define RZ_STORE_UPDATE_KEY_IN_PLACE 0x4000
/* A row selection was made (message 1333 selecting). */
#define RZ_STORE_SELECTION_MADE 0x0001
/* The selection-use byte: an expression reads the selection state. */
#define RZ_SELECTION_READ 0x80

/* What a new row's level records are made from; the instance keeps it
 * current when it is attached to its window and when its layout changes. */
typedef struct RZ_ROW_SHAPE {
  HWND window;         /* the control's window, null before attachment */
  int32_t height;      /* the detail band's height in pixels */
  int16_t groupLevels; /* aggregate-result pointers per level record */
  int16_t across;      /* rows across (n-up); 0 counts as 1 */
} RZ_ROW_SHAPE;

typedef struct RZ_ROW_STORE {
  /* Run-time state, which images do not hold. */
  struct DBI_TRANSACTION* transaction; /* attached by the script's SetTransObject */
  struct DBI_TRANSACTION* retrieveTrans; /* of a retrieval in progress */
  struct DBI_TRANSACTION* cursorTrans;   /* of a retrieval by need */
  struct DBI_TRANSACTION* updateTrans;   /* of an update in progress */
  int32_t dbErrorCode;
  char* dbErrorText;
  struct RZ_SPILL_FILE* spillFile;
  struct RZ_REDRAW_LIST* redrawList;
  int32_t primaryCount;
  int32_t primaryCapacity;
  int32_t nestedRowCount;
  RZ_ROW** primaryRows;
  RZ_ROW_BUFFER deleted;
  struct RZ_QUERY_CRITERIA* criteria; /* of query mode, null until it is first entered */
  RZ_ROW_BUFFER filtered;
  uint16_t filterState;
  char* dbVendor;
  char* dbLogid;
  char* dbLogpass;
  char* dbServer;
  char* dbDatabase;
  char* dbUserid;
  char* dbDatabasepass;
  char* dbParm;
  int32_t currentRow; /* 0-based, -1 for none */
  int32_t firstVisible;
  int32_t lastVisible;
  struct RZ_OBJECT** tabOrder;
  struct SH_LIST* shareList; /* windows sharing these rows (owner only) */
  HWND shareOwner;           /* whose rows this control shows (sharing control) */
  int16_t currentColumn; /* into the tab order, -1 for none */
  int16_t tabOrderCount;
  struct RZ_RETRIEVE_ARGS* retrieveArgs;
  uint32_t rowIdentity; /* the identity of the last row allocated */
  int32_t largestItem;  /* at least 512, else the largest column length */
  RZ_ROW_SHAPE rowShape;
  /* The find cache: the compiled expression of the last find and its
   * source text, reused while the text is the same (instance pool). */
  struct RZ_STATEMENT* findExpression;
  char* findText;
  /* RZ_SELECTION_READ when an expression of the control reads whether a
   * row is selected: a change of the selection recomputes then. */
  uint8_t selectionUse;
  /* The description part, as a compiled image stores it (260 bytes and the
   * column descriptors): the definition's fields at the image's offsets
   * from image_reset_0; the bytes images keep that this engine has no use
   * for are kept_<offset>, the words they write as 0 or reset on loading,
   * image_zero_ and image_reset_, stay 0 here. */
  uint32_t image_reset_0;
  struct RZ_SORT_KEYS* sortKeys;
  RZ_ARG_REF_LIST* argRefs;
  RZ_ARG_DEF_LIST* argDefs;
  RZ_KEY_COLUMNS* keyColumns;
  char* updateTable;
  RZ_METHODS* methods;
  uint16_t storageMode; /* RZ_STORAGE_* */
  uint8_t kept_30[22];
  void* image_chain; /* an object chain of images, none made here */
  int32_t image_reset_56[2];
  int32_t image_number_64;
  uint32_t image_reset_68[5];
  struct RZ_STATEMENT* filter;
  uint32_t image_reset_92[3];
  uint16_t image_reset_104;
  uint16_t kept_106;
  char* select; /* the retrieve or procedure text, 0x01 for each reference */
  uint32_t image_reset_112[7];
  uint32_t kept_140;
  char* language;
  uint32_t image_zero_148[2];
  struct RZ_AGGR_LIST* aggrList;
  struct RZ_AGGR_RESULTS* aggrResults;
  uint32_t kept_164;
  char* sortSequence;
  char* oleClientClass;
  char* oleClientName;
  uint8_t kept_180[12];
  int32_t image_number_192;
  uint32_t kept_196;
  /* Kept by the compiler and the presentation: the inline rows of the data
   * entry, until attachment. */
  int32_t keptRowCount;
  RZ_ROW** keptRows;
  uint32_t kept_208[2];
  RZ_CROSSTAB_DATA* crosstabData;
  int16_t levelCount;
  int16_t computedColumns;
  int16_t blobColumns;
  uint16_t updateWhere; /* 0 to 2 */
  int16_t levelIndex;
  int16_t cellCount; /* column count + 1 */
  uint16_t flags;    /* RZ_STORE_* */
  int16_t image_number_234[3];
  uint16_t kept_240;
  int16_t image_number_242[2];
  uint16_t kept_246;
  uint8_t sourceKind; /* RZ_SOURCE_* */
  uint8_t kept_249[3];
  uint32_t image_reset_252[2];
  RZ_COLUMN column[]; /* cellCount descriptors; 0 is the trailer's */
} RZ_ROW_STORE;

/* A zeroed store with columns + 1 descriptors in the pool: descriptor 0 of
 * type RZ_TYPE_TRAILER and length 26, level count 1, source kind none, no
 * current row or column. Null for a count outside 0 to RZ_MAX_COLUMNS or when
 * no memory is left. */
RZROWS RZ_ROW_STORE* rzRowStoreMake(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int32_t columns);

/* The store's own primary buffer while one row stands in for it. */
typedef struct RZ_ONE_ROW {
  RZ_ROW** rows;
  int32_t count;
  RZ_ROW* slot[1];
} RZ_ONE_ROW;
/* Makes the row the store's only primary row (row 0) until
 * rzRowStoreShowAll gives the store its own buffer back; the record keeps
 * what is to be given back and must live until then. */
RZROWS void rzRowStoreShowOne(RZ_ROW_STORE* store, RZ_ONE_ROW* one, RZ_ROW* row);
RZROWS void rzRowStoreShowAll(RZ_ROW_STORE* store, const RZ_ONE_ROW* one);

/* Copies the column record into descriptor c (1 to the column count); a
 * column with the criteria-dialog flag sets that flag on descriptor 0 too.
 * 1, or 0 for a column number outside the table. */
RZROWS int rzRowStoreSetColumn(RZ_ROW_STORE* store, int16_t c, const RZ_COLUMN* column);

/* Allocates an empty row at rows[index]: zeroed cells, the trailer in cell 0,
 * a level record per level of the store from its row shape, and the next row
 * identity. Neither new nor modified. rows[index] stays null when no memory
 * is left. The level array and the level records lie in the row's own block
 * (one block a row): free them through rzRowPartFree, never on their own. */
RZROWS void rzRowAlloc(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW** rows, int32_t index);

/* Whether the part (a level array or level record) lies in the row's own
 * block. */
RZROWS bool rzRowHolds(const RZ_ROW* row, const void* part);
/* Frees a level array or level record of the row that is a block of its
 * own; one in the row's block goes with the row. Null is ignored. */
RZROWS void rzRowPartFree(KVSTG_POOL* pool, const RZ_ROW* row, void* part);
/* The row one cell longer, for a store about to get a column: the cells, a
 * null cell behind them, the trailer, and the level array and records of
 * the row's block moved along (the old block is freed). Null when no memory
 * is left; the row is then as it was. The original values are the caller's. */
RZROWS RZ_ROW* rzRowWiden(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW* row);

/* Frees rows[row]'s level records with their group-break records and its
 * original values (in the cell form of the storage mode), not its items and
 * not the row block. The control a level record belongs to (its window's
 * instance) releases the aggregate results the record caches; the record of
 * a control whose window is gone is left to the pool. */
RZROWS void rzRowFree(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW** rows, int32_t row);

/* Frees rows[first] to rows[last] whole (levels, original values, items, the
 * block) and nulls their slots. */
RZROWS void rzRowsFreeRange(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW** rows, int32_t first, int32_t last);

/* The status of the row (column 0) or of item column of the row. */
RZROWS RZ_ROW_STATUS rzRowStatus(const RZ_ROW_STORE* store, const RZ_ROW* row, int16_t column);

/* A buffer's fields: count, capacity and row array of the store. */
typedef struct RZ_BUFFER_FIELDS {
  int32_t* count;
  int32_t* capacity;
  RZ_ROW*** rows;
} RZ_BUFFER_FIELDS;

/* 1 and the fields of the buffer, or 0 for a buffer other than 0 to 2. */
RZROWS int rzBufferFields(RZ_ROW_STORE* store, RZ_BUFFER buffer, RZ_BUFFER_FIELDS* fields);

/* Allocates a row and places it at index (0 to the count; the count appends)
 * of the buffer, moving the rows from there down one slot. A full buffer grows
 * first: the primary and the filter buffer by a tenth, at least 100 slots, the
 * delete buffer by 10. The row, or null for a bad buffer or index or when no
 * memory is left (the buffer is then as it was). */
RZROWS RZ_ROW* rzBufferRowInsert(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_BUFFER buffer,
                                 int32_t index);
/* rzBufferRowInsert at the end of the buffer. */
RZROWS RZ_ROW* rzBufferRowAppend(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_BUFFER buffer);
/* Frees the row at index of the buffer whole and moves the following rows up;
 * 1, or 0 for a bad buffer or index. */
RZROWS int rzBufferRowFree(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_BUFFER buffer, int32_t index);
/* Frees every row of the buffer; the count becomes 0, the array stays. 1, or
 * 0 for a bad buffer. */
RZROWS int rzBufferEmpty(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_BUFFER buffer);

/* Frees every row of the delete, filter and primary buffers whole and their
 * row arrays (counts and capacities 0, and the nested row count), so that
 * the next row allocated has identity 1, and cuts the spill file of disk
 * storage back to its tag. */
RZROWS void rzBuffersRelease(RZ_ROW_STORE* store, KVSTG_POOL* pool);

/* The rows of the primary buffer become the store's kept inline rows (rows
 * kept before are freed) and the primary buffer is left empty without an
 * array. */
RZROWS void rzInlineRowsKeep(RZ_ROW_STORE* store, KVSTG_POOL* pool);
/* Appends the kept rows to the primary buffer: each value of a column without
 * compute text and not of type RZ_TYPE_BLOB goes through rzLoadItem; the kept
 * rows and their array are freed and the kept count becomes 0. The number of
 * rows appended. */
RZROWS int32_t rzInlineRowsLoad(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);

#endif
