// The control's rows and pending changes as the page carries them: the
// context text the page posts back (header, then the change records with
// the key values each row had when it was read) and one script row object
// per page row. Texts in the context are quoted with "~" escapes that step
// over double-byte characters whole, so the reader of the posted text gets
// every character back.
#include <stdio.h>
#include <string.h>

#include <string>

#include "html/api/rzhtmlgen.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "shdec.h"
#include "shdt.h"

namespace {

// The two ranges are the lead bytes of Shift-JIS; 0xA1 to 0xDF between them are single-byte
// characters. A trail byte can equal an ASCII sign, 0x7E ("~") among them, so a lead byte has to
// be recognised before its successor is looked at.
bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

void put(RZ_HTML_BUFFER* b, const char* text) { rzHtmlBufferAppendText(b, text); }

// An item of the row's cell, loaded for the use and released after it.
class Item {
 public:
  // The load may give null, which the writers take as a null value. Column and pool are kept
  // because the release needs the same ones; the value is valid only while this object lives, so
  // it must be written out before the scope ends.
  Item(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int16_t column, RZ_ITEM_CELL cell)
      : store_(store), pool_(pool), column_(column) {
    value_ = rzItemLoad(store, pool, sub, column, store->storageMode, cell);
  }
  ~Item() {
    if (value_) rzItemRelease(store_, pool_, column_, static_cast<int16_t>(store_->storageMode), value_);
  }
  // A copy would release the same value a second time.
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
  const void* value() const { return value_; }

 private:
  RZ_ROW_STORE* store_;
  KVSTG_POOL* pool_;
  int16_t column_;
  void* value_ = nullptr;
};

// The cell that holds the value the row had when it was read: its
// original value when it changed, else its current one.
RZ_ITEM_CELL read_cell(const RZ_ROW* row, int16_t column) {
  const RZ_ROW_TRAILER* trailer = rzRowTrailer(row);
  if (trailer->original && trailer->original[column] != RZ_ORIGINAL_UNCHANGED) return trailer->original[column];
  return row[column];
}

bool changed(const RZ_ROW* row, int16_t column) {
  const RZ_ROW_TRAILER* trailer = rzRowTrailer(row);
  return trailer->original && trailer->original[column] != RZ_ORIGINAL_UNCHANGED;
}

}  // namespace

void RZ_HTML_GENERATOR::escapeContextText(RZ_HTML_BUFFER* b, const char* text) {
  if (!text) return;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // The pair is copied untouched, so 0x81 0x7E does not have its second byte doubled as a tilde.
    // A lead byte right before the NUL is copied alone by the default case; stepping over two
    // bytes there would run past the end of the text.
    if (is_lead(c) && p[1]) {
      rzHtmlBufferAppend(b, p, 2);
      ++p;
      continue;
    }
    switch (c) {
      case '\n': put(b, "~n"); break;
      case '\r': put(b, "~r"); break;
      case '"': put(b, "~\""); break;
      case '\'': put(b, "~'"); break;
      case '~': put(b, "~~"); break;
      default: rzHtmlBufferAppendChar(b, static_cast<char>(c));
    }
  }
}

// Writes one "(column nullflag value)" group: a long 42 in column 3 becomes "(3 0 '42')", a null
// there "(3 1 )". Numbers are quoted as well, so each value that is not null has the same form.
void RZ_HTML_GENERATOR::writeContextValue(RZ_HTML_BUFFER* b, RZ_ROW_STORE* store, int32_t column,
                                          const void* value) {
  char text[96];
  snprintf(text, sizeof text, "(%d ", static_cast<int>(column));
  put(b, text);
  const uint8_t type = store->column[column].type;
  // Blob and OLE items never travel: they read as null.
  const bool literal = (type >= RZ_TYPE_CHAR && type <= RZ_TYPE_TIMESTAMP) || type == 9 ||
                       (type >= RZ_TYPE_DECIMAL && type <= RZ_TYPE_ULONG);
  if (!value || !literal) {
    put(b, "1 )");
    return;
  }
  put(b, "0 '");
  const auto* t = static_cast<const SH_TIME*>(value);
  // The buffer still holds the "(3 " prefix. Character types append their text directly and leave
  // the buffer alone, so without this the prefix would be written again inside the quotes.
  text[0] = 0;
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP: escapeContextText(b, static_cast<const char*>(value)); break;
    // A double needs at most 17 significant digits to be read back exactly, a float 9, so the 20
    // here and the 10 for reals lose nothing.
    case RZ_TYPE_NUMBER: snprintf(text, sizeof text, "%.20g", *static_cast<const double*>(value)); break;
    case RZ_TYPE_DATETIME:
      // The year is stored from 1900 and the month from 0: year 124, month 2, day 5 gives
      // "2024-03-05". The precision pads with zeros, so 1500 microseconds become "001500".
      snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d:%6.6ld", t->year + 1900, t->month + 1,
               t->day, t->hour, t->minute, t->second, static_cast<long>(t->microsecond));
      break;
    case RZ_TYPE_DATE: snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d", t->year + 1900, t->month + 1, t->day); break;
    case RZ_TYPE_TIME:
      snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d:%6.6ld", t->hour, t->minute, t->second,
               static_cast<long>(t->microsecond));
      break;
    case RZ_TYPE_DECIMAL: ConvDecimalToAscii(text, static_cast<const SH_DEC*>(value)); break;
    case RZ_TYPE_REAL: snprintf(text, sizeof text, "%.10g", static_cast<double>(*static_cast<const float*>(value))); break;
    case RZ_TYPE_LONG: snprintf(text, sizeof text, "%d", static_cast<int>(*static_cast<const int32_t*>(value))); break;
    case RZ_TYPE_ULONG: snprintf(text, sizeof text, "%u", static_cast<unsigned>(*static_cast<const uint32_t*>(value))); break;
    case 9: snprintf(text, sizeof text, "%s", *static_cast<const int32_t*>(value) ? "1" : "0"); break;
    default: break;
  }
  put(b, text);
  put(b, "')");
}

// Unlike the context form, dates pass their stored fields unadjusted, so 2024-03-05 becomes "new
// RZ_DateClass(124,2,5)". Text goes through the script escape instead of the "~" escapes, and a
// type without a case here stays "null", which keeps the argument's place in the call.
void RZ_HTML_GENERATOR::writeScriptValue(RZ_HTML_BUFFER* b, RZ_ROW_STORE* store, int32_t column, const void* value) {
  const uint8_t type = store->column[column].type;
  if (!value) return put(b, "null");
  const auto* t = static_cast<const SH_TIME*>(value);
  char text[160] = "null";  // types without a script form
  switch (type) {
    case RZ_TYPE_CHAR:
      put(b, "\"");
      rzHtmlScriptEscapeTo(b, static_cast<const char*>(value));
      return put(b, "\"");
    case RZ_TYPE_NUMBER: snprintf(text, sizeof text, "%.20g", *static_cast<const double*>(value)); break;
    case RZ_TYPE_DATETIME:
      snprintf(text, sizeof text, "new RZ_DatetimeClass(%d,%d,%d,%d,%d,%d,%d)", t->year, t->month, t->day, t->hour,
               t->minute, t->second, static_cast<int>(t->microsecond));
      break;
    case RZ_TYPE_DATE: snprintf(text, sizeof text, "new RZ_DateClass(%d,%d,%d)", t->year, t->month, t->day); break;
    case RZ_TYPE_TIME:
      snprintf(text, sizeof text, "new RZ_TimeClass(%d,%d,%d,%d)", t->hour, t->minute, t->second,
               static_cast<int>(t->microsecond));
      break;
    case 9: snprintf(text, sizeof text, "%s", *static_cast<const int32_t*>(value) ? "true" : "false"); break;
    case RZ_TYPE_DECIMAL: ConvDecimalToAscii(text, static_cast<const SH_DEC*>(value)); break;
    case RZ_TYPE_REAL: snprintf(text, sizeof text, "%.10g", static_cast<double>(*static_cast<const float*>(value))); break;
    case RZ_TYPE_LONG: snprintf(text, sizeof text, "%d", static_cast<int>(*static_cast<const int32_t*>(value))); break;
    case RZ_TYPE_ULONG: snprintf(text, sizeof text, "%u", static_cast<unsigned>(*static_cast<const uint32_t*>(value))); break;
    default: break;
  }
  put(b, text);
}

// The row array is a parameter because deleted rows live in a different one from the primary rows.
// Keys 7 in column 1 and AB in column 3 give "((1 0 '7')(3 0 'AB'))"; without key columns the
// result is "()".
void RZ_HTML_GENERATOR::writeKeyValues(RZ_HTML_BUFFER* b, RZ_ROW_STORE* store, int32_t row, RZ_ROW** rows) {
  put(b, "(");
  const RZ_KEY_COLUMNS* keys = store->keyColumns;
  for (uint16_t k = 0; keys && k < keys->count; ++k) {
    const auto c = static_cast<int16_t>(keys->column[k]);
    // Value cells are numbered from 1 up to, not including, cellCount; a key column outside that
    // would index past the row's cells.
    if (c < 1 || c >= store->cellCount) continue;
    Item item(store, instance->pool, instance->sub, c, read_cell(rows[row], c));
    writeContextValue(b, store, c, item.value());
  }
  put(b, ")");
}

// Deletions come first, then the primary rows in order. With sequence 5, a row 2 whose key column
// 1 is 7 and whose column 3 changed to 42 gives "(5 (ModifyRow 2 ((1 0 '7')) ((3 0 '42'))))".
// Without a store or changes only "(5 )" is written.
void RZ_HTML_GENERATOR::writeChanges(RZ_HTML_BUFFER* b) {
  RZ_ROW_STORE* store = instance->row_store;
  char text[48];
  snprintf(text, sizeof text, "(%d ", static_cast<int>(context->sequence));
  put(b, text);
  if (store) {
    // The delete buffer keeps the rows that the database still holds (a
    // new row deleted again is not sent).
    for (int32_t r = 0; r < store->deleted.count; ++r) {
      if (rzRowTrailer(store->deleted.rows[r])->status & RZ_ROW_NEW) continue;
      put(b, "(DeleteRow ");
      // A deleted row is identified by its key values alone; its index in the delete buffer is not
      // sent.
      writeKeyValues(b, store, r, store->deleted.rows);
      put(b, ")");
    }
    for (int32_t r = 0; r < store->primaryCount; ++r) {
      RZ_ROW* row = store->primaryRows[r];
      const uint16_t status = rzRowTrailer(row)->status;
      if (!status || (status & RZ_ROW_STATUS_ONLY)) continue;
      const bool inserted = (status & RZ_ROW_NEW) != 0;
      if (!inserted && !(status & (RZ_ROW_MODIFIED | RZ_ROW_KEY_CHANGED))) continue;
      // An inserted row has no key values from the database, so its value list opens at once; a
      // modified row opens it after the keys. Both end with the same two parentheses.
      snprintf(text, sizeof text, inserted ? "(InsertRow %d (" : "(ModifyRow %d ", static_cast<int>(r));
      put(b, text);
      if (!inserted) {
        writeKeyValues(b, store, r, store->primaryRows);
        put(b, " (");
      }
      for (int16_t c = 1; c < store->cellCount; ++c) {
        // A new row sends all its columns, nulls included; a modified row sends only those with a
        // recorded original.
        if (!inserted && !changed(row, c)) continue;
        // This takes the current cell, the new value, whereas the keys before it come from the
        // cell as read.
        Item item(store, instance->pool, instance->sub, c, row[c]);
        writeContextValue(b, store, c, item.value());
      }
      put(b, "))");
    }
  }
  put(b, ")");
}

// The header and the change list are two adjacent groups: object "orders" with first page row 20
// and sequence 5 gives "(orders 20)(5 )" when nothing is pending.
void RZ_HTML_GENERATOR::writeContext(RZ_HTML_BUFFER* b) {
  char text[48];
  put(b, "(");
  put(b, context->object_name);
  snprintf(text, sizeof text, " %d)", static_cast<int>(context->page_first_row));
  put(b, text);
  writeChanges(b);
}

void RZ_HTML_GENERATOR::writeRowCreation(RZ_HTML_BUFFER* b, RZ_ROW_STORE* store, int32_t row, RZ_ROW** rows) {
  for (int16_t c = 1; c < store->cellCount; ++c) {
    const uint8_t type = store->column[c].type;
    if (type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE || type == RZ_TYPE_TIME) {
      // Values of these types are written as constructor calls, so the section is requested before
      // the row's own text; one such column is enough to need it.
      requireSection(b, "DatetimeManagement");
      break;
    }
  }
  rzTemplateArgsReset(&args, row, -1, nullptr);
  rzHtmlExpandSection(writer(), template_text, "RowCreation", &args, b);
  // The keys are built apart because they are escaped twice: first with "~" for the context
  // reader, then as a whole for the script string that carries them.
  RZ_HTML_BUFFER keys{};
  writeKeyValues(&keys, store, row, rows);
  put(b, "\"");
  rzHtmlScriptEscapeTo(b, keys.text ? keys.text : "");
  put(b, "\"");
  rzHtmlBufferFree(&keys);
  for (int16_t c = 1; c < store->cellCount; ++c) {
    // One argument follows the key string per column, in column order, so a null value must still
    // be written. These are the current values, while the key string holds those read.
    put(b, ",");
    Item item(store, instance->pool, instance->sub, c, rows[row][c]);
    writeScriptValue(b, store, c, item.value());
  }
  put(b, ");");
}
