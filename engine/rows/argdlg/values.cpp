// The typed texts of the argument dialog as argument values: a single
// value from its whole text, a list from its items.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "rows/api/rzargdialog.h"
#include "shdt.h"
#include "shintl.h"

namespace {

// List values grow by this many entries.
constexpr DWORD kListStep = 5;

// Whether the locale writes its decimal separator as a comma.
bool comma_decimal() {
  char separator[8] = "";
  GetProfileStringA("intl", "sDecimal", ".", separator, sizeof separator);
  return separator[0] == ',';
}

bool is_separator(char c, bool commas) { return c == ' ' || (commas && c == ','); }

// The length of the character at the text: 2 for a lead byte with its
// trail byte, else 1.
size_t char_length(const char* p) { return IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] ? 2 : 1; }

// The items of a list text: blanks (and commas) separate them; an item
// that opens with an apostrophe runs to the next one, separators included.
template <class Take>
void each_item(const char* text, bool commas, Take take) {
  const char* p = text;
  while (*p) {
    if (is_separator(*p, commas)) {
      ++p;
      continue;
    }
    const char* start = p;
    if (*p == '\'') {
      start = ++p;
      while (*p && *p != '\'') p += char_length(p);
      take(std::string(start, p));
      if (*p) ++p;
      continue;
    }
    while (*p && !is_separator(*p, commas)) p += char_length(p);
    take(std::string(start, p));
  }
}

}  // namespace

void* rzArgValueFromText(RZ_ARG_DIALOG* state, int16_t index, const char* text) {
  if (!state || index < 0 || index >= state->count) return nullptr;
  if (!text) text = "";
  switch (state->entry[index].type) {
    case RZ_ARG_STRING: return kvstg_strdup(state->pool, text, state->sub);
    case RZ_ARG_NUMBER: {
      // The C library reads a point: the locale's separator becomes one.
      std::string normal(strlen(text) + 1, '\0');
      shNormalizeReal(&normal[0], text);
      auto* number = static_cast<double*>(kvstg_alc(state->pool, sizeof(double), state->sub));
      if (number) *number = strtod(normal.c_str(), nullptr);
      return number;
    }
    case RZ_ARG_DATETIME:
    case RZ_ARG_DATE:
    case RZ_ARG_TIME: {
      auto* time = static_cast<SH_TIME*>(kvstg_alc(state->pool, sizeof(SH_TIME), state->sub));
      if (!time) return nullptr;
      *time = SH_TIME{0, SH_NO_DATE, 0, 1, SH_NO_TIME, 0, 0, 0};
      const uint16_t type = state->entry[index].type;
      shdtParse(time, text, type == RZ_ARG_DATETIME ? SHDT_DATETIME : type == RZ_ARG_DATE ? SHDT_DATE : SHDT_TIME);
      return time;
    }
  }
  return nullptr;
}

void rzArgTextToValue(RZ_ARG_DIALOG* state, RZ_RETRIEVE_ARGS* args, int16_t index) {
  if (!state || !args || index < 0 || index >= state->count || index >= args->count) return;
  const RZ_ARG_DIALOG_ENTRY& entry = state->entry[index];
  RZ_RETRIEVE_ARG& arg = args->entry[index];
  arg.type = static_cast<uint8_t>(entry.type);
  const char* text = entry.value ? entry.value : "";
  if (!entry.list) {
    arg.listCount = -1;
    arg.value = rzArgValueFromText(state, index, text);
    return;
  }
  void** values = nullptr;
  DWORD room = 0;
  int16_t count = 0;
  each_item(text, !comma_decimal(), [&](const std::string& item) {
    if (count == INT16_MAX) return;
    if (static_cast<DWORD>(count) == room) {
      room += kListStep;
      auto* grown = static_cast<void**>(values ? kvstg_realc(state->pool, values, room * sizeof(void*), state->sub)
                                               : kvstg_alc(state->pool, room * sizeof(void*), state->sub));
      if (!grown) {
        room -= kListStep;
        return;
      }
      values = grown;
    }
    values[count++] = rzArgValueFromText(state, index, item.c_str());
  });
  arg.listCount = count;
  arg.value = values;
}
