// Counting characters and classifying bytes of double-byte texts.
#include "fjstr.h"
#include "mbwalk.h"

using kvmbs::char_size;

namespace {

// 0x7F lies between the two ranges and is no trail byte, while 0x5C, the backslash, is one; a
// byte's value alone therefore cannot tell its role.
bool is_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

}  // namespace

int KVAPI fmbslen(const char* text) {
  if (!text) return 0;
  int chars = 0;
  for (int n; (n = char_size(text)) != 0; text += n) ++chars;
  return chars;
}

// A count past the end gives the bytes of all characters, and zero or less gives 0.
int KVAPI fmbsnbcnt(const char* text, int count) {
  if (!text) return 0;
  int bytes = 0;
  for (int n; count > 0 && (n = char_size(text + bytes)) != 0; --count) bytes += n;
  return bytes;
}

// A character counts only if all its bytes fit: for 95 5C 61 62, a limit of 1 gives 0 and a limit
// of 3 gives 2.
int KVAPI fmbsnccnt(const char* text, int count) {
  if (!text) return 0;
  int bytes = 0, chars = 0;
  for (int n; (n = char_size(text + bytes)) != 0 && bytes + n <= count; bytes += n) ++chars;
  return chars;
}

// Walks from the start of the text, since only the characters before a byte decide whether it is a
// lead, a trail or a single.
int KVAPI fmbsbtype(const char* text, int index) {
  if (!text || index < 0) return FMBS_ILLEGAL;
  int at = 0;
  for (int n; (n = char_size(text + at)) != 0; at += n) {
    if (index == at) return n == 2 ? FMBS_LEAD : FMBS_SINGLE;
    if (n == 2 && index == at + 1)
      return is_trail(static_cast<unsigned char>(text[at + 1])) ? FMBS_TRAIL : FMBS_ILLEGAL;
  }
  if (index == at && text[at] != 0) return FMBS_LEAD;  // a lead byte that the NUL follows
  return FMBS_ILLEGAL;                                  // the terminating NUL or past it
}

int KVAPI ismbstrail(const char* text, int index) {
  return index > 0 && fmbsbtype(text, index) == FMBS_TRAIL ? 1 : 0;
}

// The whole value is compared, so a double-byte code is never a digit, whatever its low byte.
int KVAPI issbdigit(unsigned int ch) { return ch >= '0' && ch <= '9' ? 1 : 0; }
