// The SQLite driver's answers to the catalogue requests.
#ifndef KV_SQLCATALOG_H
#define KV_SQLCATALOG_H

#include <sqlite3.h>

#include "kvdbi.h"

namespace sqldrv {

// An argument word of the block as the pointer it holds.
template <typename T>
T* arg(DWORD w) {
  return (T*)(uintptr_t)w;
}

enum Outcome { kAnswered, kFailed, kNotSupported };

// Answers a catalogue request over the open database: the answer in the
// block's result word (lists and texts from the block's pool); kFailed
// leaves SQLite's error to report.
Outcome catalogue(DBI_TRANSACTION* t, sqlite3* db);

}  // namespace sqldrv

#endif
