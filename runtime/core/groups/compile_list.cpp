/* The ordered compile list: every class group of the application's
 * libraries that is stored in an old format, only partly built, or depends
 * on a group that changed after it was built, each after the groups it
 * depends on. */
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "complist_local.h"
#include "listwalk.h"
#include "obcomplist.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/oblocks.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "shdbg.h"
#include "shhash.h"

namespace {

constexpr long kTraceList = 52;
constexpr long kTraceEntry = 53;
constexpr uint32_t kFirstCurrentStamp = 0x00010000u;
constexpr uint32_t kCurrentStamp = 0x00030092u;

/* The source suffix letters of the second pass. */
bool second_pass_suffix(const char* entry) {
  const char* dot = strchr(entry, '.');
  if (!dot) return false;
  static const char* const kSuffixes[] = {"fun", "men", "xxy", "str", "udo", "win"};
  for (const char* s : kSuffixes)
    if (strcmp(dot + 1, s) == 0) return true;
  return false;
}

/* A class reference of a group's global symbols (kind 1, scope and level
 * clear). */
bool is_class_reference(uint16_t flags) {
  return OB_GLB_KIND(flags) == OB_GLB_CLASS && !(flags & (OB_GLB_SCOPE_MASK | OB_GLB_LEVEL_MASK));
}

/* A reference looked at by the full check. */
bool is_checked_reference(uint16_t flags) {
  if (flags & OB_GLB_SCOPE_MASK) return false;
  if (OB_GLB_KIND(flags) == OB_GLB_FUNC) return true;
  uint16_t level = flags & OB_GLB_LEVEL_MASK;
  return OB_GLB_KIND(flags) == OB_GLB_CLASS && (level == 0 || level == 0x080 || level == 0x100);
}

struct Dependency {
  bool needs_compile;
  uint32_t stamp;
};

class CompileList {
 public:
  CompileList(obThis* ctx, int mode) : ctx_(ctx), force_(mode == 1) {}
  ~CompileList() {
    if (table_) {
      shhash_traversal(table_, ctx_, ob_clear_cmplist_hash_node);
      shhash_delete(table_);
    }
    ob_free_global_decl_hashes(ctx_, decls_);
  }

  bool init() {
    table_ = shhash_new(229, ob_get_cmplist_hash_key, 1, SHHASH_KEY_TEXT, pool(), sub());
    decls_ = ob_build_global_decl_hashes(ctx_, sub());
    return table_ && decls_;
  }

  /* One library's entries of a pass: examined fully unless known. */
  void walk(const char* library, const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
      OB_CMP_NODE* node = find(library, e.c_str());
      if (!node || node->state == OB_CMP_DEFERRED) examine(library, e.c_str(), node, true, force_);
      ob_clear_unlocked_groups(ctx_);
    }
  }

  void add_output(const char* library, const char* entry) {
    OB_CMPLIST_REC rec{copy_text(library), copy_text(entry)};
    output_.push_back(rec);
  }

  /* Appends the entries to compile, in node order, and answers the status. */
  uint32_t finish() {
    uint32_t status = 0;
    for (OB_CMP_NODE* n : nodes_) {
      const char* state = ob_cmp_state_name(n->state);
      if (n->state == OB_CMP_DONTCOMPILE || n->state == OB_CMP_DEFERRED) {
        _sh_dbg_out(kTraceList, "Don't Compile: %s in %s type %s\n", n->entry, n->library, state);
        continue;
      }
      char* source = ob_source_entry_name(ctx_, n->entry);
      if (source) {
        output_.push_back({copy_text(n->library), source});
        _sh_dbg_out(kTraceList, "Compile: %s in %s type %s\n", n->entry, n->library, state);
      }
      if (n->state == OB_CMP_PARTIALLY_BUILT) status |= OB_CMPLIST_PARTLY_BUILT;
      if (n->state == OB_CMP_VERSION) status |= OB_CMPLIST_OLD_VERSION;
    }
    _sh_dbg_out(kTraceList, (status & OB_CMPLIST_PARTLY_BUILT) ? "Compile Inconsistencies.\n"
                            : status                          ? "Version Inconsistencies.\n"
                                                              : "No Inconsistencies.\n");
    return status;
  }

  /* The output records as one array in the value sub-pool; their count. */
  uint32_t hand_over(OB_CMPLIST_REC** out) {
    *out = nullptr;
    if (output_.empty()) return 0;
    auto* array = (OB_CMPLIST_REC*)kvstg_alc(pool(), (DWORD)(output_.size() * sizeof(OB_CMPLIST_REC)), sub());
    if (!array) {
      for (OB_CMPLIST_REC& r : output_) {
        kvstg_fee(pool(), r.library);
        kvstg_fee(pool(), r.entry);
      }
      return 0;
    }
    memcpy(array, output_.data(), output_.size() * sizeof(OB_CMPLIST_REC));
    *out = array;
    return (uint32_t)output_.size();
  }

 private:
  KVSTG_POOL* pool() const { return ctx_->pool; }
  KVSTG_SUBPOOL* sub() const { return ctx_->value_subpool; }
  char* copy_text(const char* text) const { return complist::copy_text(ctx_, text); }

  OB_CMP_NODE* find(const char* library, const char* entry) const {
    std::string key = complist::entry_key(library, entry);
    return (OB_CMP_NODE*)shhash_search(table_, key.c_str());
  }

  /* Records a state: on an existing node only the state changes. */
  OB_CMP_NODE* record(OB_CMP_NODE* node, const char* library, const char* entry, uint32_t state, uint32_t stamp) {
    if (node) {
      node->state = state;
      return node;
    }
    node = (OB_CMP_NODE*)kvstg_alc(pool(), sizeof(OB_CMP_NODE), sub());
    if (!node) return nullptr;
    node->entry = copy_text(entry);
    node->library = copy_text(library);
    node->key = copy_text(complist::entry_key(library, entry).c_str());
    node->state = state;
    node->stamp = stamp;
    if (!node->entry || !node->library || !node->key || shhash_insert(table_, node) != SHHASH_INSERTED) {
      ob_clear_cmplist_hash_node(node, ctx_);
      return nullptr;
    }
    nodes_.push_back(node);
    _sh_dbg_out(kTraceEntry, "\tAdding: %s in %s to compile list (%ul)\n", entry, library, state);
    return node;
  }

  /* The declaring library entry of a class name, or null. */
  const OB_GLOBDECL* declaration(const char* name) const { return ob_search_global_decl_hashes(ctx_, decls_, name); }

  bool is_system_type(const char* name) const {
    return ctx_->system_group && ob_type_reference(ctx_, ctx_->system_group, name) != OB_NO_CLASS;
  }

  Dependency check_dependency(const OB_GLOBDECL* decl, OB_GROUP* dependent, bool force) {
    std::string entry = std::string(decl->name) + "." + decl->suffix;
    OB_CMP_NODE* node = find(decl->library, entry.c_str());
    if (!node || node->state == OB_CMP_DEFERRED) {
      int locked = ob_lock_group(ctx_, dependent->group_id, 0);
      node = examine(decl->library, entry.c_str(), node, false, force);
      if (locked) ob_unlock_group_readlock(ctx_, dependent->group_id);
    }
    if (!node) return {false, 0};
    bool needs = node->state == OB_CMP_INHERITED || node->state == OB_CMP_VERSION ||
                 node->state == OB_CMP_PARTIALLY_BUILT || node->stamp > dependent->build_time;
    return {needs, node->stamp};
  }

  const char* symbol_name(OB_GROUP* g, const OB_GLBSYM_ENTRY& e) const {
    return (const char*)OB_CONST_ADDR(g->conpool, e.name);
  }

  OB_CMP_NODE* examine(const char* library, const char* entry, OB_CMP_NODE* node, bool full, bool force) {
    _sh_dbg_out(kTraceEntry, "Processing: %s in %s\n", entry, library);
    std::string key = complist::entry_key(library, entry);
    if (!in_progress_.insert(key).second) return node; /* a cycle of references */
    OB_CMP_NODE* result = examine_group(library, entry, node, full, force);
    in_progress_.erase(key);
    return result;
  }

  OB_CMP_NODE* examine_group(const char* library, const char* entry, OB_CMP_NODE* node, bool full, bool force) {
    int status = 0;
    OB_GROUP* header = ob_read_group_header(ctx_, library, entry, &status);
    if (!header) return record(node, library, entry, OB_CMP_VERSION, 0);
    uint32_t format = header->format_stamp;
    uint32_t modified = header->mod_time;
    kvstg_fee(pool(), header);
    if (format < kFirstCurrentStamp) return record(node, library, entry, OB_CMP_VERSION, modified);

    OB_GROUP* g = ob_open_group_glbsym(ctx_, library, entry);
    if (!g) return node;
    uint32_t stamp = g->mod_time;
    bool partly = OB_GROUP_KIND(g->flags) == 1;
    OB_GLBSYM* table = g->glbsym;
    uint32_t count = table ? table->count : 0;

    if (!node) {
      bool needs = false, unresolved = false;
      for (uint32_t i = 0; i < count; ++i) {
        const OB_GLBSYM_ENTRY& e = table->entries[i];
        if (!is_class_reference(e.flags)) continue;
        const char* name = symbol_name(g, e);
        if (const OB_GLOBDECL* decl = declaration(name)) {
          Dependency d = check_dependency(decl, g, force);
          needs |= d.needs_compile;
          if (d.stamp > stamp) stamp = d.stamp;
        } else if (!is_system_type(name)) {
          unresolved = true;
        }
      }
      if (needs || unresolved)
        return record(node, library, entry, unresolved || partly ? OB_CMP_PARTIALLY_BUILT : OB_CMP_INHERITED, stamp);
    }
    if (g->format_stamp < kCurrentStamp || partly || force)
      return record(node, library, entry, partly ? OB_CMP_PARTIALLY_BUILT : OB_CMP_VERSION, stamp);
    if (!full) return node ? node : record(node, library, entry, OB_CMP_DEFERRED, stamp);

    for (uint32_t i = 0; i < count; ++i) {
      const OB_GLBSYM_ENTRY& e = table->entries[i];
      if (!is_checked_reference(e.flags)) continue;
      const char* name = symbol_name(g, e);
      const OB_GLOBDECL* decl = declaration(name);
      bool needs = decl ? check_dependency(decl, g, false).needs_compile : !is_system_type(name);
      if (needs) return record(node, library, entry, OB_CMP_REFERENCE, stamp);
    }
    return record(node, library, entry, OB_CMP_DONTCOMPILE, stamp);
  }

  obThis* ctx_;
  bool force_;
  SH_HASH* table_ = nullptr;
  SH_LIST* decls_ = nullptr;
  std::vector<OB_CMP_NODE*> nodes_;
  std::vector<OB_CMPLIST_REC> output_;
  std::set<std::string> in_progress_;
};

}  // namespace

OBEXPORT uint32_t OBAPI ob_build_ordered_compile_list(obThis* ctx, int mode, OB_CMPLIST_REC** out,
                                                      uint32_t* status) {
  *out = nullptr;
  *status = 0;
  complist::CompileListMode run_mode(ctx);
  sh_dbg_enter(ctx->trace, kTraceList, "ob_build_ordered_compile_list");
  CompileList list(ctx, mode);
  uint32_t count = 0;
  if (list.init()) {
    std::vector<const char*> libraries;
    FOR_EACH_NODE(ctx->liblist, n) {
      OB_LIBRARY_REC* rec = (OB_LIBRARY_REC*)n->item;
      if (rec->kind == OB_LIB_LISTED) libraries.push_back(rec->name);
    }
    for (const char* lib : libraries) list.walk(lib, complist::list_entries(ctx, lib, ".+\\.apl"));
    for (const char* lib : libraries) {
      std::vector<std::string> entries;
      for (const std::string& e : complist::list_entries(ctx, lib, ".*"))
        if (second_pass_suffix(e.c_str())) entries.push_back(e);
      list.walk(lib, entries);
      if (mode != 0)
        for (const std::string& e : complist::list_entries(ctx, lib, ".+\\.srd$")) list.add_output(lib, e.c_str());
    }
    *status = list.finish();
    count = list.hand_over(out);
  }
  sh_dbg_leave(ctx->trace, kTraceList, "ob_build_ordered_compile_list");
  return count;
}
