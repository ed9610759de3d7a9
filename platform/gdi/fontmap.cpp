// The alias table of font faces: the names the system asks for and the
// installed families that stand in for them.
#include <strings.h>

#include "fontface.h"

namespace kvgdi {
namespace {

struct Alias {
  const char* face;
  const char* family;
};

const Alias kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},
    {"System", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"MS PMincho", "IPAPMincho"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Small Fonts", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    // A font without a face name: the Japanese user-interface face.
    {"", "IPAPGothic"},
};

}  // namespace

std::string font_family(const std::string& face) {
  for (const Alias& a : kAliases)
    if (strcasecmp(a.face, face.c_str()) == 0) return a.family;
  return face;
}

}  // namespace kvgdi
