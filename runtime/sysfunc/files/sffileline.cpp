// Line reads of script files.
#include "sysfunc/api/sffileline.h"

namespace sf {

int32_t read_line(LineFile& file, std::string* line) {
  constexpr uint32_t kChunk = 1024;
  char chunk[kChunk];
  uint32_t p = file.position();
  uint32_t total = 0;
  bool pending_cr = false, first = true;
  line->clear();
  for (bool ended = false; !ended;) {
    const int32_t r = file.read(chunk, kChunk);
    if (r < 0) return -1;
    if (r == 0) {
      if (first) return kFileAtEnd;
      file.seek(p);
      break;
    }
    first = false;
    if (pending_cr) {
      // The CR that ended the last chunk ends the line; an LF right after
      // it belongs to that end.
      if (chunk[0] == '\n') ++p;
      file.seek(p);
      break;
    }
    const uint32_t start = p;
    uint32_t n = 0;
    bool found = false;
    for (uint32_t i = 0; i < (uint32_t)r && !found && !pending_cr; ++i) {
      const char c = chunk[i];
      if (c == '\r') {
        if (i + 1 == (uint32_t)r) {
          p += n + 1;
          pending_cr = true;
        } else {
          p += n + (chunk[i + 1] == '\n' ? 2 : 1);
          found = true;
        }
      } else if (c == '\n') {
        p += n + 1;
        found = true;
      } else {
        ++n;
      }
    }
    if (!found && !pending_cr) p += n;
    // A chunk short of 1,024 bytes ends the file, and with it the line.
    ended = found || (uint32_t)r < kChunk;
    if (total + n >= kFilePiece) {
      n = kFilePiece - total;
      p = start + n;
      ended = true;
    }
    line->append(chunk, n);
    total += n;
    file.seek(p);
  }
  return (int32_t)total;
}

}  // namespace sf
