// Command lines: the input as the command line of a program started by
// name, split into its program and arguments by the C runtime's rules. The
// arguments joined again must split back into themselves, and the program
// must be a piece of the line before where its arguments begin.
#include <string>
#include <vector>

#include "../fuzz_target.h"
#include "cmdline.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText text(data, size);
  const std::string line(text.get());
  std::string program;
  const size_t rest = kv_command_program(line, &program);
  if (rest > line.size() || program.size() > rest) abort();
  const std::vector<std::string> args = kv_split_arguments(line.substr(rest));
  if (kv_split_arguments(kv_join_command_line(args)) != args) abort();
  return 0;
}
