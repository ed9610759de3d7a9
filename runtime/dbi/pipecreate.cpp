// Creating a pipeline's destination table: drop an existing one, create it
// with its key or unique index, inside or outside the pipeline's
// transaction as the driver says.
#include "dbiint.h"
#include "kvdbisql.h"
#include "pipeint.h"

using namespace dp;

namespace {

// Flushes the statement cache of the block (of the block it was cloned
// from, for a clone): its statements may stand on the table being dropped.
void flush_cache(DBI_TRANSACTION* t) {
  DBI_SQLCACHE* cache = t->parent ? t->parent->cache : t->cache;
  if (cache && cache->entries && shlist_get_count(cache->entries) > 0) DBI_SQLCacheFlushEntries(t, &cache->entries);
}

// The key statements: a primary key or a unique index, as the driver says.
// A key of more columns than the primary-key record holds becomes a unique
// index, which the database refuses itself if it cannot index that many.
void key_statements(DP_PIPE* pipe, HWND window, int16_t option) {
  pipe->keykind = (WORD)DP_CheckKeytype(pipe->dest);
  if (pipe->desttable->nkeys > DP_MAX_PRIMARY_KEY) pipe->keykind = DP_KEY_UNIQUE_INDEX;
  const bool primary = pipe->keykind == DP_KEY_PRIMARY;
  SH_LIST* blocks = primary ? DP_BuildPrimaryKeyBlks(pipe) : DP_BuildNdxBlks(pipe);
  if (!blocks) return;
  primary ? DP_BuildPrimaryKeySyntax(pipe, blocks, window, option) : DP_BuildNdxSyntax(pipe, blocks, window, option);
  DP_DestroyCreateBlks(pipe, blocks);
}

// Commits D and starts its next transaction; false with phase 'D' when
// either fails.
bool commit_and_begin(DP_PIPE* pipe, DBI_TRANSACTION* d) {
  DBI_Commit(d);
  if (!DBI_ErrorSQL(d)) DBI_StartTran(d);
  if (!DBI_ErrorSQL(d)) return true;
  fail_db(pipe, d, 'D');
  return false;
}

// Runs D's statement list; on failure phase 'D' (rolled back inside the
// transaction), on success inside the transaction committed. Whether it
// succeeded.
bool apply(DP_PIPE* pipe, DBI_TRANSACTION* d, HWND window, bool inside) {
  if (DP_ApplyDDLSyntax(d, window) != 0) {
    fail_db(pipe, d, 'D');
    if (inside) {
      DBI_RollBack(d);
      DBI_StartTran(d);
    }
    return false;
  }
  return !inside || commit_and_begin(pipe, d);
}

}  // namespace

int32_t KVAPI DP_CreateTable(DP_PIPE* pipe, DBI_TRANSACTION* d, DBI_TRANSACTION* source, const char* statement,
                             DP_ARGS* args, int16_t option, int controls, int exists) {
  (void)source;
  pipe->result = 0;
  flush_cache(d);
  SH_LIST* blocks = DP_BuildCreateBlks(pipe);
  if (!blocks) {
    fail_text(pipe, -12, 'P', nullptr);
    return pipe->result;
  }
  const HWND window = pipe->status ? (HWND)(uintptr_t)pipe->status->parent : nullptr;
  if (exists) {
    if (!d->nocatalogue) DP_BuildExistingSyntax(pipe, blocks, window, option);
    DP_BuildDropSyntax(pipe, blocks, window, option);
  }
  DP_BuildCreateSyntax(pipe, blocks, window, option);
  key_statements(pipe, window, option);

  bool inside = false, outside = false;
  if (!d->syntax || shlist_get_count(d->syntax) == 0) {
    fail_text(pipe, -12, 'P', nullptr);
  } else {
    if (controls) {
      // Request 132: whether DDL runs inside the pipeline's transaction.
      d->result = 0;
      d->request = DBI_REQ_DDL_APPLY;
      DBI_AttrInfo(d);
      inside = d->result != 0;
      // Outside: what the transaction holds is committed first.
      outside = !inside;
      if (outside) {
        DBI_Commit(d);
        d->error = 0;
      }
    }
    const bool done = apply(pipe, d, window, inside);
    // The catalogue attributes: the source's extended column attributes
    // copied into the blocks, their statements run the same way.
    if (done && pipe->attributes && !d->nocatalogue) {
      DP_DestroySyntax(d);
      if (DP_MatchAttributes(pipe, blocks, statement, args) && DP_BuildAttrSyntax(pipe, blocks, window, option) == 0 &&
          d->syntax && shlist_get_count(d->syntax) > 0)
        apply(pipe, d, window, inside);
      else if (DBI_ErrorSQL(d))
        fail_db(pipe, d, 'D');
    }
  }
  DP_DestroyCreateBlks(pipe, blocks);
  DP_DestroySyntax(d);
  if (outside) {
    DBI_StartTran(d);
    if (DBI_ErrorSQL(d) && pipe->result == 0) fail_db(pipe, d, 'D');
  }
  return pipe->result;
}
