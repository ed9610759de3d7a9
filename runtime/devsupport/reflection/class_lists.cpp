// The variable and script lists of a class definition, held in the class
// record's reflection caches, and the search of the function that matches
// a name and argument type texts.
#include <ctype.h>
#include <fjstr.h>
#include <kvcrt.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/api/obclass.h"
#include "core/api/obclassref.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obnarray.h"
#include "core/api/oboverload.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "devsupport/reflection/type_def_local.h"
#include "kvsysclass.h"
#include "kvstg.h"

namespace {

// kNone marks a prototype or slot number not yet set. kNoClass stands for no class at all: no
// ancestor, no enclosing class, or an entry without a type. An ancestor field holding either one
// ends the chain.
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kNoClass = 0xC000;
// Compared with the top two bits of an entry's flags, so flags of 0x4000 read as 1, private.
constexpr uint16_t kPrivate = 1;

// A class number has meaning only within its group, so each link carries both; two classes are the
// same only when group and id agree.
struct ChainClass {
  OB_GROUP* group;
  uint16_t id;
  OB_CLASS_DEF* record;
};

// The class and its ancestors, the class first; false when an ancestor
// does not resolve.
bool ancestry(obThis* ctx, OB_GROUP* group, uint16_t cls, OB_CLASS_DEF* record, std::vector<ChainClass>* chain) {
  chain->push_back({group, cls, record});
  // The bound ends the walk on records whose ancestors form a circle. A chain that has not reached
  // its root after 1024 steps counts as unresolved.
  for (int depth = 0; depth < 1024; ++depth) {
    uint16_t up = chain->back().record->header->ancestor;
    if (up == kNoClass || up == kNone) return true;
    // Both the group and the number may be rewritten by the call, as an ancestor can live in
    // another group. Copies are passed so that the link already in the chain stays as it is.
    OB_GROUP* g = chain->back().group;
    if (!ob_class_indirect(ctx, &g, &up) || !g) return false;
    OB_GROUP* rg = g;
    OB_CLASS_DEF* r = ob_get_class_entry(ctx, &rg, up);
    if (!r || !r->header) return false;
    chain->push_back({rg ? rg : g, up, r});
  }
  return false;
}

// Case does not matter, and a null matches nothing, not even another null; a group without a name
// therefore hides no variable.
bool same_name(const char* a, const char* b) { return a && b && _stricmp(a, b) == 0; }

// The definitions of a variable list, made in one block with room for
// every entry the list could take.
struct VarBlock {
  OB_VAR_DEF* block = nullptr;
  uint32_t room = 0;
  std::vector<OB_VARIABLE_DEF*> items;
  void make(OB_TYPEINFO_RUNTIME* runtime, uint32_t kind, uint16_t class_id, uint16_t group_id, const OB_LOOKSYM* table,
            uint16_t entry, uint16_t requesting_group_id, uint16_t requesting_class_id, uint32_t control_flag,
            uint32_t user_defined) {
    // Without a block, or with the block full, the entry is dropped. The number of items is also
    // the index of the next free place, so the places fill without gaps.
    if (!block || items.size() >= room) return;
    OB_VAR_DEF* at = &block[items.size()];
    ob_var_def_place(at, runtime, kind, class_id, group_id, table, entry, requesting_group_id, requesting_class_id,
                     control_flag, user_defined);
    items.push_back(at);
  }
  void free_all() {
    // The count passed is that of the definitions placed, not the room, as the places behind them
    // were never filled.
    ob_var_defs_block_free(block, (uint32_t)items.size());
    block = nullptr;
    items.clear();
  }
};

uint32_t entry_count(const OB_LOOKSYM& table) { return table.lookup ? table.lookup->count : 0; }

// Instance variables of the class and its ancestors (the chain, the class
// first), the ancestors' first; a re-declared field takes the place of the
// one it overrides.
void instance_variables(OB_CLASS_DEF_OBJ* def, obThis* ctx, OB_GROUP* group, uint16_t cls,
                        const std::vector<ChainClass>& chain, VarBlock* out) {
  // Going from the root down gives the ancestors' variables first, and it also means that a
  // re-declared field finds the entry it overrides already in the list.
  for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
    const OB_LOOKSYM* table = &c->record->fields;
    const OB_LOOKUP* lookup = table->lookup;
    bool own = c->group == group && c->id == cls;
    for (uint32_t i = 0; lookup && lookup->entries && i < lookup->count; ++i) {
      const OB_LOOKUP_ENTRY* e = ob_table_entry(table, (uint16_t)i);
      if (!e) continue;
      bool declared = (e->value.flags & OT_FLAG_INSTVAR) != 0;
      // An entry without the instance variable flag that is private shows only in its own class. A
      // declared instance variable is listed even when it is private to an ancestor.
      if (!declared && (e->value.flags >> 14) == kPrivate && !own) continue;
      uint16_t type = e->value.type;
      if (e->attributes & OB_FATTR_REDECL) {
        const char* name = ob_pool_text(table->names, e->name);
        for (OB_VARIABLE_DEF* v : out->items) {
          const char* held = nullptr;
          // The cast relies on every item having been made by ob_var_def_place, which gives it
          // these operations.
          reinterpret_cast<const OB_VAR_DEF_OPS*>(v->OB_DEF_OBJECT::ops)->kept_name(static_cast<OB_VAR_DEF*>(v), &held);
          if (!same_name(held, name)) continue;
          // The definition is filled anew in place, so its position in the list does not change. A
          // re-declaration without a type of its own keeps the ancestor's data and only sets the
          // override mark.
          if (type != kNoClass) ob_var_def_refill(static_cast<OB_VAR_DEF*>(v), type, c->group->group_id, table, (uint16_t)i);
          static_cast<OB_VAR_DEF*>(v)->overrides = 1;
          break;
        }
        // A re-declaration never adds an item, even when no earlier entry has its name.
        continue;
      }
      if (type == kNoClass) continue;
      // The type and table come from the class that holds the entry, while the requesting group
      // and class are those of the class whose list is being built.
      out->make(def->runtime, OB_VARKIND_INSTANCE, type, c->group->group_id, table, (uint16_t)i, group->group_id, cls,
                declared ? 0 : 1, c->group->group_id != ctx->system_group_id ? 1 : 0);
    }
  }
}

// The group-level variables a top-level class lists: the application
// class its group's globals and shared variables, another class only the
// shared ones, none of them hidden or named as the group.
void group_variables(OB_CLASS_DEF_OBJ* def, obThis* ctx, OB_GROUP* group, uint16_t cls, VarBlock* out) {
  const OB_LOOKSYM* table = &group->shared_vars;
  const OB_LOOKUP* lookup = table->lookup;
  bool application = def->system_class_id == KV_SYSCLASS_APPLICATION;
  const char* group_name = ob_get_group_name(ctx, group->group_id);
  for (uint32_t i = 0; lookup && lookup->entries && i < lookup->count; ++i) {
    const OB_LOOKUP_ENTRY* e = ob_table_entry(table, (uint16_t)i);
    const char* name = e ? ob_pool_text(table->names, e->name) : nullptr;
    if (!name || name[0] == '\x01' || same_name(name, group_name)) continue;
    bool global = ob_glbsym_decl_search(ctx, group, name, OB_GLB_VAR) != nullptr;
    // Bits 6 and 7 of the attributes are tested: 0x40 gives 1 and is left out for a class other
    // than the application, 0x80 gives 2 and stays unless the name is also a global.
    if (!application && (((e->attributes >> 6) & 3u) == 1 || global)) continue;
    out->make(def->runtime, global ? OB_VARKIND_GLOBAL : OB_VARKIND_SHARED, cls, group->group_id, table, (uint16_t)i,
              group->group_id, 0, 0, group->group_id != ctx->system_group_id ? 1 : 0);
  }
}

// The class's variable list, built once (an empty one every time).
OB_CLASS_DEF* variable_list(OB_CLASS_DEF_OBJ* def) {
  OB_GROUP* group;
  uint16_t cls;
  OB_CLASS_DEF* record = ob_class_def_record(def, &group, &cls);
  OB_CLASS_CACHE* cache = record ? ob_class_def_cache(record) : nullptr;
  if (!cache) return nullptr;
  if (cache->variables && record->caches[0].count) return record;
  obThis* ctx = def->runtime->context;
  std::vector<ChainClass> chain;
  // With an ancestor unresolved nothing is stored, so the next call tries again instead of finding
  // half a list.
  if (!ancestry(ctx, group, cls, record, &chain)) return record;
  const bool top_level = record->header->outer == kNoClass;
  VarBlock found;
  // An upper limit, since re-declared and hidden entries take no place. With 3 ancestor fields, 2
  // own and 4 shared variables there is room for 9, even if only 6 are listed.
  for (const ChainClass& c : chain) found.room += entry_count(c.record->fields);
  if (top_level) found.room += entry_count(group->shared_vars);
  found.block = ob_var_defs_block(found.room);
  found.items.reserve(found.room);
  instance_variables(def, ctx, group, cls, chain, &found);
  if (top_level) group_variables(def, ctx, group, cls, &found);
  OB_VARIABLE_DEF** items =
      found.items.empty() ? nullptr : (OB_VARIABLE_DEF**)calloc(found.items.size(), sizeof(OB_VARIABLE_DEF*));
  // An empty list and a failed allocation end alike: the block is given back and the record stays
  // without a list.
  if (!items) {
    found.free_all();
    return record;
  }
  memcpy(items, found.items.data(), found.items.size() * sizeof(OB_VARIABLE_DEF*));
  // This point is reached only with no array or a count of 0, so the old array holds no
  // definitions and can be freed by itself.
  free(cache->variables);
  cache->variables = reinterpret_cast<void**>(items);
  // The array sits in the class cache but its count in the record; the two must change together,
  // as readers take the length from here.
  record->caches[0].count = (uint32_t)found.items.size();
  return record;
}

// The class's script list: functions then events, ancestors' first, an
// override at the place of its slot's first declaration.
OB_CLASS_DEF* script_list(OB_CLASS_DEF_OBJ* def, int32_t* status) {
  *status = 0;
  OB_GROUP* group;
  uint16_t cls;
  OB_CLASS_DEF* record = ob_class_def_record(def, &group, &cls);
  if (!record) {
    *status = OB_E_DEF_NOT_FOUND;
    return nullptr;
  }
  if (record->caches[1].items && record->caches[1].count) return record;
  obThis* ctx = def->runtime->context;
  uint32_t counts[2] = {0, 0};
  int errors[2] = {0, 0};
  OB_PROTO_NAME* lists[2];
  lists[0] = ob_get_type_proto_names(ctx, group, cls, OB_SEARCH_FUNCTIONS, 1, 0, &counts[0], &errors[0]);
  lists[1] = ob_get_type_proto_names(ctx, group, cls, OB_SEARCH_EVENTS, 1, 0, &counts[1], &errors[1]);
  // The prototype that stands at each place, found by its slot among the
  // places of its kind (place + 1 by slot, 0 for none yet); a definition is
  // made for each once they stand, all in one block.
  std::vector<const OB_PROTO_NAME*> chosen;
  std::vector<uint32_t> place_of_slot;
  // Both searches must succeed. One failed kind gives up the whole list, so a caller never sees
  // functions without their events.
  if (!errors[0] && !errors[1]) {
    uint32_t slots = 0;
    // The table is indexed by slot, so it needs the highest slot of both kinds plus one: slots 0,
    // 3 and 7 make 8 entries.
    for (int kind = 0; kind < 2; ++kind)
      for (uint32_t i = 0; i < counts[kind]; ++i) slots = std::max(slots, lists[kind][i].slot + 1u);
    chosen.reserve(counts[0] + counts[1]);
    for (int kind = 0; kind < 2; ++kind) {
      // Cleared for each kind because functions and events number their slots separately;
      // otherwise an event in slot 3 would replace the function in slot 3.
      place_of_slot.assign(slots, 0);
      for (uint32_t i = 0; i < counts[kind]; ++i) {
        const OB_PROTO_NAME& p = lists[kind][i];
        uint32_t& place = place_of_slot[p.slot];
        if (place) {
          // With slots 4, 6, 4 the first two prototypes take places 1 and 2, and the third
          // replaces the one at place 1, so the override stands where the slot first appeared.
          chosen[place - 1] = &p;
        } else {
          chosen.push_back(&p);
          place = (uint32_t)chosen.size();
        }
      }
    }
  } else {
    *status = OB_E_DEF_NOT_APPLICABLE;
  }
  const uint32_t count = (uint32_t)chosen.size();
  // The chosen prototypes point into the two lists, so the definitions must be made before the
  // lists are freed below.
  OB_SCRIPT_DEF* block = count ? ob_script_defs_block(def->runtime, chosen.data(), count, cls, group->group_id) : nullptr;
  for (OB_PROTO_NAME* l : lists)
    if (l) kvstg_fee(ctx->pool, l);
  // An error gives null with its status. A class with nothing to list gives its record with status
  // 0, which callers see as a count of 0.
  if (*status || !block) return *status ? nullptr : record;
  OB_SCRIPT_DEF** items = (OB_SCRIPT_DEF**)calloc(count, sizeof(OB_SCRIPT_DEF*));
  if (!items) {
    ob_script_defs_block_free(block, count);
    return record;
  }
  // The items point into the one block, so the definitions are freed as a block and not one by
  // one.
  for (uint32_t i = 0; i < count; ++i) items[i] = &block[i];
  record->caches[1].items = items;
  record->caches[1].count = count;
  return record;
}

// The cache is used without a check because variable_list returns a record only after finding its
// cache.
OB_VARIABLE_DEF** variables_of(OB_CLASS_DEF* record) {
  return record ? reinterpret_cast<OB_VARIABLE_DEF**>(ob_class_def_cache(record)->variables) : nullptr;
}
OB_SCRIPT_DEF** scripts_of(OB_CLASS_DEF* record) {
  return record ? static_cast<OB_SCRIPT_DEF**>(record->caches[1].items) : nullptr;
}

// --- argument type texts ---
struct ParsedArg {
  std::string type;
  bool array = false;
  bool by_ref = false;
  std::vector<OB_ARRAY_DIM> bounds;
};

void trim(std::string* s) {
  size_t b = 0, e = s->size();
  while (b < e && (*s)[b] == ' ') ++b;
  while (e > b && (*s)[e - 1] == ' ') --e;
  *s = s->substr(b, e - b);
}

// The word must be followed by a space, so a type whose name merely begins with ref is not taken
// for the keyword.
bool starts_with_word(const std::string& s, const char* word) {
  size_t n = strlen(word);
  return s.size() > n && s.compare(0, n, word) == 0 && s[n] == ' ';
}

// One bound: an optional "(", an optional "-", digits, and after a "(" an
// optional ")"; a value beyond 32 bits is invalid.
bool parse_bound(const std::string& s, size_t* at, int32_t* out) {
  size_t i = *at;
  while (i < s.size() && s[i] == ' ') ++i;
  bool paren = i < s.size() && s[i] == '(';
  if (paren) ++i;
  bool negative = i < s.size() && s[i] == '-';
  if (negative) ++i;
  if (i >= s.size() || !isdigit((unsigned char)s[i])) return false;
  int64_t value = 0;
  while (i < s.size() && isdigit((unsigned char)s[i])) {
    value = value * 10 + (s[i++] - '0');
    // Checked after every digit, so the 64-bit value cannot overflow however long the text is. The
    // limit lets 2147483648 through for the sake of a minus sign; without one the test after the
    // loop rejects it.
    if (value > (int64_t)INT32_MAX + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  if (paren) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i < s.size() && s[i] == ')') ++i;
  }
  *out = (int32_t)value;
  *at = i;
  return true;
}

// The dimensions after "[" up to the closing "]".
bool parse_bounds(const std::string& s, size_t at, std::vector<OB_ARRAY_DIM>* out) {
  auto skip = [&] {
    while (at < s.size() && s[at] == ' ') ++at;
  };
  skip();
  // Empty brackets are valid and leave no dimensions: an array without bounds.
  if (at < s.size() && s[at] == ']') return true;
  for (;;) {
    int32_t first = 0;
    if (!parse_bound(s, &at, &first)) return false;
    skip();
    // A single number is the upper bound and the lower one is 1: [5] gives 1 to 5, while [0 to 9,
    // 3] gives 0 to 9 and 1 to 3.
    OB_ARRAY_DIM dim{1, first};
    // The character after the word must not be a letter or digit, so "1 to -3" is a range but "1
    // to5" fails.
    if (s.compare(at, 2, "to") == 0 && (at + 2 >= s.size() || !isalnum((unsigned char)s[at + 2]))) {
      at += 2;
      int32_t second = 0;
      if (!parse_bound(s, &at, &second)) return false;
      dim = {first, second};
      skip();
    }
    out->push_back(dim);
    if (at >= s.size()) return false;
    if (s[at] == ']') return true;
    if (s[at] != ',') return false;
    ++at;
  }
}

// The text " REF Long [1 to 3]" becomes type long, by reference, an array with the one dimension 1
// to 3. Lowering the case first lets the keywords match however they are written.
bool parse_arg(const char* text, ParsedArg* out) {
  std::string s = text ? text : "";
  trim(&s);
  std::vector<char> buffer(s.begin(), s.end());
  buffer.push_back('\0');
  fjstrlwr(buffer.data());
  s = buffer.data();
  if (starts_with_word(s, "readonly")) {
    // Nine characters are the keyword and its space. A readonly argument leaves by_ref unset and
    // so is searched like one passed by value.
    s = s.substr(9);
    trim(&s);
  } else if (starts_with_word(s, "ref")) {
    s = s.substr(4);
    trim(&s);
    out->by_ref = true;
  }
  size_t open = s.find('[');
  if (open == std::string::npos) {
    out->type = s;
    return !s.empty();
  }
  out->type = s.substr(0, open);
  trim(&out->type);
  out->array = true;
  return !out->type.empty() && parse_bounds(s, open + 1, &out->bounds);
}

}  // namespace

int32_t KVAPI ob_class_variable_count(OB_CLASS_DEF_OBJ* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  OB_CLASS_DEF* record = variable_list(def);
  *out = record ? record->caches[0].count : 0;
  return record ? 0 : OB_E_DEF_NOT_FOUND;
}

// The caller gets the cached definition itself and no reference is added here, whereas
// ob_class_variables hands out copies.
int32_t KVAPI ob_class_variable(OB_CLASS_DEF_OBJ* def, uint32_t index, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  OB_CLASS_DEF* record = variable_list(def);
  OB_VARIABLE_DEF** items = variables_of(record);
  *out = items && index < record->caches[0].count ? items[index] : nullptr;
  return *out ? 0 : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI ob_class_variables(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE*** out) {
  if (!out) return KVRESULT_FAIL;
  OB_CLASS_DEF* record = variable_list(def);
  *out = record ? ob_copy_variable_faces(variables_of(record), record->caches[0].count) : nullptr;
  return *out ? 0 : OB_E_DEF_NOT_FOUND;
}

// A class without scripts answers 0 with a count of 0; only a failure to build the list gives
// another status.
int32_t KVAPI ob_class_script_count(OB_CLASS_DEF_OBJ* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  int32_t status = 0;
  OB_CLASS_DEF* record = script_list(def, &status);
  *out = record ? record->caches[1].count : 0;
  return status;
}

int32_t KVAPI ob_class_script(OB_CLASS_DEF_OBJ* def, uint32_t index, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  int32_t status = 0;
  OB_CLASS_DEF* record = script_list(def, &status);
  OB_SCRIPT_DEF** items = scripts_of(record);
  *out = items && index < record->caches[1].count ? items[index] : nullptr;
  return *out ? 0 : (status ? status : OB_E_DEF_NOT_FOUND);
}

int32_t KVAPI ob_class_scripts(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE*** out) {
  if (!out) return KVRESULT_FAIL;
  int32_t status = 0;
  OB_CLASS_DEF* record = script_list(def, &status);
  *out = nullptr;
  if (!record) return status;
  uint32_t count = record->caches[1].count;
  // Room for at least one entry keeps the result of an empty list non-null, as null is reported as
  // a failure below.
  KVI_DEF_FACE** faces = (KVI_DEF_FACE**)calloc(count ? count : 1, sizeof(KVI_DEF_FACE*));
  for (uint32_t i = 0; faces && i < count; ++i) faces[i] = ob_script_def_copy(scripts_of(record)[i]);
  *out = faces;
  return faces ? 0 : OB_E_DEF_NOT_FOUND;
}

// A name or type that finds nothing is no error: the answer is 0 with a null out. Only a null out
// pointer fails.
int32_t KVAPI ob_class_find_matching(OB_CLASS_DEF_OBJ* def, const char* name, const char* const* types, uint32_t count,
                                     KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  OB_GROUP* group;
  uint16_t cls;
  OB_CLASS_DEF* record = name && (types || count == 0) ? ob_class_def_record(def, &group, &cls) : nullptr;
  if (!record) return 0;
  obThis* ctx = def->runtime->context;
  // Sized in full at the start because each argument keeps a pointer to its parsed bounds, which
  // must stay put until the search is done.
  std::vector<ParsedArg> parsed(count);
  std::vector<OB_ARG_TYPE> args(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (!parse_arg(types[i], &parsed[i])) return 0;
    uint16_t type = ob_resolve_type_name(ctx, group, parsed[i].type.c_str());
    if (type == kNoClass || type == kNone) return 0;
    OB_ARG_TYPE& a = args[i];
    a.type = type;
    // The top two bits of the type decide: 0x8005 is numbered within a group and takes this
    // group's id, 0x0007 takes 0.
    a.group_id = (type & 0xC000) == 0x8000 ? group->group_id : 0;
    a.flags = (uint16_t)((parsed[i].array ? OB_ARGT_ARRAY : 0) | (parsed[i].by_ref ? OB_ARGT_BYREF : 0));
    a.dims = parsed[i].bounds.empty() ? 0 : (OB_ARRAY_BOUNDED_MASK | (uint32_t)parsed[i].bounds.size());
    a.bounds = parsed[i].bounds.empty() ? nullptr : parsed[i].bounds.data();
  }
  // The search moves these copies to the class where it finds the prototype, and the comparison
  // below needs that group, not the one the search began in.
  OB_GROUP* g = group;
  uint16_t c = cls;
  uint32_t reason = 0;
  uint16_t proto = kNone, slot = kNone;
  if (!ob_type_proto_search(ctx, &g, &c, name, 0, OB_ACCESS_SAME, count ? args.data() : nullptr, count, &reason, &proto,
                            &slot) ||
      !g)
    return 0;
  int32_t status = 0;
  record = script_list(def, &status);
  OB_SCRIPT_DEF** items = scripts_of(record);
  // Prototype and slot numbers repeat from group to group, so the group must agree too. What is
  // returned is the cached item, with no reference added here.
  for (uint32_t i = 0; items && i < record->caches[1].count; ++i)
    if (items[i]->proto == proto && items[i]->slot == slot && items[i]->group_id == g->group_id) {
      *out = items[i];
      break;
    }
  return 0;
}
