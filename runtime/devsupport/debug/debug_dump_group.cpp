// The dump of a loaded group: its heading, global and shared symbols,
// constant pools, type details with each class's counts, instance image,
// fields, modules, prototypes and routines.
#include <string.h>

#include <string>

#include "core/api/obconpool.h"
#include "core/api/obfield.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "devsupport/debug/debug_dump.h"
#include "devsupport/debug/debug_dump_local.h"
#include "shdbg.h"
#include "kvcrt.h"
#include "windows.h"

using namespace dbgdump;

namespace {

// Origins of a prototype (bits 14-15 of its flags) that its line marks.
constexpr uint16_t kOriginObsolete = 1;
constexpr uint16_t kOriginLocal = 2;

// A kind outside the three cases falls out of the switch to "<unknown>", so the result is never
// null and can go straight to a %s.
const char* symbol_kind_name(uint16_t kind) {
  switch (kind) {
    case OB_GLB_CLASS: return "class";
    case OB_GLB_VAR: return "variable";
    case OB_GLB_FUNC: return "function";
  }
  return "<unknown>";
}

void dump_globals(obThis*, OB_GROUP* group) {
  _sh_dbg_out(kClassCategory, "****** Global Symbols ******\n");
  const OB_GLBSYM* table = group->glbsym;
  for (uint32_t i = 0; table && table->entries && i < table->count; ++i) {
    const OB_GLBSYM_ENTRY& e = table->entries[i];
    // Any scope other than OB_GLB_DECL is listed as a reference. The names come from the group's
    // own constant pool, whereas prototype names come from the type table's proto_names.
    _sh_dbg_out(kClassCategory, "%s %s %s\n",
                OB_GLB_SCOPE(e.flags) == OB_GLB_DECL ? "Global Declaration of" : "Global Reference to",
                symbol_kind_name(OB_GLB_KIND(e.flags)), ob_const_text(group->conpool, e.name));
  }
}

// The type symbol table: each entry of the group's class table as an
// indirection through a global symbol, a class entry with its descriptor's
// class id and kind, or an unused entry (in use without a descriptor of
// its own, too).
void dump_type_symbols(OB_GROUP* group) {
  _sh_dbg_out(kClassCategory, "****** Type symbol table ******\n");
  const OB_TYPEDEF* td = group->type_table;
  const OB_LOOKUP* table = td ? td->classes.lookup : nullptr;
  if (!table || !table->entries || !table->count) {
    _sh_dbg_out(kClassCategory, "<none>\n");
    return;
  }
  // td can't be null here, since a null td gives a null table and has already returned. The
  // descriptor still can be, which is why it is tested again before a record is taken.
  const OB_TYPE_DESCRIPT* d = td->descript;
  for (uint32_t i = 0; i < table->count; ++i) {
    const OB_CLASS_ENTRY& e = table->entries[i];
    // The id is worked out from the position in the table, so even an unused slot can be listed
    // with the class id it would carry.
    const uint16_t id = OB_APPL_CLASS_ID(i);
    const char* name = entry_name(td->classes, i);
    if (!name) {
      _sh_dbg_out(kClassCategory, "(%04x) Unused class entry.\n", (unsigned)id);
      continue;
    }
    // Only the low 16 bits are the index: a value of 0x00120005 gives 5. What it indexes depends
    // on the entry's kind, the group's global symbols for an external entry and the descriptor's
    // records otherwise.
    const uint32_t target = e.value.value & 0xFFFFu;
    if ((e.value.flags & OB_CENTRY_KIND_MASK) == OB_CENTRY_EXTERNAL) {
      const OB_GLBSYM* globals = group->glbsym;
      // An index outside the global symbols is still printed, with "<unknown>" as its kind, so
      // that a broken indirection shows up in the listing instead of reading past the table.
      const bool known = globals && globals->entries && target < globals->count;
      _sh_dbg_out(kClassCategory, "(%04x)* Indirect through %d for %s %s\n", (unsigned)id, (int)target,
                  known ? symbol_kind_name(OB_GLB_KIND(globals->entries[target].flags)) : "<unknown>", name);
      continue;
    }
    // The record is taken only when the style bits are set and the index lies below the
    // descriptor's used count. Every failed test ends in a null rec, which the next check lists as
    // unused.
    const OB_TYPE_RECORD* rec =
        OT_STYLE(e.value.flags) != 0 && d && d->records && target < d->used ? &d->records[target] : nullptr;
    if (!rec || !(rec->flags & OB_TREC_INUSE)) {
      _sh_dbg_out(kClassCategory, "(%04x) Unused class entry.\n", (unsigned)id);
      continue;
    }
    // This line prints the class id stored in the record, not the one derived from the position,
    // and without padding: id 0x2a shows as (2a) here but as (002a) on the other lines.
    _sh_dbg_out(kClassCategory, "(%x)  %s %s\n", (unsigned)rec->class_id, name,
                type_kind_name(OB_TREC_KIND(rec->flags)));
  }
}

// The marks of a prototype line: origin 1 is a prototype the class keeps
// from an earlier declaration, which a reload may drop ("Obsolete "),
// origin 2 one declared in the class itself ("Local "); the external-event
// bit of the second flags word gives "External ".
std::string prototype_marks(const OB_PROTOTYPE* p) {
  // The marks add up, so a prototype of origin 2 with the forward bit gives "Local External ".
  // Each ends in a space because the caller appends the name directly after them.
  std::string marks;
  const uint16_t origin = OB_PROTO_ORIGIN(p->flags);
  if (origin == kOriginObsolete) marks += "Obsolete ";
  if (origin == kOriginLocal) marks += "Local ";
  if (p->flags2 & OB_PROTO2_FORWARD) marks += "External ";
  return marks;
}

void dump_prototypes(OB_GROUP* group, OB_CLASS_DEF* def) {
  _sh_dbg_out(kClassCategory, "****** Prototypes ******\n");
  if (!def->header->protos) _sh_dbg_out(kClassCategory, "<none>\n");
  const OB_CONPOOL* names = group->type_table->proto_names;
  for (uint16_t k = 0; k < def->header->protos; ++k) {
    const OB_PROTOTYPE* p = def->proto_list[k].record;
    std::string line = "(" + std::string(ob_const_text(names, p->name)) + ") ";
    // Holds one piece of the line at a time and is appended before it is reused. snprintf cuts a
    // piece at 159 characters, so a very long library name loses its end; the prototype's name
    // goes into the string directly and is not cut.
    char buf[160];
    switch (OB_PROTO_KIND(p->flags)) {
      case OB_PKIND_SCRIPT:
        // A script prototype without code shows 65535 instead of a routine index; dump_routines
        // skips the same prototypes.
        snprintf(buf, sizeof buf, "RoutId(%d) ", p->code == OB_NO_INDEX ? 65535 : (int)OB_ROUTINE_INDEX(p->code));
        break;
      case OB_PKIND_EXTERNAL: snprintf(buf, sizeof buf, "Dll(%s) ", ob_const_text(names, p->library)); break;
      case OB_PKIND_SYSFUNC: snprintf(buf, sizeof buf, "System(%d) ", (int)p->sysfunc); break;
      case OB_PKIND_REMOTE: snprintf(buf, sizeof buf, "Rpc "); break;
      case OB_PKIND_NATIVE: snprintf(buf, sizeof buf, "SysDll(%s) ", ob_const_text(names, p->library)); break;
      // buf has no initial value, so an unlisted kind must empty it before it is appended below.
      default: buf[0] = 0;
    }
    line += buf;
    // Only event prototypes get an eventID. A finished line for a script prototype at position 3
    // may read "(Run) RoutId(2) vtab(5) mod(1) proto(3) args(0) Local Run".
    if (p->flags & OB_PROTO_EVENT)
      snprintf(buf, sizeof buf, "vtab(%d) mod(%d) proto(%d) args(%d) eventID(%d) ", (int)p->slot, (int)p->symbol, (int)k,
               (int)OB_PROTO_PARMS(p->flags), (int)p->event_no);
    else
      snprintf(buf, sizeof buf, "vtab(%d) mod(%d) proto(%d) args(%d) ", (int)p->slot, (int)p->symbol, (int)k,
               (int)OB_PROTO_PARMS(p->flags));
    line += buf;
    line += prototype_marks(p);
    line += ob_const_text(names, p->name);
    // The finished line is passed as an argument, not as the format, so a percent sign in a name
    // is printed as it is.
    _sh_dbg_out(kClassCategory, "%s\n", line.c_str());
  }
}

void dump_routines(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def) {
  _sh_dbg_out(kClassCategory, "****** Routines ******\n");
  bool any = false;
  const OB_CONPOOL* names = group->type_table->proto_names;
  for (uint16_t k = 0; k < def->header->protos; ++k) {
    const OB_PROTOTYPE* p = def->proto_list[k].record;
    if (OB_PROTO_KIND(p->flags) != OB_PKIND_SCRIPT || p->code == OB_NO_INDEX || !def->routlist) continue;
    const uint16_t index = OB_ROUTINE_INDEX(p->code);
    // The index comes from the prototype and is checked against the routine list before a record's
    // address is taken from it.
    if (index >= def->routlist->used) continue;
    any = true;
    _sh_dbg_out(kClassCategory, "%s routId(%d) protoId(%d) modId(%d)\n", ob_const_text(names, p->name), (int)index,
                (int)k, (int)p->symbol);
    ob_dump_routine(ctx, group, def, p, &def->routlist->records[index], kRoutineCategory);
  }
  if (!any) _sh_dbg_out(kClassCategory, "<none>\n");
}

// The definition's header and record must not be null, which dump_types checks before calling.
// There is no return between the start and end of the indent, and an early exit added here would
// have to end it too.
void dump_class(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def) {
  const OB_CLASS_HEADER* h = def->header;
  const char* name = ot_get_class_name(ctx, group, def->record->class_id);
  _sh_dbg_out(kClassCategory, "Class %s  Super(%x) Nested(%x) %s\n", name ? name : "", (unsigned)h->ancestor,
              (unsigned)h->outer, (def->record->flags & OB_TREC_AUTOINST) ? "Autoinstantiate" : "");
  SH_DBG_CONTEXT* trace = ctx->trace;
  sh_dbg_start_indent(trace);
  _sh_dbg_out(kClassCategory, "Num instance Image\t: %d\n", (int)h->fields);
  _sh_dbg_out(kClassCategory, "Num vtab routs\t\t: %d\n", (int)h->vtable_size);
  _sh_dbg_out(kClassCategory, "Num prototypes\t\t: %d\n", (int)h->protos);
  _sh_dbg_out(kClassCategory, "Num functions\t\t: %d\n", (int)h->func_protos);
  _sh_dbg_out(kClassCategory, "Num events\t\t\t: %d\n", (int)h->event_protos);
  _sh_dbg_out(kClassCategory, "****** Instance Image ******\n");
  for (uint32_t i = 0; def->image && i < h->fields; ++i)
    _sh_dbg_out(kClassCategory, "%i: %s\n", (int)i, value_type_name(def->image[i].type));
  _sh_dbg_out(kClassCategory, "****** Fields ******\n");
  const OB_LOOKUP* fields = def->fields.lookup;
  // The table's own name pool wins over the one of its lookup. With neither, the pointer stays
  // null and dump_conpool further down writes only its heading.
  OB_CONPOOL* field_names = def->fields.names ? def->fields.names : fields ? fields->names : nullptr;
  for (uint32_t i = 0; fields && i < fields->count; ++i) {
    const OB_LOOKUP_ENTRY& e = fields->entries[i];
    if (!(e.value.flags & OT_FLAG_INUSE)) continue;
    // Entries that get past this test have no reference bits set, so the kind passed below is the
    // constant 0, "Direct reference".
    if (e.value.flags & OT_FLAG_REFMASK)
      _sh_dbg_out(kClassCategory, "Wrong symbol type\n");
    else
      _sh_dbg_out(kClassCategory, "%s to %s, field id: %d\n", reference_kind_name(0),
                  ob_const_text(field_names, e.name), (int)i);
  }
  dump_conpool(ctx, field_names, "Field symbol table constant pool", kClassCategory);
  _sh_dbg_out(kClassCategory, "****** Modules ******\n");
  const OB_LOOKUP* modules = def->routine_names.lookup;
  OB_CONPOOL* module_names = def->routine_names.names ? def->routine_names.names : modules ? modules->names : nullptr;
  for (uint32_t i = 0; modules && i < modules->count; ++i) {
    const OB_LOOKUP_ENTRY& e = modules->entries[i];
    if (e.value.flags & OT_FLAG_INUSE)
      _sh_dbg_out(kClassCategory, "%s to %s, module id: %d\n", reference_kind_name(0),
                  ob_const_text(module_names, e.name), (int)i);
  }
  dump_conpool(ctx, module_names, "Module symbol table constant pool", kClassCategory);
  dump_prototypes(group, def);
  dump_routines(ctx, group, def);
  sh_dbg_end_indent(trace);
}

void dump_types(obThis* ctx, OB_GROUP* group) {
  _sh_dbg_out(kClassCategory, "****** Type details ******\n");
  const OB_TYPE_DESCRIPT* d = group->type_table ? group->type_table->descript : nullptr;
  if (!d || !d->used) _sh_dbg_out(kClassCategory, "<none>\n");
  for (uint32_t i = 0; d && i < d->used; ++i) {
    const OB_TYPE_RECORD& rec = d->records[i];
    if (!(rec.flags & OB_TREC_INUSE)) continue;
    const uint32_t kind = OB_TREC_KIND(rec.flags);
    if (kind == OB_DESC_CLASS) {
      // The lookup takes the owner by address and may change it. Comparing it with the group
      // afterwards keeps classes defined in another group out of this group's dump.
      OB_GROUP* owner = group;
      OB_CLASS_DEF* def = ob_get_class_entry(ctx, &owner, rec.class_id);
      if (def && def->header && def->record && owner == group) dump_class(ctx, group, def);
    } else if (kind <= OB_DESC_INHERITED) {
      const char* name = ot_get_class_name(ctx, group, rec.class_id);
      _sh_dbg_out(kClassCategory, "%s %s\n", type_kind_name(kind), name ? name : "");
    }
  }
}

// The group's entry name in the session's table, its library's name.
void names_of(obThis* ctx, OB_GROUP* group, const char** name, const char** library) {
  *name = group->entry_name ? group->entry_name : "";
  *library = "";
  // The group id is checked against the table size before the entry is fetched. Without an entry
  // the group's own name stands and the library stays "", so neither output is null.
  OB_GROUP_ENTRY* e = group->group_id < ctx->group_table_size ? ob_group_entry(ctx, group->group_id) : nullptr;
  if (e && e->entry_name) *name = e->entry_name;
  if (e && e->library && e->library->name) *library = e->library->name;
}

// The loaded group whose entry is named so, with or without its kind
// extension (any case); null when none is loaded.
OB_GROUP* loaded_group(obThis* ctx, const char* name) {
  const size_t length = strlen(name);
  for (uint32_t i = 0; i < ctx->group_table_size; ++i) {
    const char* entry = ctx->group_table[i].entry_name;
    if (!entry) continue;
    // The last dot ends the stem. "orders" matches an entry "Orders.x" because both the stem
    // length, 6, and the letters agree; "order" has length 5 and does not match.
    const char* dot = strrchr(entry, '.');
    const size_t stem = dot ? (size_t)(dot - entry) : strlen(entry);
    if (lstrcmpiA(entry, name) != 0 && (stem != length || _strnicmp(entry, name, length) != 0)) continue;
    // A matching entry whose group isn't loaded doesn't end the search, as a later entry may match
    // too.
    if (OB_GROUP* group = ob_group_find(ctx, (uint16_t)i)) return group;
  }
  return nullptr;
}

}  // namespace

extern "C" {

void ob_dump_group(obThis* ctx, OB_GROUP* group) {
  if (!group || !ob_traced(ctx, kGroupCategory)) return;
  const char *name, *library;
  names_of(ctx, group, &name, &library);
  _sh_dbg_out(kGroupCategory, "Group %s(%s): %d\n", name, library, (int)group->group_id);
  SH_DBG_CONTEXT* trace = ctx->trace;
  sh_dbg_start_indent(trace);
  if (ob_traced(ctx, kClassCategory)) {
    dump_globals(ctx, group);
    dump_symbols(group->shared_vars, "Shared Symbol Table", kClassCategory);
    const OB_LOOKUP* shared = group->shared_vars.lookup;
    dump_conpool(ctx, group->shared_vars.names ? group->shared_vars.names : shared ? shared->names : nullptr,
                 "Shared symbel table constant pool", kClassCategory);
    dump_conpool(ctx, group->conpool, "group constant pool", kClassCategory);
    dump_type_symbols(group);
    // dump_type_symbols and dump_types cope with a missing type table themselves, but its two
    // pools are read here directly and need the test.
    if (group->type_table) {
      dump_conpool(ctx, group->type_table->proto_names, "typedef constant pool", kClassCategory);
      dump_argument_pool(group->type_table->proto_args, group->type_table->proto_names,
                         "typedef argument constant pool", kClassCategory);
    }
    dump_types(ctx, group);
  }
  sh_dbg_end_indent(trace);
}

KVEXPORT int32_t KVAPI ob_extern_dump_group(obThis* ctx, uint32_t argc) {
  // Arguments are taken in order, the name before the level, and the level is read only if the
  // caller passed one.
  OT_VALUE_ARG arg = ot_next_value_arg(ctx);
  int32_t null = 0;
  const int32_t level = argc > 1 ? ot_get_longarg(ctx, &null) : 0;
  SH_DBG_CONTEXT* trace = ctx->trace;
  if (trace) {
    sh_dbg_set(trace, kGroupCategory);
    if (level >= 1) sh_dbg_set(trace, kClassCategory);
    if (level >= 2) sh_dbg_set(trace, kRoutineCategory);
  }
  const char* name = arg.null ? nullptr : static_cast<const char*>(arg.data);
  if (OB_GROUP* group = name ? loaded_group(ctx, name) : nullptr) ob_dump_group(ctx, group);
  if (trace) {
    // All three are cleared whatever the level was, including a category that was already on
    // before the call.
    sh_dbg_del(trace, kGroupCategory);
    sh_dbg_del(trace, kClassCategory);
    sh_dbg_del(trace, kRoutineCategory);
  }
  // The name points into the argument's data, so the argument is freed only after the group has
  // been looked up and dumped.
  ot_free_value_arg(ctx, &arg);
  OT_DATA_NODE zero{0, OB_FLD_FLAGS_LONG, OT_LONG};
  ot_set_return_val(ctx, &zero);
  return 1;
}

}  // extern "C"

namespace {

// No test is needed here, since ob_dump_group returns at once for a null group or while the group
// category is off.
void OBAPI dump_read_or_written(obThis* ctx, OB_GROUP* group) { ob_dump_group(ctx, group); }

// The object manager dumps every group it reads or writes through this.
__attribute__((constructor)) void install_group_dump() { ob_set_group_dump_hook(dump_read_or_written); }

}  // namespace
