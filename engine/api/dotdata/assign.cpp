// Values of a script written into items: one value into one item, a
// structure into a row, an array into a range of rows and columns.
#include <limits.h>
#include <math.h>
#include <string.h>

#include "api/api/rzdotted.h"
#include "dotdata_local.h"
#include "kvscriptargs.h"
#include "kvscriptdata.h"
#include "present/api/rzblob.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowids.h"
#include "rows/api/rzsetitem.h"
#include "shdec.h"
#include "shdt.h"

namespace rzdot {

namespace {

// Reads the node's value field as an address, for the types whose data lies outside the node.
// There is no null test here.
template <typename T>
const T* held(const OT_DATA_NODE* value) {
  return reinterpret_cast<const T*>(static_cast<uintptr_t>(value->value));
}

bool isNumeric(uint16_t type) { return ot_type_is_numeric(type) != 0; }

// A numeric value as a double.
double asDouble(const OT_DATA_NODE* value) {
  // The small types lie in the value field itself and are narrowed to their own width first, so
  // the sign comes out right: low bits 0xFFFF give -1 as OT_INTEGER but 65535 as OT_UINT.
  switch (value->type) {
    case OT_INTEGER:
      return static_cast<int16_t>(value->value);
    case OT_UINT:
      return static_cast<uint16_t>(value->value);
    case OT_LONG:
      return static_cast<int32_t>(value->value);
    case OT_ULONG:
      return value->value;
    case OT_REAL: {
      float real;
      // The value field holds the bits of the float, so they are copied as they are; a cast would
      // convert the integer instead.
      memcpy(&real, &value->value, sizeof real);
      return real;
    }
    case OT_DOUBLE:
      return *held<double>(value);
    // Whatever is left is read through a pointer to a decimal, so callers must have tested
    // isNumeric before coming here.
    default: {
      double number = 0;
      ConvDecToDouble(&number, held<SH_DEC>(value));
      return number;
    }
  }
}

// A new value block of the column's type from the value, in the
// instance's pool: null with *code set when the value does not fit.
void* blockFor(const Target& t, uint8_t columnType, const OT_DATA_NODE* value, int32_t* code) {
  *code = 0;
  KVSTG_POOL* pool = t.in->pool;
  KVSTG_SUBPOOL* sub = t.in->sub;
  const uint16_t type = value->type;
  const bool numeric = isNumeric(type);
  // Each case returns a block or breaks out to the shared RZ_DOT_TYPE below. A null return with
  // *code still 0 therefore means the copy itself gave nothing, which itemAssign reports as
  // RZ_DOT_FAILED.
  switch (columnType) {
    case RZ_TYPE_CHAR:
      // Only a string goes into a character column; numbers are not turned into text.
      if (type == OT_STRING) return rzItemValueCopy(pool, sub, columnType, held<char>(value));
      break;
    case RZ_TYPE_NUMBER:
      if (numeric) {
        const double number = asDouble(value);
        return rzItemValueCopy(pool, sub, columnType, &number);
      }
      break;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
      if (type == OT_DATETIME || type == OT_DATE) return rzItemValueCopy(pool, sub, columnType, held<SH_TIME>(value));
      break;
    case RZ_TYPE_TIME:
      if (type == OT_TIME) return rzItemValueCopy(pool, sub, columnType, held<SH_TIME>(value));
      break;
    case RZ_TYPE_DECIMAL:
      // A decimal is copied directly, before the general numeric path, so that it does not lose
      // digits on the way through a double.
      if (type == OT_DECIMAL) return rzItemValueCopy(pool, sub, columnType, held<SH_DEC>(value));
      if (numeric) {
        SH_DEC decimal{};
        const double number = asDouble(value);
        if (!ConvDoubleToDecimal(&decimal, &number)) break;
        return rzItemValueCopy(pool, sub, columnType, &decimal);
      }
      break;
    case RZ_TYPE_REAL:
      if (numeric) {
        // The narrowing may round: 16777217 becomes 16777216, as a float has 24 significant bits.
        const float real = static_cast<float>(asDouble(value));
        return rzItemValueCopy(pool, sub, columnType, &real);
      }
      break;
    case RZ_TYPE_LONG:
      if (numeric) {
        // The fraction is cut off before the range test, so 41.9 is stored as 41 and -4.7 as -4.
        // The test is written as a negation so that NaN, which fails every comparison, is refused
        // before the integer cast.
        const double number = trunc(asDouble(value));
        if (!(number >= INT32_MIN && number <= INT32_MAX)) break;
        const auto whole = static_cast<int32_t>(number);
        return rzItemValueCopy(pool, sub, columnType, &whole);
      }
      break;
    case RZ_TYPE_ULONG:
      if (numeric) {
        // Cutting first lets -0.5 through as 0, while -1 is refused.
        const double number = trunc(asDouble(value));
        if (!(number >= 0 && number <= UINT32_MAX)) break;
        const auto whole = static_cast<uint32_t>(number);
        return rzItemValueCopy(pool, sub, columnType, &whole);
      }
      break;
    default:
      break;
  }
  *code = RZ_DOT_TYPE;
  return nullptr;
}

}  // namespace

// Checks value, column and conversion before the row, and touches the row store only when all have
// passed, so a refused value changes nothing. The block is built before the row is checked and
// must be freed on that one refusal.
int32_t itemAssign(struct obThis*, const Target& t, int32_t row, uint16_t column, const OT_DATA_NODE* value) {
  if (!value || isArray(value) || isObject(value)) return RZ_DOT_TYPE;
  switch (value->type) {
    case OT_BLOB:
    case OT_BOOLEAN:
    case OT_CHARACTER:
      return RZ_DOT_TYPE;
    default:
      break;
  }
  // Columns count from 1, and cell 0 is not a table column.
  if (column < 1 || column > lastColumn(t.store)) return RZ_DOT_COLUMN_RANGE;
  const uint8_t columnType = t.store->column[column].type;
  if (columnType == RZ_TYPE_TIMESTAMP) return RZ_DOT_TYPE;
  void* block = nullptr;
  // A string without a text address counts as NULL even without the flag. Other types with a zero
  // value are converted, since 0 is a proper number for those held in the node. For a NULL the
  // block stays null and the column's type is not compared with the value's; the branch below only
  // limits which value types may be NULL.
  if (!(value->flags & OT_FLAG_NULL) && (value->value || value->type != OT_STRING)) {
    int32_t code = 0;
    block = blockFor(t, columnType, value, &code);
    if (code) return code;
    if (!block) return RZ_DOT_FAILED;
  } else if (value->type != OT_STRING && !isNumeric(value->type) && value->type != OT_DATE &&
             value->type != OT_TIME && value->type != OT_DATETIME && value->type != OT_ANY) {
    return RZ_DOT_TYPE;
  }
  if (row < 0 || row >= rowCount(t)) {
    kvstg_fee(t.in->pool, block);
    return RZ_DOT_ROW_RANGE;
  }
  // Current values of the primary buffer go through rzSetItemValue, which takes the block; the
  // rest of the function is for the other targets.
  if (t.buffer == RZ_PRIMARY && !t.original) {
    rzSetItemValue(t.in, row, static_cast<int16_t>(column), block);
    return 0;
  }
  // The delete and filter buffers and the original values are replaced in
  // place: no status changes, only the row's change counts.
  RZ_ROW* r = rows(t)[row];
  RZ_ROW_TRAILER* trailer = rzRowTrailer(r);
  const uint16_t mode = t.store->storageMode;
  // A row without a separate original copy has its current cells written instead.
  RZ_ROW* cells = t.original && trailer->original ? trailer->original : r;
  const RZ_ITEM_CELL old = cells[column];
  // The RZ_ORIGINAL_UNCHANGED marker in an original cell stands for no stored value, so it must
  // not be handed to the free function.
  if (!(cells == trailer->original && old == RZ_ORIGINAL_UNCHANGED))
    rzItemFreeStored(t.store, t.in->pool, static_cast<int16_t>(column), static_cast<int16_t>(mode), old);
  cells[column] = 0;
  // rzItemStore expects an array of rows and an index, so the one row of cells is wrapped in an
  // array of length one and addressed as row 0.
  RZ_ROW* place[1] = {cells};
  rzItemStore(t.store, t.in->pool, static_cast<int16_t>(mode), place, 0, static_cast<int16_t>(column), block);
  trailer->changes++;
  rzRowIdsNoteChange(t.in, r);
  return 0;
}

// Writes field by field and stops at the first failure; fields already written stay written. The
// field count is checked beforehand, so a structure of the wrong width changes nothing.
int32_t structAssign(struct obThis* C, const Target& t, const RzObjectStorage& record, int32_t row,
                     const OT_DATA_NODE* value) {
  if (t.selected && !rowSelected(t.store, row)) return RZ_DOT_FAILED;
  if (!value || (value->flags & OT_FLAG_NULL) || !value->value) return RZ_DOT_FAILED;
  auto* instance = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(value->value));
  const uint32_t fields = ob_get_no_fields(C, instance);
  const uint32_t first = ob_get_first_user_field(C, instance);
  // Fields before the first user field are not data. The comparison keeps the unsigned subtraction
  // from wrapping when there are no user fields.
  const uint32_t user = fields > first ? fields - first : 0;
  if (user != static_cast<uint32_t>(record.lastColumn - record.firstColumn + 1)) return RZ_DOT_COLUMN_RANGE;
  for (uint32_t i = 0; i < user; ++i) {
    OT_DATA_NODE* field = ob_get_field_data(C, instance, first + i);
    if (!field) return RZ_DOT_FAILED;
    // Works on a copy of the node, so converting a character array to a string does not change the
    // caller's structure.
    OT_DATA_NODE item = *field;
    if (isArray(&item)) {
      // A character array goes in as its text; any other array does not.
      if (item.type != OT_CHARACTER || !ob_convert_chararray_to_string(C, &item)) return RZ_DOT_TYPE;
      const int32_t code = itemAssign(C, t, row, static_cast<uint16_t>(record.firstColumn + i), &item);
      // The converted text is freed before the code is looked at, so a refused item does not leak
      // it.
      ob_free_memory(C, reinterpret_cast<void*>(static_cast<uintptr_t>(item.value)));
      if (code) return code;
      continue;
    }
    if (isObject(&item)) return RZ_DOT_TYPE;
    const int32_t code = itemAssign(C, t, row, static_cast<uint16_t>(record.firstColumn + i), &item);
    if (code) return code;
  }
  return 0;
}

namespace {

// The items of a one-dimensional array value: its descriptor, bounds and
// count; false for an array of more dimensions (or none).
struct ArrayItems {
  OB_NARRAY* array = nullptr;
  int64_t lower = 1;
  int64_t upper = 0;
  // Counted in 64 bits so that extreme bounds cannot overflow. Bounds 1 to 3 give 3; an upper
  // bound below the lower gives 0 or less.
  int64_t count() const { return upper - lower + 1; }
  // Takes a zero-based position whatever the array's lower bound is, and passes it on counted from
  // one: position 0 of an array with bounds 5 to 7 asks for item 1.
  OT_DATA_NODE* at(obThis* C, int64_t i) const {
    return ob_array_item(C, array, static_cast<uint32_t>(i + 1));
  }
};

int32_t arrayItems(obThis* C, const OT_DATA_NODE* value, ArrayItems* out) {
  OB_ARRAY_INFO* info = ob_get_array_info(C, value);
  if (!info) return RZ_DOT_FAILED;
  const uint32_t dims = info->dim_count;
  out->array = info->array;
  out->lower = info->dims[0].lower;
  out->upper = info->dims[0].upper;
  // The bounds and the array pointer are taken out first, because the info block is freed on both
  // the good and the refused path.
  ob_free_memory(C, info);
  if (dims != 1) return RZ_DOT_SUBSCRIPTS;
  return 0;
}

// A flat array as one row: its item count must equal the columns.
int32_t rowArrayAssign(obThis* C, const Target& t, const RzObjectStorage& record, int32_t row,
                       const OT_DATA_NODE* value) {
  ArrayItems items;
  int32_t code = arrayItems(C, value, &items);
  if (code) return code;
  // The array's own bounds do not matter here, only its length: columns 2 to 4 need exactly 3
  // items, and item 0 goes to column 2.
  if (items.count() != record.lastColumn - record.firstColumn + 1) return RZ_DOT_COLUMN_RANGE;
  for (int64_t i = 0; i < items.count(); ++i) {
    const OT_DATA_NODE* item = items.at(C, i);
    if (!item) return RZ_DOT_FAILED;
    if (isArray(item)) return RZ_DOT_FAILED;
    code = itemAssign(C, t, row, static_cast<uint16_t>(record.firstColumn + i), item);
    if (code) return code;
  }
  return 0;
}

// The rows a whole-buffer assignment took out of the buffer, freed once
// the write is done.
struct Retired {
  const Target* t = nullptr;
  RZ_ROW** rows = nullptr;
  int32_t count = 0;
  // Does nothing unless replaceBuffer succeeded. It then runs on every return from arrayAssign, so
  // the old rows are freed even when a later item is refused, and the buffer keeps the new rows.
  ~Retired() {
    if (!t || !rows) return;
    for (int32_t r = 0; r < count; ++r) {
      RZ_ROW* row = rows[r];
      if (!row) continue;
      for (uint16_t c = 1; c <= lastColumn(t->store); ++c) {
        const uint8_t type = t->store->column[c].type;
        // The cell's OLE control goes with the row (the cell record with
        // its items).
        if ((type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE) && row[c])
          rzOleCellFree(t->in, reinterpret_cast<RZ_OLE_CELL*>(static_cast<uintptr_t>(row[c])));
      }
    }
    // The OLE cells must be freed before this, as their addresses are read from the rows. The
    // range is inclusive, hence count - 1 and the guard for an empty buffer.
    if (count > 0) rzRowsFreeRange(t->store, t->in->pool, rows, 0, count - 1);
    kvstg_fee(t->in->pool, rows);
  }
};

// The buffer's rows replaced by n empty ones, marked as the buffer's new
// rows are; the old ones go to retired. -6 (the buffer unchanged) when the
// new rows cannot all be made.
int32_t replaceBuffer(const Target& t, int64_t n, Retired* retired) {
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(t.store, t.buffer, &f)) return RZ_DOT_FAILED;
  // One slot more than the rows is allocated, so the limits are tested on n + 1: it must fit the
  // signed capacity, and its size in bytes must fit 32 bits. With 8-byte pointers that allows
  // 536870911 slots.
  if (n + 1 > INT32_MAX || (n + 1) > static_cast<int64_t>(0xFFFFFFFFu / sizeof(RZ_ROW*))) return RZ_DOT_ROW_RANGE;
  auto* fresh =
      static_cast<RZ_ROW**>(kvstg_alc(t.in->pool, static_cast<DWORD>((n + 1) * sizeof(RZ_ROW*)), t.in->sub));
  if (!fresh) return RZ_DOT_ROW_RANGE;
  // A cleared slot is how the loop below sees that rzRowAlloc made no row.
  memset(fresh, 0, static_cast<size_t>(n + 1) * sizeof(RZ_ROW*));
  for (int64_t r = 0; r < n; ++r) {
    rzRowAlloc(t.store, t.in->pool, t.in->sub, fresh, static_cast<int32_t>(r));
    if (!fresh[r]) {
      // Undoes the rows made so far: a failure at row 3 frees rows 0 to 2, and a failure at row 0
      // has nothing to free.
      if (r > 0) rzRowsFreeRange(t.store, t.in->pool, fresh, 0, static_cast<int32_t>(r - 1));
      kvstg_fee(t.in->pool, fresh);
      return RZ_DOT_ROW_RANGE;
    }
  }
  const uint16_t marks = t.buffer == RZ_PRIMARY  ? RZ_ROW_NEW
                         : t.buffer == RZ_FILTER ? RZ_ROW_NEW | RZ_ROW_MODIFIED
                                                 : RZ_ROW_NEW | RZ_ROW_MODIFIED | RZ_ROW_DELETED;
  for (int64_t r = 0; r < n; ++r) rzRowTrailer(fresh[r])->status |= marks;
  // The old row array and count are saved before the fields are overwritten. No step after this
  // can fail, so the buffer is either fully replaced or unchanged.
  retired->t = &t;
  retired->rows = *f.rows;
  retired->count = *f.count;
  *f.rows = fresh;
  *f.count = static_cast<int32_t>(n);
  *f.capacity = static_cast<int32_t>(n + 1);
  return 0;
}

}  // namespace

// The first item decides the shape: arrays or structures mean one item per row, anything else a
// single row or, for a column node, one value per row. The record's range is updated to what is
// written, so the caller sees the final rows and columns.
int32_t arrayAssign(struct obThis* C, const Target& t, RzObjectStorage& record, const OT_DATA_NODE* value) {
  ArrayItems items;
  int32_t code = arrayItems(C, value, &items);
  if (code) return code;
  int64_t n = items.count();
  if (n <= 0) return RZ_DOT_ROW_RANGE;
  const bool columnNode = (record.flags & RZ_NODE_COLUMN) != 0;
  const OT_DATA_NODE* first = items.at(C, 0);
  if (!first) return RZ_DOT_FAILED;
  const bool nested = isArray(first) || isObject(first);
  if (!nested && !columnNode) {
    // A flat array is one row: item i goes to column i.
    if (items.lower < 1 || items.upper > lastColumn(t.store)) return RZ_DOT_COLUMN_RANGE;
    // The array's bounds name the columns and replace the record's: an array from 2 to 4 writes
    // columns 2, 3 and 4.
    record.firstColumn = static_cast<uint16_t>(items.lower);
    record.lastColumn = static_cast<uint16_t>(items.upper);
    n = 1;
  }
  if (t.selected && rowCount(t) == 0) return RZ_DOT_FAILED;
  const bool whole = (record.flags & RZ_NODE_WHOLE) != 0;
  if (columnNode) {
    if (nested) return RZ_DOT_FAILED;
    // Unlike the row form below, this does not replace the buffer. Rows beyond the array keep
    // their values: two items into five rows change only the first two.
    if (whole) {
      record.firstRow = 0;
      record.lastRow = static_cast<uint32_t>(n - 1);
    }
    if (!t.selected) {
      code = rowsEnsure(t, record.firstRow, record.lastRow, 1);
      if (code) return code;
    }
    int64_t k = 0;
    // Ends at whichever comes first: the end of the range, of the items or of the buffer. The item
    // index moves only on rows that are written, so with rows 2 and 3 selected, item 0 goes to row
    // 2 and item 1 to row 3.
    for (int64_t r = record.firstRow; r <= record.lastRow && k < n && r < rowCount(t); ++r) {
      if (t.selected && !rowSelected(t.store, static_cast<int32_t>(r))) continue;
      const OT_DATA_NODE* item = items.at(C, k++);
      if (!item || isArray(item)) return RZ_DOT_FAILED;
      code = itemAssign(C, t, static_cast<int32_t>(r), record.firstColumn, item);
      if (code) return code;
    }
    return 0;
  }
  // Declared outside the branch so that the old rows live until the function returns, after the
  // last item has been written.
  Retired retired;
  if (whole && !t.selected) {
    code = replaceBuffer(t, n, &retired);
    if (code) return code;
    record.firstRow = 0;
    record.lastRow = static_cast<uint32_t>(n - 1);
  } else if (!t.selected) {
    // Missing rows are made for the whole range before the first item is written, so a range that
    // cannot be made leaves the items as they were.
    code = rowsEnsure(t, record.firstRow, record.lastRow, static_cast<uint16_t>(record.lastColumn - record.firstColumn + 1));
    if (code) return code;
  }
  if (!nested) return rowArrayAssign(C, t, record, static_cast<int32_t>(record.firstRow), value);
  int64_t k = 0;
  for (int64_t r = record.firstRow; r <= record.lastRow && k < n && r < rowCount(t); ++r) {
    if (t.selected && !rowSelected(t.store, static_cast<int32_t>(r))) continue;
    const OT_DATA_NODE* item = items.at(C, k++);
    if (!item) return RZ_DOT_FAILED;
    // Each item is tested again, as only the first was looked at above. A plain value among row
    // arrays stops the write with RZ_DOT_FAILED, and the rows before it stay written.
    if (isArray(item)) {
      code = rowArrayAssign(C, t, record, static_cast<int32_t>(r), item);
    } else if (isObject(item)) {
      code = structAssign(C, t, record, static_cast<int32_t>(r), item);
    } else {
      code = RZ_DOT_FAILED;
    }
    if (code) return code;
  }
  return 0;
}

}  // namespace rzdot
