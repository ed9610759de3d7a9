// The values of a row in a statement: literals by column type, or bound
// parameters whose records are reused by position from statement to
// statement.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>


#include "update_local.h"

using namespace rzupdate;

namespace {

// Writes one cell of a row into the statement, either as a literal or as a marker with a bound
// record. rzUpdateValueText chooses: with binding on and allowed it hands the value to
// rzUpdateBindParam, otherwise it appends NULL or a literal made for the column's type. Binding
// goes by c->nextParam, which numbers the marker and picks the record in c->params, so values must
// be written in the order their markers stand in the statement. Records and their buffers come
// from the transaction's pool and are kept for later statements.
constexpr size_t kNumberRoom = 256;
// Room for a number bound as text, terminator included: at most 35 characters are kept.
constexpr uint32_t kNumberTextRoom = 36;

// A number's literal in the locale's and the driver's form.
void rewritten(RZ_UPDATE_CONTEXT* c, char* room) {
  // With neither setting the literal stays as made; with numericText alone the decimal character
  // passed is '.'.
  if (c->decimal || c->numericText)
    DBI_NumericString(c->cursor.transaction, room, kNumberRoom, c->decimal ? c->decimal : '.',
                      static_cast<int>(c->numericText), 0);
}

void number_text(RZ_UPDATE_CONTEXT* c, double value, char* room) {
  rzNumberLiteral(value, room);
  rewritten(c, room);
}

// A decimal's literal: its text, rewritten by the driver when it asks to.
void decimal_text(RZ_UPDATE_CONTEXT* c, const SH_DEC* value, char* room) {
  ConvDecimalToAscii(room, value);
  DBI_TRANSACTION* t = c->cursor.transaction;
  if (c->numericText) DBI_NumericString(t, room, kNumberRoom, 0, static_cast<int>(c->numericText), 0);
  if (c->decimalText) {
    // Cleared first, so that a result left by an earlier call is not taken for this decimal's
    // text. If the driver gives none or sets an error, the text already in room stands.
    t->result = 0;
    DBI_DecimalString(t, value);
    if (t->error == 0 && t->result) snprintf(room, kNumberRoom, "%s", reinterpret_cast<const char*>(t->result));
  }
}

void quoted(RZ_UPDATE_CONTEXT* c, const char* text) {
  char* literal = rzTextLiteral(c->pool, c->sub, text);
  if (literal) append(c, literal);
  kvstg_fee(c->pool, literal);
}

// The date text the driver gives, of a copy made a date or a time alone.
void date_text(RZ_UPDATE_CONTEXT* c, uint8_t type, const SH_TIME* value) {
  // The changes below go to a copy because value points at the caller's data.
  SH_TIME copy = *value;
  if (type == RZ_TYPE_DATE) copy.hour = SH_NO_TIME;
  if (type == RZ_TYPE_TIME) copy.year = SH_NO_DATE, copy.spare = 0;
  char* text = nullptr;
  DBI_DateString(c->cursor.transaction, &copy, &text);
  if (text) append(c, text);
}

// The n-th record of the parameter list (1-based), appended zeroed when the
// list is shorter.
RZ_PARAM* param_at(RZ_UPDATE_CONTEXT* c, uint32_t n) {
  DBI_TRANSACTION* t = c->cursor.transaction;
  if (!c->params) c->params = shlist_new(t->pool, t->subpool);
  if (!c->params) return nullptr;
  SH_LIST_NODE* node = c->params->first;
  // The walk ends at the last node instead of trusting its next link. With two records and n = 3,
  // node becomes null after the second and a new record is appended.
  for (uint32_t i = 1; node && i < n; ++i) node = node == c->params->last ? nullptr : node->next;
  if (node && n <= c->params->count) return static_cast<RZ_PARAM*>(node->item);
  auto* p = static_cast<RZ_PARAM*>(kvstg_alc(t->pool, sizeof(RZ_PARAM), t->subpool));
  if (!p) return nullptr;
  // Zeroed, so value is null and capacity 0, and the first value_room call allocates.
  memset(p, 0, sizeof *p);
  shlist_insert(c->params, p);
  return p;
}

// The record's value buffer, of at least size bytes for the type code: the
// one it holds when that fits, else a new one.
BYTE* value_room(DBI_TRANSACTION* t, RZ_PARAM* p, DWORD type, DWORD size) {
  // Compares with the type of the previous binding, so callers must set p->type only after this
  // call. A NULL binding changes the type but leaves the buffer, hence the indicator test.
  // Capacity does not shrink on reuse: after "abcdef" (7 bytes), "abc" keeps the buffer, while
  // "abcdefgh" needs 9 and gets a new one.
  if (p->value && p->type == type && p->indicator != -1 && p->capacity >= size) return p->value;
  if (p->value) kvstg_fee(t->pool, p->value);
  p->value = static_cast<BYTE*>(kvstg_alc(t->pool, size, t->subpool));
  p->capacity = p->value ? size : 0;
  return p->value;
}

void bind_text(DBI_TRANSACTION* t, RZ_PARAM* p, const char* text, DWORD maxlength) {
  const DWORD n = static_cast<DWORD>(strlen(text));
  if (BYTE* room = value_room(t, p, DBI_TYPE_VARCHAR, n + 1)) memcpy(room, text, n + 1);
  p->type = DBI_TYPE_VARCHAR;
  // The length leaves out the terminator, though the terminator is copied too.
  p->indicator = static_cast<int32_t>(n);
  p->textlength = n;
  p->maxlength = maxlength;
}

void bind_bytes(DBI_TRANSACTION* t, RZ_PARAM* p, DWORD type, const void* value, DWORD size) {
  if (BYTE* room = value_room(t, p, type, size)) memcpy(room, value, size);
  p->type = type;
  p->indicator = 0;
  p->textlength = 0;
}

// The driver's code for a column type; 0 means the type cannot be bound, and the caller then makes
// no record.
DWORD bind_type(uint8_t type) {
  switch (type) {
    case RZ_TYPE_CHAR: return DBI_TYPE_VARCHAR;
    case RZ_TYPE_NUMBER: return DBI_TYPE_DOUBLE;
    case RZ_TYPE_REAL: return DBI_TYPE_REAL;
    case RZ_TYPE_LONG: return DBI_TYPE_LONG4;
    case RZ_TYPE_ULONG: return DBI_TYPE_ULONG;
    case RZ_TYPE_DECIMAL: return DBI_TYPE_DECIMAL;
    case RZ_TYPE_DATETIME: return DBI_TYPE_DATETIME;
    case RZ_TYPE_DATE: return DBI_TYPE_DATE;
    case RZ_TYPE_TIME: return DBI_TYPE_TIME;
    default: return 0;
  }
}

}  // namespace

namespace rzupdate {

void real_text(RZ_UPDATE_CONTEXT* c, float value, char* room) {
  rzRealLiteral(value, room);
  rewritten(c, room);
}

}  // namespace rzupdate

extern "C" void rzUpdateBindParam(RZ_UPDATE_CONTEXT* c, const void* value, uint8_t type, int32_t length) {
  // The name ":n" of the parameter, which is also the marker of bind mode 1.
  char name[16];
  char* at = name + sizeof name;
  *--at = 0;
  // Digits are filled in backwards from the end of name. The first test forces one pass, so 0
  // still gives "0"; 12 writes '2', then '1', and with the colon gives ":12". Ten digits, the
  // colon and the terminator fit in 16 bytes.
  for (uint32_t n = c->nextParam; at == name + sizeof name - 1 || n; n /= 10) *--at = static_cast<char>('0' + n % 10);
  *--at = ':';
  append(c, c->bindMode == 1 ? at : "?");
  const DWORD code = bind_type(type);
  if (!code) {
    ++c->nextParam;
    return;
  }
  DBI_TRANSACTION* t = c->cursor.transaction;
  RZ_PARAM* p = param_at(c, c->nextParam);
  if (!p) return;
  // The size runs to the end of name, so the terminator goes along: 4 bytes for ":12".
  memcpy(p->name, at, static_cast<size_t>(name + sizeof name - at));
  ++c->nextParam;
  const bool as_text = c->numbersAsText && (type == RZ_TYPE_NUMBER || type == RZ_TYPE_REAL);
  if (!value) {
    // A NULL takes the type a value of this column would have, text included when numbers go as
    // text. Indicator -1 marks it, and the old buffer stays with the record until the next value.
    p->type = as_text ? DBI_TYPE_VARCHAR : code;
    p->indicator = -1;
    p->textlength = static_cast<DWORD>(-1);
    return;
  }
  char room[kNumberRoom];
  switch (type) {
    case RZ_TYPE_CHAR:
      // The maximum is one less than the column's length, so 11 gives 10; a length of zero or
      // below gives 0.
      bind_text(t, p, static_cast<const char*>(value), length > 0 ? static_cast<DWORD>(length - 1) : 0);
      return;
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_REAL:
      if (as_text) {
        if (type == RZ_TYPE_NUMBER)
          number_text(c, *static_cast<const double*>(value), room);
        else
          real_text(c, *static_cast<const float*>(value), room);
        // Cuts the text after the driver has rewritten it, not before.
        room[kNumberTextRoom - 1] = 0;
        bind_text(t, p, room, 0);
        return;
      }
      bind_bytes(t, p, code, value, type == RZ_TYPE_NUMBER ? sizeof(double) : sizeof(float));
      return;
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: bind_bytes(t, p, code, value, 4); return;
    case RZ_TYPE_DECIMAL: bind_bytes(t, p, code, value, sizeof(SH_DEC)); return;
    // Only the date, time and datetime types get here, since bind_type gave 0 for the others. The
    // whole SH_TIME is bound for all three.
    default: {
      SH_TIME copy = *static_cast<const SH_TIME*>(value);
      if (type == RZ_TYPE_DATE) copy.hour = SH_NO_TIME;
      if (type == RZ_TYPE_TIME) copy.year = SH_NO_DATE, copy.spare = 0;
      bind_bytes(t, p, code, &copy, sizeof copy);
    }
  }
}

extern "C" void rzUpdateValueText(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row, int16_t n, int32_t useOriginal,
                                  int32_t bindAllowed) {
  const RZ_COLUMN& col = column(c, n);
  Value v(c, rows, row, n, useOriginal != 0);
  // When binding is on but not allowed for this value, control falls through to the literals. A
  // null value in mode 1 or 2 becomes a NULL record, not the word NULL.
  if (c->bindMode != 0 && bindAllowed) {
    // Modes other than 1 and 2 write neither a marker nor a literal.
    if (c->bindMode == 1 || c->bindMode == 2) rzUpdateBindParam(c, v.value, col.type, col.length);
    return;
  }
  if (!v.value) {
    append(c, "NULL");
    return;
  }
  char room[kNumberRoom];
  // Text and dates append themselves and return; the numeric cases fill room and break to the
  // shared append at the end.
  switch (col.type) {
    case RZ_TYPE_CHAR: quoted(c, static_cast<const char*>(v.value)); return;
    case RZ_TYPE_NUMBER: number_text(c, *static_cast<const double*>(v.value), room); break;
    case RZ_TYPE_REAL: real_text(c, *static_cast<const float*>(v.value), room); break;
    // Whole numbers skip the driver's rewriting that doubles and reals go through.
    case RZ_TYPE_LONG: rzNumberLiteral(*static_cast<const int32_t*>(v.value), room); break;
    case RZ_TYPE_ULONG: rzNumberLiteral(*static_cast<const uint32_t*>(v.value), room); break;
    case RZ_TYPE_DECIMAL: decimal_text(c, static_cast<const SH_DEC*>(v.value), room); break;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: date_text(c, col.type, static_cast<const SH_TIME*>(v.value)); return;
    default: return;  // timestamps, blobs and OLE cells have no literal
  }
  append(c, room);
}

// Goes by the row's kept originals and compares no values: 0 when the row keeps none or the cell
// is marked unchanged, else 1.
extern "C" int rzUpdateColumnChanged(RZ_UPDATE_CONTEXT*, RZ_ROW** rows, int32_t row, int16_t n) {
  const RZ_ITEM_CELL* kept = rzRowTrailer(rows[row])->original;
  return kept && kept[n] != RZ_ORIGINAL_UNCHANGED;
}

extern "C" int rzUpdateValueIsNull(RZ_UPDATE_CONTEXT*, RZ_ROW** rows, int32_t row, int16_t n, int32_t useOriginal) {
  // A cell of 0 stands for null, in the current or the original values as useOriginal says.
  return cell(rows, row, n, useOriginal != 0) == 0;
}
