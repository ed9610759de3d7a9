// The print settings as control attributes: where each value lives, the
// range Modify accepts and what it does with a value outside it, and the
// value Describe reads. A change of the page geometry redoes the preview's
// page setup while previewing.
#include <stdio.h>
#include <string.h>

#include "kvstg.h"
#include "present/api/rzpreview.h"
#include "present/api/rzprint.h"

namespace {

// One attribute: where its value lives and how Modify takes it.
struct Attribute {
  const char* path;
  RZ_PRINT_ATTRIBUTE rule;
  // For a text or number row exactly one of these three member pointers is set. The accessors pick
  // the field by testing for null, so a row with the wrong one filled would go through a null
  // member pointer.
  char* RZ_PRINT_SETTINGS::*text;
  int32_t RZ_PRINT_SETTINGS::*i32;
  uint16_t RZ_PRINT_SETTINGS::*u16;
  // Flags: the state word (1 to 3) and bit, or a byte of the instance.
  int word;
  uint32_t bit;
  // When set, this takes precedence over word and bit, which are then left at 0.
  uint8_t RZ_INSTANCE::*byte;
};

// As an upper limit this leaves an int32_t value unbounded; negated, as the margins use it, it
// admits every value except INT32_MIN.
constexpr int32_t kAny = INT32_MAX;
constexpr int32_t kU16 = 65535;
constexpr uint8_t kRefused = 0, kIgnored = 1;
constexpr uint8_t kScreen = 0, kGeometry = 1;
constexpr uint8_t kOwn = 0, kCopied = 1;

using P = RZ_PRINT_SETTINGS;

Attribute text(const char* path, char* P::*slot) {
  return {path, {RZ_PRINT_ATTR_TEXT, kRefused, kScreen, kCopied, 0, 0}, slot, nullptr, nullptr, 0, 0, nullptr};
}
Attribute i32(const char* path, int32_t P::*slot, int32_t low, uint8_t ignored, uint8_t geometry) {
  return {path, {RZ_PRINT_ATTR_NUMBER, ignored, geometry, kCopied, low, kAny}, nullptr, slot, nullptr, 0, 0, nullptr};
}
// The 16-bit settings hold no more than 65535 whatever the range says.
Attribute u16(const char* path, uint16_t P::*slot, int32_t low, int32_t high, uint8_t ignored, uint8_t geometry) {
  // Both limits come from the row, and high must not exceed kU16 because the store narrows to 16
  // bits.
  return {path, {RZ_PRINT_ATTR_NUMBER, ignored, geometry, kCopied, low, high}, nullptr, nullptr, slot, 0, 0, nullptr};
}
Attribute flag(const char* path, int word, uint32_t bit, uint8_t copied) {
  return {path, {RZ_PRINT_ATTR_FLAG, kRefused, kScreen, copied, 0, 1}, nullptr, nullptr, nullptr, word, bit, nullptr};
}
Attribute byte(const char* path, uint8_t RZ_INSTANCE::*slot) {
  return {path, {RZ_PRINT_ATTR_FLAG, kRefused, kScreen, kOwn, 0, 1}, nullptr, nullptr, nullptr, 0, 0, slot};
}

// Each path must appear once, since the lookup stops at the first match. The limits are only data
// here: print.orientation, for example, carries 0 to 3 for the caller of rzPrintAttributeFind to
// apply.
const Attribute kAttributes[] = {
    text("print.documentname", &P::document_name),
    text("print.filename", &P::file_name),
    text("print.page.range", &P::page_range),
    i32("print.margin.left", &P::margin_left, -kAny, kRefused, kGeometry),
    i32("print.margin.right", &P::margin_right, -kAny, kRefused, kGeometry),
    i32("print.margin.top", &P::margin_top, -kAny, kRefused, kGeometry),
    i32("print.margin.bottom", &P::margin_bottom, -kAny, kRefused, kGeometry),
    i32("print.columns.width", &P::columns_width, 0, kIgnored, kGeometry),
    u16("print.orientation", &P::orientation, 0, 3, kRefused, kGeometry),
    u16("print.paper.size", &P::paper_size, 0, 32000, kIgnored, kGeometry),
    u16("print.paper.source", &P::paper_source, 0, 32000, kIgnored, kGeometry),
    u16("print.copies", &P::copies, 0, kU16, kIgnored, kScreen),
    u16("print.quality", &P::quality, 0, 4, kIgnored, kScreen),
    u16("print.color", &P::color, 0, 2, kIgnored, kGeometry),
    u16("print.duplex", &P::duplex, 0, 3, kIgnored, kScreen),
    u16("print.scale", &P::scale, 0, kU16, kIgnored, kGeometry),
    u16("print.columns", &P::columns, 1, 32000, kIgnored, kGeometry),
    u16("print.page.rangeinclude", &P::page_range_include, 0, 2, kRefused, kScreen),
    flag("print.collate", 2, RZ_SF2_PRINT_COLLATE, kCopied),
    flag("print.prompt", 2, RZ_SF2_PRINT_PROMPT, kCopied),
    flag("print.buttons", 3, RZ_SF3_PRINT_BUTTONS, kOwn),
    flag("print.preview.buttons", 3, RZ_SF3_PRINT_PREVIEW_BUTTONS, kOwn),
    byte("print.cliptext", &RZ_INSTANCE::print_clip_text),
    byte("nouserprompt", &RZ_INSTANCE::print_no_user_prompt),
};

// The match is exact and case-sensitive, and the result points into the static table, so it stays
// valid.
const Attribute* find(const char* path) {
  for (const Attribute& a : kAttributes)
    if (!strcmp(a.path, path)) return &a;
  return nullptr;
}

// Any number other than 1 or 2 selects state3, including the 0 of a byte row, so callers must test
// the byte slot first.
uint32_t* state_word(RZ_INSTANCE* in, int word) {
  return word == 1 ? &in->state1 : word == 2 ? &in->state2 : &in->state3;
}

}  // namespace

// For an unknown path it returns 0 and leaves *out untouched.
extern "C" int rzPrintAttributeFind(const char* path, RZ_PRINT_ATTRIBUTE* out) {
  const Attribute* a = find(path);
  if (!a) return 0;
  *out = a->rule;
  return 1;
}

// No range check happens here, so the value must already satisfy the rule. A text passed in is
// kept by pointer, not copied, and must come from in->pool, where the next set releases it.
extern "C" void rzPrintAttributeSet(RZ_INSTANCE* in, const char* path, int32_t value, char* text) {
  const Attribute* a = find(path);
  if (!a) return;
  switch (a->rule.kind) {
    case RZ_PRINT_ATTR_TEXT:
      if (!text) return;
      // The old string goes first, so the new text must not be the pointer already stored.
      kvstg_fee(in->pool, in->print.*a->text);
      in->print.*a->text = text;
      return;
    case RZ_PRINT_ATTR_FLAG:
      if (a->byte) in->*a->byte = static_cast<uint8_t>(value != 0);
      else if (value) *state_word(in, a->word) |= a->bit;
      else *state_word(in, a->word) &= ~a->bit;
      return;
    default:
      // An unchecked value would wrap in the 16-bit case: 70000 would be stored as 4464.
      if (a->i32) in->print.*a->i32 = value;
      else in->print.*a->u16 = static_cast<uint16_t>(value);
      // This follows the store so that the page setup works from the new value.
      if (a->rule.geometry) rzPageSetup(in);
      return;
  }
}

// The answer may be the instance's own string, a literal or the caller's buffer, so it must not be
// freed, and a text answer lasts only until that attribute is set again.
extern "C" const char* rzPrintDescribeAttribute(RZ_INSTANCE* in, const char* path, char* number, size_t size) {
  const Attribute* a = find(path);
  if (!a) return nullptr;
  switch (a->rule.kind) {
    case RZ_PRINT_ATTR_TEXT: {
      const char* t = in->print.*a->text;
      // An unset text reads as empty, which keeps it distinct from the null that means an unknown
      // path.
      return t ? t : "";
    }
    case RZ_PRINT_ATTR_FLAG:
      if (a->byte) return in->*a->byte ? "yes" : "no";
      return (*state_word(in, a->word) & a->bit) ? "yes" : "no";
    default:
      // Twelve bytes hold any value, since -2147483648 takes 11 characters and the terminator; a
      // smaller buffer gets a truncated number.
      snprintf(number, size, "%ld", a->i32 ? static_cast<long>(in->print.*a->i32) : static_cast<long>(in->print.*a->u16));
      return number;
  }
}
