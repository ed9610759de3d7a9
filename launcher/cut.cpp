// Cutting the program name off the command line.
#include <string.h>

#include "fjstr.h"
#include "launcher.h"

namespace {

// The text that stands for no arguments.
const char kNoArguments[] = "";

}  // namespace

const char* launcher_argument_text(const char* command_line) {
  if (!command_line || !*command_line) return kNoArguments;
  if (command_line[0] == '"') {
    const char* close = fjstrchr(command_line + 1, '"');
    // the closing quote and the character behind it are skipped
    return close && strlen(close) > 2 ? close + 2 : kNoArguments;
  }
  const char* blank = fjstrchr(command_line + 1, ' ');
  return blank ? blank + 1 : kNoArguments;
}
