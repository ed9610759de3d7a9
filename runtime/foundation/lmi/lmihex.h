// The text form of a binary data section: marker lines, a start line with
// the entry's name, length and time, data lines of hexadecimal words, an end
// line.
#ifndef KV_LMIHEX_H
#define KV_LMIHEX_H

#include <string>
#include <vector>

#include <windef.h>

namespace lmi {

inline constexpr const char* kHexStart = "Start of Korvanthemis Binary Data Section : Do NOT Edit";
inline constexpr const char* kHexEnd = "End of Korvanthemis Binary Data Section : No Source Expected After This Point";
inline constexpr DWORD kHexPiece = 1996;  // data bytes of one full data line

// The first line, the start marker and the start line.
void hex_begin(std::string& out, const std::string& name, DWORD length, DWORD time);
// One data line for a piece of at most 1996 bytes (filler bytes are zero).
void hex_data_line(std::string& out, const BYTE* data, DWORD length);
// The end line and the end marker.
void hex_end(std::string& out, const std::string& name, DWORD length, DWORD time);

// Decodes a section: false when the text holds no start marker. The data
// are cut to the length recorded in the start line when that is shorter
// than what the data lines hold.
bool hex_decode(const char* text, DWORD length, std::vector<BYTE>& data);

}  // namespace lmi

#endif
