// DBParm texts: the input scanned into its entries and searched, then
// written as the value of one key of an empty DBParm, which must scan back
// as exactly that one key: no value can add keys of its own.
#include "../fuzz_target.h"
#include "kvdbi.h"

namespace {

DBI_TRANSACTION block_for(KVSTG_POOL* pool, const char* dbparm) {
  DBI_TRANSACTION t;
  memset(&t, 0, sizeof t);
  t.pool = pool;
  t.dbparm = dbparm ? kvstg_strdup(pool, dbparm, nullptr) : nullptr;
  return t;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION t = block_for(pool, in.get());
  SH_LIST* list = nullptr;
  DBI_ParseParms(&t, &list);
  DBI_PARM* entry = nullptr;
  DBI_GetParm(&t, list, "SQLCache", &entry);
  if (entry) DBI_YesTrue1(entry);
  DBI_FreeParmList(&t, &list);
  DBI_ReplaceDbParm(&t, "Extra", in.get());

  // Values up to 200 bytes stay one entry (longer ones are cut by the scanner).
  DBI_TRANSACTION fresh = block_for(pool, nullptr);
  DBI_ReplaceDbParm(&fresh, "zz", in.get());
  DBI_ParseParms(&fresh, &list);
  if (strlen(in.get()) < 200 && (shlist_get_count(list) != 1 || strcmp(((DBI_PARM*)shlist_get_first(list))->key, "zz") != 0))
    abort();
  DBI_FreeParmList(&fresh, &list);
  kvstg_end(pool);
  return 0;
}
