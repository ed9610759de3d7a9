// The text form in which scripts keep a blob in a string: "KVBLOB" and two
// hexadecimal digits per byte, high half first. The two steps of reading
// it, which need no memory of their own.
#ifndef KV_ENGINE_RZBLOBTEXT_H
#define KV_ENGINE_RZBLOBTEXT_H

#include <stdint.h>

// The number of bytes a text form holds: 0, or -5 for a text that is not
// "KVBLOB" and an even, nonzero number of characters more.
int32_t rzScriptBlobTextSize(const char* text, uint32_t* n);
// The n bytes of a text form into out: 0, or -5 at a character that is no
// hexadecimal digit of either case.
int32_t rzScriptBlobTextDecode(const char* text, uint32_t n, uint8_t* out);

#endif
