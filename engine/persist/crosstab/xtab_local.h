// The crosstab's working record: the output columns (levels) a definition
// or a data computation collects from the source rows, with their cells,
// and the operations of the grouping on it.
#ifndef KV_PERSIST_CROSSTAB_XTAB_LOCAL_H
#define KV_PERSIST_CROSSTAB_XTAB_LOCAL_H

#include <stdint.h>

#include "core/api/rzentries.h"
#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "kvstg.h"
#include "persist/api/rzcrosstabmodify.h"
#include "rows/api/rzrow.h"
#include "shhash.h"

struct RZ_ROW_STORE;

namespace rzxtab {

// The largest number of output columns a crosstab keeps.
constexpr uint16_t kLevelCapacity = 300;
// Cells a level is first made for.
constexpr uint32_t kFirstCells = 256;

// Texts of the engine's resources: progress notices raised to the host,
// and the messages of a computation.
constexpr int16_t kColumnsNotice = 153;
constexpr int16_t kRowsNotice = 154;
constexpr int16_t kLoadNotice = 155;
constexpr uint16_t kMessageRebuild = 100;
constexpr uint16_t kMessageTooManyColumns = 102;

// Record purposes.
constexpr uint16_t kPurposeDefinition = 1;
constexpr uint16_t kPurposeComputation = 2;

}  // namespace rzxtab

// One cell: a value block of the level's kind with its size.
typedef struct RZ_CROSSTAB_CELL {
  uint32_t size;
  unsigned char bytes[1];
} RZ_CROSSTAB_CELL;

typedef struct RZ_CROSSTAB_LABEL {
  char* text;
  char* path; /* labels of column expressions 0 to this one, joined (three or more expressions) */
  uint16_t column;
} RZ_CROSSTAB_LABEL;

typedef struct RZ_CROSSTAB_LEVEL {
  char* name;
  uint8_t type; /* RZ_COLUMN_TYPE */
  uint32_t cellCapacity;
  uint32_t cellCount;
  int16_t index;
  int16_t sourceColumn;
  int16_t closingLevels;
  RZ_CROSSTAB_LABEL* labels; /* one per column expression (value levels) */
  int16_t duplicates;
  uint32_t named;
  RZ_CROSSTAB_CELL** cells; /* cellCapacity entries, one per result row */
} RZ_CROSSTAB_LEVEL;

typedef struct RZ_CROSSTAB_DEF {
  uint16_t purpose;
  RZ_CROSSTAB_OBJ* object;
  uint16_t levelCapacity;
  int16_t levelCount;
  int16_t subtotalColumns;
  KVSTG_SUBPOOL* subPool;
  KVSTG_POOL* pool;
  char* text;
  uint32_t textCapacity;
  uint32_t textLength;
  int16_t rowLevels;
  int16_t dependentComputes;
  int16_t aggregateValues;
  int32_t resultRows;
  int32_t groupStart;
  SH_HASH* rowIndex;
  SH_HASH* columnIndex;
  SH_HASH* cleanupIndex;
  uint32_t* groupSizes;
  int16_t groupCount;
  int32_t groupCursor;
  void* modelEntries;
  uint32_t overflow;
  uint32_t evaluate;
  RZ_CROSSTAB_LEVEL* levels[rzxtab::kLevelCapacity];
} RZ_CROSSTAB_DEF;

// An entry of the row index (result row by row key) and of the column index
// (first level of a column group by its joined labels): the key first.
typedef struct RZ_CROSSTAB_INDEX_ENTRY {
  char* key;
  uint32_t number;
} RZ_CROSSTAB_INDEX_ENTRY;

// The parameter block of the row comparison.
typedef struct RZ_CROSSTAB_SORTKEY {
  RZ_CROSSTAB_OBJ* object;
  RZ_INSTANCE* instance;
  struct RZ_ROW_STORE* store;
  uint32_t byColumn;
  int16_t columnExpr;
  uint32_t byRow;
  int16_t rowExpr;
} RZ_CROSSTAB_SORTKEY;

namespace rzxtab {

// The lists of the object as list statements (null when absent or empty).
const RZ_STMT_LIST_T* list_of(const RZ_STATEMENT* list);
inline uint16_t list_count(const RZ_STATEMENT* list) {
  const RZ_STMT_LIST_T* l = list_of(list);
  return l ? l->count : 0;
}
inline RZ_STATEMENT* list_item(const RZ_STATEMENT* list, int i) { return list_of(list)->elements[i]; }

}  // namespace rzxtab

#include <string>
#include <vector>

namespace rzxtab {

// A copy with a tilde before every double quote and every tilde, double-byte
// characters whole.
std::string tilde_escaped(const std::string& text);
// The first crosstab object of the control's foreground band, or null.
RZ_CROSSTAB_OBJ* first_crosstab(RZ_INSTANCE* in);
// The list parsed again from its text against the control's current
// columns, in place of the old one; false when it has no items.
bool reparse(RZ_INSTANCE* in, RZ_STATEMENT** list);
// The row levels of the record, one per row expression of its object.
bool make_row_levels(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record);
// Message 102, unless message boxes are suppressed.
void show_overflow(RZ_INSTANCE* in);
// The text as a list (kind 182) against the parse context's columns; null
// when it does not parse or has no items.
RZ_STATEMENT* parse_list(RZ_INSTANCE* in, const char* text);
// The object's lists freed and replaced by the change record's.
void take_lists(RZ_INSTANCE* in, RZ_CROSSTAB_OBJ* object, const RZ_CROSSTAB_CHANGE* change);
// The name a value column is made from: the value's text, its aggregated
// column, or "val".
std::string value_base_name(const std::string& value);
// The retrieval-argument declarations of the store as the syntax
// generator and the default-argument replacement read them (a count twice,
// then per argument its name in 41 bytes and its type code).
std::vector<unsigned char> argument_list(const struct RZ_ROW_STORE* store);
// The heading of a value column: "Sum Of Amount" for sum(amount for
// crosstab), " " for a value that is no aggregate.
std::string value_heading(const std::string& value);

}  // namespace rzxtab

extern "C" {

// Definition support.
uint8_t rzCrosstabKindToType(uint16_t kind);
// The type of a level for the item: a row level of a plain date column is a date.
uint8_t rzCrosstabLevelType(const RZ_STATEMENT* item, bool rowLevel);
int rzIsNotPlainName(const char* text);
// 1 when the value text is an aggregate value ("sum(", "max(", "min(",
// "count(" or "avg(" and longer than five bytes).
int rzCrosstabIsAggregateValue(const char* text);
// The number of aggregate values of the object's value list.
int16_t rzCrosstabCountAggregates(const RZ_CROSSTAB_OBJ* object);
// A new zeroed record in its own sub-pool of the instance's pool.
RZ_CROSSTAB_DEF* rzCrosstabRecordNew(RZ_INSTANCE* instance, const char* name, uint16_t purpose,
                                     RZ_CROSSTAB_OBJ* object);
// Frees the record's sub-pool with everything in it.
void rzCrosstabRecordFree(RZ_CROSSTAB_DEF* record);
// Appends a level; null (and overflow set) when the record is full.
RZ_CROSSTAB_LEVEL* rzCrosstabAddLevel(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record);
// Appends a cell (null for none) to the level; 0 when no memory is left.
int rzCrosstabAddCell(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, int16_t level, RZ_CROSSTAB_CELL* cell);
void* KVAPI rzCrosstabHashKey(void* item);
// Appends one part of an index key: its length, a colon and its bytes, so
// that parts of different lengths never join to the same key.
void rzCrosstabKeyAppend(char** key, DWORD* capacity, DWORD* length, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub,
                         const char* part);

// Grouping.
RZ_CROSSTAB_CELL* rzCrosstabEvalCell(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, RZ_STATEMENT* item,
                                     int32_t row);
void rzCrosstabGroupData(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, RZ_ROW** rows, int32_t count);
void rzCrosstabAddColumnGroup(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, int32_t row, int16_t innermost);
void rzCrosstabGroupColumns(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, RZ_ROW** rows, int32_t n, int16_t level);
int32_t rzCrosstabGroupRows(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, RZ_ROW** rows, int32_t n, int16_t level);

// Computation.
// The value number (1 to the value count) an output column shows.
int16_t rzCrosstabValueIndex(const RZ_CROSSTAB_DEF* record, int16_t column);
// Loads the record's cells into the displayed store of a static crosstab,
// value columns matched to column groups by their labels.
void rzCrosstabLoadStatic(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record);

// Model syntax.
char* rzTildeEscape(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text);
void rzCrosstabSparseText(RZ_CROSSTAB_DEF* record, const char* const* names);
void rzCrosstabSortText(RZ_CROSSTAB_DEF* record, const char* const* names);
void rzCrosstabDataText(RZ_CROSSTAB_DEF* record);
int16_t rzCrosstabSourceColumn(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, const RZ_STATEMENT* item,
                               uint8_t type);
void rzCrosstabCopyCodeTables(RZ_INSTANCE* instance, RZ_INSTANCE* made, const RZ_CROSSTAB_DEF* record);
// Writes, compiles and finishes the new crosstab control of the record:
// its hidden window (and the control in *out), or null.
HWND rzCrosstabBuildModelSyntax(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, RZ_INSTANCE** out);
// The same for a redefinition: an output column whose expression the old
// definition had keeps the name of the model's column that showed it.
HWND rzCrosstabBuildModelSyntaxModify(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, RZ_INSTANCE** out,
                                      const RZ_CROSSTAB_CHANGE* change);


}  // extern "C"

#endif
