// A bounds-checked reader of a template resource (little-endian fields,
// UTF-16 texts, name-or-ordinal fields, DWORD alignment from the start). A
// read that does not fit sets the failed mark and gives zeros; the caller
// checks the mark once a record is read.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <string>

#include "kvplat_templates.h"

class TplCursor {
 public:
  TplCursor(const void* data, size_t size) : base_(static_cast<const unsigned char*>(data)), size_(size) {}

  bool failed() const { return failed_; }
  size_t pos() const { return pos_; }
  size_t left() const { return failed_ ? 0 : size_ - pos_; }
  const unsigned char* here() const { return base_ + pos_; }

  uint16_t word();
  uint32_t dword();
  int16_t coord() { return static_cast<int16_t>(word()); }
  uint8_t byte();
  // Skips n bytes; the start of them, or nullptr when they do not fit.
  const unsigned char* skip(size_t n);
  // Moves to the next DWORD boundary (padding that the resource may end without).
  void align4();
  // A terminated UTF-16 text as code page 932, kept in texts.
  const char* text(std::deque<std::string>& texts);
  // A name-or-ordinal field.
  KVTPL_NAME name(std::deque<std::string>& texts);

 private:
  const unsigned char* base_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};
