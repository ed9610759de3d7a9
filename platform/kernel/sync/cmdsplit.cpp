// Splitting a command line into the program and its arguments.
#include "cmdline.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

size_t kv_command_program(const std::string& line, std::string* program) {
  size_t pos = 0;
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  size_t end;
  if (pos < line.size() && line[pos] == '"') {
    end = line.find('"', pos + 1);
    if (end == std::string::npos) end = line.size();
    *program = line.substr(pos + 1, end - pos - 1);
    if (end < line.size()) ++end;  // past the closing quote
  } else {
    end = pos;
    while (end < line.size() && !is_blank(line[end])) ++end;
    *program = line.substr(pos, end - pos);
  }
  return end;
}

std::vector<std::string> kv_split_arguments(const std::string& text) {
  std::vector<std::string> args;
  size_t pos = 0;
  while (true) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    if (pos >= text.size()) return args;
    std::string arg;
    bool quoted = false;
    while (pos < text.size() && (quoted || !is_blank(text[pos]))) {
      size_t backslashes = 0;
      while (pos < text.size() && text[pos] == '\\') ++backslashes, ++pos;
      if (pos < text.size() && text[pos] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
          arg += '"';  // "" within quotes
          ++pos;
        } else {
          quoted = !quoted;
        }
        ++pos;
      } else {
        arg.append(backslashes, '\\');
        if (pos < text.size() && (quoted || !is_blank(text[pos]))) arg += text[pos++];
      }
    }
    args.push_back(arg);
  }
}
