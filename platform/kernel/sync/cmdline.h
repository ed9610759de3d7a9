// Joining an argument vector into one command line.
#ifndef KV_SYNC_CMDLINE_H
#define KV_SYNC_CMDLINE_H
#include <string>
#include <vector>

// The arguments joined by blanks; an argument that is empty or holds a
// blank, tab or quote is quoted so that the Windows rules of splitting a
// command line give it back unchanged (backslashes are doubled only before a
// quote).
std::string kv_join_command_line(const std::vector<std::string>& args);

// The program of a command line: the text to the closing quote when the
// line starts with one (leading blanks skipped), else to the first blank or
// tab. Returns where the arguments begin.
size_t kv_command_program(const std::string& line, std::string* program);

// Arguments split by the C runtime's rules: blanks and tabs separate them
// outside quotes; 2n backslashes before a quote give n and the quote opens
// or closes quoting, 2n + 1 give n and a literal quote; "" within quotes is
// a literal quote; other backslashes are literal.
std::vector<std::string> kv_split_arguments(const std::string& text);

#endif
