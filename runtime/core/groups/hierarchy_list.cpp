/* The hierarchy list: the entries of one object kind over the session's
 * libraries, each with its class and the index of its ancestor's record, so
 * that ancestors always precede their descendants. */
#include <string.h>

#include <string>
#include <vector>

#include "complist_local.h"
#include "listwalk.h"
#include "obcomplist.h"
#include "core/api/obgroup.h"
#include "core/api/oblocks.h"
#include "core/api/obmgr.h"
#include "core/api/obsearch.h"
#include "shdbg.h"
#include "shhash.h"

namespace {

constexpr long kTraceList = 52;

/* The suffix letter of the entries of an object kind. */
char kind_letter(uint32_t kind) {
  switch (kind) {
    case OB_SYS_USEROBJECT: return 'u';
    case OB_SYS_APPLICATION: return 'a';
    case OB_SYS_WINDOW: return 'w';
    case OB_SYS_MENU: return 'm';
    default: return (char)(kind & 0xFFu);
  }
}

bool is_own_class(uint16_t flags) {
  return OB_GLB_KIND(flags) == OB_GLB_CLASS && OB_GLB_SCOPE(flags) == OB_GLB_DECL;
}

bool is_ancestor_reference(uint16_t flags) {
  return OB_GLB_KIND(flags) == OB_GLB_CLASS && !(flags & (OB_GLB_SCOPE_MASK | OB_GLB_LEVEL_MASK)) &&
         (flags & OB_GLB_LEVEL_FLAG);
}

class Hierarchy {
 public:
  explicit Hierarchy(obThis* ctx) : ctx_(ctx) {
    table_ = shhash_new(17, ob_get_hierlist_hash_key, 1, SHHASH_KEY_TEXT, ctx->pool,
                        ctx->value_subpool);
  }
  ~Hierarchy() {
    if (!table_) return;
    shhash_traversal(table_, ctx_, ob_clear_hierlist_hash_node);
    shhash_delete(table_);
  }
  bool ok() const { return table_ != nullptr; }

  bool known(const char* library, const char* entry) const { return index_of(library, entry) != OB_NO_INDEX; }

  /* Adds the entry (its ancestor first); its record's index, or 0xFFFF. */
  uint32_t add(const char* library, const char* entry) {
    OB_GROUP* g = ob_open_group_glbsym(ctx_, library, entry);
    if (!g || !g->glbsym) return OB_NO_INDEX;
    uint16_t class_id = OB_NO_CLASS;
    uint32_t ancestor = OB_NO_INDEX;
    std::string ancestor_name;
    for (uint32_t i = 0; i < g->glbsym->count; ++i) {
      const OB_GLBSYM_ENTRY& e = g->glbsym->entries[i];
      if (is_own_class(e.flags) && class_id == OB_NO_CLASS) class_id = e.word8;
      if (is_ancestor_reference(e.flags) && ancestor_name.empty())
        ancestor_name = (const char*)OB_CONST_ADDR(g->conpool, e.name);
    }
    if (!ancestor_name.empty()) ancestor = ancestor_index(g, ancestor_name.c_str());
    std::string name(entry, strcspn(entry, "."));
    char* copy = kvstg_strdup(ctx_->pool, name.c_str(), ctx_->value_subpool);
    auto* item = (OB_HIERLIST_ITEM*)kvstg_alc(ctx_->pool, sizeof(OB_HIERLIST_ITEM),
                                             ctx_->value_subpool);
    char* key = complist::copy_text(ctx_, complist::entry_key(library, entry));
    if (!copy || !item || !key) {
      kvstg_fee(nullptr, copy);
      kvstg_fee(nullptr, item);
      kvstg_fee(nullptr, key);
      return OB_NO_INDEX;
    }
    item->key = key;
    item->index = (uint32_t)records_.size();
    if (shhash_insert(table_, item) != SHHASH_INSERTED) {
      ob_clear_hierlist_hash_node(item, ctx_);
      kvstg_fee(nullptr, copy);
      return OB_NO_INDEX;
    }
    records_.push_back({copy, OB_HNDL(g->group_id, class_id), ancestor});
    return item->index;
  }

  uint32_t hand_over(OB_HIERLIST_REC** out) {
    *out = nullptr;
    if (records_.empty()) return 0;
    auto* array = (OB_HIERLIST_REC*)kvstg_alc(ctx_->pool,
                                              (DWORD)(records_.size() * sizeof(OB_HIERLIST_REC)),
                                              ctx_->value_subpool);
    if (!array) {
      for (OB_HIERLIST_REC& r : records_) kvstg_fee(nullptr, r.name);
      return 0;
    }
    memcpy(array, records_.data(), records_.size() * sizeof(OB_HIERLIST_REC));
    *out = array;
    return (uint32_t)records_.size();
  }

 private:
  uint32_t index_of(const char* library, const char* entry) const {
    std::string key = complist::entry_key(library, entry);
    auto* item = (OB_HIERLIST_ITEM*)shhash_search(table_, key.c_str());
    return item ? item->index : OB_NO_INDEX;
  }

  /* The record index of the ancestor class of that name: none for a class
   * of a permanently locked group (the system classes). */
  uint32_t ancestor_index(OB_GROUP* g, const char* name) {
    uint16_t group_id = OB_NO_GROUP;
    if (ob_global_class_search(ctx_, name, &group_id) == OB_NO_CLASS || group_id >= ctx_->group_table_size)
      return OB_NO_INDEX;
    const OB_GROUP_ENTRY& e = ctx_->group_table[group_id];
    if (e.lock_state == OB_LOCK_PERMANENT || !e.entry_name || !e.library) return OB_NO_INDEX;
    std::string library = e.library->name;
    std::string entry = e.entry_name;
    uint32_t index = index_of(library.c_str(), entry.c_str());
    if (index != OB_NO_INDEX) return index;
    int locked = ob_lock_group(ctx_, g->group_id, 0);
    index = add(library.c_str(), entry.c_str());
    if (locked) ob_unlock_group_readlock(ctx_, g->group_id);
    return index;
  }

  obThis* ctx_;
  SH_HASH* table_ = nullptr;
  std::vector<OB_HIERLIST_REC> records_;
};

}  // namespace

OBEXPORT uint32_t OBAPI ob_build_hierarchy_list(obThis* ctx, OB_HIERLIST_REC** out, uint32_t kind) {
  *out = nullptr;
  complist::CompileListMode run_mode(ctx);
  sh_dbg_enter(ctx->trace, kTraceList, "ob_build_hierarchy_list");
  Hierarchy list(ctx);
  uint32_t count = 0;
  if (list.ok()) {
    char letter = kind_letter(kind);
    std::vector<std::string> libraries;
    FOR_EACH_NODE(ctx->liblist, n)
      libraries.emplace_back(((OB_LIBRARY_REC*)n->item)->name);
    for (const std::string& lib : libraries) {
      for (const std::string& e : complist::list_entries(ctx, lib.c_str(), ".*")) {
        const char* dot = strchr(e.c_str(), '.');
        if (!dot || dot[1] != letter || list.known(lib.c_str(), e.c_str())) continue;
        list.add(lib.c_str(), e.c_str());
        ob_clear_unlocked_groups(ctx);
      }
    }
    count = list.hand_over(out);
  }
  sh_dbg_leave(ctx->trace, kTraceList, "ob_build_hierarchy_list");
  return count;
}
