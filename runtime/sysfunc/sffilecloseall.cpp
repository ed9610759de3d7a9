// The end of the script file functions' files with the application.
#include "shlist.h"
#include "fnsessionend.h"

void OBAPI fnFileCloseAll(obThis* C) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!rt || !rt->script_files) return;
  // UNFINISHED: the script file functions open no files yet; once they do,
  // each file of the list is closed here before the list goes.
  shlist_delete(rt->script_files);
  rt->script_files = nullptr;
}
