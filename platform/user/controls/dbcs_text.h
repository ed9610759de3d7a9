// Byte positions in code page 932 text: the characters of a text are found
// by walking it from its start, since a trail byte may look like a lead byte.
#ifndef KV_USER_CONTROLS_DBCS_TEXT_H
#define KV_USER_CONTROLS_DBCS_TEXT_H
#include <stddef.h>

#include <string>
#include <string_view>

#include "cp932_fit.h"

// The start of the character that holds byte pos (pos itself when a
// character starts there); a position between the CR and LF of "\r\n" moves
// to the CR. Positions beyond the text give its length.
size_t dbcs_char_start(std::string_view text, size_t pos);
// The position after the character at pos ("\r\n" counts as one), or the
// length at the end.
size_t dbcs_next(std::string_view text, size_t pos);
// The start of the character before pos ("\r\n" counts as one), 0 at 0.
size_t dbcs_prev(std::string_view text, size_t pos);
// The single-byte letters of text turned to upper (or lower) case; double-
// byte characters stay as they are.
std::string dbcs_case(std::string_view text, bool upper);

#endif
