// The display attributes of a graph's text parts: read behind their
// prefixes (title.dispattr.font.face) and written back the same way.
#include <stddef.h>
#include <stdio.h>

#include "core/api/rzentries.h"
#include "rzkeyword_tables.h"

namespace {

// Ties the attribute names of a graph text part to the statement fields of RZ_DISPATTR.
// rzDispattrSlot turns a name into a keyword id and then, through kSlots, into the address of a
// field and the kinds its value is compiled with; rzCompileDispattr stores the compiled statement
// there. rzWriteDispattr does not use the table but has its own lists, so an attribute added to
// one side must be added to the other.
struct DispattrSlot {
  uint16_t id;
  // Must be the offset of a pointer to RZ_STATEMENT, since rzDispattrSlot casts the address to
  // that without a check.
  uint16_t offset; // in RZ_DISPATTR
  uint16_t kind;
  uint16_t unit_kind;
};

// The font is a record inside RZ_DISPATTR, so the two offsets are added to reach its field in one
// step.
#define FONT_AT(field) (offsetof(RZ_DISPATTR, font) + offsetof(RZ_FONT, field))
// Rows are found by id, so their order does not matter. The font's width is the only one with a
// unit.
constexpr DispattrSlot kSlots[] = {
    {RZ_KW_DISPATTR_BACKCOLOR, offsetof(RZ_DISPATTR, back_color), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_ALIGNMENT, offsetof(RZ_DISPATTR, alignment), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_AUTOSIZE, offsetof(RZ_DISPATTR, autosize), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_DISPLAYEXPRESSION, offsetof(RZ_DISPATTR, display_expression), RZX_STMT_STR, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_CHARSET, FONT_AT(charset), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_ESCAPEMENT, FONT_AT(escapement), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_FACE, FONT_AT(face), RZX_STMT_STR, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_FAMILY, FONT_AT(family), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_HEIGHT, FONT_AT(height), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_ITALIC, FONT_AT(italic), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_ORIENTATION, FONT_AT(orientation), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_PITCH, FONT_AT(pitch), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_STRIKETHROUGH, FONT_AT(strikethrough), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_UNDERLINE, FONT_AT(underline), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_WEIGHT, FONT_AT(weight), RZX_STMT_INT, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_FONT_WIDTH, FONT_AT(width), RZX_STMT_INT, RZ_UNIT_HORIZONTAL},
    // The format of a text part is a string, not a display format.
    {RZ_KW_DISPATTR_FORMAT, offsetof(RZ_DISPATTR, format), RZX_STMT_STR, RZ_UNIT_NONE},
    {RZ_KW_DISPATTR_TEXTCOLOR, offsetof(RZ_DISPATTR, text_color), RZX_STMT_INT, RZ_UNIT_NONE},
};
#undef FONT_AT

// The prefixed name of one attribute, cut to the buffer.
void prefixed(char* out, size_t size, const char* prefix, const char* name) {
  // The result is terminated even when cut: a buffer of 96 bytes holds at most 95 characters.
  snprintf(out, size, "%s%s", prefix, name);
}

}  // namespace

// The address returned lies inside the caller's record. On null, kind and unit_kind have not been
// written.
extern "C" RZ_STATEMENT** rzDispattrSlot(RZ_DISPATTR* dispattr, const char* rest, uint16_t* kind,
                                          uint16_t* unit_kind) {
  uint16_t id = rzKeywordLookup(rest, rzGraphDispAttrKeywords, rzGraphDispAttrKeywordsCount);
  if (id == RZ_KEYWORD_NONE) return nullptr;
  for (const DispattrSlot& s : kSlots) {
    if (s.id != id) continue;
    *kind = s.kind;
    *unit_kind = s.unit_kind;
    // The offset is in bytes; added to the RZ_DISPATTR pointer itself it would step over whole
    // records.
    return reinterpret_cast<RZ_STATEMENT**>(reinterpret_cast<char*>(dispattr) + s.offset);
  }
  // A keyword without a row in kSlots ends like an unknown name.
  return nullptr;
}

// Takes the name behind the prefix, such as font.face, and returns 0 on success and 1 on failure.
extern "C" uint16_t rzCompileDispattr(RZ_COMPILE_STATE* cs, const char* rest, RZ_DISPATTR* dispattr) {
  uint16_t kind = 0, unit_kind = 0;
  RZ_STATEMENT** place = rzDispattrSlot(dispattr, rest, &kind, &unit_kind);
  // An unknown name fails before the equals sign is read.
  if (!place || !rzCompileEquals(cs)) return 1;
  uint16_t error = 0;
  RZ_STATEMENT* slot = rzCompileSlot(cs, &error, kind, unit_kind);
  // The field is set only after this check, so a value that fails leaves the earlier statement in
  // place.
  if (error) return 1;
  *place = slot;
  return 0;
}

// The prefix must bring its own final dot, as none is added: "title.dispattr." and "format" give
// "title.dispattr.format".
extern "C" void rzWriteDispattr(RZ_SYNTAX_WRITER* w, const RZ_DISPATTR* d, const char* prefix) {
  char name[96];
  // Two lists, because the font's attributes are written between them.
  const struct {
    const RZ_STATEMENT* slot;
    const char* name;
  } before[] = {{d->alignment, "alignment"}, {d->autosize, "autosize"}, {d->back_color, "backcolor"}},
    after[] = {{d->format, "format"}, {d->text_color, "textcolor"}, {d->display_expression, "displayexpression"}};
  for (const auto& a : before) {
    // The buffer is reused, so each name lasts only until the next pass.
    prefixed(name, sizeof name, prefix, a.name);
    rzWriteAttr(w, a.slot, name);
  }
  rzWriteFontPrefixed(w, &d->font, prefix);
  for (const auto& a : after) {
    prefixed(name, sizeof name, prefix, a.name);
    rzWriteAttr(w, a.slot, name);
  }
}
