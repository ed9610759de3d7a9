// The text dump of a trace file: its header, group and library tables and
// one line for every record, read through the trace parser from the file's
// mapped bytes. Each line is built in the call's own buffer.
#include <fcntl.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kvplat_base.h"
#include "devsupport/api/trparse.h"
#include "devsupport/api/trwriter.h"
#include "trace_local.h"

namespace {

// A file's bytes mapped for reading; empty for a file of 0 bytes.
class MappedFile {
 public:
  // Call it once per object, as a new mapping would replace the one the destructor releases.
  // Anything but a regular file is refused, and so is a size that does not fit the 32-bit size_.
  bool open(const char* name) {
    char host[4096];
    if (!name || kvplat_path_to_host(name, host, sizeof host) < 0) return false;
    const int fd = ::open(host, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= UINT32_MAX;
    // mmap rejects a length of 0, so an empty file is not mapped: open still succeeds, with null
    // data and size 0.
    if (ok && st.st_size > 0) {
      size_ = static_cast<uint32_t>(st.st_size);
      // The mapping stays valid after the descriptor is closed below.
      void* at = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      ok = at != MAP_FAILED;
      data_ = ok ? static_cast<const uint8_t*>(at) : nullptr;
      if (!ok) size_ = 0;
    }
    ::close(fd);
    return ok;
  }
  ~MappedFile() {
    if (data_) munmap(const_cast<uint8_t*>(data_), size_);
  }
  const uint8_t* data() const { return data_; }
  uint32_t size() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
};

// The output's lines, appended to one text and written in pieces.
class Out {
 public:
  explicit Out(FILE* f) : f_(f) {}
  // Text gathers until it reaches 16384 bytes and is then written at once. A longer single piece
  // is taken whole.
  void text(const char* s, size_t n) {
    line_.append(s, n);
    if (line_.size() >= 16384) flush();
  }
  void text(const char* s) { text(s, strlen(s)); }
  template <typename... A>
  void format(const char* fmt, A... args) {
    // One formatted piece holds at most 95 characters, so names and texts of unknown length go
    // through text() instead.
    char piece[96];
    const int n = snprintf(piece, sizeof piece, fmt, args...);
    // snprintf returns the length it wanted, not what it wrote: a result of 120 still appends only
    // 95 characters.
    if (n > 0) text(piece, static_cast<size_t>(n) < sizeof piece ? static_cast<size_t>(n) : sizeof piece - 1);
  }
  // A NUL-padded header field, up to its first NUL or its whole size.
  void field(const char* s, size_t size) { text(s, strnlen(s, size)); }
  // The text is dropped even when the write fails, but failed_ stays set, so a later flush cannot
  // report success.
  bool flush() {
    if (!line_.empty() && fwrite(line_.data(), 1, line_.size(), f_) != line_.size()) failed_ = true;
    line_.clear();
    return !failed_ && !ferror(f_);
  }
  bool failed() const { return failed_ || ferror(f_); }

 private:
  FILE* f_;
  std::string line_;
  bool failed_ = false;
};

// Labels, spaces and tabs are part of the format, since the tests compare the listing byte for
// byte with another tool's.
void dump_header(Out& out, const OB_TRACE_HEADER& h) {
  out.text("Magic:           ");
  out.field(h.magic, sizeof h.magic);
  out.text("\nVersion:         ");
  out.field(h.format, sizeof h.format);
  out.text("\nApplication Name:");
  out.field(h.application, sizeof h.application);
  out.format("\nTime stamp:      %s\n", trace_timer_name(h.timer_kind));
  out.format("Platform:        %s\n", trace_platform_name(h.platform));
  out.format("Group count:     %d\n", static_cast<int32_t>(h.group_count));
  // The cast makes large unsigned counts print as negative: 0x80000000 appears as -2147483648.
  out.format("Group max:\t\t%d\n", static_cast<int32_t>(h.group_slots));
  out.format("Group table:     %d\n", static_cast<int32_t>(h.group_table_offset));
  out.format("Total Time Skew: %" PRId64 "\n", static_cast<int64_t>(h.tracer_time));
  out.format("Ticks Per Sec:   %" PRId64 "\n", static_cast<int64_t>(h.ticks_per_second));
  out.format("Num Activities:  %" PRIu32 "\n\n", h.activity_count);
}

void dump_tables(Out& out, TRACE_PARSER& parser) {
  out.text("\nGroup Table:\n\n");
  TRACE_GROUP_RECORD group;
  for (int32_t more = trace_parse_first_group(&parser, &group); more; more = trace_parse_next_group(&parser, &group)) {
    out.format("Group ID:%4d   Mod Time: %08X   Name: ", group.group_id, group.modification_time);
    // Names are written by their recorded length, with no reliance on a terminator.
    out.text(group.name, group.name_length);
    out.text("\n");
  }
  out.text("\n\n");
  TRACE_LIBRARY_RECORD library;
  for (int32_t more = trace_parse_first_library(&parser, &library); more;
       more = trace_parse_next_library(&parser, &library)) {
    out.text("Library Name: ");
    out.text(library.name, library.name_length);
    out.text("\n");
  }
  out.text("\n\n");
}

void dump_record(Out& out, const TraceActivityRecord& r, bool stamped) {
  char name[64];
  snprintf(name, sizeof name, "%s %s", trace_kind_name(r.kind), trace_sub_kind_name(r.sub_kind));
  out.format("%-14s ", name);
  if (stamped) out.format("%016" PRIX64, r.time_stamp);
  out.text("   ");
  // User, error and begin-entry records carry text, the others plain words. A begin-entry record
  // shows its text length in the column where the others show their value.
  if (r.kind == OB_ACT_USER || r.kind == OB_ACT_ERROR || (r.kind == OB_ACT_BEGIN && r.sub_kind == OB_ACT_ENTRY)) {
    out.format("%08X ", r.kind == OB_ACT_BEGIN ? r.text_length : r.value);
    out.text(r.text, r.text_length);
  } else {
    for (uint32_t i = 0; i < r.word_count; ++i) out.format("%08X ", r.words[i]);
  }
  out.text("\n");
}

}  // namespace

// Returns 1 on success, 5 when a file cannot be opened, 6 when the input is too short for a
// header, 7 when writing fails and 9 while the session has a trace open.
extern "C" OBEXPORT int32_t OBAPI ob_dump_trace(obThis* ctx, const char* in_file, const char* out_file) {
  TRACE_SESSION* session = trace_session(ctx);
  if (session && session->trace) return 9;
  MappedFile in;
  // The input is opened first, so a missing trace does not truncate an existing output file.
  if (!in.open(in_file)) return 5;
  char host[4096];
  FILE* f = out_file && kvplat_path_to_host(out_file, host, sizeof host) >= 0 ? fopen(host, "w") : nullptr;
  if (!f) return 5;
  TRACE_PARSER parser;
  int32_t result = 1;
  if (!trace_parse_init(&parser, in.data(), in.size())) {
    // Shorter than the header: nothing to list.
    result = 6;
  } else {
    Out out(f);
    dump_header(out, parser.header);
    dump_tables(out, parser);
    const bool stamped = parser.header.timer_kind != OB_TIMER_NONE;
    TraceActivityRecord record;
    // Results that are neither a record nor the end are passed over and the walk goes on. A failed
    // write ends it early.
    for (int32_t got; (got = trace_parse_step(&parser, &record)) != TRACE_PARSE_END && !out.failed();) {
      if (got == TRACE_PARSE_RECORD) dump_record(out, record, stamped);
    }
    if (!out.flush()) result = 7;
  }
  // Closing can bring out errors from stdio's buffered writes. Only a success is replaced, so the
  // 6 for a short input survives.
  if (fclose(f) != 0 && result == 1) result = 7;
  return result;
}
