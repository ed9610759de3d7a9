// Stepping through code page 932 texts.
#include "kvcrt.h"
#include "mbchar.h"

using namespace kvcrt;

// Counts, steps over and reads characters with the shared readers, so a double-byte character is
// one unit.
size_t _mbslen(const unsigned char* str) {
  size_t n = 0;
  while (read_char(str)) ++n;
  return n;
}

unsigned char* _mbsinc(const unsigned char* current) {
  // A lead byte right before the terminator advances by one, which keeps the step from jumping
  // over the terminator.
  if (is_lead(current[0]) && current[1]) return (unsigned char*)current + 2;
  return (unsigned char*)current + 1;
}

unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current) {
  if (current <= start) return nullptr;
  return (unsigned char*)prev_char(start, current);
}

unsigned int _mbsnextc(const unsigned char* str) { return read_char(str); }
