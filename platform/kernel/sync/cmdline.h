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

#endif
