// The table-list cache file: the input as the file's bytes, read into a table
// list through an open descriptor; every table read must hold a terminated
// name within its room and an owner text, and the list is freed again.
#include <fcntl.h>

#include "../fuzz_target.h"
#include "kvdbicat.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const FuzzScratchFile scratch("tablecache.bin");
  const int fd = open(scratch.write(data, size), O_RDONLY | O_CLOEXEC);
  if (fd < 0) abort();
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION t;
  memset(&t, 0, sizeof t);
  t.pool = pool;
  SH_LIST* list = dbi_table_list_read(&t, fd);
  for (auto* r = (DBI_TABLE*)shlist_get_first(list); r; r = (DBI_TABLE*)shlist_get_next(list))
    if (!r->owner || strnlen(r->name, sizeof r->name) == sizeof r->name) abort();
  DBI_DeleteDir(pool, list);
  close(fd);
  kvstg_end(pool);
  return 0;
}
