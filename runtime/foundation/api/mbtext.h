// The rules by which texts are cut, searched, filled and trimmed, on CP932
// texts: by bytes, by characters, or by bytes moved so that no double-byte
// character splits. The string functions and the built-in instructions share them.
#ifndef KV_MBTEXT_H
#define KV_MBTEXT_H

#include <stdint.h>

#include <string>

namespace mbtext {

enum class Unit { byte, character, safe };

// A piece of a text: its first byte and its length in bytes.
struct Piece {
  int32_t start, length;
};

Piece left(const char* t, int32_t n, Unit unit);
Piece right(const char* t, int32_t n, Unit unit);
// has_length false: to the end of the text.
Piece mid(const char* t, int32_t start, int32_t length, bool has_length, Unit unit);
// The 1-based position of search in t at or after start (bytes or
// characters), 0 when there is none.
int32_t pos(const char* t, const char* search, int32_t start, Unit unit);
// The bytes Replace(t, start, count, ...) takes out of t (from the end of
// the text when start lies past it); the new text goes at the piece's start.
Piece replaced(const char* t, int32_t start, int32_t count, Unit unit);
std::string fill(const char* pattern, int32_t count, Unit unit);
// Trimming: blanks only, or (wide) blanks and the double-byte blank 0x81 0x40.
Piece trim(const char* t, bool leading, bool trailing, bool wide);
std::string reverse(const char* t);

}  // namespace mbtext

#endif
