// Names and sources of a class's routines by virtual-table id: an entry of
// the class itself answers from its own prototype, an inherited one from
// the ancestry. A function's stored source also gives the class's forward
// prototypes, made anew after each store.
#include <string.h>

#include <string>

#include "build_local.h"
#include "core/api/obconpool.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obsrcstore.h"

namespace {

// A static text, never to be freed. ob_get_routine_name answers it where ob_get_function_name
// would answer null.
constexpr const char* kUnknownEvent = "<UNKNOWN EVENT>";

using obbuild::Entry;
using obbuild::entry_of;

const OB_PROTOTYPE* own_prototype(const Entry& e) {
  // The own flag is tested first: entry_of sets it only once definition, header and slot are all
  // found, so the rest of the line may follow those pointers.
  if (!e.own || e.slot->proto >= e.def->header->protos || !e.def->proto_records) return nullptr;
  return &e.def->proto_records[e.slot->proto];
}

// Flag of the class record: forward prototypes present; they lie in the
// third further source block.
constexpr uint16_t kForwardFlag = 0x0040;
constexpr int kForwardBlock = 2;

// The class's own routine record of the prototype, or null.
OB_ROUTINE* own_routine(const OB_CLASS_DEF* def, const OB_PROTOTYPE* p) {
  // A prototype's code is its index in the class's routine list; OB_NO_INDEX means it has no
  // routine yet.
  return p->code == OB_NO_INDEX || !def->routlist ? nullptr : ob_routlist_record(def->routlist, p->code);
}

}  // namespace

// The forward prototypes: for each function symbol of the class, in its
// symbol table's order, whose routine has code and a source, the source up
// to and including its first ")" (all of it without one).
void obbuild::rebuild_forward_prototypes(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def) {
  std::string text;
  const OB_LOOKUP* symbols = def->routine_names.lookup;
  for (uint32_t i = 0; symbols && symbols->entries && i < symbols->count; ++i) {
    const OB_LOOKUP_ENTRY& symbol = symbols->entries[i];
    const uint16_t flags = symbol.value.flags;
    const uint16_t proto = (uint16_t)symbol.value.value;
    // The symbol's value is a prototype index, checked against the class's count before it is
    // used.
    if (!(flags & OT_FLAG_INUSE) || (flags & OB_ROUTSYM_KIND_MASK) || proto >= def->header->protos) continue;
    const OB_PROTOTYPE* p = &def->proto_records[proto];
    const OB_ROUTINE* r = (p->flags & OB_PROTO_EVENT) ? nullptr : own_routine(def, p);
    if (!r || !r->code || !r->source || r->source_length == 0 || !*r->source) continue;
    // The heading is added with the first source taken, so an empty text after the loop means that
    // no function qualified.
    if (text.empty()) text = "forward prototypes\r\n";
    const std::string source(r->source, strnlen(r->source, r->source_length));
    // A source starting "function long f (long a);return a" contributes "function long f (long
    // a)".
    const size_t close = source.find(')');
    text += source.substr(0, close == std::string::npos ? std::string::npos : close + 1) + "\r\n";
  }
  OB_SOURCE_BLOCK& block = def->blocks[kForwardBlock];
  // Only a block flagged as forward prototypes is freed. Pointer, length and flag are cleared
  // before the returns below, so a class with nothing to list, or a failed allocation, leaves no
  // pointer to freed text.
  if ((def->record->flags & kForwardFlag) && block.text) kvstg_fee(ob_pool(ctx), block.text);
  block.text = nullptr;
  block.length = 0;
  def->record->flags = (uint16_t)(def->record->flags & ~kForwardFlag);
  if (text.empty()) return;
  text += "end prototypes\r\n";
  char* copy = static_cast<char*>(kvstg_alc(ob_pool(ctx), (uint32_t)text.size() + 1, group->subpool));
  if (!copy) return;
  memcpy(copy, text.c_str(), text.size() + 1);
  block.text = copy;
  // The length counts the terminating zero.
  block.length = (uint32_t)text.size() + 1;
  def->record->flags = (uint16_t)(def->record->flags | kForwardFlag);
}

namespace {

}  // namespace

const char* obbuild::prototype_name(const OB_GROUP* group, const OB_PROTOTYPE* p) {
  const char* name = (const char*)OB_CONST_ADDR(group->type_table->proto_names, p->name);
  // Event names are stored with a leading character that callers do not see; the test for an empty
  // name keeps the pointer from stepping past the terminator. The result points into the group's
  // names, so it is not the caller's to free.
  return (p->flags & OB_PROTO_EVENT) && *name ? name + 1 : name;
}

namespace {
using obbuild::prototype_name;

}  // namespace

// Filled in stages, and callers test how far it got: no def when the class is not found, def
// without slot when the id lies beyond the table. The pointers lead into the class's tables, so
// look the entry up again after anything that may load groups.
Entry obbuild::entry_of(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  Entry e;
  e.group = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  uint16_t class_id = OB_HNDL_CLASS(cls);
  if (!e.group || !ob_class_indirect(ctx, &e.group, &class_id)) return e;
  e.def = ob_get_class_entry(ctx, &e.group, class_id);
  e.class_id = class_id;
  if (!e.def || !e.def->header || !e.def->vtable || vtable_id >= e.def->header->vtable_size) return e;
  e.slot = &e.def->vtable[vtable_id];
  // Compared with the class reached after the indirection, not with the handle passed in.
  e.own = e.slot->group_id == e.group->group_id && e.slot->class_id == class_id;
  return e;
}

OBEXPORT const char* OBAPI ob_get_routine_name(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  for (int depth = 0; depth < 256; ++depth) {
    Entry e = entry_of(ctx, cls, vtable_id);
    if (!e.def) return kUnknownEvent;
    // The same id is tried in each ancestor until one implements the entry itself.
    if (const OB_PROTOTYPE* p = own_prototype(e)) return prototype_name(e.group, p);
    const uint16_t ancestor = e.def->header ? e.def->header->ancestor : OB_NO_CLASS;
    if (ancestor == OB_NO_CLASS) return kUnknownEvent;
    // The ancestor is a class id within the group just reached; the handle holds the group in its
    // low 16 bits and the class above them. Group 5 and class 7 give 0x00070005.
    cls = (OB_CLASS_HNDL)e.group->group_id | ((OB_CLASS_HNDL)ancestor << 16);
  }
  return kUnknownEvent;
}

OBEXPORT int OBAPI ob_is_valid_event_index(obThis* ctx, OB_CLASS_HNDL cls, uint16_t index) {
  // Holds for every id inside the table, inherited entries included.
  return entry_of(ctx, cls, index).slot != nullptr;
}

OBEXPORT const char* OBAPI ob_get_function_name(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  Entry e = entry_of(ctx, cls, vtable_id);
  // The ancestry is not searched: an inherited function gives null here.
  const OB_PROTOTYPE* p = own_prototype(e);
  return p ? prototype_name(e.group, p) : nullptr;
}

OBEXPORT const char* OBAPI ob_get_function_src(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  Entry e = entry_of(ctx, cls, vtable_id);
  if (!e.own || e.slot->routine_id == OB_NO_INDEX) return nullptr;
  ob_load_group_source(ctx, e.group->group_id);
  OB_ROUTINE* r = ob_routlist_record(e.def->routlist, e.slot->routine_id);
  return r ? r->source : nullptr;
}

OBEXPORT void OBAPI ob_store_function_src(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id, char* text,
                                          uint32_t length) {
  // Comes before the entry lookup, so that the pointers in e are taken after the load.
  ob_load_group_source(ctx, OB_HNDL_GROUP(cls));
  Entry e = entry_of(ctx, cls, vtable_id);
  OB_PROTOTYPE* p = const_cast<OB_PROTOTYPE*>(own_prototype(e));
  // An entry the class only inherits is left untouched; ob_store_routine_src is the call that
  // first clones the prototype.
  if (!p || !e.def->record) return;
  if (p->code == OB_NO_INDEX && e.def->routlist) {
    const uint16_t routine = ob_add_routine(ctx, e.def->routlist, 0, e.slot->proto, e.group->subpool);
    if (routine == OB_NO_INDEX) return;
    // Both places must get the new index: own_routine reads it from the prototype,
    // ob_get_function_src from the table entry.
    p->code = routine;
    e.def->vtable[vtable_id].routine_id = routine;
  }
  if (OB_ROUTINE* r = own_routine(e.def, p)) {
    char* copy = obbuild::take_text(ctx, e.group, text, length);
    // The new text is secured before the old one is freed, so a failure here keeps the stored
    // source.
    if (!copy) return;
    if (r->source) kvstg_fee(ob_pool(ctx), r->source);
    r->source = copy;
    r->source_length = length;
    e.group->changed = 1;
  }
  // Must follow the store, since the prototypes are cut from the sources as they now stand.
  obbuild::rebuild_forward_prototypes(ctx, e.group, e.def);
}
