/* Entry listings, copies and the run-mode bracket of the list builders. */
#include "complist_local.h"
#include "listwalk.h"
#include "kvstg.h"
#include "core/api/obmgr.h"
#include "shlist.h"

namespace complist {

// Reads the matching entry names of a library into strings, copies text into the session's pool,
// and holds the compile-list run mode while a CompileListMode object lives.
std::vector<std::string> list_entries(obThis* ctx, const char* library, const char* pattern) {
  std::vector<std::string> out;
  SH_LIST* names = shlist_new(ctx->pool, ctx->value_subpool);
  if (!names) return out;
  if (ob_list_lib_entries(ctx, library, names, ob_get_group_in_list, pattern))
    FOR_EACH_NODE(names, n) out.emplace_back((const char*)n->item);
  // The strings are copies of the item texts, so they outlive the list.
  ob_free_name_list(ctx, names);
  return out;
}

char* copy_text(obThis* ctx, const std::string& text) {
  return kvstg_strdup(ctx->pool, text.c_str(), ctx->value_subpool);
}

// The initializer reads the old mode before the body replaces it, so nested objects unwind in
// order.
CompileListMode::CompileListMode(obThis* ctx) : ctx_(ctx), saved_(ob_get_mode(ctx)) {
  ob_set_mode(ctx, OB_MODE_COMPILE_LIST);
}

CompileListMode::~CompileListMode() { ob_set_mode(ctx_, saved_); }

}  // namespace complist
