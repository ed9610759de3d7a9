// Building a column's code table from its values list: entries separated
// by "/", the display text before a TAB and the data value after it, "//"
// standing for one "/" and one leading "/" ignored.
#include <string.h>

#include <string>

#include "codetable_local.h"
#include "core/api/rztext.h"
#include "kvstg.h"
#include "shdt.h"
#include "shformat.h"

namespace {

enum DefaultFormat { kDateTimeFormat = 1, kDateFormat = 2 };

const SH_FORMAT* default_format(const RZ_INSTANCE* in, DefaultFormat which) {
  return reinterpret_cast<const SH_FORMAT*>(in->default_formats[which]);
}

// Whether the column's object asks for no code table without a values
// list: an edit (a style word of 0 is one too) or an edit mask.
bool edit_without_table(const RZ_OBJECT* object) {
  const uint32_t kind = reinterpret_cast<const RZ_COLUMN_OBJ*>(object)->edit_style & RZ_STYLE_CODE_MASK;
  return kind == 0 || kind == RZ_STYLE_EDIT || kind == RZ_STYLE_EDITMASK;
}

struct Filler {
  RZ_INSTANCE* in;
  RZ_CODETABLE* table = nullptr;
  int32_t index = 0;
  bool failed = false;

  void put(const std::string& text, bool value) {
    if (failed) return;
    RZ_CODETABLE* grown = rzCodeTableAppend(in, table, index, text.c_str(), value);
    if (!grown) failed = true;
    else table = grown;
  }
};

// The entries of the values list in order.
void read_values(Filler& f, const char* values) {
  const char* p = values;
  if (*p == '/') ++p;
  std::string text;
  bool after_tab = false;
  for (;; ++p) {
    if (*p == '/' && p[1] == '/') {
      text += '/';
      ++p;
      continue;
    }
    if (*p == '\t' && !after_tab) {
      f.put(text, false);
      text.clear();
      after_tab = true;
      continue;
    }
    if (*p == '/' || *p == 0) {
      // The end right behind a "/" begins no entry.
      if (after_tab || !text.empty() || *p == '/') {
        f.put(text, after_tab);
        ++f.index;
      }
      if (*p == 0) return;
      text.clear();
      after_tab = false;
      continue;
    }
    text += *p;
  }
}

// A midnight value of a datetime column gets a second entry with the
// other spelling of the value, so that a date alone and a date with its
// time of 00:00:00 both find the entry.
void add_midnight_spellings(Filler& f) {
  const int32_t count = f.table ? f.table->count : 0;
  for (int32_t i = 0; i < count && !f.failed; ++i) {
    const RZ_CODE_ENTRY e = f.table->entries[i];
    SH_TIME t;
    if (!e.value || shdtParse(&t, e.value, SHDT_DATETIME) != 0) continue;
    if (t.hour || t.minute || t.second || t.microsecond) continue;
    char spelled[256];
    shformatDateTime(spelled, sizeof spelled - 1, default_format(f.in, kDateFormat), &t, SHFMT_VALUE);
    if (strcmp(spelled, e.value) == 0)
      shformatDateTime(spelled, sizeof spelled - 1, default_format(f.in, kDateTimeFormat), &t, SHFMT_VALUE);
    const std::string display = e.display ? e.display : "";
    f.index = f.table->count;
    f.put(display, false);
    f.put(spelled, true);
  }
}

}  // namespace

// Every entry gets both texts and enters both hashes.
extern "C" int rzCodeTableHash(RZ_INSTANCE* in, RZ_CODETABLE* t) {
  if (t->byDisplay) shhash_delete(t->byDisplay);
  if (t->byValue) shhash_delete(t->byValue);
  t->byDisplay = t->byValue = nullptr;
  const int32_t size = rzHashSize(t->count + t->count / 4);
  t->byValue = shhash_new(size, rzCodeEntryValueKey, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
  t->byDisplay = shhash_new(size, rzCodeEntryDisplayKey, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
  if (!t->byValue || !t->byDisplay) return false;
  for (uint16_t i = 0; i < t->count; ++i) {
    RZ_CODE_ENTRY& e = t->entries[i];
    if (!e.value && !(e.value = kvstg_strdup(in->pool, e.display ? e.display : "", in->sub))) return false;
    if (!e.display && !(e.display = kvstg_strdup(in->pool, e.value, in->sub))) return false;
    if (!shhash_insert(t->byValue, &e) || !shhash_insert(t->byDisplay, &e)) return false;
  }
  return true;
}

extern "C" RZ_CODETABLE* rzCodeTableBuild(RZ_INSTANCE* in, int16_t column) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || column < 1 || column >= s->cellCount) return nullptr;
  RZ_COLUMN& c = s->column[column];
  rzCodeTableFree(in, c.codeTable);
  c.codeTable = nullptr;
  const bool listed = c.values && *c.values;
  codetable::known_without_table(c) = !listed && (!c.displayObject || edit_without_table(c.displayObject));
  if (codetable::known_without_table(c)) return nullptr;
  Filler f{in};
  if (listed) {
    read_values(f, c.values);
    if (c.type == RZ_TYPE_DATETIME) add_midnight_spellings(f);
  }
  if (!f.table && !f.failed) {
    // An empty table: room for entries, none of them used.
    f.table = rzCodeTableAppend(in, nullptr, 0, nullptr, 0);
    if (f.table) f.table->count = 0;
  }
  if (f.failed || !f.table || !rzCodeTableHash(in, f.table)) {
    rzCodeTableFree(in, f.table);
    return nullptr;
  }
  c.codeTable = f.table;
  return f.table;
}
