// The layout of a number by one section of a compiled numeric format.
#ifndef KV_NUMLAYOUT_H
#define KV_NUMLAYOUT_H

#include "fmtout.h"
#include "intl.h"
#include "numdigits.h"

namespace kvfmt {

// What the formatter needs to know of a section before it rounds.
struct SectionInfo {
  int kind;
  int count;
  int int_places;  // placeholders of the integer item
  int frac_zeros, frac_hashes;
  bool general;
  int picture_fraction;  // digits of a picture after its '.'
};

// The section's items start at items (behind marker, kind and count).
SectionInfo scan_section(const unsigned char* header);

// Writes the section with the digits; minus puts a '-' before the first
// digit. Returns the section's colour.
long layout_number(TextOut& out, const unsigned char* header, const SectionInfo& info, Digits d, bool minus,
                   const IntlSettings& intl);

}  // namespace kvfmt

#endif
