// The edit form of a compiled date/time display format: the display codes
// of its fields become the codes the edit form uses.
#include "core/api/rzservices.h"

namespace {

// Literal text lies between these two codes and is left as it stands.
constexpr SH_FORMAT kLiteralStart = 23;
constexpr SH_FORMAT kLiteralEnd = 24;
// The byte after this code becomes kAfterPrefix (not counted as a rewrite).
constexpr SH_FORMAT kPrefix = 26;
constexpr SH_FORMAT kAfterPrefix = 6;

// The replacement of a code, or 0 when the code stays.
SH_FORMAT replacement(SH_FORMAT code) {
  switch (code) {
    case 1: case 3: case 4: return 2;
    case 5: case 7: case 8: return 6;
    case 9: return 10;
    case 11: case 13: case 14: return 12;
    case 15: return 16;
    case 17: return 18;
    case 19: case 20: case 21: case 22: return ' ';
    case 162: return 163;
    case 164: return 165;
    default: return 0;
  }
}

}  // namespace

extern "C" int rzFormatToEditCodes(SH_FORMAT* codes) {
  int rewritten = 0;
  if (!codes) return 0;
  for (SH_FORMAT* p = codes; *p; ++p) {
    if (*p == kLiteralStart) {
      while (p[1] && p[1] != kLiteralEnd) ++p;
      if (p[1]) ++p;
    } else if (*p == kPrefix) {
      if (p[1]) *++p = kAfterPrefix;
    } else if (SH_FORMAT to = replacement(*p)) {
      *p = to;
      rewritten = 1;
    }
  }
  return rewritten;
}
