// The texts of the pipeline's error grid: its column description, style
// and modify commands, the values of failed rows as the grid shows them,
// and the check of corrected numbers.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "kvrzcoldesc.h"
#include "pipegrid.h"

namespace dp {

namespace {

// Turns a destination table, a column count and bound values into the bytes and strings the error
// grid is built from, and judges texts typed back into it. grid_value picks a formatter by bind
// type; the number masks must already be in the transfer state, while a date mask is compiled on
// first use and kept there. Grid column 1 is the message, so destination column j, from 0, is grid
// column j + 2.
constexpr DWORD kMessageLength = 256;
constexpr DWORD kOtherLength = 44;
constexpr int kBatch = 100;
constexpr double kExponentAbove = 2147483647.0;

SH_FORMAT* compiled(DP_TRANSFER_STATE* s, SH_FORMAT** slot, const char* mask) {
  if (!*slot) {
    *slot = (SH_FORMAT*)kvstg_alc(s->pipe->pool, SH_FORMAT_SIZE, s->pipe->sub);
    memset(*slot, 0, SH_FORMAT_SIZE);
    shformatCmplDateTimeMask(*slot, mask, SH_FORMAT_SIZE - 1);
  }
  return *slot;
}

// A number by "[GENERAL]"; a double or real beyond the range of a long by
// the exponent mask.
std::string number(DP_TRANSFER_STATE* s, double v, bool floating) {
  char out[SH_FORMAT_SIZE + 1] = "";
  // Whole-number types pass floating as false, so 4000000000 keeps its digits although it is above
  // the limit.
  const SH_FORMAT* f = floating && fabs(v) > kExponentAbove ? s->exponent : s->general;
  if (f) shformatDouble(out, SH_FORMAT_SIZE, f, v, SHFMT_VALUE);
  return out;
}

std::string when(DP_TRANSFER_STATE* s, SH_FORMAT** slot, const char* mask, SH_TIME t) {
  char out[SH_FORMAT_SIZE + 1] = "";
  shformatDateTime(out, SH_FORMAT_SIZE, compiled(s, slot, mask), &t, SHFMT_VALUE);
  return out;
}

}  // namespace

BYTE* grid_columns(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const DP_TABLE* db, const char* heading) {
  const int n = db->ncolumns;
  // Six bytes of header and 64 for each of n + 1 entries, plus 64 that stay zero: for n = 5, 6 +
  // 384 + 64 = 454.
  const DWORD size = 64u * (DWORD)n + 134u;
  auto* block = (BYTE*)kvstg_alc(pool, size, sub);
  if (!block) return nullptr;
  memset(block, 0, size);
  auto* desc = (RZ_COLDESC*)block;
  desc->count = (int16_t)(n + 1);
  for (int k = 0; k <= n; ++k) {
    RZ_COLDESC_ENTRY& e = desc->entries[k];
    snprintf(e.name, sizeof e.name, "column_%d", k + 1);
    e.type = 1;
    if (k == 0) {
      e.length = kMessageLength;
      // Only the pointer is stored, here and for the column names, so these texts must live as
      // long as the block is used.
      e.heading = heading;
      continue;
    }
    const DP_COLUMN& c = db->columns[k - 1];
    const bool text = c.type == 1 || c.type == 2 || c.type == 14;
    e.length = text && c.buflen != 0 ? (uint32_t)c.buflen : kOtherLength;
    e.heading = c.name;
  }
  return block;
}

std::string grid_style() {
  char text[2000];
  snprintf(text, sizeof text, "rowscriber(color= %ld units=2 processing=1 row.resize=0) ",
           (long)GetSysColor(COLOR_BTNFACE));
  return text;
}

std::vector<std::string> grid_modify_commands(int n) {
  std::vector<std::string> out = {"rowscriber.SELECTED.MOUSE=NO rowscriber.GRID.COLUMNMOVE=NO",
                                  "#1.Edit.DisplayOnly=yes #1.width=2500 #1.background.mode=1"};
  const long window = (long)GetSysColor(COLOR_WINDOW);
  // Column numbers start at 2, after the message: n = 250 gives 2 to 101, 102 to 201 and 202 to
  // 251. With n = 0 no batch is added.
  for (int first = 2; first <= n + 1; first += kBatch) {
    std::string batch;
    for (int k = first; k < first + kBatch && k <= n + 1; ++k) {
      char one[120];
      // Blank-separated, so that each column's attributes read apart.
      snprintf(one, sizeof one, "%s#%d.width=1000 #%d.background.mode=0 #%d.background.color=%ld",
               batch.empty() ? "" : " ", k, k, k, window);
      batch += one;
    }
    out.push_back(batch);
  }
  return out;
}

void flatten_message(char* text) {
  for (char* p = text; p && *p; ++p)
    if (*p == '\t' || *p == '\r' || *p == '\n') *p = ' ';
}

std::string grid_value(DP_TRANSFER_STATE* s, int32_t bindtype, const void* value) {
  if (!value) return "";
  switch (bindtype) {
    case 1: case 18: return (const char*)value;
    case 3: return number(s, *(const double*)value, true);
    case 4: {
      char text[SHDEC_TEXT_SIZE] = "";
      ConvDecimalToAscii(text, (const SH_DEC*)value);
      // The conversion writes a full stop; it is exchanged in place, which works because the
      // separator is a single character.
      if (s->separator)
        if (char* point = strchr(text, '.')) *point = (char)s->separator;
      return text;
    }
    case 7: {
      SH_TIME t = *(const SH_TIME*)value;
      // Marks the time as absent in a copy, so the bound value itself is not changed.
      t.hour = SH_NO_TIME;
      return when(s, &s->datemask, "[SHORTDATE]", t);
    }
    case 8: {
      SH_TIME t = *(const SH_TIME*)value;
      t.year = SH_NO_DATE;
      return when(s, &s->timemask, "[TIME]", t);
    }
    case 9: return when(s, &s->datetimemask, "[SHORTDATE] [TIME]", *(const SH_TIME*)value);
    case 20: return number(s, (double)*(const uint32_t*)value, false);
    case 21: return number(s, (double)*(const float*)value, true);
    case 22: return number(s, (double)*(const int32_t*)value, false);
    default: return "";
  }
}

// A type missing from this list skips the check in repair_text_fits and lets any text through, so
// each type written as a bare number belongs here.
bool is_numeric_type(int32_t type) {
  switch (type) {
    case 3: case 4: case 5: case 6: case 11: case 16: case 17: case 19: case 20: case 21: case 22:
      return true;
    default:
      return false;
  }
}

bool repair_text_fits(int32_t type, const char* text, BYTE decimal) {
  if (!is_numeric_type(type)) return true;
  const char* p = text;
  while (*p == ' ') ++p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  bool point = false;
  for (;; ++p) {
    // Either separator uses up the one allowed: in "1.5,2" the scan stops at the comma, and the
    // final test refuses the text.
    if (*p >= '0' && *p <= '9') ++digits;
    else if (!point && (*p == '.' || (decimal && *p == (char)decimal))) point = true;
    else break;
  }
  // Catches the empty text, a lone sign and a lone separator.
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    int exponent = 0;
    while (*p >= '0' && *p <= '9') ++p, ++exponent;
    if (exponent == 0) return false;
  }
  while (*p == ' ') ++p;
  // The whole text must be used up: "1); DROP" stops at the bracket after one good digit and is
  // refused here.
  return *p == 0;
}

}  // namespace dp

void KVAPI DP_FlattenMessage(char* text) { dp::flatten_message(text); }
