// One line of a script file read in line mode: 1,024-byte chunks, a CR, an
// LF or a CR LF ends it, and at most 32,765 characters come per read.
#ifndef KV_SFFILELINE_H
#define KV_SFFILELINE_H

#include <stdint.h>

#include <string>

namespace sf {

constexpr int32_t kFileAtEnd = -100;
constexpr uint32_t kFilePiece = 32765;

// The file a line is read from: reads at the current position (the count
// read, negative on an error) and moves the position.
struct LineFile {
  virtual int32_t read(char* into, uint32_t count) = 0;
  virtual bool seek(uint32_t position) = 0;
  virtual uint32_t position() = 0;

 protected:
  ~LineFile() = default;
};

// Reads the next line into line (without its end) and leaves the position
// after what was taken: the line's length, kFileAtEnd when the position was
// at the end of the file, -1 on a read error.
int32_t read_line(LineFile& file, std::string* line);

}  // namespace sf

#endif
