// The writer of a session's trace file: opening it with its header, the
// records of the enabled activity kinds with their time stamps, begin and
// end, and closing it with the group and library tables and the header
// rewritten.
#include <stdarg.h>
#include <stddef.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

#include <string>

#include "fjstr.h"
#include "kvplat_base.h"
#include "kvstg.h"
#include "core/api/obext.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obmgr.h"
#include "kvsysclass.h"
#include "shlist.h"
#include "trace_local.h"
#include "devsupport/api/trwriter.h"

namespace {

// The errorreturn values the writer answers.
namespace kv {
constexpr int32_t SUCCESS = KV_SYSVAL_ERRORRETURN_SUCCESS, TRACESTARTEDERROR = KV_SYSVAL_ERRORRETURN_TRACESTARTEDERROR,
                  TRACENOTSTARTEDERROR = KV_SYSVAL_ERRORRETURN_TRACENOTSTARTEDERROR,
                  FILECLOSEERROR = KV_SYSVAL_ERRORRETURN_FILECLOSEERROR,
                  FILEOPENERROR = KV_SYSVAL_ERRORRETURN_FILEOPENERROR,
                  FILEWRITEERROR = KV_SYSVAL_ERRORRETURN_FILEWRITEERROR,
                  FILENOTOPENERROR = KV_SYSVAL_ERRORRETURN_FILENOTOPENERROR,
                  FILEALREADYOPENERROR = KV_SYSVAL_ERRORRETURN_FILEALREADYOPENERROR,
                  TRACEGENERALERROR = KV_SYSVAL_ERRORRETURN_TRACEGENERALERROR;
}  // namespace kv

void KVAPI release_block(obThis* ctx, void* block);

const OB_EXT_KIND kTraceKind = {sizeof(TRACE_SESSION), nullptr, release_block};
const OB_EXT_FIXED_KIND g_kind(OB_EXT_TRACE, &kTraceKind);

uint64_t filetime_ticks(const FILETIME& ft) { return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

uint64_t performance_counter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart);
}

// The time-stamp counter's span that sets its rate against the
// performance counter: 2 ms of the counter (at 10^7 ticks a second, its
// one-tick grain is then 1/20000 of the span).
constexpr uint64_t kCalibrationTicks = 20000;

// Sets the trace to read the performance counter through the time-stamp
// counter (a quarter of the host clock's cost per reading) where the
// processor says that counter runs at a constant rate on every core;
// otherwise leaves it reading the performance counter itself.
void calibrate_counter(OB_TRACE_CONTEXT* trace) {
  trace->tsc_scale = 0;
#if defined(__i386__) || defined(__x86_64__)
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) || eax < 0x80000007u) return;
  __get_cpuid(0x80000007u, &eax, &ebx, &ecx, &edx);
  if (!(edx & (1u << 8))) return;  // no invariant time-stamp counter
  // Both ends are taken as the counter steps to its next tick, so that its
  // grain does not enter the span.
  const uint64_t start = performance_counter();
  uint64_t counter0;
  while ((counter0 = performance_counter()) == start) {
  }
  const uint64_t tsc0 = __rdtsc();
  uint64_t counter1, tsc1;
  do {
    counter1 = performance_counter();
    tsc1 = __rdtsc();
  } while (counter1 - counter0 < kCalibrationTicks);
  if (tsc1 <= tsc0) return;
  // counter ticks per time-stamp tick, 32.32; a time-stamp counter slower
  // than the performance counter is not used.
  const uint64_t scale = ((counter1 - counter0) << 32) / (tsc1 - tsc0);
  if (!scale || scale >= (1ull << 32)) return;
  trace->tsc_base = trace->origin = tsc1;
  trace->counter_base = counter1;
  trace->tsc_scale = scale;
#endif
}

// A span of the time-stamp counter in performance-counter ticks (the
// scale is below 2^32, calibrate_counter: two 32-by-32 products, which
// cannot overflow).
inline uint64_t counter_span(const OB_TRACE_CONTEXT* trace, uint64_t d) {
  const uint32_t scale = static_cast<uint32_t>(trace->tsc_scale);
  const uint64_t hi = static_cast<uint64_t>(static_cast<uint32_t>(d >> 32)) * scale;
  const uint64_t lo = (static_cast<uint64_t>(static_cast<uint32_t>(d)) * scale) >> 32;
  return hi + lo;
}

// The process's or the thread's kernel plus user time.
uint64_t cpu_time(const OB_TRACE_CONTEXT* trace) {
  FILETIME created, ended, kernel, user;
  const BOOL ok = trace->timer_kind == OB_TIMER_PROCESS
                      ? GetProcessTimes(trace->process, &created, &ended, &kernel, &user)
                      : GetThreadTimes(trace->thread, &created, &ended, &kernel, &user);
  return ok ? filetime_ticks(kernel) + filetime_ticks(user) : 0;
}

// The clock by timer kind as the writer reads it: the performance counter
// (its time-stamp counter where the trace was calibrated for it), the
// process's or the thread's kernel plus user time, or 0. The counter, the
// common case of a timed trace, is read in line.
inline uint64_t read_raw(const OB_TRACE_CONTEXT* trace) {
  if (trace->timer_kind == OB_TIMER_CLOCK) {
#if defined(__i386__) || defined(__x86_64__)
    if (trace->tsc_scale) return __rdtsc();
#endif
    return performance_counter();
  }
  if (trace->timer_kind == OB_TIMER_PROCESS || trace->timer_kind == OB_TIMER_THREAD) return cpu_time(trace);
  return 0;
}

// A span of read_raw's units in the clock's ticks: the same where the
// clock is read itself.
inline uint64_t clock_span(const OB_TRACE_CONTEXT* trace, uint64_t raw) {
  return trace->tsc_scale ? counter_span(trace, raw) : raw;
}

// The two readings around a record: the first, less the writer's own time
// before it, is the record's time stamp; the span between them is the
// writer's own time of this record. The writer's time is kept in the
// clock's raw units, added to the reading the stamps count from (the
// origin: the calibration's time-stamp reading, 0 for a clock read
// itself), so that a record costs one subtraction and one conversion.
inline uint64_t record_stamp(const OB_TRACE_CONTEXT* trace, uint64_t first) {
  return trace->counter_base + clock_span(trace, first - trace->origin);
}

uint64_t ticks_per_second(uint32_t timer_kind) {
  switch (timer_kind) {
    case OB_TIMER_CLOCK: {
      LARGE_INTEGER f;
      QueryPerformanceFrequency(&f);
      return static_cast<uint64_t>(f.QuadPart);
    }
    case OB_TIMER_PROCESS:
    case OB_TIMER_THREAD:
      return OB_TRACE_FILETIME_TICKS;
    default:
      return 0;
  }
}

bool put(FILE* stream, const void* bytes, size_t n) { return n == 0 || fwrite(bytes, 1, n, stream) == n; }
bool put_u32(FILE* stream, uint32_t value) { return put(stream, &value, 4); }

// The step by which the file's blocks are reserved ahead of its end.
constexpr uint64_t kReserveStep = 8u << 20;

// Reserves the file's blocks for the next n bytes handed to the stream, a
// step at a time, without changing the file's size: on a file system that
// allocates each page as it is written, a write costs about half as much
// again per byte. Where the file cannot be reserved (a device, a pipe, a
// full disk), reserving stops and the writes go on as they are.
void reserve_ahead(OB_TRACE_CONTEXT* trace, uint32_t n) {
  trace->written += n;
  if (!trace->reserving || trace->written <= trace->reserved_to) return;
  const uint64_t from = trace->reserved_to;
  if (fallocate(fileno(trace->stream), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                static_cast<off_t>(kReserveStep)) != 0) {
    trace->reserving = false;
    return;
  }
  trace->reserved_to = from + kReserveStep;
}

// Gives the blocks reserved past the file's end back once the stream has
// handed over what it holds; a failed stream too (a full disk wants them
// most). The file keeps every byte written: it is cut at its own size.
void release_reserve(OB_TRACE_CONTEXT* trace) {
  if (!trace->reserved_to) return;
  const int fd = fileno(trace->stream);
  fflush(trace->stream);
  struct stat st;
  // A failure leaves the blocks reserved past the end; the bytes are whole.
  if (fstat(fd, &st) == 0) (void)!ftruncate(fd, st.st_size);
  trace->reserved_to = 0;
}

// Hands the staged records to the stream; false when the stream has failed.
bool flush_staged(OB_TRACE_CONTEXT* trace) {
  if (trace->staged) {
    reserve_ahead(trace, trace->staged);
    fwrite_unlocked(trace->records, 1, trace->staged, trace->stream);
  }
  trace->staged = 0;
  return !ferror_unlocked(trace->stream);
}

// Room for n bytes among the staged records (n at most the buffer's size),
// after handing the staged ones to the stream when they leave too little;
// null when the stream has failed.
inline uint8_t* stage(OB_TRACE_CONTEXT* trace, uint32_t n) {
  if (kTraceStageSize - trace->staged < n && !flush_staged(trace)) return nullptr;
  uint8_t* at = trace->records + trace->staged;
  trace->staged += n;
  return at;
}

// Without a context, or where the stream was already given up.
void free_trace(obThis* ctx, TRACE_SESSION* session) {
  kvstg_fee(ctx->pool, session->trace);
  session->trace = nullptr;
  session->options[OB_PROFILE_BEGUN] = 0;
  session->options[OB_PROFILE_KINDS] = 0;
  if (ctx->profiling == session->options) ob_set_profiling(ctx, nullptr);
}

// A session that ends with its trace open: the file is closed as it
// stands, without the tables (its header says it was never closed).
void KVAPI release_block(obThis* ctx, void* block) {
  auto* session = static_cast<TRACE_SESSION*>(block);
  if (!session->trace) return;
  flush_staged(session->trace);
  release_reserve(session->trace);
  fclose(session->trace->stream);
  free_trace(ctx, session);
}

// The header of the open step: everything the close fills in is 0.
void build_header(obThis* ctx, const OB_TRACE_CONTEXT* trace, OB_TRACE_HEADER* header) {
  memset(header, 0, sizeof *header);
  memcpy(header->magic, OB_TRACE_MAGIC, sizeof OB_TRACE_MAGIC);
  memcpy(header->format, OB_TRACE_FORMAT, sizeof OB_TRACE_FORMAT);
  if (const char* appl = ctx->appl_entry) {
    const char* period = fjstrchr(appl, '.');
    size_t n = period ? static_cast<size_t>(period - appl) : strlen(appl);
    if (n > sizeof header->application) n = sizeof header->application;
    memcpy(header->application, appl, n);
  }
  header->platform = OB_TRACE_PLATFORM_WINTEL32;
  header->timer_kind = trace->timer_kind;
  header->ticks_per_second = ticks_per_second(trace->timer_kind);
}

// The group table: every slot that holds a group name, in slot order.
uint32_t write_groups(obThis* ctx, FILE* stream) {
  uint32_t count = 0;
  for (uint32_t id = 0; id < ctx->group_table_size; ++id) {
    const OB_GROUP_ENTRY& entry = ctx->group_table[id];
    if (!entry.entry_name) continue;
    const uint16_t id16 = static_cast<uint16_t>(id);
    const uint32_t n = static_cast<uint32_t>(strlen(entry.entry_name));
    put(stream, &id16, 2);
    put_u32(stream, entry.mod_time);
    put_u32(stream, n);
    put(stream, entry.entry_name, n);
    ++count;
  }
  return count;
}

// The library table: the library list's named entries whose kind is not 1.
uint32_t write_libraries(obThis* ctx, FILE* stream) {
  uint32_t count = 0;
  if (!ctx->liblist) return 0;
  // The nodes form a ring: the count says where it ends.
  SH_LIST_NODE* node = ctx->liblist->first;
  for (DWORD i = 0; i < ctx->liblist->count && node; ++i, node = node->next) {
    const auto* rec = static_cast<const OB_LIBRARY_REC*>(node->item);
    if (!rec || rec->kind == 1 || !rec->name) continue;
    const uint32_t n = static_cast<uint32_t>(strlen(rec->name));
    put_u32(stream, n);
    put(stream, rec->name, n);
    ++count;
  }
  return count;
}

// The tables after the records and the header rewritten at offset 0;
// false when the header cannot be read back.
bool write_closing(obThis* ctx, OB_TRACE_CONTEXT* trace) {
  FILE* stream = trace->stream;
  const long groups_at = ftell(stream);
  const uint32_t group_count = write_groups(ctx, stream);
  const long libraries_at = ftell(stream);
  const uint32_t library_count = write_libraries(ctx, stream);
  OB_TRACE_HEADER header;
  if (fseek(stream, 0, SEEK_SET) != 0 || fread(&header, sizeof header, 1, stream) != 1) return false;
  header.group_table_offset = static_cast<uint32_t>(groups_at);
  header.library_table_offset = static_cast<uint32_t>(libraries_at);
  header.library_count = library_count;
  header.group_count = group_count;
  header.group_slots = ctx->group_table_size;
  header.tracer_time = clock_span(trace, trace->origin - trace->tsc_base);
  header.activity_count = trace->activity_count;
  fseek(stream, 0, SEEK_SET);
  put(stream, &header, sizeof header);
  fseek(stream, 0, SEEK_END);
  return true;
}

inline void put_word(uint8_t* at, uint32_t v) { memcpy(at, &v, 4); }

// The record's bytes: kind, sub-kind, the time stamp unless timer kind 1,
// the payload, then a text where the kind has one, built among the staged
// records (a text longer than the buffer goes to the stream itself). Only
// the session's thread writes its stream: the writes take no lock. False
// when the stream has failed.
bool write_record(OB_TRACE_CONTEXT* trace, uint32_t kind, uint32_t sub_kind, uint64_t stamp, const uint32_t* words,
                  uint32_t count, const char* text, uint32_t length) {
  const uint32_t head = trace->timer_kind != OB_TIMER_NONE ? 10u : 2u;
  uint32_t values[3] = {0, 0, 0};
  uint32_t n = 0;
  bool with_text = false;
  switch (kind) {
    case OB_ACT_USER:
    case OB_ACT_ERROR:
      values[n++] = count ? words[0] : 0;
      values[n++] = length;
      with_text = true;
      break;
    case OB_ACT_BEGIN:
      if (sub_kind == OB_ACT_ENTRY) {
        values[n++] = length;
        with_text = true;
      }
      break;
    default:
      for (n = 0; n < trace_payload_words(kind) && n < 3; ++n) values[n] = n < count ? words[n] : 0;
  }
  const uint32_t text_bytes = with_text ? length : 0;
  const bool text_inline = text_bytes <= kTraceStageSize - head - 4 * n;
  uint8_t* at = stage(trace, head + 4 * n + (text_inline ? text_bytes : 0));
  if (!at) return false;
  at[0] = static_cast<uint8_t>(kind);
  at[1] = static_cast<uint8_t>(sub_kind);
  if (head == 10) memcpy(at + 2, &stamp, 8);
  for (uint32_t i = 0; i < n; ++i) put_word(at + head + 4 * i, values[i]);
  if (text_inline) {
    if (text_bytes) memcpy(at + head + 4 * n, text, text_bytes);
    return true;
  }
  if (!flush_staged(trace)) return false;
  reserve_ahead(trace, text_bytes);
  fwrite_unlocked(text, 1, text_bytes, trace->stream);
  return !ferror_unlocked(trace->stream);
}

// A record that could not be written closes the trace.
__attribute__((noinline)) int32_t write_failed(obThis* ctx) {
  ob_close_trace(ctx);
  return kv::FILEWRITEERROR;
}

// Any record but a Routine record of a timed trace.
__attribute__((noinline)) int32_t write_other(obThis* ctx, OB_TRACE_CONTEXT* trace, uint32_t kind,
                                              uint32_t sub_kind, const uint32_t* words, uint32_t count,
                                              const char* text, uint32_t length) {
  const uint64_t t1 = read_raw(trace);
  trace->activity_count += 1;
  if (!write_record(trace, kind, sub_kind, record_stamp(trace, t1), words, count, text ? text : "",
                    text ? length : 0))
    return write_failed(ctx);
  trace->origin += read_raw(trace) - t1;
  return kv::SUCCESS;
}

// Hands the full staged records to the stream and makes room for a
// Routine record; null when the stream has failed.
__attribute__((noinline)) uint8_t* stage_routine_after_flush(OB_TRACE_CONTEXT* trace) {
  return flush_staged(trace) ? stage(trace, 22) : nullptr;
}

}  // namespace

// UNFINISHED: a call-heavy program traced with the tracing group under the
// performance counter runs 1.7 to 1.9 times as long as untraced
// (bench/trace_bench.cpp two_arg_calls, goal 1.3): the goal lies below the
// floor that the four clock readings of a call's two records set on this
// machine. The benchmark measures it in the same run: an untraced call
// takes 43 to 48 ns; one reading back to back costs 9.4 to 10.3 ns by the
// time-stamp counter, 18.5 to 20 by rdtscp, 24 to 26 by clock_gettime and
// 29 to 31 by QueryPerformanceCounter (the time-stamp counter, scaled to
// the performance counter's ticks, is the cheapest clock that keeps their
// meaning; a coarse clock's grain is milliseconds). With the writer
// swapped for one that answers at once the program runs 1.04 to 1.15
// times as long (the virtual machine's traced road: the class word, the
// two records' tests and calls), with one that takes only its two
// readings a record 1.55 to 1.68 times (each reading about 5 ns in the
// call's flow): that is the floor. The writer stands 0.15 to 0.27 above
// it, up to about half of it the file (the page cache takes a page every
// 186 Routine records), the rest the stamp's conversion and the record's
// stores. Fewer readings would change the file's times: a record's two
// readings bound the tracer time that every later stamp leaves out, and
// between an exit record and the next entry record the caller runs, so one
// reading shared by them would count the caller's work as the tracer's.
int32_t OBAPI trace_write(obThis* ctx, uint32_t kind, uint32_t sub_kind, const uint32_t* words, uint32_t count,
                          const char* text, uint32_t length) {
  TRACE_SESSION* session = trace_session(ctx);
  OB_TRACE_CONTEXT* trace = session ? session->trace : nullptr;
  if (!trace) return kv::FILENOTOPENERROR;
  // The Routine records of a call, the bulk of a timed trace, in line, by
  // the time-stamp counter: a trace calibrated for it reads the
  // performance counter through it.
  if (__builtin_expect(kind != OB_ACT_ROUTINE || count != 3 || !trace->tsc_scale, 0))
    return write_other(ctx, trace, kind, sub_kind, words, count, text, length);
#if defined(__i386__) || defined(__x86_64__)
  const uint64_t t1 = __rdtsc();
  // Taken before the record's bytes are stored, which the compiler must
  // take to reach the trace's fields too.
  const uint64_t stamp = trace->counter_base + counter_span(trace, t1 - trace->origin);
  trace->activity_count += 1;
  uint8_t* at;
  if (__builtin_expect(kTraceStageSize - trace->staged >= 22, 1)) {
    at = trace->records + trace->staged;
    trace->staged += 22;
  } else if (!(at = stage_routine_after_flush(trace))) {
    return write_failed(ctx);
  }
  at[0] = OB_ACT_ROUTINE;
  at[1] = static_cast<uint8_t>(sub_kind);
  memcpy(at + 2, &stamp, 8);
  memcpy(at + 10, words, 12);
  trace->origin += __rdtsc() - t1;
#endif
  return kv::SUCCESS;
}

extern "C" {

OBEXPORT int32_t OBAPI ob_open_trace(obThis* ctx, const char* file_name, uint32_t timer_kind) {
  TRACE_SESSION* session = trace_session(ctx);
  if (!session) return kv::TRACEGENERALERROR;
  if (session->trace) return kv::FILEALREADYOPENERROR;
  if (!file_name) return kv::FILEOPENERROR;
  char host[4096];
  if (kvplat_path_to_host(file_name, host, sizeof host) < 0) return kv::FILEOPENERROR;
  auto* trace = static_cast<OB_TRACE_CONTEXT*>(kvstg_alc(ctx->pool, sizeof(OB_TRACE_CONTEXT), nullptr));
  if (!trace) return kv::FILEOPENERROR;
  memset(trace, 0, offsetof(OB_TRACE_CONTEXT, records));
  trace->stream = fopen(host, "w+b");
  if (!trace->stream) {
    kvstg_fee(ctx->pool, trace);
    return kv::FILEOPENERROR;
  }
  setvbuf(trace->stream, trace->buffer, _IOFBF, kTraceBufferSize);
  trace->reserving = true;
  trace->process = GetCurrentProcess();
  trace->thread = GetCurrentThread();
  trace->timer_kind = timer_kind;
  if (timer_kind == OB_TIMER_CLOCK) calibrate_counter(trace);
  OB_TRACE_HEADER header;
  build_header(ctx, trace, &header);
  if (!put(trace->stream, &header, sizeof header) || ferror(trace->stream)) {
    fclose(trace->stream);
    kvstg_fee(ctx->pool, trace);
    return kv::FILEOPENERROR;
  }
  session->trace = trace;
  session->options[OB_PROFILE_BEGUN] = 0;
  session->options[OB_PROFILE_KINDS] = 1u << OB_ACT_USER;
  ob_set_trace_event_sink(trace_write);
  ob_set_profiling(ctx, session->options);
  return kv::SUCCESS;
}

OBEXPORT int32_t OBAPI ob_close_trace(obThis* ctx) {
  TRACE_SESSION* session = trace_session(ctx);
  OB_TRACE_CONTEXT* trace = session ? session->trace : nullptr;
  if (!trace) return kv::FILENOTOPENERROR;
  if (session->options[OB_PROFILE_BEGUN] && !ferror(trace->stream)) {
    // The end record; a failure there has closed the trace already.
    if (trace_write(ctx, OB_ACT_BEGIN, OB_ACT_EXIT, nullptr, 0, nullptr, 0) != kv::SUCCESS) return kv::FILECLOSEERROR;
  }
  session->options[OB_PROFILE_BEGUN] = 0;
  session->options[OB_PROFILE_KINDS] = 0;
  bool failed = !flush_staged(trace);
  if (!failed) failed = !write_closing(ctx, trace) || ferror(trace->stream) != 0;
  release_reserve(trace);
  const bool closed = fclose(trace->stream) == 0;
  free_trace(ctx, session);
  return failed || !closed ? kv::FILECLOSEERROR : kv::SUCCESS;
}

OBEXPORT int32_t OBAPI ob_begin_trace(obThis* ctx, const char* label) {
  TRACE_SESSION* session = trace_session(ctx);
  if (!session || !session->trace) return kv::FILENOTOPENERROR;
  if (session->options[OB_PROFILE_BEGUN]) return kv::TRACESTARTEDERROR;
  session->options[OB_PROFILE_BEGUN] = 1;
  const char* text = label ? label : "";
  return trace_write(ctx, OB_ACT_BEGIN, OB_ACT_ENTRY, nullptr, 0, text, static_cast<uint32_t>(strlen(text)));
}

OBEXPORT int32_t OBAPI ob_end_trace(obThis* ctx) {
  TRACE_SESSION* session = trace_session(ctx);
  if (!session || !session->trace) return kv::FILENOTOPENERROR;
  if (!session->options[OB_PROFILE_BEGUN]) return kv::TRACENOTSTARTEDERROR;
  const int32_t result = trace_write(ctx, OB_ACT_BEGIN, OB_ACT_EXIT, nullptr, 0, nullptr, 0);
  session->options[OB_PROFILE_BEGUN] = 0;
  return result;
}

OBEXPORT int32_t OBAPI ob_enable_event_trace(obThis* ctx, uint32_t kind) {
  TRACE_SESSION* session = trace_session(ctx);
  if (!session || !session->trace) return kv::FILENOTOPENERROR;
  if (session->options[OB_PROFILE_BEGUN]) return kv::TRACESTARTEDERROR;
  uint32_t& kinds = session->options[OB_PROFILE_KINDS];
  kinds |= 1u << (kind % 32);
  if (kind % 32 == OB_ACT_LINE) kinds |= 1u << OB_ACT_ROUTINE;
  return kv::SUCCESS;
}

OBEXPORT int32_t OBAPI ob_disable_event_trace(obThis* ctx, uint32_t kind) {
  TRACE_SESSION* session = trace_session(ctx);
  if (!session || !session->trace) return kv::FILENOTOPENERROR;
  if (session->options[OB_PROFILE_BEGUN]) return kv::TRACESTARTEDERROR;
  uint32_t& kinds = session->options[OB_PROFILE_KINDS];
  kinds &= ~(1u << (kind % 32));
  if (kind % 32 == OB_ACT_ROUTINE) kinds &= ~(1u << OB_ACT_LINE);
  return kv::SUCCESS;
}

OBEXPORT int32_t _ob_trace_event(obThis* ctx, uint32_t kind, uint32_t sub_kind, ...) {
  va_list args;
  va_start(args, sub_kind);
  uint32_t words[3] = {};
  uint32_t count = 0;
  const char* text = nullptr;
  if (kind == OB_ACT_USER || kind == OB_ACT_ERROR) {
    words[count++] = va_arg(args, uint32_t);
    text = va_arg(args, const char*);
  } else if (kind == OB_ACT_BEGIN) {
    if (sub_kind == OB_ACT_ENTRY) text = va_arg(args, const char*);
  } else {
    for (count = 0; count < trace_payload_words(kind); ++count) words[count] = va_arg(args, uint32_t);
  }
  va_end(args);
  return trace_write(ctx, kind, sub_kind, words, count, text, text ? static_cast<uint32_t>(strlen(text)) : 0);
}

}  // extern "C"
