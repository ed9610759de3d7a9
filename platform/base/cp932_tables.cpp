// Builds the code page 932 tables. The single-byte half is fixed by the code
// page (ASCII, half-width katakana at 0xA1-0xDF, and the five bytes 0x80,
// 0xA0, 0xFD-0xFF that Windows maps to U+0080 and U+F8F0-U+F8F3); the
// double-byte half comes from iconv's "CP932", a row of codes at a time.
#include "cp932_tables.h"

#include <iconv.h>
#include <stdio.h>
#include <string.h>

namespace kvplat::cp932 {
namespace {

void build_single(Tables& t) {
  for (int b = 0; b < 0x80; ++b) t.single[b] = (char16_t)b;
  for (int b = 0xA1; b <= 0xDF; ++b) t.single[b] = (char16_t)(0xFF61 + (b - 0xA1));
  t.single[0x80] = 0x0080;
  t.single[0xA0] = 0xF8F0;
  t.single[0xFD] = 0xF8F1;
  t.single[0xFE] = 0xF8F2;
  t.single[0xFF] = 0xF8F3;
}

// Decodes one double-byte code with iconv; 0 when it has no single BMP unit.
char16_t iconv_one(iconv_t cd, unsigned char lead, unsigned char trail) {
  char in[2] = {(char)lead, (char)trail};
  char16_t out[4];
  char* ip = in;
  char* op = (char*)out;
  size_t il = 2, ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == (size_t)-1 || il != 0) return 0;
  if (sizeof out - ol != sizeof(char16_t)) return 0;
  return out[0];
}

// Decodes the double-byte codes of one lead with iconv, a run of codes per
// call: a process start builds the tables, and one call per code costs it
// milliseconds. A code that iconv refuses stays unassigned and the run goes
// on after it. When a run's output is not one unit per code read, the
// rest of the row is decoded one code at a time.
void build_row(iconv_t cd, Tables& t, unsigned char lead) {
  char in[2 * kTrails];
  unsigned char trails[kTrails];
  int n = 0;
  for (int trail = 0x40; trail <= 0xFC; ++trail) {
    if (trail == 0x7F) continue;
    in[2 * n] = (char)lead;
    in[2 * n + 1] = (char)trail;
    trails[n++] = (unsigned char)trail;
  }
  int done = 0;
  while (done < n) {
    char16_t out[2 * kTrails];
    char* ip = in + 2 * done;
    char* op = (char*)out;
    size_t il = 2 * (size_t)(n - done), ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool refused = iconv(cd, &ip, &il, &op, &ol) == (size_t)-1;
    const ptrdiff_t read = ip - (in + 2 * done);
    const size_t units = (sizeof out - ol) / sizeof(char16_t);
    if (read % 2 != 0 || units != (size_t)(read / 2)) {
      for (int k = done; k < n; ++k) t.dbl[dbl_index(lead, trails[k])] = iconv_one(cd, lead, trails[k]);
      return;
    }
    for (size_t k = 0; k < units; ++k) t.dbl[dbl_index(lead, trails[done + k])] = out[k];
    done += (int)units;
    if (!refused) return;
    ++done;  // the refused code stays 0
  }
}

void build_double(Tables& t) {
  iconv_t cd = iconv_open("UTF-16LE", "CP932");
  if (cd == (iconv_t)-1) {
    fputs("kvplat: the C library has no CP932 converter; double-byte characters are unassigned\n",
          stderr);
    return;
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (kvplat_cp932_is_lead((unsigned char)lead)) build_row(cd, t, (unsigned char)lead);
  }
  iconv_close(cd);
}

void add_reverse(Tables& t, char16_t u, uint16_t code) {
  if (u && !t.rev[u]) t.rev[u] = code;
}

// Where a character has several codes, Windows gives the first in code order,
// except that the NEC-selected IBM extensions (leads 0xED and 0xEE) give way
// to the IBM extensions (0xFA-0xFC): so rows 0xED and 0xEE come last.
void build_reverse(Tables& t) {
  for (int b = 0; b < 256; ++b)
    if (!kvplat_cp932_is_lead((unsigned char)b)) add_reverse(t, t.single[b], (uint16_t)b);
  for (int pass = 0; pass < 2; ++pass) {
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!kvplat_cp932_is_lead((unsigned char)lead)) continue;
      bool nec_selected = lead == 0xED || lead == 0xEE;
      if (nec_selected != (pass == 1)) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        add_reverse(t, t.dbl[dbl_index(lead, trail)], (uint16_t)(lead << 8 | trail));
      }
    }
  }
}

const Tables* build() {
  Tables* t = new Tables;
  memset(t, 0, sizeof *t);
  build_single(*t);
  build_double(*t);
  build_reverse(*t);
  return t;
}

}  // namespace

const Tables& tables() {
  static const Tables* t = build();
  return *t;
}

}  // namespace kvplat::cp932
