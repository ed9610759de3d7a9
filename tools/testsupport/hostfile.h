// Whole host files for tests: read one into a string, write one from a string.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace kvtest {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace kvtest
