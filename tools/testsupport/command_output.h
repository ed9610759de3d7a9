// The standard output of a shell command line, for tests that ask an
// independent program (Python, sqlite3) what it reads.
#ifndef KV_TESTSUPPORT_COMMAND_OUTPUT_H
#define KV_TESTSUPPORT_COMMAND_OUTPUT_H

#include <stdio.h>

#include <string>

namespace kvtest {

inline std::string CommandOutput(const std::string& line) {
  std::string out;
  if (FILE* p = popen(line.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

}  // namespace kvtest

#endif
