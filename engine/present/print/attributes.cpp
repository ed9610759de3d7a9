// The print settings as control attributes: Modify sets them, checking
// each number against its range, and Describe reads them. A change of the
// page geometry redoes the preview's page setup while previewing.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "kvcrt.h"
#include "kvstg.h"
#include "present/api/rzpreview.h"
#include "present/api/rzprint.h"
#include "shtoken.h"

namespace {

enum class Kind { kText, kNumber, kFlag };

// One attribute: where its value lives and, for numbers, the range Modify
// accepts; geometry marks the ones the preview's page setup depends on.
struct Attribute {
  const char* path;
  Kind kind;
  int32_t low, high;
  bool geometry;
  char* RZ_PRINT_SETTINGS::*text;
  int32_t RZ_PRINT_SETTINGS::*i32;
  uint16_t RZ_PRINT_SETTINGS::*u16;
  // Flags: the state word (1 to 3) and bit, or a byte of the instance.
  int word;
  uint32_t bit;
  uint8_t RZ_INSTANCE::*byte;
};

constexpr int32_t kAny = INT32_MAX;
constexpr int32_t kU16 = 65535;

using P = RZ_PRINT_SETTINGS;

Attribute text(const char* path, char* P::*slot) { return {path, Kind::kText, 0, 0, false, slot, nullptr, nullptr, 0, 0, nullptr}; }
Attribute i32(const char* path, int32_t P::*slot, int32_t low, bool geometry) {
  return {path, Kind::kNumber, low, kAny, geometry, nullptr, slot, nullptr, 0, 0, nullptr};
}
Attribute u16(const char* path, uint16_t P::*slot, int32_t low, int32_t high, bool geometry) {
  return {path, Kind::kNumber, low, high, geometry, nullptr, nullptr, slot, 0, 0, nullptr};
}
Attribute flag(const char* path, int word, uint32_t bit) {
  return {path, Kind::kFlag, 0, 0, false, nullptr, nullptr, nullptr, word, bit, nullptr};
}
Attribute byte(const char* path, uint8_t RZ_INSTANCE::*slot) {
  return {path, Kind::kFlag, 0, 0, false, nullptr, nullptr, nullptr, 0, 0, slot};
}

const Attribute kAttributes[] = {
    text("print.documentname", &P::document_name),
    text("print.filename", &P::file_name),
    text("print.page.range", &P::page_range),
    i32("print.margin.left", &P::margin_left, -kAny, true),
    i32("print.margin.right", &P::margin_right, -kAny, true),
    i32("print.margin.top", &P::margin_top, -kAny, true),
    i32("print.margin.bottom", &P::margin_bottom, -kAny, true),
    i32("print.columns.width", &P::columns_width, 0, true),
    u16("print.orientation", &P::orientation, 0, 3, true),
    u16("print.paper.size", &P::paper_size, 0, 32000, true),
    u16("print.paper.source", &P::paper_source, 0, 32000, true),
    u16("print.copies", &P::copies, 0, kU16, false),
    u16("print.quality", &P::quality, 0, 4, false),
    u16("print.color", &P::color, 0, 2, true),
    u16("print.duplex", &P::duplex, 0, 3, false),
    u16("print.scale", &P::scale, 0, kU16, true),
    u16("print.columns", &P::columns, 1, 32000, true),
    u16("print.page.rangeinclude", &P::page_range_include, 0, 2, false),
    flag("print.collate", 2, RZ_SF2_PRINT_COLLATE),
    flag("print.prompt", 2, RZ_SF2_PRINT_PROMPT),
    flag("print.buttons", 3, RZ_SF3_PRINT_BUTTONS),
    flag("print.preview.buttons", 3, RZ_SF3_PRINT_PREVIEW_BUTTONS),
    byte("print.cliptext", &RZ_INSTANCE::print_clip_text),
    byte("nouserprompt", &RZ_INSTANCE::print_no_user_prompt),
};

const Attribute* find(const char* path) {
  for (const Attribute& a : kAttributes)
    if (!strcmp(a.path, path)) return &a;
  return nullptr;
}

uint32_t* state_word(RZ_INSTANCE* in, int word) {
  return word == 1 ? &in->state1 : word == 2 ? &in->state2 : &in->state3;
}

// The next token of the type: its value, which the caller releases.
SH_TOKEN_VALUE* take(SH_TOKEN_STATE* tokens, std::initializer_list<SH_TOKEN_TYPE> types) {
  for (SH_TOKEN_TYPE t : types)
    if (SH_TOKEN_VALUE* v = shtoken(tokens, t)) return v;
  return nullptr;
}

struct Value {
  RZ_INSTANCE* in;
  SH_TOKEN_VALUE* v;
  ~Value() {
    if (v && --v->refs == 0) kvstg_fee(in->pool, v);
  }
};

// An optional "-" and digits, or a quoted signed number.
bool read_number(RZ_INSTANCE* in, SH_TOKEN_STATE* tokens, int64_t* out) {
  bool negative = false;
  if (SH_TOKEN_VALUE* sign = shtoken(tokens, SH_TOKEN_OTHER)) {
    Value hold{in, sign};
    if (strcmp(sign->text, "-") != 0) return false;
    negative = true;
  }
  Value value{in, take(tokens, {SH_TOKEN_INTEGER, SH_TOKEN_STRING})};
  if (!value.v) return false;
  const char* digits = value.v->text;
  if (*digits == '-' || *digits == '+') {
    if (negative) return false;
    negative = *digits++ == '-';
  }
  if (!*digits || strspn(digits, "0123456789") != strlen(digits) || strlen(digits) > 10) return false;
  const int64_t n = strtoll(digits, nullptr, 10);
  *out = negative ? -n : n;
  return true;
}

int read_flag(RZ_INSTANCE* in, SH_TOKEN_STATE* tokens) {
  Value value{in, take(tokens, {SH_TOKEN_NAME, SH_TOKEN_STRING})};
  if (!value.v) return -1;
  const char* w = value.v->text;
  if (!_stricmp(w, "yes") || !_stricmp(w, "true")) return 1;
  if (!_stricmp(w, "no") || !_stricmp(w, "false")) return 0;
  return -1;
}

bool set_text(RZ_INSTANCE* in, SH_TOKEN_STATE* tokens, char** slot) {
  Value value{in, take(tokens, {SH_TOKEN_STRING, SH_TOKEN_NAME})};
  if (!value.v) return false;
  char* copy = kvstg_strdup(in->pool, value.v->text, in->sub);
  if (!copy) return false;
  if (*slot) kvstg_fee(in->pool, *slot);
  *slot = copy;
  return true;
}

}  // namespace

extern "C" int rzPrintModifyAttribute(RZ_INSTANCE* in, const char* path, SH_TOKEN_STATE* tokens) {
  const Attribute* a = find(path);
  if (!a) return -1;
  switch (a->kind) {
    case Kind::kText:
      return set_text(in, tokens, &(in->print.*a->text)) ? 1 : 0;
    case Kind::kFlag: {
      const int on = read_flag(in, tokens);
      if (on < 0) return 0;
      if (a->byte) {
        in->*a->byte = static_cast<uint8_t>(on);
      } else if (on) {
        *state_word(in, a->word) |= a->bit;
      } else {
        *state_word(in, a->word) &= ~a->bit;
      }
      return 1;
    }
    case Kind::kNumber: {
      int64_t n = 0;
      if (!read_number(in, tokens, &n) || n < a->low || n > a->high) return 0;
      if (a->i32) in->print.*a->i32 = static_cast<int32_t>(n);
      else in->print.*a->u16 = static_cast<uint16_t>(n);
      if (!a->geometry || !(in->state1 & RZ_SF1_PRINT_PREVIEW)) return 1;
      rzPageSetup(in);
      return 2;
    }
  }
  return 0;
}

extern "C" const char* rzPrintDescribeAttribute(RZ_INSTANCE* in, const char* path, char* number, size_t size) {
  const Attribute* a = find(path);
  if (!a) return nullptr;
  switch (a->kind) {
    case Kind::kText: {
      const char* t = in->print.*a->text;
      return t ? t : "";
    }
    case Kind::kFlag:
      if (a->byte) return in->*a->byte ? "yes" : "no";
      return (*state_word(in, a->word) & a->bit) ? "yes" : "no";
    case Kind::kNumber:
      snprintf(number, size, "%ld", a->i32 ? static_cast<long>(in->print.*a->i32) : static_cast<long>(in->print.*a->u16));
      return number;
  }
  return nullptr;
}
