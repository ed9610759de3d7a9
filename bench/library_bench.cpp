// Library files against SQLite on one set of entries: 10,000 entries of 2 to
// 20 KB (fixed-seed sizes and contents) written into a new library by one
// update open, whose close commits them (on the disk when it returns), and
// read back by name in a shuffled order; the peer holds the same entries as
// BLOBs keyed by name in one table, written in one transaction and read with
// prepared statements. The library is read at rest: a read-only open keeps
// no directory nodes while the file's write time is less than a second old
// (a change in the same time step could hide behind it), so the read waits
// for that second before it is timed. SQLite is opened at run time (libsqlite3.so.0); its
// peers are skipped when it cannot be opened. The ratios (library time /
// SQLite time, below 1 means the library is faster) are printed at the end.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lmi.h"

#include "ratio_reporter.h"

namespace {

constexpr int kEntries = 10000;

struct Entry {
  std::string name;
  std::string data;
};

const std::vector<Entry>& entries() {
  static std::vector<Entry> all = [] {
    std::mt19937 rng(20261221);
    std::uniform_int_distribution<int> size(2048, 20480);
    std::vector<Entry> out(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      out[i].name = "entry" + std::to_string(i) + (i % 2 ? ".rzo" : ".srj");
      out[i].data.resize(static_cast<size_t>(size(rng)));
      for (char& c : out[i].data) c = static_cast<char>(rng() & 0x3F);  // compressible, like compiled objects
    }
    return out;
  }();
  return all;
}

// The order in which entries are read back.
const std::vector<int>& read_order() {
  static std::vector<int> order = [] {
    std::vector<int> o(kEntries);
    for (int i = 0; i < kEntries; ++i) o[i] = i;
    std::shuffle(o.begin(), o.end(), std::mt19937(7));
    return o;
  }();
  return order;
}

const std::string& scratch() {
  static std::string dir = [] {
    std::string d = "/tmp/lmibench" + std::to_string(getpid());
    std::string cmd = "mkdir -p " + d + "/root";
    if (system(cmd.c_str()) != 0) abort();
    setenv("KVROOT", (d + "/root").c_str(), 1);
    return d;
  }();
  return dir;
}

KVSTG_POOL* pool() {
  static KVSTG_POOL* p = kvstg_begin(0);
  return p;
}

std::string library_path() { return scratch() + "/bench.kvl"; }
std::string sqlite_path() { return scratch() + "/bench.db"; }

bool write_library() {
  unlink(library_path().c_str());
  if (LMI_CreateLibrary(pool(), library_path().c_str(), "bench") != 0) return false;
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), library_path().c_str(), LM_MODE_UPDATE, 0);
  if (!lib) return false;
  bool ok = true;
  for (const Entry& e : entries()) {
    ok = ok && LMI_OpenEntry(lib, e.name.c_str(), LM_ENTRY_WRITE, nullptr) == 0 &&
         LMI_WriteEntry(lib, e.data.data(), static_cast<DWORD>(e.data.size())) == static_cast<int>(e.data.size());
    ok = LMI_CloseEntry(lib) == 0 && ok;
  }
  return LMI_CloseLibrary(lib) == 0 && ok;
}

void BM_Library_Write(benchmark::State& state) {
  for (auto _ : state)
    if (!write_library()) state.SkipWithError("library write failed");
}

void BM_Library_Read(benchmark::State& state) {
  if (access(library_path().c_str(), F_OK) != 0 && !write_library()) return state.SkipWithError("no library");
  struct stat st;
  if (stat(library_path().c_str(), &st) != 0) return state.SkipWithError("no library");
  while (time(nullptr) < st.st_mtime + 2) usleep(100000);
  std::vector<char> buf(20480 + 1);
  for (auto _ : state) {
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), library_path().c_str(), LM_MODE_READ, 0);
    if (!lib) return state.SkipWithError("open failed");
    size_t bytes = 0;
    for (int i : read_order()) {
      if (LMI_OpenEntry(lib, entries()[i].name.c_str(), LM_ENTRY_READ, nullptr) != 0) {
        LMI_CloseLibrary(lib);
        return state.SkipWithError("entry missing");
      }
      int n;
      while ((n = LMI_ReadEntry(lib, buf.data(), static_cast<DWORD>(buf.size()))) > 0) bytes += n;
      LMI_CloseEntry(lib);
    }
    LMI_CloseLibrary(lib);
    benchmark::DoNotOptimize(bytes);
  }
}

// The part of the SQLite interface the peer uses, opened at run time.
struct Sqlite {
  int (*open_v2)(const char*, void**, int, const char*);
  int (*close)(void*);
  int (*exec)(void*, const char*, void*, void*, char**);
  int (*prepare_v2)(void*, const char*, int, void**, const char**);
  int (*bind_text)(void*, int, const char*, int, void (*)(void*));
  int (*bind_blob)(void*, int, const void*, int, void (*)(void*));
  int (*step)(void*);
  int (*reset)(void*);
  int (*finalize)(void*);
  const void* (*column_blob)(void*, int);
  int (*column_bytes)(void*, int);
  bool loaded = false;
};

const Sqlite& sqlite() {
  static Sqlite s = [] {
    Sqlite q{};
    void* h = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!h) return q;
    auto sym = [h](const char* n) { return dlsym(h, n); };
    q.open_v2 = reinterpret_cast<decltype(q.open_v2)>(sym("sqlite3_open_v2"));
    q.close = reinterpret_cast<decltype(q.close)>(sym("sqlite3_close"));
    q.exec = reinterpret_cast<decltype(q.exec)>(sym("sqlite3_exec"));
    q.prepare_v2 = reinterpret_cast<decltype(q.prepare_v2)>(sym("sqlite3_prepare_v2"));
    q.bind_text = reinterpret_cast<decltype(q.bind_text)>(sym("sqlite3_bind_text"));
    q.bind_blob = reinterpret_cast<decltype(q.bind_blob)>(sym("sqlite3_bind_blob"));
    q.step = reinterpret_cast<decltype(q.step)>(sym("sqlite3_step"));
    q.reset = reinterpret_cast<decltype(q.reset)>(sym("sqlite3_reset"));
    q.finalize = reinterpret_cast<decltype(q.finalize)>(sym("sqlite3_finalize"));
    q.column_blob = reinterpret_cast<decltype(q.column_blob)>(sym("sqlite3_column_blob"));
    q.column_bytes = reinterpret_cast<decltype(q.column_bytes)>(sym("sqlite3_column_bytes"));
    q.loaded = q.open_v2 && q.close && q.exec && q.prepare_v2 && q.bind_text && q.bind_blob && q.step &&
               q.reset && q.finalize && q.column_blob && q.column_bytes;
    return q;
  }();
  return s;
}

constexpr int kOpenReadWrite = 0x2, kOpenCreate = 0x4, kOpenReadOnly = 0x1;
constexpr int kRow = 100, kDone = 101;

// All entries in one transaction.
bool write_sqlite() {
  const Sqlite& q = sqlite();
  unlink(sqlite_path().c_str());
  void* db = nullptr;
  if (q.open_v2(sqlite_path().c_str(), &db, kOpenReadWrite | kOpenCreate, nullptr) != 0) return false;
  bool ok = q.exec(db, "CREATE TABLE entries(name TEXT PRIMARY KEY, data BLOB)", nullptr, nullptr, nullptr) == 0;
  ok = ok && q.exec(db, "BEGIN", nullptr, nullptr, nullptr) == 0;
  void* st = nullptr;
  ok = ok && q.prepare_v2(db, "INSERT INTO entries(name, data) VALUES(?1, ?2)", -1, &st, nullptr) == 0;
  for (const Entry& e : entries()) {
    if (!ok) break;
    q.bind_text(st, 1, e.name.c_str(), static_cast<int>(e.name.size()), nullptr);
    q.bind_blob(st, 2, e.data.data(), static_cast<int>(e.data.size()), nullptr);
    ok = q.step(st) == kDone;
    q.reset(st);
  }
  if (st) q.finalize(st);
  ok = ok && q.exec(db, "COMMIT", nullptr, nullptr, nullptr) == 0;
  q.close(db);
  return ok;
}

void BM_Sqlite_Write(benchmark::State& state) {
  if (!sqlite().loaded) return state.SkipWithError("libsqlite3.so.0 not available");
  for (auto _ : state)
    if (!write_sqlite()) state.SkipWithError("sqlite write failed");
}

void BM_Sqlite_Read(benchmark::State& state) {
  const Sqlite& q = sqlite();
  if (!q.loaded) return state.SkipWithError("libsqlite3.so.0 not available");
  if (access(sqlite_path().c_str(), F_OK) != 0 && !write_sqlite()) return state.SkipWithError("no database");
  std::vector<char> buf(20480 + 1);
  for (auto _ : state) {
    void* db = nullptr;
    if (q.open_v2(sqlite_path().c_str(), &db, kOpenReadOnly, nullptr) != 0) return state.SkipWithError("open");
    void* st = nullptr;
    if (q.prepare_v2(db, "SELECT data FROM entries WHERE name = ?1", -1, &st, nullptr) != 0) {
      q.close(db);
      return state.SkipWithError("prepare failed");
    }
    size_t bytes = 0;
    for (int i : read_order()) {
      const std::string& name = entries()[i].name;
      q.bind_text(st, 1, name.c_str(), static_cast<int>(name.size()), nullptr);
      if (q.step(st) != kRow) {
        state.SkipWithError("row missing");
        break;
      }
      // Copied out, as the library's reads copy into the caller's buffer.
      int n = q.column_bytes(st, 0);
      memcpy(buf.data(), q.column_blob(st, 0), static_cast<size_t>(n));
      bytes += static_cast<size_t>(n);
      q.reset(st);
    }
    q.finalize(st);
    q.close(db);
    benchmark::DoNotOptimize(bytes);
  }
}

BENCHMARK(BM_Library_Write)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Sqlite_Write)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Library_Read)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Sqlite_Read)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_Library_Write/iterations:2/real_time", "BM_Sqlite_Write/iterations:2/real_time");
  reporter.print_ratio("BM_Library_Read/iterations:3/real_time", "BM_Sqlite_Read/iterations:3/real_time");
  std::string cmd = "rm -rf " + scratch();
  if (system(cmd.c_str()) != 0) return 1;
  return 0;
}
