// A control's columns by name and their types.
#include <string.h>

#include "core/api/rzshapes.h"
#include "core/api/rzstatement.h"
#include "fjstr.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "kvcrt.h"
#include "kvstg.h"
#include "shhash.h"

namespace {

// A name is looked up whole: one longer than this matches nothing.
constexpr size_t kNameRoom = 49;

// Registers the compute object at slot number - 1001, growing the table.
bool register_computed(RZ_INSTANCE* in, RZ_COMPUTE_OBJ* compute) {
  // Slots count from zero while numbers count from 1001, so number 1002 goes to slot 1. The caller
  // turns away numbers below 1001 before it comes here.
  const int16_t slot = static_cast<int16_t>(compute->compute_number - 1001);
  if (slot >= in->computed_field_count) {
    const size_t bytes = sizeof(RZ_COMPUTE_OBJ*) * static_cast<size_t>(slot + 1);
    auto* grown = static_cast<RZ_COMPUTE_OBJ**>(kvstg_alc(in->pool, static_cast<DWORD>(bytes), in->sub));
    // The instance's table and count change only once the new table is filled, so a failed
    // allocation leaves the old ones as they were.
    if (!grown) return false;
    // Slots skipped by the growth must read as null: when 1002 is registered first, slot 0 stays
    // empty until the object numbered 1001 is asked for.
    memset(grown, 0, bytes);
    if (in->computed_fields) {
      memcpy(grown, in->computed_fields, sizeof(RZ_COMPUTE_OBJ*) * static_cast<size_t>(in->computed_field_count));
      kvstg_fee(in->pool, in->computed_fields);
    }
    in->computed_fields = grown;
    in->computed_field_count = static_cast<int16_t>(slot + 1);
  }
  in->computed_fields[slot] = compute;
  return true;
}

}  // namespace

// Null stands both for a number outside the table and for a slot inside it that nothing has filled
// yet.
RZ_COMPUTE_OBJ* items_computed_field(const RZ_INSTANCE* in, int32_t number) {
  const int32_t slot = number - 1001;
  if (slot < 0 || slot >= in->computed_field_count) return nullptr;
  return in->computed_fields[slot];
}

int16_t items_computed_type(const RZ_INSTANCE* in, int32_t number) {
  const RZ_COMPUTE_OBJ* compute = items_computed_field(in, number);
  // A number whose slot is still empty gets the same answer as a number no field has.
  if (!compute || !compute->expression) return kBadColumn;
  switch (compute->expression->kind) {
    case RZX_STMT_BOOL:
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT:
    case RZX_STMT_BITMAP:
    case RZX_STMT_POINTER:
      return RZ_TYPE_CHAR;
    case RZX_STMT_NUM:
    case RZX_STMT_INT:
      return RZ_TYPE_NUMBER;
    case RZX_STMT_DATE:
      return RZ_TYPE_DATE;
    case RZX_STMT_TIME:
      return RZ_TYPE_TIME;
    case RZX_STMT_DATETIME:
      return RZ_TYPE_DATETIME;
    default:
      return kBadColumn;
  }
}

// The name may be followed by a tab and a row number, as the hit tests
// answer it.
extern "C" int16_t KVAPI rzGetColumnNumber(HWND window, const char* name) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !name) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  // For "amount\t12" only the six bytes before the tab are looked up; the row number is ignored.
  const char* tab = strchr(name, '\t');
  const size_t length = tab ? static_cast<size_t>(tab - name) : strlen(name);
  // The length is checked before the copy, because the key holds 49 bytes and a terminator. An
  // empty name, or one that starts with a tab, is not found rather than an error.
  if (length == 0 || length > kNameRoom) return 0;
  char key[kNameRoom + 1];
  memcpy(key, name, length);
  key[length] = 0;
  fjstrlwr(key);
  const RZ_ROW_STORE* s = in->row_store;
  // Columns are numbered from 1, so cellCount is one past the last of them. They are searched
  // before the objects, so a column's own name wins over an equal object name.
  for (int16_t c = 1; s && c < s->cellCount; ++c) {
    const char* own = s->column[c].name;
    if (own && _mbsicmp(reinterpret_cast<const unsigned char*>(own), reinterpret_cast<const unsigned char*>(key)) == 0)
      return c;
  }
  auto* object = in->name_hash ? static_cast<RZ_OBJECT*>(shhash_search(in->name_hash, key)) : nullptr;
  if (!object) return 0;
  if (object->kind == RZ_OBJ_COLUMN) return static_cast<int16_t>(reinterpret_cast<RZ_COLUMN_OBJ*>(object)->column);
  if (object->kind != RZ_OBJ_COMPUTE) return 0;
  auto* compute = reinterpret_cast<RZ_COMPUTE_OBJ*>(object);
  // The lookup also registers the object, so that the number returned can be used with the type
  // entries afterwards. If the table can't grow, the name counts as not found.
  if (compute->compute_number < 1001 || !register_computed(in, compute)) return 0;
  return static_cast<int16_t>(compute->compute_number);
}

namespace {

// A computed field's type by its expression's result kind; a table
// column's as stored, or as the column type entry answers it: timestamps
// as texts, blobs refused.
int16_t column_type(HWND window, int16_t column, bool as_stored) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  // Computed fields have no stored type, so as_stored makes no difference to them.
  if (column > 1000) return items_computed_type(in, column);
  const RZ_ROW_STORE* s = in->row_store;
  if (!s || column < 1 || column >= s->cellCount) return kBadColumn;
  const uint8_t type = s->column[column].type;
  if (as_stored) return type;
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP:
      return RZ_TYPE_CHAR;
    case RZ_TYPE_BLOB:
    case RZ_TYPE_OLE:
      // Here the code means a refused type, yet it is the same value as for a missing instance.
      return kNoInstance;
    default:
      return type;
  }
}

}  // namespace

extern "C" int16_t KVAPI rzGetColumnType(HWND window, int16_t column) { return column_type(window, column, false); }

extern "C" int16_t KVAPI rzGetItemType(HWND window, int16_t column) { return column_type(window, column, true); }
