// The end of the script file functions' files with the application.
#include "shell/api/fnsessionend.h"
#include "kvstg.h"
#include "sffiletable.h"
#include "shlist.h"

// Empties the session's file list from the front: each round closes the first entry's handle,
// unlinks the entry and frees its number before its memory. The list pointer ends null, so a
// repeated call returns early.
void OBAPI fnFileCloseAll(obThis* C) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!rt || !rt->script_files) return;
  for (auto* e = (FN_FILE_ENTRY*)shlist_get_first(rt->script_files); e;
       e = (FN_FILE_ENTRY*)shlist_get_first(rt->script_files)) {
    CloseHandle((HANDLE)(uintptr_t)e->handle);
    shlist_remove(rt->script_files);
    FN_FileFreeNumber(C, e->number);
    kvstg_fee(C->pool, e);
  }
  shlist_delete(rt->script_files);
  rt->script_files = nullptr;
}
