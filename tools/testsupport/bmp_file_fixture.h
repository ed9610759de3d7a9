// Test support: 24-bit picture files written for the picture cache to load,
// and the scratch files they go to.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <string>

#include "windows.h"

// A file a test writes in the tests' root directory ($KVROOT, else /tmp),
// removed when the test is done with it.
class TestFile {
 public:
  explicit TestFile(std::string path) : path_(std::move(path)) {}
  ~TestFile() { remove(path_.c_str()); }
  TestFile(const TestFile&) = delete;
  TestFile& operator=(const TestFile&) = delete;
  const std::string& path() const { return path_; }
  operator const std::string&() const { return path_; }
  const char* c_str() const { return path_.c_str(); }
  // For calls that take the name as char*.
  char* data() { return path_.data(); }

 private:
  std::string path_;
};

inline TestFile test_file(const std::string& name) {
  const char* root = getenv("KVROOT");
  return TestFile(std::string(root ? root : "/tmp") + "/" + name);
}

// A 24-bit picture file of the size whose pixel (x, y), y from the top,
// has the colour the function gives.
inline void write_bmp(const std::string& path, int width, int height,
                      const std::function<COLORREF(int, int)>& colour_at) {
  const int row = (width * 3 + 3) & ~3;
  std::string bytes(54 + row * height, '\0');
  auto put = [&](size_t at, uint32_t value, int n) {
    for (int k = 0; k < n; ++k) bytes[at + k] = (char)(value >> (8 * k));
  };
  bytes[0] = 'B', bytes[1] = 'M';
  put(2, (uint32_t)bytes.size(), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, (uint32_t)width, 4);
  put(22, (uint32_t)height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The rows are stored bottom-up.
      const COLORREF colour = colour_at(x, height - 1 - y);
      const size_t at = 54 + (size_t)y * row + (size_t)x * 3;
      bytes[at] = (char)GetBValue(colour), bytes[at + 1] = (char)GetGValue(colour), bytes[at + 2] = (char)GetRValue(colour);
    }
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// A picture file of the size, all of one colour.
inline void write_bmp(const std::string& path, int width, int height, COLORREF colour) {
  write_bmp(path, width, height, [colour](int, int) { return colour; });
}
