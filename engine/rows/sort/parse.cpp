// Sort texts: the short form of column names or numbers each with
// the letter A or D is read here; any other text goes to the expression
// parser's sort keys.
#include <string.h>

#include "core/api/rzexpr.h"
#include "core/api/rzparser.h"
#include "fjstr.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "winnls.h"

namespace {

constexpr int kNameLimit = 49;   // bytes of a column name
constexpr int kNumberLimit = 5;  // digits of a column number

struct ShortKey {
  int32_t column;
  uint8_t descending;
};

// ASCII classes, whatever the locale says of the bytes above 0x7F.
bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool name_byte(unsigned char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '$' || c >= 0x80; }

// The column whose lower-cased name is the name, 0 for none.
int32_t column_named(const RZ_ROW_STORE* store, char* name) {
  fjstrlwr(name);
  for (int16_t c = 1; c < store->cellCount; ++c)
    if (store->column[c].name && strcmp(store->column[c].name, name) == 0) return c;
  return 0;
}

// A column the short form may sort on: a stored column that is neither
// computed nor a blob.
bool sortable(const RZ_ROW_STORE* store, int32_t column) {
  if (column < 1 || column >= store->cellCount) return false;
  const RZ_COLUMN& c = store->column[column];
  return !c.compute.text && c.type != RZ_TYPE_BLOB && c.type != RZ_TYPE_OLE;
}

// The keys of the short form into keys (capacity entries, the count in
// *count); false when the text is not of that form or has more keys.
bool read_short_form(const RZ_ROW_STORE* store, const char* text, ShortKey* keys, int capacity, int* count) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  *count = 0;
  for (;;) {
    while (is_blank(*p) || *p == ',') ++p;
    if (!*p) return true;
    int32_t column = 0;
    if (is_digit(*p)) {
      int digits = 0;
      while (is_digit(*p)) {
        if (++digits > kNumberLimit) return false;
        column = column * 10 + (*p++ - '0');
      }
    } else if (is_letter(*p) || *p >= 0x80) {
      char name[kNameLimit + 1];
      int length = 0;
      while (name_byte(*p)) {
        int width = *p >= 0x80 && IsDBCSLeadByte(*p) && p[1] ? 2 : 1;
        if (length + width > kNameLimit) return false;
        memcpy(name + length, p, width);
        length += width;
        p += width;
      }
      name[length] = 0;
      while (is_blank(*p)) ++p;
      column = column_named(store, name);
    } else {
      return false;
    }
    unsigned char letter = static_cast<unsigned char>(*p & ~0x20);
    if ((letter != 'A' && letter != 'D') || !sortable(store, column) || *count == capacity) return false;
    keys[(*count)++] = ShortKey{column, static_cast<uint8_t>(letter == 'D')};
    ++p;
  }
}

// The key list of the short form's keys, or null when a column has no
// reference (*failed is then set); null without failure for no keys.
RZ_SORT_KEYS* short_form_keys(RZ_INSTANCE* in, RZ_PARSE_CONTEXT* pc, const ShortKey* keys, int count, bool* failed) {
  *failed = false;
  if (!count) return nullptr;
  size_t size = sizeof(RZ_SORT_KEYS) + (count - 1) * sizeof(RZ_SORT_KEY);
  RZ_SORT_KEYS* list = static_cast<RZ_SORT_KEYS*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub));
  if (!list) {
    *failed = true;
    return nullptr;
  }
  memset(list, 0, size);
  for (int i = 0; i < count; ++i) {
    RZ_STATEMENT* s = rzMakeColumnRef(pc, static_cast<uint32_t>(keys[i].column));
    if (!s) {
      for (int j = 0; j < i; ++j) rzExprFree(in, list->keys[j].statement);
      kvstg_fee(in->pool, list);
      *failed = true;
      return nullptr;
    }
    list->keys[i].statement = s;
    list->keys[i].descending = keys[i].descending;
  }
  list->count = static_cast<uint16_t>(count);
  return list;
}

void free_keys(RZ_INSTANCE* in, RZ_SORT_KEYS* keys) {
  if (!keys) return;
  for (uint16_t i = 0; i < keys->count; ++i) rzExprFree(in, keys->keys[i].statement);
  kvstg_fee(in->pool, keys);
}

}  // namespace

extern "C" int rzSortParse(RZ_INSTANCE* in, RZ_PARSE_CONTEXT* pc, const char* text, RZ_SORT_KEYS** slot,
                           int allow_empty) {
  RZ_ROW_STORE* store = in->row_store;
  // UNFINISHED: a null text lets the user build the keys in the sort dialog
  // (rzSortDialog), whose lists are controls made from the runtime's
  // built-in objects (loaded with rzLoadLibrary); the dialog is not built.
  if (!store || !pc || !text) return -1;
  // Every short key takes at least two bytes of the text.
  int capacity = static_cast<int>(strlen(text) / 2 + 1);
  ShortKey* found = static_cast<ShortKey*>(kvstg_alc(in->pool, capacity * sizeof(ShortKey), in->sub));
  if (!found) return -1;
  int count = 0;
  bool failed = true;
  RZ_SORT_KEYS* keys = nullptr;
  if (read_short_form(store, text, found, capacity, &count)) keys = short_form_keys(in, pc, found, count, &failed);
  kvstg_fee(in->pool, found);
  if (failed) {
    // Computed fields are found among the instance's objects as they are
    // now: the compile's hash ends with the compile, attaching makes one.
    pc->object_hash = in->name_hash;
    RZ_SORT_SOURCE source{in->pool, in->sub, text, pc, allow_empty};
    keys = rzParseSortKeys(&source);
    if (!keys) return -1;
  }
  in->state1 |= RZ_SF1_CHANGED;
  free_keys(in, *slot);
  *slot = keys;
  return 1;
}
