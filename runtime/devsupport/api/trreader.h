// The trace-file reader that the TraceFile class, the trace tree and the
// profiling model embed: it keeps the file name, reads the whole file into
// memory when it opens it and walks the bytes with the trace parser.
#pragma once

#include <string>

#include "devsupport/api/trparse.h"

typedef struct TRACE_READER {
  char* name;      // the name of the file last opened successfully (own copy), or null
  uint8_t* bytes;  // the file's contents while it is open, else null
  int open;
  TRACE_PARSER parser;  // its header is the header last read; its walk is ahead by the unread batch
  // The records read from the file and not yet handed out:
  // batch.records[next] up to batch.records[count].
  uint32_t count, next;
  TRACE_BATCH batch;
} TRACE_READER;

extern "C" {

// 5 for a missing name or a file that cannot be read, 9 when a file is
// open, 11 when it is not a closed trace of this format (nothing is kept);
// 1 with the walk at the first record and the name kept.
int trace_reader_open(TRACE_READER* reader, const char* name);
// 8 without an open file, else 1; the name stays.
int trace_reader_close(TRACE_READER* reader);
// 8 without an open file, else 1 with the walk at the first record.
int trace_reader_rewind(TRACE_READER* reader);
// The next activity of kind 1 to 10: 1, or 0 when there is none (no file,
// the group table reached, a kind outside 1 to 10, a record cut short).
int trace_reader_next(TRACE_READER* reader, TraceActivityRecord* out);
// Opens the file to check it and take its ticks per second, then closes it
// again (the name stays for a later open): 1 or the open's code.
int trace_reader_check(TRACE_READER* reader, const char* name, int64_t* ticks_per_second);
// Closes an open file and forgets the name.
void trace_reader_release(TRACE_READER* reader);

}  // extern "C"

// The text form of an activity, built anew for each call (no buffer is
// shared, a message of any length fits): kind and sub-kind names and the
// time stamp as 16 upper-case hexadecimal digits, then the fields of the
// record's class.
std::string trace_activity_text(const TraceActivityRecord& activity);
