// The alias table of font faces (generated from fontalias.table): the names
// the system asks for and the installed families that stand in for them.
#pragma once
#include <stdint.h>

#include "wingdi.h"

namespace kvgdi {

// A code of a symbol face and the character it draws.
struct FontSymbol {
  BYTE code;
  uint32_t cp;
};

struct FontAlias {
  const char* face;    // code page 932; "" for a font that names none
  const char* family;  // fontconfig's family
  BYTE charset;
  BYTE pitch_and_family;
  bool listed;  // enumerated; false for a second spelling
  // A symbol face's codes (SYMBOL_CHARSET), sorted; none for others.
  const FontSymbol* symbols;
  int symbol_count;
};

// The character a byte of a symbol face draws: its row's, else U+F000
// plus the byte.
uint32_t symbol_char(const FontAlias& alias, BYTE code);

extern const FontAlias kFontAliases[];
extern const int kFontAliasCount;

// Equal face names in code page 932: ASCII letters without regard to case,
// the trail bytes of double-byte characters as they are.
bool same_face(const char* a, const char* b);
// The row of a face name (code page 932, compared without regard to ASCII
// case), or nullptr.
const FontAlias* find_alias(const char* face);
// The Japanese face of the table that draws the characters a face of the
// pitch and family lacks: the listed one of the same pitch and family, else
// of the same pitch, else the one for a font that names no face.
const FontAlias* japanese_stand_in(BYTE pitch_and_family);

}  // namespace kvgdi
