// The cost of the session trace on the execution loop's programs, against
// the same programs untraced in the same run: a trace of every activity the
// tracing group switches on (calls, SQL, objects, collections, user and
// error records) with the performance counter (goal: at most 1.3 times the
// untraced time), a begun trace with only the default kind (user records:
// at most 1.02 times), and one with lines on (printed). Beside the full
// trace, its floor: the same trace with the writer swapped for one that
// answers at once (the virtual machine's traced road alone) and for one
// that only takes the two clock readings a record needs (the least a
// traced call can cost on this machine), after the cost of one reading of
// each clock the writer could use. Then reading a
// trace of 10^6 records: the parser's batch walk (its record-by-record step
// printed beside it) against a bare walk of the mapped file (at most 2
// times) and against tracecheck's reader in a python3 child (at least 20
// times faster, its start-up left out).
//
// The sides of a program run interleaved in rounds, each keeping its best
// time; the ratio printed is the median of the rounds' ratios beside the
// ratio of the best times.
//
//   trace_bench [rounds [name]]   default 3 rounds, every program and the
//                                 reading; a program's name or "reading"
//                                 runs that alone
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>
#include <windows.h>
#if defined(__i386__) || defined(__x86_64__)
#include <x86intrin.h>
#endif

#include "core/api/obtrace.h"
#include "devsupport/api/trformat.h"
#include "devsupport/api/trparse.h"
#include "devsupport/api/trwriter.h"
#include "vm_programs.h"

using namespace vmprograms;

namespace {

enum Side { kUntraced, kTraced, kDefault, kLines, kNoWriter, kReadings, kSides };
const char* const kSideNames[kSides] = {"untraced", "acttrace clock", "begun default", "lines", "no writer",
                                        "readings"};

// The writers that stand in for the trace's own on the floor's sides.
int32_t OBAPI answer_at_once(obThis*, uint32_t, uint32_t, const uint32_t*, uint32_t, const char*, uint32_t) {
  return 1;
}
// The two readings of the time-stamp counter that bound a record (the
// writer's clock where the processor's counter is invariant), kept so that
// they are taken.
uint64_t g_reading_sum;
int32_t OBAPI two_readings(obThis*, uint32_t, uint32_t, const uint32_t*, uint32_t, const char*, uint32_t) {
#if defined(__i386__) || defined(__x86_64__)
  const uint64_t first = __rdtsc();
  g_reading_sum += __rdtsc() - first;
#endif
  return 1;
}

// The kinds the tracing group switches on.
constexpr uint32_t kTraceKinds[] = {OB_ACT_ESQL,  OB_ACT_ROUTINE,       OB_ACT_GARBAGE_COLLECT, OB_ACT_USER,
                                    OB_ACT_ERROR, OB_ACT_OBJECT_CREATE, OB_ACT_OBJECT_DESTROY};

// One side's run of the program: the trace opened, its kinds switched on
// and begun around the run, closed after it.
Outcome run_side(Machine& m, const Program& p, Side side, int32_t n, int times, const std::string& file) {
  obThis* ctx = m.session_context();
  if (side == kUntraced) return m.run(p, n, times);
  Outcome out;
  const uint32_t timer = side == kLines ? OB_TIMER_NONE : OB_TIMER_CLOCK;
  if (ob_open_trace(ctx, file.c_str(), timer) != 1) {
    out.error = "the trace file cannot be opened";
    return out;
  }
  if (side != kDefault && side != kLines)
    for (uint32_t k : kTraceKinds) ob_enable_event_trace(ctx, k);
  if (side == kLines) ob_enable_event_trace(ctx, OB_ACT_LINE);
  ob_begin_trace(ctx, p.name);
  // The floor's sides: the trace's writer swapped out for the run.
  OB_TRACE_EVENT_FN writer = nullptr;
  if (side == kNoWriter || side == kReadings)
    writer = ob_set_trace_event_sink(side == kNoWriter ? answer_at_once : two_readings);
  out = m.run(p, n, times);
  if (writer) ob_set_trace_event_sink(writer);
  ob_end_trace(ctx);
  if (ob_close_trace(ctx) != 1 && out.ok) {
    out.ok = false;
    out.error = "the trace could not be closed";
  }
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void bench_program(Machine& m, const Program& p, int rounds, const std::string& file) {
  // Lines write a record for every line passed: a tenth of the iterations.
  std::vector<double> best(kSides, 0), lines_base;
  std::vector<std::vector<double>> ratios(kSides);
  const int times = std::max(2, p.repetition_factor);
  for (int r = 0; r < rounds; ++r) {
    double untraced = 0;
    for (int k = 0; k < kSides; ++k) {
      const Side side = static_cast<Side>((r + k) % kSides);
      const int32_t n = side == kLines ? std::max(1, p.iterations / 10) : p.iterations;
      const Outcome o = run_side(m, p, side, n, times, file);
      if (!o.ok) {
        printf("%-14s %s: %s\n", p.name, kSideNames[side], o.error.c_str());
        return;
      }
      if (side == kUntraced) untraced = o.seconds;
      if (best[side] == 0 || o.seconds < best[side]) best[side] = o.seconds;
      ratios[side].push_back(o.seconds);
    }
    // The lines side is measured against an untraced run of its own count.
    const Outcome base = m.run(p, std::max(1, p.iterations / 10), times);
    if (base.ok) lines_base.push_back(base.seconds);
    for (int k = kTraced; k < kSides; ++k) {
      double& last = ratios[k].back();
      const double peer = k == kLines ? (lines_base.empty() ? 0 : lines_base.back()) : untraced;
      last = peer > 0 ? last / peer : 0;
    }
  }
  const double lines_best = lines_base.empty() ? 0 : *std::min_element(lines_base.begin(), lines_base.end());
  printf("%-14s untraced %.4fs (%.1f ns an iteration)  acttrace/clock %.3fx (best %.3fx, goal <= 1.3; no writer "
         "%.3fx, two readings a record %.3fx)  begun-default %.3fx (best %.3fx, goal <= 1.02)  lines %.3fx\n",
         p.name, best[kUntraced], best[kUntraced] / p.iterations * 1e9, median(ratios[kTraced]),
         best[kTraced] / best[kUntraced], median(ratios[kNoWriter]), median(ratios[kReadings]),
         median(ratios[kDefault]), best[kDefault] / best[kUntraced], lines_best > 0 ? best[kLines] / lines_best : 0);
}

double wall_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The time of one reading of each clock the writer could read, back to
// back (the median of rounds of 10^6 readings).
template <class Read>
double reading_ns(Read read) {
  constexpr int kReadings = 1000000;
  std::vector<double> rounds;
  uint64_t sum = 0;
  for (int r = 0; r < 9; ++r) {
    const double t = wall_seconds();
    for (int i = 0; i < kReadings; ++i) sum += read();
    rounds.push_back((wall_seconds() - t) / kReadings * 1e9);
  }
  g_reading_sum += sum;
  return median(rounds);
}

void bench_clocks() {
  auto monotonic = [] {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_nsec);
  };
  auto performance_counter = [] {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<uint64_t>(now.QuadPart);
  };
#if defined(__i386__) || defined(__x86_64__)
  auto rdtsc = [] { return __rdtsc(); };
  auto rdtscp = [] {
    unsigned aux;
    return __rdtscp(&aux);
  };
  printf("a clock reading: rdtsc %.2f ns, rdtscp %.2f ns, ", reading_ns(rdtsc), reading_ns(rdtscp));
#else
  printf("a clock reading: ");
#endif
  printf("clock_gettime(CLOCK_MONOTONIC) %.2f ns, QueryPerformanceCounter %.2f ns\n", reading_ns(monotonic),
         reading_ns(performance_counter));
}

// A closed trace of a million Routine records, written through the writer.
bool write_million(obThis* ctx, const std::string& file) {
  // Routine records alone (the writer does not ask whether the trace is
  // begun): 22 bytes each.
  if (ob_open_trace(ctx, file.c_str(), OB_TIMER_CLOCK) != 1) return false;
  for (uint32_t i = 0; i < 1000000; ++i)
    if (_ob_trace_event(ctx, OB_ACT_ROUTINE, 1 + (i & 1), 0x00010002u, i & 0xFF, 0u) != 1) return false;
  return ob_close_trace(ctx) == 1;
}

void bench_reading(obThis* ctx, const std::string& dir) {
  const std::string file = dir + "/million.trc";
  if (!write_million(ctx, file)) {
    printf("reading: the trace of 10^6 records could not be written\n");
    return;
  }
  const int fd = open(file.c_str(), O_RDONLY);
  struct stat st;
  fstat(fd, &st);
  const uint32_t size = static_cast<uint32_t>(st.st_size);
  auto* data = static_cast<const uint8_t*>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
  close(fd);
  // A walk takes about a millisecond: many interleaved rounds, each
  // side's best and the median of the rounds' ratios.
  constexpr int kReadingRounds = 41;
  double parse_best = 0, step_best = 0, bare_best = 0;
  std::vector<double> parse_ratios, step_ratios;
  uint64_t parse_sum = 0, step_sum = 0, bare_sum = 0;
  static TRACE_BATCH batch;
  for (int r = 0; r < kReadingRounds; ++r) {
    double t = wall_seconds();
    TRACE_PARSER parser;
    trace_parse_init(&parser, data, size);
    TraceActivityRecord rec;
    uint64_t sum = 0;
    while (trace_parse_step(&parser, &rec) == TRACE_PARSE_RECORD) sum += rec.words[1] + rec.time_stamp;
    t = wall_seconds() - t;
    if (r == 0 || t < step_best) step_best = t;
    const double step_t = t;
    step_sum = sum;
    // In batches, as a walk of the whole file goes.
    t = wall_seconds();
    trace_parse_init(&parser, data, size);
    sum = 0;
    for (uint32_t got; (got = trace_parse_batch(&parser, &batch, TRACE_BATCH_SIZE)) != 0;)
      for (uint32_t i = 0; i < got; ++i) sum += batch.records[i].words[1] + batch.records[i].time_stamp;
    t = wall_seconds() - t;
    if (r == 0 || t < parse_best) parse_best = t;
    const double parse_t = t;
    parse_sum = sum;
    // The bare walk: every record of this trace has 22 bytes.
    t = wall_seconds();
    uint32_t end;
    memcpy(&end, data + 100, 4);
    sum = 0;
    for (uint32_t at = OB_TRACE_HEADER_SIZE; at + 22 <= end; at += 22) {
      uint64_t stamp;
      uint32_t word;
      memcpy(&stamp, data + at + 2, 8);
      memcpy(&word, data + at + 14, 4);
      sum += word + stamp;
    }
    t = wall_seconds() - t;
    if (r == 0 || t < bare_best) bare_best = t;
    bare_sum = sum;
    parse_ratios.push_back(parse_t / t);
    step_ratios.push_back(step_t / t);
  }
  munmap(const_cast<uint8_t*>(data), size);
  // tracecheck's reader in a child, timed inside it around the walk only.
  const std::string line = std::string("python3 -c \"import sys,time; sys.path.insert(0,'") + KV_TRACECHECK_DIR +
                           "'); import tracecheck as t; d=open('" + file +
                           "','rb').read(); s=time.perf_counter(); n=sum(1 for _ in t.Trace(d).records()); "
                           "print(n, time.perf_counter()-s)\"";
  double py_seconds = 0;
  long py_records = 0;
  if (FILE* p = popen(line.c_str(), "r")) {
    if (fscanf(p, "%ld %lf", &py_records, &py_seconds) != 2) py_seconds = 0;
    pclose(p);
  }
  printf("reading 10^6 records: parser in batches %.4fs, bare walk %.4fs (%.2fx, best %.2fx, goal <= 2; record by "
         "record %.4fs, %.2fx, best %.2fx), tracecheck %.3fs for %ld records (%.1fx faster, goal >= 20)%s\n",
         parse_best, bare_best, median(parse_ratios), parse_best / bare_best, step_best, median(step_ratios),
         step_best / bare_best, py_seconds, py_records,
         py_seconds > 0 ? py_seconds / parse_best : 0,
         parse_sum == bare_sum && step_sum == bare_sum ? "" : " (the walks disagree)");
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  Machine machine;
  std::string error;
  if (!machine.open(&error)) {
    fprintf(stderr, "trace_bench: %s\n", error.c_str());
    return 1;
  }
  const int rounds = argc > 1 ? atoi(argv[1]) : 3;
  const char* only = argc > 2 ? argv[2] : nullptr;
  char dir[] = "/tmp/tracebench.XXXXXX";
  if (rounds < 1 || !mkdtemp(dir)) {
    fprintf(stderr, "usage: trace_bench [rounds [name]]\n");
    return 1;
  }
  if (!only || strcmp(only, "reading") != 0) bench_clocks();
  for (const Program& p : kPrograms)
    if (!only || strcmp(p.name, only) == 0) bench_program(machine, p, rounds, std::string(dir) + "/run.trc");
  if (!only || strcmp(only, "reading") == 0) bench_reading(machine.session_context(), dir);
  std::filesystem::remove_all(dir);
  return 0;
}
