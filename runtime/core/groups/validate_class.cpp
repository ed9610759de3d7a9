/* Validation of a class's ancestry before the classes of its group are
 * used: every ancestor must still be found, and no ancestor's group may
 * have changed after the group was built while declaring a class of the
 * checked name. The problems found are listed; a group without problems is
 * marked validated until it leaves memory. */
#include <string.h>

#include <string>
#include <vector>

#include "core/types/classref_local.h"
#include "kvcrt.h"
#include "core/api/obclassref.h"
#include "core/api/obmgr.h"
#include "obvalidate.h"
#include "shdbg.h"

namespace {

struct ClassRef {
  OB_GROUP* group;
  uint16_t id;
};

struct Problem {
  uint32_t kind;
  std::string group, other, name;
  OB_CLASS_HNDL checked;  // the checked class
};

struct Checker {
  obThis* ctx;
  std::vector<Problem> problems;
  std::vector<OB_GROUP*> visited;
  OB_CLASS_HNDL checking = OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);  // the class check_one looks at

  /* Resolves the reference in place; false when it names no definition. */
  bool resolve(ClassRef& ref) const {
    return ref.id != OB_NO_CLASS && td_resolve(ctx, &ref.group, &ref.id) != nullptr;
  }

  bool is_system(const ClassRef& ref) const { return cr_is_system(ctx, ref.group, ref.id); }

  /* The ancestor of a resolved class, relative to its group (0xC000 when
   * the class has no header). */
  ClassRef ancestor(ClassRef ref) const {
    OB_CLASS_HEADER* h = cr_header(ctx, &ref.group, &ref.id);
    return {ref.group, h ? h->ancestor : (uint16_t)OB_NO_CLASS};
  }

  static bool declares(OB_GROUP* group, const char* name) {
    OB_LOOKUP* lookup = group->type_table ? group->type_table->classes.lookup : nullptr;
    for (uint32_t i = 0; lookup && i < lookup->count; ++i) {
      OB_CLASS_ENTRY* e = &lookup->entries[i];
      if (!td_entry_in_use(e) || td_entry_kind(e) == OB_CENTRY_EXTERNAL) continue;
      if (_mbsicmp((const unsigned char*)td_entry_name(group->type_table, e), (const unsigned char*)name) == 0)
        return true;
    }
    return false;
  }

  /* A chain broken after last: the record names the group of the ancestor
   * of last's primary class (that primary class's own group when that
   * ancestor does not resolve either). */
  void broken(OB_GROUP* checked, const ClassRef& last, const char* name) {
    ClassRef primary = last;
    primary.id = ob_get_primary_class(ctx, &primary.group, last.id);
    ClassRef a = primary.group ? ancestor(primary) : ClassRef{nullptr, OB_NO_CLASS};
    OB_GROUP* named = resolve(a) ? a.group : primary.group;
    problems.push_back({OB_PROBLEM_MISSING, cr_group_name(checked), cr_group_name(named), name, checking});
  }

  /* The start of the chain of a nested class: the ancestors of the class
   * and of its outer class are walked in step while they stay in one group. */
  bool nested_start(OB_GROUP* g, const OB_CLASS_HEADER* h, ClassRef& last, ClassRef& start, const char* name) {
    ClassRef outer{g, h->outer};
    if (!resolve(outer)) return false;
    ClassRef d{g, h->ancestor};
    ClassRef o = ancestor(outer);
    for (int depth = 0; depth < kTdMaxChain; ++depth) {
      ClassRef rd = d;
      if (!resolve(rd)) {
        broken(g, last, name);
        return false;
      }
      ClassRef ro = o;
      if (!resolve(ro) || rd.group != ro.group || is_system(rd)) break;
      last = rd;
      d = ancestor(rd);
      o = ancestor(ro);
    }
    start = o;
    return true;
  }

  void check_one(OB_GROUP* g, uint16_t class_id, const char* name) {
    checking = OB_HNDL(g->group_id, class_id);
    ClassRef last{g, class_id};
    OB_CLASS_HEADER* h = cr_header(ctx, &last.group, &last.id);
    if (!h) return;
    ClassRef x{g, h->ancestor};
    if (h->outer != OB_NO_CLASS) {
      if (!nested_start(g, h, last, x, name)) return;
    } else {
      ClassRef first = x;
      if (!resolve(first)) return;
    }
    for (int depth = 0; depth < kTdMaxChain; ++depth) {
      ClassRef rx = x;
      if (!resolve(rx)) {
        broken(g, last, name);
        return;
      }
      if (is_system(rx)) return;
      if (rx.group != g && rx.group->mod_time > g->build_time && declares(rx.group, name)) {
        problems.push_back({OB_PROBLEM_CHANGED, cr_group_name(g), cr_group_name(rx.group), name, checking});
        return;
      }
      last = rx;
      x = ancestor(rx);
      if (x.id == OB_NO_CLASS) return;
    }
  }

  void check_group(OB_GROUP* g) {
    OB_TYPEDEF* td = g->type_table;
    OB_LOOKUP* lookup = td ? td->classes.lookup : nullptr;
    for (uint32_t i = 0; lookup && i < lookup->count; ++i) {
      OB_CLASS_ENTRY* e = &lookup->entries[i];
      int32_t d = td_entry_descriptor(td, e);
      if (d < 0) continue; /* not in use, or an external reference */
      const OB_TYPE_RECORD& rec = td->descript->records[d];
      if (OB_TREC_KIND(rec.flags) != OB_DESC_CLASS) continue; /* enumerations have no ancestor */
      check_one(g, rec.class_id, td_entry_name(td, e));
    }
  }

  void check_class(ClassRef ref) {
    if (!resolve(ref) || is_system(ref)) return;
    for (OB_GROUP* seen : visited)
      if (seen == ref.group) return;
    visited.push_back(ref.group);
    ClassRef a = ancestor(ref);
    bool resolved = resolve(a);
    if (resolved && OB_CLASS_KIND(a.id) == OB_KIND_APPL && a.group != ref.group) {
      OB_GROUP_ENTRY* entry = cr_group_entry(ctx, a.group);
      if (!entry || !entry->validated) check_class(a);
    }
    if (!resolved || !is_system(a)) check_group(ref.group);
    if (problems.empty()) {
      if (OB_GROUP_ENTRY* entry = cr_group_entry(ctx, ref.group)) entry->validated = 1;
    }
  }
};

/* The problems as one block in the value sub-pool: the records, then their
 * names. */
OB_VALIDATE_PROBLEM* problem_block(obThis* ctx, const std::vector<Problem>& problems) {
  size_t bytes = problems.size() * sizeof(OB_VALIDATE_PROBLEM);
  for (const Problem& p : problems) bytes += p.group.size() + p.other.size() + p.name.size() + 3;
  auto* block = (OB_VALIDATE_PROBLEM*)kvstg_alc(ctx->pool, (DWORD)bytes,
                                                ctx->value_subpool);
  if (!block) return nullptr;
  char* text = (char*)(block + problems.size());
  auto put = [&text](const std::string& s) {
    char* at = text;
    memcpy(text, s.c_str(), s.size() + 1);
    text += s.size() + 1;
    return at;
  };
  for (size_t i = 0; i < problems.size(); ++i) {
    block[i].kind = problems[i].kind;
    block[i].group = put(problems[i].group);
    block[i].other = put(problems[i].other);
    block[i].class_name = put(problems[i].name);
  }
  return block;
}

/* Runs the check of the class's ancestry; false when the group is unknown
 * or was validated before. */
bool run_check(obThis* ctx, OB_CLASS_HNDL handle, Checker* checker) {
  OB_GROUP* group = ob_group_data_srch(ctx, OB_HNDL_GROUP(handle));
  OB_GROUP_ENTRY* entry = cr_group_entry(ctx, group);
  if (!group || (entry && entry->validated)) return false;
  sh_dbg_enter(ctx->trace, OB_TRACE_ANCESTRY, "ob_validate_class");
  checker->check_class({group, OB_HNDL_CLASS(handle)});
  sh_dbg_leave(ctx->trace, OB_TRACE_ANCESTRY, "ob_validate_class");
  return true;
}

}  // namespace

OBEXPORT OB_VALIDATE_PROBLEM* OBAPI ob_validate_class(obThis* ctx, OB_CLASS_HNDL handle, uint32_t* count) {
  *count = 0;
  Checker checker{ctx, {}, {}};
  if (!run_check(ctx, handle, &checker)) return nullptr;
  OB_VALIDATE_PROBLEM* block = checker.problems.empty() ? nullptr : problem_block(ctx, checker.problems);
  if (block) *count = (uint32_t)checker.problems.size();
  return block;
}

OBEXPORT OB_CLASS_HNDL* OBAPI ob_validate_class_handles(obThis* ctx, OB_CLASS_HNDL handle, uint32_t kind,
                                                      uint32_t* count) {
  *count = 0;
  Checker checker{ctx, {}, {}};
  if (!run_check(ctx, handle, &checker)) return nullptr;
  uint32_t n = 0;
  for (const Problem& p : checker.problems) n += p.kind == kind;
  auto* handles = n ? (OB_CLASS_HNDL*)kvstg_alc(ctx->pool, n * (uint32_t)sizeof(OB_CLASS_HNDL), ctx->result_subpool)
                    : nullptr;
  if (!handles) return nullptr;
  for (const Problem& p : checker.problems)
    if (p.kind == kind) handles[(*count)++] = p.checked;
  return handles;
}
