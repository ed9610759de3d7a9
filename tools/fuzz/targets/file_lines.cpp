// Line reads of script files: the input as a file's bytes, read line by line
// until its end. Every line is at most 32,765 characters and holds no CR or
// LF, each read moves on, and the lines with their ends give back the file.
#include <string>

#include "sysfunc/api/sffileline.h"
#include "../fuzz_target.h"

namespace {

class MemoryFile final : public sf::LineFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int32_t read(char* into, uint32_t count) override {
    const size_t n = at_ >= size_ ? 0 : size_ - at_ < count ? size_ - at_ : count;
    if (n) memcpy(into, data_ + at_, n);
    at_ += n;
    return (int32_t)n;
  }
  bool seek(uint32_t position) override {
    if (position > size_) abort();
    at_ = position;
    return true;
  }
  uint32_t position() override { return (uint32_t)at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  MemoryFile file(data, size);
  std::string line;
  for (;;) {
    const uint32_t before = file.position();
    const int32_t n = sf::read_line(file, &line);
    if (n == sf::kFileAtEnd) break;
    if (n < 0 || (size_t)n != line.size() || line.size() > sf::kFilePiece) abort();
    if (line.find_first_of("\r\n") != std::string::npos) abort();
    const uint32_t after = file.position();
    // The line is the file's bytes from where the read began, followed by
    // nothing, a CR, an LF or a CR LF; a line that ends nothing moves on.
    if (after < before + line.size() || after > before + line.size() + 2) abort();
    if (memcmp(data + before, line.data(), line.size()) != 0) abort();
    const std::string end(reinterpret_cast<const char*>(data) + before + line.size(), after - before - line.size());
    if (end != "" && end != "\r" && end != "\n" && end != "\r\n") abort();
    if (after == before) abort();
  }
  if (file.position() != size) abort();
  return 0;
}
