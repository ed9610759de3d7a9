/* The entry point of a fuzz target: one input, any bytes, any length. A
 * target hands the input to one reader of outside input, releases all it
 * made and returns 0; a fault shows as a sanitizer report, an abort or a
 * time-out. The same entry serves the deterministic mutation driver and
 * libFuzzer. */
#ifndef KV_FUZZ_TARGET_H
#define KV_FUZZ_TARGET_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size);

/* The input as a terminated text in a heap block of exactly its size, so
 * that a read past the terminator shows under the address sanitizer. Bytes
 * behind a NUL of the input are not part of the text. */
class FuzzText {
 public:
  FuzzText(const uint8_t* data, size_t size) : text_(static_cast<char*>(malloc(size + 1))) {
    if (size) memcpy(text_, data, size);
    text_[size] = 0;
  }
  ~FuzzText() { free(text_); }
  FuzzText(const FuzzText&) = delete;
  FuzzText& operator=(const FuzzText&) = delete;
  char* get() const { return text_; }

 private:
  char* text_;
};

#endif
