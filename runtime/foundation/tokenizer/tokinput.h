// The input side of the tokenizer: reading characters from the stack of
// sources, looking ahead, the growable token text and token values.
#ifndef KV_TOKINPUT_H
#define KV_TOKINPUT_H

#include "shtoken.h"

namespace kvtok {

// Character classes of single bytes.
bool is_digit(BYTE c);
bool is_alnum(BYTE c);
bool is_alpha(BYTE c);
bool is_lead(BYTE c);
inline bool is_kana(BYTE c) { return c >= 0xA1 && c <= 0xDF; }

// Makes the next character of the input current. Used-up nested sources are
// left first; at the end of the main text current and next become 0.
void read(SH_TOKEN_STATE* s);
// The k-th character behind the current one in the current source (k = 1 is
// the next character); 0 past its end.
BYTE peek(const SH_TOKEN_STATE* s, int k);
// A line feed of the current source.
void newline(SH_TOKEN_STATE* s);
// Begins a nested source with an empty text under the name (a pool block the
// source then owns); with every source in use the name is freed instead.
void begin_source(SH_TOKEN_STATE* s, char* name);
void leave_source(SH_TOKEN_STATE* s);

// The token text: appending a byte, cutting back to a length, emptying it.
void add(SH_TOKEN_STATE* s, BYTE c);
void cut(SH_TOKEN_STATE* s, DWORD length);
// Appends the current character and reads on.
void take(SH_TOKEN_STATE* s);
// The same for a whole character: a lead byte with its trail byte.
void take_char(SH_TOKEN_STATE* s);

// A new value holding the token text (count 1); null when no memory is left.
SH_TOKEN_VALUE* make_value(SH_TOKEN_STATE* s);
// Drops one reference; the block is freed at 0. Null is ignored.
void release(SH_TOKEN_STATE* s, SH_TOKEN_VALUE* value);

}  // namespace kvtok

#endif
