// The compiler of string masks.
#include <string.h>

#include "fmtcodes.h"
#include "fmtcompile.h"

using namespace kvfmt;

namespace {

// Compiles a string mask in one pass from left to right, writing a code for each bare '@' and
// copying other characters as literals, with up to three sections parted by ';'. The entry point
// below writes the first section's marker and the last end code around this loop, which writes the
// pairs in between.
int compile(CodeOut& out, const char* p) {
  int sections = 1;
  for (int n; (n = mask_char(p)) != 0;) {
    if (n == 2) {
      if (int e = put_literal(out, p, 2, false)) return e;
      p += 2;
    } else if (*p == '@') {
      if (int e = out.put(kStrChar)) return e;
      ++p;
    } else if (*p == '\\') {
      int m = mask_char(p + 1);
      if (m == 0) return SHFMT_ERR_END;
      if (int e = put_literal(out, p + 1, m, false)) return e;
      p += 1 + m;
    } else if (*p == '\'') {
      ++p;
      // Steps by whole characters, so a trail byte is not compared with the quote; the end of the
      // mask before the closing quote is an error.
      for (int m; *p != '\''; p += m) {
        m = mask_char(p);
        if (m == 0) return SHFMT_ERR_END;
        if (int e = put_literal(out, p, m, false)) return e;
      }
      ++p;
    } else if (*p == ';') {
      if (sections == 3) return SHFMT_ERR_SECTIONS;
      if (int e = out.put(kStrEnd)) return e;
      // The second section gets the marker 30 and the third 31, as sections is raised after use.
      if (int e = out.put(static_cast<unsigned char>(kStrFirstMarker + sections++))) return e;
      ++p;
    } else if (*p == '[') {
      Bracket b;
      ++p;
      if (int e = read_bracket(p, &b)) return e;
      int e = SHFMT_OK;
      // A colour is handled here entirely, with its own error in e; other words fall through to
      // the keyword test.
      if (put_bracket_colour(out, b, false, kStrColour, kStrColourEnd, &e)) {
        if (e) return e;
      } else if (strcmp(b.text, "GENERAL") == 0) {
        if (int e = out.put(kStrGeneral)) return e;
      } else {
        return SHFMT_ERR_KEYWORD;
      }
    } else {
      if (int e = put_literal(out, p, 1, false)) return e;
      ++p;
    }
  }
  return SHFMT_OK;
}

}  // namespace

int KVAPI shformatCmplStringMask(SH_FORMAT* fmt, const char* mask, int size) {
  if (!fmt || size <= 0) return SHFMT_ERR_TOO_LARGE;
  CodeOut out{fmt, size, 0};
  int e = out.put(kStrFirstMarker);
  if (!e) e = compile(out, mask ? mask : "");
  if (!e) e = out.put(kStrEnd);
  out.terminate();
  return e;
}
