// Helpers shared by the library manager's sources: names, paths, comments,
// the library opens it counts, and the check-out list.
#ifndef KV_LMIINT_H
#define KV_LMIINT_H

#include <string>
#include <vector>

#include "kvguard.h"
#include "lmi.h"

namespace lmi {

// Lower-cased copy of an entry name; false for null or empty.
bool entry_name(const char* name, std::string& out);
// Absolute, lower-cased copy of a path; false for null, empty or too long.
bool library_path(const char* path, std::string& out);
// Copies at most 255 bytes of the comment into dst (256 bytes), never
// splitting a double-byte character; trailing blanks removed when asked.
void copy_comment(char* dst, const char* src, bool trim_blanks);
// The library file, opened and counted; null on failure.
LMI_LIBRARY* open_file(KVSTG_POOL* pool, const std::string& path, int mode, int buffer_size);
// Opens the record that the last search found for reading: its comment in
// the comment buffer, the data next. 0 or a code.
int open_found_for_read(LMI_LIBRARY* lib);
// LMI_OpenEntry; for writing with replace, the comment given (null or
// empty included) replaces the kept one.
int open_entry(LMI_LIBRARY* lib, const char* name, int mode, const char* comment, bool replace);
// Opens the lower-case name for writing after a directory search that gave
// the search result; a non-empty comment (or any, when replace) replaces the
// kept one. 0 or a code.
int open_write(LMI_LIBRARY* lib, const std::string& name, int search, const char* comment, bool replace);
// The comment of a record, read from its first data block (dst 256 bytes).
int record_comment(LMI_LIBRARY* lib, const LM_ENTRY* rec, char* comment);
// Removes the check-out record of a deleted entry from the library's list
// (raw, read before the delete wrote anything): a registered entry's record,
// or a checked-out entry's here and in the other library. 0 or a code.
int drop_checkout(LMI_LIBRARY* lib, const std::string& entry, std::string& raw);
// Opens a cached library's closed file again, counted. 0 or a code.
int reopen_file(LMI_LIBRARY* lib);
// Copies the entry open for reading in src into dst under the name, with
// its comment and time, in pieces of 4096 bytes; dst's entry is closed
// again. 0 or the first failure.
int copy_open_entry(LMI_LIBRARY* src, LMI_LIBRARY* dst, const std::string& name);
// Seconds since 1970 as stored.
DWORD now();

// One check-out record.
struct CheckOut {
  std::string other, entry, user;
  BYTE status;
};
// Reads the check-out list of an open library (empty list: none). 0 or a code.
int read_checkouts(LMI_LIBRARY* lib, std::string& raw);
// Parses a raw list into records.
void parse_checkouts(const std::string& raw, std::vector<CheckOut>& out);
// Replaces the check-out list: old chain released, header rewritten. 0 or a code.
int write_checkouts(LMI_LIBRARY* lib, const std::string& raw);
// Appends one record to a raw list.
void append_checkout(std::string& raw, const std::string& other, const std::string& entry,
                     const std::string& user, BYTE status);

}  // namespace lmi

#endif
