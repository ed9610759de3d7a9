// A SQLite file of a benchmark in a temporary directory of its own (gone
// with the object), the statements that fill it, and an in-memory copy of
// it for the peer that SQLite runs alone.
#ifndef KV_BENCH_SQLITE_BENCH_FILE_H
#define KV_BENCH_SQLITE_BENCH_FILE_H

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

inline void bench_exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) abort();
}

// A new connection to an in-memory copy of the file.
inline sqlite3* bench_memory_copy(const std::string& path) {
  sqlite3* file = nullptr;
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_backup* copy = sqlite3_backup_init(db, "main", file, "main");
  sqlite3_backup_step(copy, -1);
  sqlite3_backup_finish(copy);
  sqlite3_close(file);
  return db;
}

struct BenchSqliteFile {
  std::string dir, path;
  BenchSqliteFile() {
    char pattern[] = "/tmp/kvbenchdbXXXXXX";
    if (!mkdtemp(pattern)) abort();
    dir = pattern;
    path = dir + "/bench.db";
  }
  ~BenchSqliteFile() {
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
  sqlite3* memory_copy() const { return bench_memory_copy(path); }
};

#endif
