// Classes and case of code page 932 bytes and characters.
#include "kvcrt.h"
#include "mbchar.h"

using namespace kvcrt;

// Classifies bytes and whole characters, mostly by passing them to the shared code page 932
// helpers. A byte's type can depend on the byte before it, so _mbsbtype scans from the start of
// the text, while the character functions take a value above 0xFF as a double-byte character.
int _ismbblead(unsigned int c) { return is_lead((unsigned char)c); }

int _ismbbtrail(unsigned int c) { return kvplat_cp932_is_trail((unsigned char)c); }

int _mbbtype(unsigned char c, int ctype) {
  if (ctype == _MBC_LEAD) return kvplat_cp932_is_trail(c) ? _MBC_TRAIL : _MBC_ILLEGAL;
  if (is_lead(c)) return _MBC_LEAD;
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF)) return _MBC_SINGLE;
  return _MBC_ILLEGAL;
}

int _mbsbtype(const unsigned char* str, size_t count) {
  int type = _MBC_ILLEGAL;
  for (size_t i = 0; i <= count; ++i) {
    if (!str[i]) return _MBC_ILLEGAL;
    // Each result is the context for the next byte: in "\x88\x9F" the 0x9F has a lead value but
    // counts as a trail byte.
    type = _mbbtype(str[i], type);
  }
  return type;
}

int _ismbcdigit(unsigned int c) { return c > 0xFF ? c - 0x824Fu < 10u : is_digit(c); }

int _ismbcspace(unsigned int c) { return c > 0xFF ? c == 0x8140 : (c >= 0x09 && c <= 0x0D) || c == 0x20; }

int _ismbcalpha(unsigned int c) { return c > 0xFF ? is_fullwidth_letter(c) : is_single_alpha(c); }

int _ismbcalnum(unsigned int c) { return _ismbcalpha(c) || _ismbcdigit(c); }

unsigned int _mbctolower(unsigned int c) { return to_lower(c); }

unsigned int _mbctoupper(unsigned int c) { return to_upper(c); }

size_t _mbclen(const unsigned char* c) { return is_lead(*c) ? 2 : 1; }
