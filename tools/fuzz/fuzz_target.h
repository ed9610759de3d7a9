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

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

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


/* The input as a file of the given name in a private folder of the process,
 * made once and removed at its end; written again for each input. The path
 * is lower case, as the library manager makes every library path. */
class FuzzScratchFile {
 public:
  explicit FuzzScratchFile(const char* name) {
    const char* tmp = getenv("TMPDIR");
    snprintf(dir_, sizeof dir_, "%s/kvfuzz%ld", tmp && *tmp ? tmp : "/tmp", static_cast<long>(getpid()));
    snprintf(path_, sizeof path_, "%s/%s", dir_, name);
    for (char* c = path_; *c; ++c) *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    for (char* c = dir_; *c; ++c) *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    if (mkdir(dir_, 0700) && errno != EEXIST) abort();
  }
  ~FuzzScratchFile() {
    unlink(path_);
    rmdir(dir_);
  }
  FuzzScratchFile(const FuzzScratchFile&) = delete;
  FuzzScratchFile& operator=(const FuzzScratchFile&) = delete;

  const char* path() const { return path_; }

  const char* write(const uint8_t* data, size_t size) const {
    FILE* f = fopen(path_, "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    return path_;
  }

 private:
  char dir_[256];
  char path_[300];
};

#endif
