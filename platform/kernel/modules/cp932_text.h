// Code page 932 text where a byte-wise scan would go wrong: the second byte
// of a double-byte character can be '\\', '/' or an ASCII letter.
#ifndef KVPLAT_MODULES_CP932_TEXT_H
#define KVPLAT_MODULES_CP932_TEXT_H
#include <string>

// The longest prefix of s[0..len) of at most max bytes that ends on a
// character boundary; its length.
int kvmod_cp932_fit(const char* s, int len, int max);
// Stores the prefix that fits into buf[0..size-1] and a terminator (size > 0);
// returns the bytes stored without the terminator.
int kvmod_cp932_copy(const char* s, int len, char* buf, int size);
// Offset of the last part of a path: the byte after the last '\\' or '/'.
int kvmod_cp932_name_offset(const char* s);
// The text in upper case (ASCII and full-width Latin letters).
std::string kvmod_cp932_upper(const char* s);

#endif
