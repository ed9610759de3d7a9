// The string functions: taking texts apart, building and searching them by
// bytes, by characters (W) or by bytes that never split a character (C).
#include <string.h>

#include <string>

#include "fjstr.h"
#include "foundation/api/mbtext.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shregexpr.h"

using namespace sf;
using mbtext::Piece;
using mbtext::Unit;

namespace {

// The piece of the text as the result: moved to the front of the text's
// own block when the handler owns it, else copied into a new one.
void return_piece(obThis* ctx, TextArg& t, Piece p) {
  if (char* own = t.take()) {
    memmove(own, own + p.start, (size_t)p.length);
    own[p.length] = '\0';
    return return_own_string(ctx, own);
  }
  return_string(ctx, t.text() + p.start, p.length);
}

void return_text(obThis* ctx, const std::string& s) { return_string(ctx, s.data(), (int)s.size()); }

// The text with the piece taken out and with put in its place, written
// straight into the result: into the text's own block when the handler
// owns it and the result is no longer, else into a new block.
void return_spliced(obThis* ctx, TextArg& text, Piece taken, const char* with) {
  const char* t = text.text();
  const size_t len = strlen(t), added = strlen(with);
  const size_t tail = len - (size_t)(taken.start + taken.length);
  if (added <= (size_t)taken.length) {
    if (char* own = text.take()) {
      memmove(own + taken.start + added, own + taken.start + taken.length, tail + 1);
      memcpy(own + taken.start, with, added);
      return return_own_string(ctx, own);
    }
  }
  char* out = return_new_string(ctx, len - (size_t)taken.length + added);
  memcpy(out, t, (size_t)taken.start);
  memcpy(out + taken.start, with, added);
  memcpy(out + taken.start + added, t + taken.start + taken.length, tail);
}

int32_t cut(obThis* ctx, Piece (*rule)(const char*, int32_t, Unit), Unit unit) {
  TextArg t(ctx);
  LongArg n(ctx);
  if (t.null() || n.null)
    return_null(ctx, OT_STRING);
  else
    return_piece(ctx, t, rule(t.text(), n.value, unit));
  return 1;
}

int32_t mid(obThis* ctx, uint32_t argc, Unit unit) {
  TextArg t(ctx);
  LongArg start(ctx);
  const bool has_length = argc >= 3;
  LongArg length = has_length ? LongArg(ctx) : LongArg(0);
  if (t.null() || start.null || length.null)
    return_null(ctx, OT_STRING);
  else
    return_piece(ctx, t, mbtext::mid(t.text(), start.value, length.value, has_length, unit));
  return 1;
}

int32_t pos(obThis* ctx, uint32_t argc, Unit unit) {
  TextArg t(ctx);
  TextArg search(ctx);
  LongArg start = argc >= 3 ? LongArg(ctx) : LongArg(1);
  if (t.null() || search.null() || start.null)
    return_long(ctx, 0, true);
  else
    return_long(ctx, mbtext::pos(t.text(), search.text(), start.value, unit));
  return 1;
}

int32_t replace(obThis* ctx, Unit unit) {
  TextArg t(ctx);
  LongArg start(ctx);
  LongArg count(ctx);
  TextArg with(ctx);
  if (t.null() || start.null || count.null || with.null())
    return_null(ctx, OT_STRING);
  else
    return_spliced(ctx, t, mbtext::replaced(t.text(), start.value, count.value, unit), with.text());
  return 1;
}

int32_t fill(obThis* ctx, Unit unit) {
  TextArg pattern(ctx);
  LongArg count(ctx);
  if (pattern.null() || count.null)
    return_null(ctx, OT_STRING);
  else
    return_text(ctx, mbtext::fill(pattern.text(), count.value, unit));
  return 1;
}

int32_t trim(obThis* ctx, bool leading, bool trailing, bool wide) {
  TextArg t(ctx);
  if (t.null())
    return_null(ctx, OT_STRING);
  else
    return_piece(ctx, t, mbtext::trim(t.text(), leading, trailing, wide));
  return 1;
}

int32_t change_case(obThis* ctx, char*(KVAPI* change)(char*)) {
  TextArg t(ctx);
  if (t.null()) {
    return_null(ctx, OT_STRING);
    return 1;
  }
  std::string copy = t.text();
  change(&copy[0]);
  return_text(ctx, copy);
  return 1;
}

// Len and LenW: a string's bytes or characters, a blob's bytes.
int32_t length(obThis* ctx, bool characters) {
  OT_DATA_NODE* item = ot_get_next_evaled_arg(ctx);
  const bool null = is_null_item(item);
  int32_t n = 0;
  if (!null) {
    const void* data = ot_get_valptr(ctx, item);
    if (item->type == OT_BLOB)
      n = data ? (int32_t) * (const uint32_t*)data : 0;
    else if (data)
      n = characters ? fmbslen((const char*)data) : (int32_t)strlen((const char*)data);
  }
  if (item) ot_free_val_ptr(ctx, item);
  return_long(ctx, n, null);
  return 1;
}

// Match and MatchW: the pattern compiled into a buffer that grows by ten
// units while it is too small; an invalid pattern gives false.
bool matches(const char* text, const char* pattern) {
  if (!*text || !*pattern) return false;
  std::string program(2 * strlen(pattern), '\0');
  int r;
  while ((r = shregExprCmpl((unsigned char*)&program[0], pattern, (int)program.size())) == SHREGEXPR_NO_ROOM)
    program.resize(program.size() + 10);
  return r == SHREGEXPR_OK && shregExprMatch(text, (const unsigned char*)program.data()) > 0;
}

bool matches_wide(const char* text, const char* pattern) {
  if (!*text || !*pattern) return false;
  std::basic_string<unsigned short> program(2 * strlen(pattern), 0);
  int r;
  while ((r = shregExprCmplW(&program[0], pattern, (int)program.size())) == SHREGEXPR_NO_ROOM)
    program.resize(program.size() + 10);
  if (r != SHREGEXPR_OK) return false;
  // One 16-bit unit a character: lead * 256 + trail, or the byte.
  std::basic_string<unsigned short> units;
  for (int i = 0; text[i];) {
    if (fmbsbtype(text, i) == FMBS_LEAD && text[i + 1]) {
      units += (unsigned short)((unsigned char)text[i] << 8 | (unsigned char)text[i + 1]);
      i += 2;
    } else {
      units += (unsigned char)text[i++];
    }
  }
  return shregExprMatchW(units.c_str(), program.data()) > 0;
}

// The text of a by-reference fetch, unconverted.
const char* lvalue_text(obThis* ctx, OT_DATA_NODE** item, bool* null) {
  uint16_t* group = nullptr;
  *item = ot_get_next_lvalue_arg(ctx, &group);
  *null = is_null_item(*item);
  const char* t = *null ? nullptr : (const char*)ot_get_valptr(ctx, *item);
  return t ? t : "";
}

int32_t right_to_left_test(obThis* ctx) {
  TextArg t(ctx);
  return_bool(ctx, false, t.null());
  return 1;
}

}  // namespace

SF_HANDLER(fnLeft) { return cut(ctx, mbtext::left, Unit::byte); }
SF_HANDLER(fnLeftW) { return cut(ctx, mbtext::left, Unit::character); }
SF_HANDLER(fnLeftC) { return cut(ctx, mbtext::left, Unit::safe); }
SF_HANDLER(fnRight) { return cut(ctx, mbtext::right, Unit::byte); }
SF_HANDLER(fnRightW) { return cut(ctx, mbtext::right, Unit::character); }
SF_HANDLER(fnRightC) { return cut(ctx, mbtext::right, Unit::safe); }
SF_HANDLER(fnMid) { return mid(ctx, argc, Unit::byte); }
SF_HANDLER(fnMidW) { return mid(ctx, argc, Unit::character); }
SF_HANDLER(fnMidC) { return mid(ctx, argc, Unit::safe); }
SF_HANDLER(fnPos) { return pos(ctx, argc, Unit::byte); }
SF_HANDLER(fnPosW) { return pos(ctx, argc, Unit::character); }
SF_HANDLER(fnReplace) { return replace(ctx, Unit::byte); }
SF_HANDLER(fnReplaceW) { return replace(ctx, Unit::character); }
SF_HANDLER(fnFill) { return fill(ctx, Unit::byte); }
SF_HANDLER(fnFillW) { return fill(ctx, Unit::character); }
SF_HANDLER(fnLeftTrim) { return trim(ctx, true, false, false); }
SF_HANDLER(fnRightTrim) { return trim(ctx, false, true, false); }
SF_HANDLER(fnTrim) { return trim(ctx, true, true, false); }
SF_HANDLER(fnLeftTrimW) { return trim(ctx, true, false, true); }
SF_HANDLER(fnRightTrimW) { return trim(ctx, false, true, true); }
SF_HANDLER(fnTrimW) { return trim(ctx, true, true, true); }
SF_HANDLER(fnLower) { return change_case(ctx, fjstrlwr); }
SF_HANDLER(fnUpper) { return change_case(ctx, fjstrupr); }
SF_HANDLER(fnLen) { return length(ctx, false); }
SF_HANDLER(fnLenW) { return length(ctx, true); }

// A split-safe Fill is not settled: the result is always null.
SF_HANDLER(fnFillC) {
  TextArg pattern(ctx);
  LongArg count(ctx);
  return_null(ctx, OT_STRING);
  return 1;
}

SF_HANDLER(fnSpace) {
  LongArg n(ctx);
  if (n.null)
    return_null(ctx, OT_STRING);
  else
    return_text(ctx, std::string((size_t)(n.value < 0 ? 0 : n.value), ' '));
  return 1;
}

SF_HANDLER(fnReverse) {
  TextArg t(ctx);
  if (t.null())
    return_null(ctx, OT_STRING);
  else
    return_text(ctx, mbtext::reverse(t.text()));
  return 1;
}

SF_HANDLER(fnAsc) {
  TextArg t(ctx);
  return_int(ctx, t.null() ? -1 : (int16_t)(unsigned char)t.text()[0], t.null());
  return 1;
}

// The character of a number's low byte, of a text's first byte or of a
// blob's first data byte; 0 for any other type.
SF_HANDLER(fnChar) {
  OT_DATA_NODE* item = ot_get_next_evaled_arg(ctx);
  if (is_null_item(item)) {
    if (item) ot_free_val_ptr(ctx, item);
    return_char(ctx, 0, true);
    return 1;
  }
  uint8_t c = 0;
  if (is_numeric(item->type)) {
    return_char(ctx, (uint8_t)ot_convert_to_int(ctx, item));
    return 1;
  }
  switch (item->type) {
    case OT_STRING: {
      const char* t = (const char*)ot_get_valptr(ctx, item);
      c = t ? (uint8_t)t[0] : 0;
      ot_free_val_ptr(ctx, item);
      break;
    }
    case OT_BLOB: {
      const uint8_t* body = (const uint8_t*)ot_get_valptr(ctx, item);
      c = body && *(const uint32_t*)body > 0 ? body[4] : 0;
      ot_free_val_ptr(ctx, item);
      break;
    }
    default:
      ot_free_val_ptr(ctx, item);
      break;
  }
  return_char(ctx, c);
  return 1;
}

SF_HANDLER(fnMatch) {
  TextArg t(ctx);
  TextArg pattern(ctx);
  const bool null = t.null() || pattern.null();
  return_bool(ctx, !null && matches(t.text(), pattern.text()), null);
  return 1;
}

SF_HANDLER(fnMatchW) {
  OT_DATA_NODE *ti = nullptr, *pi = nullptr;
  bool tnull = false, pnull = false;
  const char* t = lvalue_text(ctx, &ti, &tnull);
  const char* p = lvalue_text(ctx, &pi, &pnull);
  const bool null = tnull || pnull;
  return_bool(ctx, !null && matches_wide(t, p), null);
  if (ti) ot_free_val_ptr(ctx, ti);
  if (pi) ot_free_val_ptr(ctx, pi);
  return 1;
}

SF_HANDLER(fnIsArabic) { return right_to_left_test(ctx); }
SF_HANDLER(fnIsAllArabic) { return right_to_left_test(ctx); }
SF_HANDLER(fnAnyArabic) { return right_to_left_test(ctx); }
SF_HANDLER(fnIsArabicAndNumbers) { return right_to_left_test(ctx); }
SF_HANDLER(fnIsHebrew) { return right_to_left_test(ctx); }
SF_HANDLER(fnIsAllHebrew) { return right_to_left_test(ctx); }
SF_HANDLER(fnAnyHebrew) { return right_to_left_test(ctx); }
SF_HANDLER(fnIsHebrewAndNumbers) { return right_to_left_test(ctx); }
