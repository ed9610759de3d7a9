// The request log: one line for each request to a desktop service that is
// recorded instead of served (help, beeps), in <root>/requests.log.
#ifndef KV_USER_REQUESTLOG_H
#define KV_USER_REQUESTLOG_H
#include <string>
#include <vector>

namespace kvuser {

// Appends the fields (UTF-8) joined by tabs and ended by a line feed, in
// one write so that lines of several threads or processes do not mix.
void log_request(const std::vector<std::string>& fields);

// Whether the file a help request names exists: the Windows path (code
// page 932) before its first ">" (a help-window suffix) or "::" (a topic).
bool help_file_exists(const std::string& name);

}  // namespace kvuser

#endif
