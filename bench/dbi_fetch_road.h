// The fetch road of the database interface that the fetch benchmarks
// measure: DBI_Prepare, DBI_Describe, value buffers for every column,
// DBI_Execute, DBI_FetchNext to the end, then the column list cleaned up and
// the statement cancelled.
#pragma once

#include <string.h>

#include <vector>

#include "kvdbi.h"

// Fetches every row of the query; answers the rows and adds the first
// column (an integer) and the first byte of the fourth (a text) of each row
// to sum, so that no value goes unread.
inline int dbi_fetch_all(DBI_TRANSACTION* t, const char* select, int64_t* sum) {
  DBI_Prepare(t, select, 1);
  SH_LIST* columns = nullptr;
  DBI_Describe(t, 1, &columns);
  std::vector<std::vector<BYTE>> buffers;
  for (auto* col = (DBI_COLUMN*)shlist_get_first(columns); col; col = (DBI_COLUMN*)shlist_get_next(columns)) {
    buffers.emplace_back(col->length + 4);
    col->valuebuffer = buffers.back().data();
    col->valuesize = col->length;
  }
  DBI_Execute(t, 0, nullptr);
  DWORD answer = 0;
  int rows = 0;
  for (DBI_FetchNext(t, &answer); t->error == 0; DBI_FetchNext(t, &answer)) {
    int32_t a;
    memcpy(&a, buffers[0].data() + 4, sizeof a);
    *sum += a + buffers[3][4];
    ++rows;
  }
  DBI_CleanUpColumnList(t);
  DBI_Cancel(t);
  return rows;
}
