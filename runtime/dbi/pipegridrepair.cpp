// The repair's side of the error grid: the one-row block the corrected
// rows are written from, and the loading of a corrected row into it. A
// corrected number must be a number before it enters a statement.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <windows.h>

#include "foundation/api/rtentry.h"
#include "pipegrid.h"
#include "pipeint.h"
#include "shell/api/fnrzbind.h"

using namespace dp;


namespace {

constexpr unsigned kMsgNotNumber = 207;
constexpr int32_t kLeast = 44, kMost = 261;
constexpr int32_t kNull = -6;

bool is_date(int32_t type) { return type == 7 || type == 8 || type == 9; }

int date_kind(int32_t type) { return type == 7 ? SHDT_DATE : type == 8 ? SHDT_TIME : SHDT_DATETIME; }

// The text buffer of a slot and its room.
char* text_of(DP_PIPE* pipe, BYTE* slot, const DP_COLUMN& c, DWORD* room) {
  if (!c.ownpointers) {
    *room = (DWORD)c.itemsize - 4;
    return (char*)(slot + 4);
  }
  char* text = *(char**)(slot + 4);
  *room = kvstg_sz(pipe->pool, text);
  return text;
}

// The corrected text as the destination's literal wants it.
void numeric_literal(DBI_TRANSACTION* d, DP_TRANSFER_STATE* s, const DP_COLUMN& c, char* text, DWORD room) {
  if (s->separator || s->numericliterals)
    DBI_NumericString(d, text, (short)c.scale, s->separator ? (char)s->separator : '.', s->numericliterals != 0, 0);
  if ((c.type == 4 || c.type == 17) && s->decimalliterals) {
    SH_DEC value{};
    if (ConvAsciiToDecimal(&value, text)) {
      DBI_DecimalString(d, &value);
      if (const char* literal = (const char*)(uintptr_t)d->result) snprintf(text, room, "%s", literal);
    }
  }
}

}  // namespace

DP_TABLE* KVAPI DP_BuildErrorRowBlock(DP_PIPE* pipe, const DP_TABLE* db) {
  const int n = db->ncolumns;
  DP_TABLE* eb = new_table(pipe, n);
  eb->ncolumns = (int16_t)n;
  eb->bindrows = 1;
  for (int j = 0; j < n; ++j) {
    const DP_COLUMN& from = db->columns[j];
    DP_COLUMN& c = eb->columns[j];
    c.width = from.width;
    c.widthgiven = from.widthgiven;
    c.scale = from.scale;
    c.scalegiven = from.scalegiven;
    c.type = from.type;
    c.buflen = from.type == 1 || from.type == 2 || from.type == 14 ? from.buflen : kLeast;
    c.nulls = from.nulls;
    c.nativetype = from.nativetype;
    c.name = copy(pipe, from.name);
    if (is_date(c.type)) DP_SetBindType(&c, c.type);
    else c.bindtype = 1;
    if (c.buflen > kMost) {
      // A long text: the slot points at a buffer of its own.
      c.ownpointers = 1;
      c.itemsize = 8;
      c.bindbuffer = alloc(pipe, 8);
      *(void**)((BYTE*)c.bindbuffer + 4) = alloc(pipe, kMost);
    } else {
      const int32_t buflen = c.buflen;
      c.itemsize = std::clamp(buflen, kLeast, kMost) + 4;
      c.bindbuffer = alloc(pipe, (DWORD)c.itemsize);
    }
  }
  return eb;
}

int32_t KVAPI DP_LoadNextErrorRow(DBI_TRANSACTION* d, DP_TABLE* eb, HWND window, DP_TRANSFER_STATE* s, KVSTG_POOL* pool,
                                  KVSTG_SUBPOOL* sub) {
  (void)sub;
  DP_PIPE* pipe = s->pipe;
  auto next = DP_RZ(s->context, rzGetNextModifiedRow);
  auto length = DP_RZ(s->context, rzGetItemLength);
  auto get = DP_RZ(s->context, rzGetItemString);
  auto set = DP_RZ(s->context, rzSetItemString);
  auto status = DP_RZ(s->context, rzSetItemStatus);
  auto discard = DP_RZ(s->context, rzRowsDiscard);
  if (!next || !length || !get || !set || !status || !discard) return 0;
  // A refused row stays where it is: the search goes on after it, so that
  // each row is looked at once whatever its status then says.
  for (int32_t after = 0;;) {
    const int32_t row = next(window, after, 0);
    if (row <= 0) return 0;
    after = row;
    const DP_COLUMN* refused = nullptr;
    const char* refusedtext = nullptr;
    for (int j = 0; j < eb->ncolumns && !refused; ++j) {
      DP_COLUMN& c = eb->columns[j];
      const int16_t column = (int16_t)(j + 2);
      BYTE* slot = (BYTE*)c.bindbuffer;
      DWORD room = 0;
      char* text = text_of(pipe, slot, c, &room);
      if (c.ownpointers) {
        const int32_t wanted = length(window, row, column, 0, 0);
        if (wanted >= 0 && room <= (DWORD)wanted) {
          const int32_t buflen = c.buflen;
          const DWORD grown = (DWORD)std::min(wanted + kMost, buflen) + 4;
          drop(pipe, text);
          text = (char*)alloc(pipe, grown);
          *(char**)(slot + 4) = text;
          room = grown;
        }
      }
      const int16_t readable = (int16_t)std::min<DWORD>(room > 0 ? room - 1 : 0, 32767);
      text[0] = 0;
      const int32_t answer = get(window, row, column, text, readable, 0, 0);
      *(int32_t*)slot = answer == kNull ? -1 : 0;
      if (answer == kNull) continue;
      if (is_date(c.type)) {
        SH_TIME when{};
        shdtParse(&when, text, date_kind(c.type));
        memcpy(text, &when, sizeof when);
      } else if (!repair_text_fits(c.type, text, s->separator)) {
        refused = &c;
        refusedtext = text;
      } else if (is_numeric_type(c.type)) {
        numeric_literal(d, s, c, text, room);
      }
    }
    if (!refused) {
      discard(window, row, row, 0);
      return row;
    }
    // The row stays where it is with the reason, not modified, so that this
    // repair does not take it again.
    char format[256] = "", message[1024];
    LoadStringA(rt_lib_instance(), kMsgNotNumber, format, (int)sizeof format);
    snprintf(message, sizeof message, format, refused->name ? refused->name : "", refusedtext);
    flatten_message(message);
    set(window, row, 1, message);
    status(window, row, 0, 0, 0);
    (void)pool;
  }
}
