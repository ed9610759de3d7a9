// The drop-down child record of a column object, its columns in the child,
// and the literals and patterns that searches of the child are written
// with.
#include <string.h>

#include "kvrzentries.h"
#include "codetable_local.h"
#include "present/api/rzedit.h"
#include "kvcrt.h"
#include "windows.h"

namespace codetable {

namespace {

// The expression language's escape character.
constexpr char kEscape = '~';

// Bytes of the character at p: a lead byte with the byte after it, else
// one; 0 for a lead byte that ends the text, which is no character (the
// tokenizer would take the closing quote for its second byte).
size_t char_bytes(const char* p) {
  if (!IsDBCSLeadByte(static_cast<BYTE>(*p))) return 1;
  return p[1] ? 2 : 0;
}

}  // namespace

void copy_cut(char* out, size_t size, const char* text) {
  _mbsnbcpy(reinterpret_cast<unsigned char*>(out), reinterpret_cast<const unsigned char*>(text), size - 1);
  out[size - 1] = 0;
}

int16_t table_column(RZ_INSTANCE* in, RZ_OBJECT* column) {
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  if (!s || !column || column->kind != RZ_OBJ_COLUMN) return 0;
  const uint16_t c = reinterpret_cast<RZ_COLUMN_OBJ*>(column)->column;
  return c >= 1 && c < s->cellCount ? static_cast<int16_t>(c) : 0;
}

HWND child_window(RZ_INSTANCE* in, RZ_OBJECT* column) {
  const RZ_EDITCTL* record = rzEditRecord(in, rzEditRecordIndex(in, column));
  return record ? record->dropdown : nullptr;
}

RZ_DDRZ* child_record(RZ_OBJECT* column) {
  if (!column || column->kind != RZ_OBJ_COLUMN) return nullptr;
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(column);
  if ((o->edit_style & RZ_STYLE_CODE_MASK) != RZ_STYLE_DDRZ) return nullptr;
  return static_cast<RZ_DDRZ*>(o->style_record);
}

int16_t child_column(HWND child, RZ_DDRZ* record, bool display) {
  const char* name = display ? record->display_column : record->data_column;
  uint16_t& cached = record->runtime[display ? 0 : 1];
  if (!name || !*name) return 0;
  if (!cached) {
    const int32_t number = rzGetColumnNumber(child, name);
    if (number < 1) return 0;
    cached = static_cast<uint16_t>(number);
  }
  return static_cast<int16_t>(cached);
}

std::string quoted_literal(const char* text) {
  std::string out = "'";
  for (const char* p = text; *p;) {
    const size_t n = char_bytes(p);
    if (!n) break;
    if (n == 1 && (*p == '\'' || *p == '"' || *p == kEscape)) out += kEscape;
    out.append(p, n);
    p += n;
  }
  return out + "'";
}

std::string literal_pattern(const char* text) {
  std::string out;
  for (const char* p = text; *p;) {
    const size_t n = char_bytes(p);
    if (!n) break;
    if (n == 1 && strchr(".^$[]\\*+?", *p)) out += '\\';
    out.append(p, n);
    p += n;
  }
  return out;
}

std::string prefix_condition(const char* column_name, uint8_t type, const char* text) {
  std::string shown;
  if (is_text(type))
    shown = column_name;
  else if (is_numeric(type) || is_temporal(type))
    shown = std::string("string(") + column_name + ")";
  else
    return std::string();
  return "match(upper(" + shown + "), " + quoted_literal(("^" + literal_pattern(text)).c_str()) + ")";
}

int32_t find_condition(HWND child, const std::string& condition, int32_t first, int32_t last) {
  const int32_t row = rzFind(child, condition.c_str(), first, last);
  return row > 0 ? row : 0;
}

}  // namespace codetable
