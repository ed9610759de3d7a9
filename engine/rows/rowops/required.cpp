// Finding the first item that a required column leaves empty.
#include <string.h>

#include "core/api/rzobjects.h"
#include "rows/api/rzquery.h"
#include "rows/rowops/rowops_local.h"

namespace {

// The longest name handed back, in bytes; the caller's buffer holds it and
// a terminator.
constexpr size_t kNameRoom = 255;
// A value that stands for a null item in check boxes and code tables.
constexpr char kNullValue[] = "null!";

bool isNullValue(const char* value) { return value && strcmp(value, kNullValue) == 0; }

// Whether a code table ("display\tdata/" entries) has the data value
// "null!".
bool codeTableHasNull(const char* table) {
  for (const char* entry = table; entry && *entry;) {
    const char* end = strchr(entry, '/');
    size_t length = end ? static_cast<size_t>(end - entry) : strlen(entry);
    const char* tab = static_cast<const char*>(memchr(entry, '\t', length));
    const char* data = tab ? tab + 1 : entry;
    size_t dataLength = length - static_cast<size_t>(data - entry);
    if (dataLength == sizeof kNullValue - 1 && memcmp(data, kNullValue, dataLength) == 0)
      return true;
    entry = end ? end + 1 : entry + length;
  }
  return false;
}

// Whether a null item of the column wants a value, as its display object's
// edit style says.
bool requiresValue(const RZ_COLUMN& column) {
  if (!column.displayObject || column.displayObject->kind != RZ_OBJ_COLUMN)
    return false;
  auto* object = reinterpret_cast<const RZ_COLUMN_OBJ*>(column.displayObject);
  uint32_t style = object->edit_style;
  switch (style & RZ_STYLE_CODE_MASK) {
    case RZ_STYLE_EDIT:
      return style & RZ_EDIT_REQUIRED;
    case RZ_STYLE_EDITMASK:
      return style & RZ_EDITMASK_REQUIRED;
    case RZ_STYLE_DDLB:
      return style & RZ_DDLB_REQUIRED;
    case RZ_STYLE_DDRZ:
      return style & RZ_DDRZ_REQUIRED;
    case RZ_STYLE_CHECKBOX: {
      auto* box = static_cast<const RZ_CHECKBOX*>(object->style_record);
      return !box || !(isNullValue(box->on) || isNullValue(box->off) || isNullValue(box->other));
    }
    case RZ_STYLE_RADIOBUTTONS:
      return !codeTableHasNull(column.values);
    default:
      return false;
  }
}

// Copies at most kNameRoom bytes of the name, never half a double-byte
// character, and a terminator.
void copyName(char* to, const char* name) {
  size_t n = 0;
  for (size_t i = 0; name && name[i];) {
    size_t step = IsDBCSLeadByte(static_cast<BYTE>(name[i])) && name[i + 1] ? 2 : 1;
    if (i + step > kNameRoom)
      break;
    i += step;
    n = i;
  }
  memcpy(to, name, n);
  to[n] = 0;
}

}  // namespace

int16_t rzFindRequired(HWND window, int16_t buffer, int32_t* row, uint16_t* column, char* name,
                       int32_t modifiedOnly) {
  RZ_INSTANCE* in = rzRowopsInstance(window);
  if (!in || !row || !column || !name)
    return -5;
  int32_t r = *row > 0 ? *row - 1 : 0;
  int16_t c = *column > 0 ? static_cast<int16_t>(*column) : 1;
  *row = 0;
  *column = 0;
  *name = 0;
  RZ_ROW_STORE* store = in->row_store;
  if (c >= store->cellCount) {
    c = 1;
    ++r;
  }
  if (in->state1 & RZ_SF1_QUERY_MODE) {
    int16_t found = 0;
    if (rzQueryFindRequired(in, row, &found, name, kNameRoom + 1, r, c))
      *column = static_cast<uint16_t>(found);
    return 0;
  }
  // UNFINISHED: with rows across the tab-order object of the row's slot
  // decides, once the tab order keeps the across slots.
  if (buffer != RZ_PRIMARY && buffer != RZ_FILTER)
    return 0;
  RZ_BUFFER_FIELDS f;
  rzBufferFields(store, static_cast<RZ_BUFFER>(buffer), &f);
  for (; r < *f.count; ++r, c = 1) {
    RZ_ROW* items = (*f.rows)[r];
    if (!items || (modifiedOnly && !(rzRowTrailer(items)->status & RZ_ROW_MODIFIED)))
      continue;
    for (; c < store->cellCount; ++c) {
      const RZ_COLUMN& col = store->column[c];
      if (items[c] || (modifiedOnly && !(col.flags & RZ_COL_UPDATE)) || !requiresValue(col))
        continue;
      *row = r + 1;
      *column = static_cast<uint16_t>(c);
      copyName(name, col.displayObject->name);
      return 0;
    }
  }
  return 0;
}
