// Face names to families: the generated alias table first, then the name
// itself for fontconfig.
#include "fontalias.h"
#include "fontface.h"
#include "textcodec.h"

namespace kvgdi {
namespace {

// Resolves face names in code page 932 against the alias table and picks characters and substitute
// faces from its rows. font_family() asks find_alias(), which compares names through same_face(),
// and converts the name itself to UTF-8 when no row matches. Table order matters, since searches
// return the first match.
bool lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
unsigned char fold(unsigned char b) { return b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b; }

}  // namespace

bool same_face(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
    if (fold(x) != fold(y)) return false;
    if (!x) return true;
    if (lead_byte(x)) {
      // Trail bytes are compared unfolded: 0x83 0x62 and 0x83 0x42 are different characters,
      // though 0x62 and 0x42 are 'b' and 'B'.
      if (a[1] != b[1]) return false;
      if (!a[1]) return true;
      ++a, ++b;
    }
  }
}

const FontAlias* find_alias(const char* face) {
  for (int i = 0; i < kFontAliasCount; ++i)
    if (same_face(kFontAliases[i].face, face)) return &kFontAliases[i];
  return nullptr;
}

uint32_t symbol_char(const FontAlias& alias, BYTE code) {
  for (int i = 0; i < alias.symbol_count; ++i)
    if (alias.symbols[i].code == code) return alias.symbols[i].cp;
  return 0xF000u + code;
}

const FontAlias* japanese_stand_in(BYTE pitch_and_family) {
  const FontAlias* same_pitch = nullptr;
  const FontAlias* unnamed = nullptr;
  for (int i = 0; i < kFontAliasCount; ++i) {
    const FontAlias& a = kFontAliases[i];
    if (a.charset != SHIFTJIS_CHARSET) continue;
    // Tested before the listed check, so an unlisted row can still be the last resort.
    if (!*a.face) unnamed = &a;
    if (!a.listed) continue;
    if (a.pitch_and_family == pitch_and_family) return &a;
    if (!same_pitch && (a.pitch_and_family & 3) == (pitch_and_family & 3)) same_pitch = &a;
  }
  return same_pitch ? same_pitch : unnamed;
}

std::string font_family(const char* face) {
  if (const FontAlias* a = find_alias(face)) return a->family;
  return kvplat::text::cp932_to_utf8(face, strlen(face));
}

}  // namespace kvgdi
