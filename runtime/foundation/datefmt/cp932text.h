// Texts of the system are written in UTF-8 in the sources and turned into
// code page 932 once; texts copied into fixed rooms are cut at a character
// boundary.
#ifndef KV_CP932TEXT_H
#define KV_CP932TEXT_H

#include <stddef.h>

#include <string>
#include <vector>

namespace kvfmt {

// Each UTF-8 text converted to code page 932.
std::vector<std::string> cp932_all(const char* const* utf8, size_t count);

// Bytes of the longest prefix of whole characters of text within max bytes.
int fit_bytes(const char* text, int max);

// Copies text into a room of the given size (terminator included), cut at a
// character boundary; returns the bytes copied.
int copy_cut(char* room, int size, const char* text);

}  // namespace kvfmt

#endif
