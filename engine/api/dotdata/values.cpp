// Items as the runtime's values: a range read hands out copies of the
// store's values in the session's pool, owned by the arrays that hold them,
// so that a script's variable never points into the rows; a single item is
// read through the item functions into blocks of the session's pool.
#include <string.h>

#include "api/api/rzdotted.h"
#include "dotdata_local.h"
#include "kvrzentries.h"
#include "kvscriptargs.h"
#include "kvscriptdata.h"
#include "rows/api/rzitem.h"
#include "shdec.h"
#include "shdt.h"

namespace rzdot {

namespace {

constexpr uint16_t kDecimalPlacesUnset = 0x003E; // a decimal item's places: none declared

// The address is stored in a 32-bit field, so blocks must lie where 32 bits can hold them. A null
// block becomes a typed null, which is also how a failed copy in fromBlock comes out.
OT_DATA_NODE heap(uint16_t type, const void* block) {
  return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)),
                      static_cast<uint16_t>(OT_WITH_STYLE(type == OT_DECIMAL ? kDecimalPlacesUnset : 0,
                                                          OT_STYLE_HEAP) |
                                            (block ? 0 : OT_FLAG_NULL)),
                      type};
}

// For values that fit in the node itself. A null always carries zero bits, whatever the caller
// passed.
OT_DATA_NODE word(uint16_t type, uint16_t style, uint32_t bits, bool null) {
  return OT_DATA_NODE{null ? 0 : bits, static_cast<uint16_t>(OT_WITH_STYLE(0, style) | (null ? OT_FLAG_NULL : 0)),
                      type};
}

// The value type a column's items are handed out as.
uint16_t valueType(uint8_t columnType) {
  switch (columnType) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP:
      return OT_STRING;
    case RZ_TYPE_NUMBER:
      return OT_DOUBLE;
    case RZ_TYPE_DATETIME:
      return OT_DATETIME;
    case RZ_TYPE_DATE:
      return OT_DATE;
    case RZ_TYPE_TIME:
      return OT_TIME;
    case RZ_TYPE_DECIMAL:
      return OT_DECIMAL;
    case RZ_TYPE_REAL:
      return OT_REAL;
    case RZ_TYPE_LONG:
      return OT_LONG;
    case RZ_TYPE_ULONG:
      return OT_ULONG;
    case 9:
      return OT_BOOLEAN;
    // Any column type not listed counts as a blob, and fromBlock answers a blob with a null even
    // when it is given a block.
    default:
      return OT_BLOB;
  }
}

// A value of the type from the block (null: the typed null); heap values
// are copied into the session's pool.
OT_DATA_NODE fromBlock(struct obThis* C, uint8_t columnType, const void* block) {
  const uint16_t type = valueType(columnType);
  if (!block) {
    // A null still needs the storage style of its type, so a null long is marked as a word and a
    // null string as a heap value.
    const uint16_t style = type == OT_LONG || type == OT_ULONG ? OT_STYLE_WORD
                           : type == OT_REAL                     ? OT_STYLE_U32
                           : type == OT_BOOLEAN                  ? OT_STYLE_U16
                                                                 : OT_STYLE_HEAP;
    return word(type, style, 0, true);
  }
  uint32_t bits = 0;
  switch (type) {
    case OT_REAL:
    case OT_LONG:
    case OT_ULONG:
      // The four bytes are taken as they are, without conversion: a real of 1.0 goes out as the
      // bits 0x3F800000.
      memcpy(&bits, block, 4);
      return word(type, type == OT_REAL ? OT_STYLE_U32 : OT_STYLE_WORD, bits, false);
    case OT_BOOLEAN:
    case OT_BLOB:
      return word(type, type == OT_BOOLEAN ? OT_STYLE_U16 : OT_STYLE_HEAP, 0, true);
    default:
      break;
  }
  switch (type) {
    case OT_STRING: {
      const char* text = static_cast<const char*>(block);
      char* mine = ob_alloc_string(C, static_cast<uint32_t>(strlen(text) + 1));
      if (mine) memcpy(mine, text, strlen(text) + 1);
      return heap(type, mine);
    }
    case OT_DOUBLE:
      return heap(type, ob_dup_double(C, static_cast<const double*>(block)));
    case OT_DECIMAL:
      return heap(type, ob_dup_dec(C, block));
    // Only datetime, date and time are left here; the three share one time structure.
    default:
      return heap(type, ob_dup_time(C, block));
  }
}

}  // namespace

// Neither row nor column is checked here, so the caller must pass a row the buffer holds and a
// column of the store.
OT_DATA_NODE cellValue(struct obThis* C, const Target& t, int32_t row, uint16_t column) {
  RZ_ROW* r = rows(t)[row];
  RZ_ITEM_CELL cell = r[column];
  if (t.original) {
    const RZ_ROW_TRAILER* trailer = rzRowTrailer(r);
    // The original cells exist only for some rows, and within them only changed columns hold a
    // cell. In every other case the current cell is also the original one.
    if (trailer->original && trailer->original[column] != RZ_ORIGINAL_UNCHANGED) cell = trailer->original[column];
  }
  const uint8_t type = t.store->column[column].type;
  const uint16_t mode = t.store->storageMode;
  void* block = rzItemLoad(t.store, t.in->pool, t.in->sub, static_cast<int16_t>(column), mode, cell);
  OT_DATA_NODE value = fromBlock(C, type, block);
  // The release has to follow fromBlock, which copies out of the block. A null item has no block
  // to release.
  if (block) rzItemRelease(t.store, t.in->pool, static_cast<int16_t>(column), static_cast<int16_t>(mode), block);
  return value;
}

// Returns 0 or RZ_DOT_FAILED; the value itself goes out through ot_set_return_val. In the calls
// below, -6 means a null item and becomes a typed null, while any other negative answer is a
// failure.
int32_t itemRead(struct obThis* C, const Target& t, uint32_t row, uint16_t column) {
  HWND window = t.in->window;
  const auto r = static_cast<int32_t>(row);
  const auto c = static_cast<int16_t>(column);
  const auto buffer = static_cast<int16_t>(t.buffer);
  const int32_t original = t.original ? 1 : 0;
  const int16_t type = rzGetItemType(window, c);
  OT_DATA_NODE value{};
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP: {
      const int32_t length = rzGetItemLengthLong(window, r, c, buffer, original);
      if (length == -6) {
        value = fromBlock(C, RZ_TYPE_CHAR, nullptr);
        break;
      }
      if (length < 0) return RZ_DOT_FAILED;
      // The same length + 2 is allocated here and given to rzGetItemText as its limit, so the two
      // must change together. A length of 4 makes 6 bytes.
      char* text = ob_alloc_string(C, static_cast<uint32_t>(length) + 2);
      if (!text) return RZ_DOT_FAILED;
      int32_t got = 0;
      char* into = text;
      const int32_t answer =
          rzGetItemText(window, r, c, &into, length + 2, buffer, original, &got, nullptr, nullptr);
      // The text call can still report null after a length was found. No value owns the buffer
      // yet, so this path and the failure path free it themselves.
      if (answer == -6) {
        ob_free_memory(C, text);
        value = fromBlock(C, RZ_TYPE_CHAR, nullptr);
        break;
      }
      if (answer < 0) {
        ob_free_memory(C, text);
        return RZ_DOT_FAILED;
      }
      // The buffer already belongs to the session's pool and is handed over as it is, without the
      // second copy fromBlock would make.
      value = heap(OT_STRING, text);
      break;
    }
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: {
      // All four numeric types are read as a double, which holds every 32-bit integer exactly, so
      // 4294967295 comes back unchanged in a ulong column.
      double number = 0;
      const int32_t answer = rzGetItemDouble(window, r, c, &number, buffer, original);
      if (answer < 0 && answer != -6) return RZ_DOT_FAILED;
      const bool null = answer == -6;
      if (type == RZ_TYPE_NUMBER) {
        value = fromBlock(C, RZ_TYPE_NUMBER, null ? nullptr : &number);
      } else if (type == RZ_TYPE_REAL) {
        const float real = static_cast<float>(number);
        value = fromBlock(C, RZ_TYPE_REAL, null ? nullptr : &real);
      } else if (type == RZ_TYPE_LONG) {
        const auto whole = static_cast<int32_t>(number);
        value = fromBlock(C, RZ_TYPE_LONG, null ? nullptr : &whole);
      } else {
        const auto whole = static_cast<uint32_t>(number);
        value = fromBlock(C, RZ_TYPE_ULONG, null ? nullptr : &whole);
      }
      break;
    }
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: {
      SH_TIME time{};
      time.year = static_cast<int16_t>(0x8001);
      const int32_t answer = rzGetItemDateTime(window, r, c, &time, buffer, original);
      if (answer < 0 && answer != -6) return RZ_DOT_FAILED;
      // The structure is a local, which is fine because fromBlock duplicates it before the
      // function returns.
      value = fromBlock(C, static_cast<uint8_t>(type), answer == -6 ? nullptr : &time);
      break;
    }
    case RZ_TYPE_DECIMAL: {
      SH_DEC decimal{};
      const int32_t answer = rzGetItemDecimal(window, r, c, &decimal, buffer, original);
      if (answer < 0 && answer != -6) return RZ_DOT_FAILED;
      value = fromBlock(C, RZ_TYPE_DECIMAL, answer == -6 ? nullptr : &decimal);
      break;
    }
    // This returns before ot_set_return_val, so an answer of 0 alone does not prove that a value
    // was set.
    default:
      // Blob items hand out no value.
      return 0;
  }
  ot_set_return_val(C, &value);
  return 0;
}

OB_NARRAY* newArray(struct obThis* C, uint32_t count) {
  // Subscripts run from 1 to count: 3 items give 1..3, and 0 items give 1..0, an empty range.
  const KV_ARRAY_BOUNDS bounds{1, static_cast<int32_t>(count)};
  constexpr uint32_t kAny = (static_cast<uint32_t>(OT_ANY) << 16) | 0xFFFFu;
  return ot_array_create_bounded(C, count, kAny, 0, 1, &bounds);
}

OT_DATA_NODE arrayValue(OB_NARRAY* array) {
  // A missing array becomes a null of type any without the array flag, so isArray answers false
  // for it.
  if (!array) return OT_DATA_NODE{0, static_cast<uint16_t>(OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_U16)), OT_ANY};
  return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(array)),
                      static_cast<uint16_t>(OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP)), OT_ANY};
}

bool isArray(const OT_DATA_NODE* value) { return value && (value->flags & OT_FLAG_ARRAY); }

// Either of the two top type bits marks an object. Arrays are ruled out first because their
// element type may carry those bits too. The null flag is not looked at, so a null of an object
// type still counts as an object.
bool isObject(const OT_DATA_NODE* value) {
  return value && !isArray(value) && (value->type & 0xC000u) != 0;
}

}  // namespace rzdot
