// The formatter of strings.
#include <string.h>

#include "fjstr.h"
#include "fmtcodes.h"
#include "fmtout.h"
#include "shformat.h"

using namespace kvfmt;

// Walks the section and the text side by side: p runs through the codes and rest marks the part of
// the text not yet used. Text left over at the end of the section is dropped.
long KVAPI shformatString(char* out, int size, const SH_FORMAT* fmt, const char* text, int kind) {
  TextOut result(out, size);
  if (kind < SHFMT_VALUE || kind > SHFMT_AFTER_NULL) return 0;
  const unsigned char* p = fmt ? find_section(fmt, static_cast<unsigned char>(kStrFirstMarker + kind), kStrEnd) : nullptr;
  // Without a section for it, a value is written unchanged, while the null kinds write nothing.
  if (!p) {
    if (kind == SHFMT_VALUE && text) result.put(text);
    return 0;
  }
  long colour = 0;
  const unsigned char* rest = reinterpret_cast<const unsigned char*>(text ? text : "");
  while (*p && *p != kStrEnd) {
    if (is_lead_pair(p)) {
      result.put(reinterpret_cast<const char*>(p), 2);
      p += 2;
      continue;
    }
    switch (unsigned char code = *p++) {
      case kStrChar: {
        int n = fmbsnbcnt(reinterpret_cast<const char*>(rest), 1);
        if (n == 0) {
          // A text shorter than the mask gives one blank for each remaining place, so the literals
          // keep their positions.
          result.put(' ');
        } else {
          result.put(reinterpret_cast<const char*>(rest), n);
          rest += n;
        }
        break;
      }
      case kStrGeneral:
        result.put(reinterpret_cast<const char*>(rest));
        // The text is used up now; any kStrChar that follows writes a blank.
        rest += strlen(reinterpret_cast<const char*>(rest));
        break;
      case kStrColour:
        colour = read_colour(p, kStrColourEnd);
        break;
      default:
        result.put(static_cast<char>(code));
        break;
    }
  }
  return colour;
}
