// Script definitions: one function or event of a class, or one global
// function, read on demand from its stored prototype; the return type, the
// argument and local-variable definitions and the return cardinality are
// held once made.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "core/api/fnsysevt.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/oboverload.h"
#include "core/api/obroutlist.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obreflect.h"
#include "devsupport/reflection/type_def_local.h"
#include "kvstg.h"
#include "kvsysclass.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kNoClass = 0xC000;
constexpr uint16_t kKindMask = 0xC000;

OB_SCRIPT_DEF* of(OB_DEF_OBJECT* def) { return static_cast<OB_SCRIPT_DEF*>(def); }
obThis* context(OB_SCRIPT_DEF* def) { return def->runtime ? def->runtime->context : nullptr; }

const char* KVAPI script_class_name(OB_DEF_OBJECT*) { return "ScriptDefinition"; }
uint16_t KVAPI group_of(OB_DEF_OBJECT* def) { return of(def)->group_id; }
uint16_t KVAPI lock_group(OB_DEF_OBJECT* def) { return of(def)->through_group_id; }

// What the definition holds goes; one of a list's block stays for the
// block's end.
void KVAPI destroy(OB_DEF_OBJECT* base) {
  OB_SCRIPT_DEF* def = of(base);
  ob_def_forget_script_object(def);
  ob_destroy_definitions(def->arguments, def->argument_count, true);
  ob_destroy_definitions(def->locals, def->local_count, true);
  if (def->return_card) def->return_card->OB_DEF_OBJECT::ops->destroy(def->return_card);
  if (def->return_type) def->return_type->OB_DEF_OBJECT::ops->destroy(def->return_type);
  def->arguments = nullptr;
  def->locals = nullptr;
  def->argument_count = def->local_count = 0;
  def->return_card = nullptr;
  def->return_type = nullptr;
  if (!def->in_block) delete def;
}

// The class record of the declaring class and its group.
OB_CLASS_DEF* declaring_record(OB_SCRIPT_DEF* def, OB_GROUP** group) {
  obThis* ctx = context(def);
  if (!ctx || def->class_id == kNone || def->class_id == kNoClass) return nullptr;
  OB_GROUP* g = def->class_id == KV_SYSCLASS_SYSTEMFUNCTIONS ? ctx->system_group
                                                             : (def->group_id != kNone ? ob_group_data_srch(ctx, def->group_id) : nullptr);
  uint16_t cls = def->class_id;
  if (!g || !ob_class_indirect(ctx, &g, &cls) || !g) return nullptr;
  def->class_id = cls;
  if (def->class_id != KV_SYSCLASS_SYSTEMFUNCTIONS) def->group_id = g->group_id;
  OB_CLASS_DEF* record = ob_get_class_entry(ctx, &g, cls);
  if (!record || !record->header) return nullptr;
  *group = g;
  return record;
}

const OB_CONPOOL* names_of(OB_GROUP* group) { return group && group->type_table ? group->type_table->proto_names : nullptr; }

// A text of the prototype's name pool, the empty text when it cannot be read.
char* name_pool_text(OB_SCRIPT_DEF* def, OB_GROUP* group, uint32_t offset) {
  const char* text = ob_pool_text(names_of(group), offset);
  return ob_def_text(def, text ? text : "");
}

// The routine record implementing the prototype in the declaring class.
OB_ROUTINE* routine_of(OB_SCRIPT_DEF* def) {
  OB_GROUP* group = nullptr;
  OB_CLASS_DEF* record = declaring_record(def, &group);
  OB_ROUTLIST* list = record ? record->routlist : nullptr;
  if (!list || !list->records || !list->headers) return nullptr;
  for (uint32_t i = 0; i < list->used; ++i) {
    OB_ROUTINE* r = &list->records[i];
    if (r->header && r->header->in_use && r->header->proto == def->proto) return r;
  }
  return nullptr;
}

int32_t KVAPI return_cardinality(OB_SCRIPT_DEF* def, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  if (!def->return_card) def->return_card = ob_cardinality_def_new(def->runtime, nullptr, 0, def->through_group_id);
  *out = def->return_card;
  return def->return_card ? 0 : OB_E_DEF_NOT_FOUND;
}
int32_t KVAPI return_cardinality_value(OB_SCRIPT_DEF*, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  return 0;
}
int32_t KVAPI proto_index(OB_SCRIPT_DEF* def, uint16_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def->proto;
  return 0;
}
int32_t KVAPI argument_count(OB_SCRIPT_DEF* def, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  *out = p ? (int32_t)OB_PROTO_PARMS(p->flags) : -1;
  return p ? 0 : OB_E_DEF_NOT_FOUND;
}

// The local variables: the routine's local table after its arguments,
// without the entries that hold no variable and hidden names.
bool make_locals(OB_SCRIPT_DEF* def) {
  if (def->locals) return true;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  OB_ROUTINE* routine = p ? routine_of(def) : nullptr;
  obThis* ctx = context(def);
  if (!routine || !ctx) return false;
  const OB_LOOKUP* lookup = routine->locals.lookup;
  std::vector<uint16_t> taken;
  for (uint32_t i = OB_PROTO_PARMS(p->flags); lookup && lookup->entries && i < lookup->count; ++i) {
    const OB_LOOKUP_ENTRY* e = ob_table_entry(&routine->locals, (uint16_t)i);
    if (!e || ((e->attributes >> 6) & 3u) == 1) continue;
    const char* name = ob_pool_text(routine->locals.names, e->name);
    if (!name || name[0] == '\x01') continue;
    taken.push_back((uint16_t)i);
  }
  def->locals = (OB_VAR_DEF**)calloc(taken.size() ? taken.size() : 1, sizeof(OB_VAR_DEF*));
  if (!def->locals) return false;
  uint32_t user = def->group_id != ctx->system_group_id ? 1 : 0;
  for (uint16_t index : taken)
    if (OB_VAR_DEF* v = ob_var_def_new(def->runtime, OB_VARKIND_LOCAL, def->class_id, def->group_id, &routine->locals,
                                       index, def->proto, def->slot, def->group_id, 0, 0, user))
      def->locals[def->local_count++] = v;
  return true;
}

int32_t KVAPI local_count(OB_SCRIPT_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = make_locals(def) ? def->local_count : 0;
  return def->locals ? 0 : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI source(OB_SCRIPT_DEF* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  obThis* ctx = context(def);
  OB_ROUTINE* routine = routine_of(def);
  if (routine && ctx) {
    ob_load_group_source(ctx, def->group_id);
    routine = routine_of(def);
  }
  if (routine && routine->source) {
    std::string text(routine->source, strnlen(routine->source, routine->source_length));
    *out = ob_def_text(def, text.c_str());
  } else {
    *out = ob_def_text(def, "");
  }
  return 0;
}

bool is_event(const OB_PROTOTYPE* p) { return (p->flags & OB_PROTO_EVENT) != 0; }
bool through_is_declaring(OB_SCRIPT_DEF* def) {
  return def->through_class_id == def->class_id && def->through_group_id == def->group_id;
}

int32_t KVAPI scripted(OB_SCRIPT_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  if (!p) return 0;
  if (!is_event(p)) {
    *out = 1;
    return 0;
  }
  obThis* ctx = context(def);
  OB_CLASS_HNDL cls = OB_HNDL(def->through_group_id, def->through_class_id);
  for (int depth = 0; depth < 1024 && OB_HNDL_CLASS(cls) != kNoClass && OB_HNDL_CLASS(cls) != kNone; ++depth) {
    if (ob_does_event_script_exist(ctx, cls, def->slot)) {
      *out = 1;
      break;
    }
    cls = ob_get_parent_class(ctx, cls);
  }
  return 0;
}

int32_t KVAPI locally_scripted(OB_SCRIPT_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  if (!p || !through_is_declaring(def)) return 0;
  *out = !is_event(p) || ob_does_event_script_exist(context(def), OB_HNDL(def->group_id, def->class_id), def->slot)
             ? 1
             : 0;
  return 0;
}

int32_t KVAPI name(OB_SCRIPT_DEF* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  OB_GROUP* group = nullptr;
  const OB_PROTOTYPE* p = ob_script_prototype(def, &group);
  const char* text = p ? ob_pool_text(names_of(group), p->name) : nullptr;
  if (text && text[0] == '+') ++text;
  *out = ob_def_text(def, text ? text : "");
  return p ? (text ? 0 : OB_E_DEF_UNAVAILABLE) : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI second_text(OB_SCRIPT_DEF* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  OB_GROUP* group = nullptr;
  const OB_PROTOTYPE* p = ob_script_prototype(def, &group);
  const char* text = p && group->type_table ? ob_pool_text(group->type_table->proto_args, p->signature) : nullptr;
  *out = ob_def_text(def, text ? text : "");
  return p ? 0 : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI kind(OB_SCRIPT_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  *out = p && !is_event(p) ? OB_SCRIPTKIND_FUNCTION : OB_SCRIPTKIND_EVENT;
  return p ? 0 : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI locally_defined(OB_SCRIPT_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  *out = p && (!is_event(p) || through_is_declaring(def)) ? 1 : 0;
  return p ? 0 : OB_E_DEF_NOT_FOUND;
}

// The external name of a prototype of the given routine kind.
int32_t external_name(OB_SCRIPT_DEF* def, uint32_t wanted, char** out) {
  if (!out) return KVRESULT_FAIL;
  OB_GROUP* group = nullptr;
  const OB_PROTOTYPE* p = ob_script_prototype(def, &group);
  if (p && OB_PROTO_KIND(p->flags) == wanted) {
    *out = name_pool_text(def, group, p->library);
  } else {
    *out = ob_def_text(def, "");
  }
  return 0;
}
int32_t KVAPI external_function(OB_SCRIPT_DEF* def, char** out) { return external_name(def, OB_PKIND_EXTERNAL, out); }
int32_t KVAPI system_function(OB_SCRIPT_DEF* def, char** out) { return external_name(def, OB_PKIND_NATIVE, out); }

int32_t KVAPI alias_name(OB_SCRIPT_DEF* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  OB_GROUP* group = nullptr;
  const OB_PROTOTYPE* p = ob_script_prototype(def, &group);
  if (p && p->alias != OB_CONST_FAIL)
    *out = name_pool_text(def, group, p->alias);
  else
    *out = ob_def_text(def, "");
  return 0;
}

int32_t KVAPI event_id(OB_SCRIPT_DEF* def, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  *out = !p || p->event_no == kNone ? -1 : (int32_t)p->event_no;
  return p ? 0 : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI event_id_name(OB_SCRIPT_DEF* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  const char* text = p && p->event_no != kNone ? FN_SysEvtName(p->event_no) : nullptr;
  *out = ob_def_text(def, text ? text : "");
  return 0;
}

int32_t KVAPI rpc(OB_SCRIPT_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  *out = p && OB_PROTO_KIND(p->flags) == OB_PKIND_REMOTE ? 1 : 0;
  return 0;
}

// An external event is one whose prototype is forwarded (bit 3 of the
// second flags), as the debugger answers it too.
int32_t KVAPI external_event(OB_SCRIPT_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  *out = p && (p->flags2 & OB_PROTO2_FORWARD) ? 1 : 0;
  return 0;
}

// Access from bits 12-13 of the flag word; public without a prototype.
int32_t KVAPI access(OB_SCRIPT_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  static const uint8_t kAccess[4] = {1, 0, 2, 3};
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  *out = p ? kAccess[OB_PROTO_ACCESS(p->flags)] : 1;
  return 1;
}

bool make_arguments(OB_SCRIPT_DEF* def) {
  if (def->arguments) return true;
  const OB_PROTOTYPE* p = ob_script_prototype(def, nullptr);
  if (!p) return false;
  uint32_t count = OB_PROTO_PARMS(p->flags);
  def->arguments = (OB_ARG_DEF**)calloc(count ? count : 1, sizeof(OB_ARG_DEF*));
  if (!def->arguments) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (OB_ARG_DEF* a = ob_arg_def_new(def->runtime, def->class_id, def->group_id, i, p, def->proto, def->slot,
                                       def->through_group_id))
      def->arguments[def->argument_count++] = a;
  return true;
}

template <typename T>
int32_t item(T** items, uint32_t count, uint32_t n, KVI_DEF_FACE** out) {
  *out = items && n < count ? items[n] : nullptr;
  return *out ? 0 : OB_E_DEF_NOT_FOUND;
}
template <typename T>
int32_t copies(T** items, uint32_t count, KVI_DEF_FACE*** out) {
  *out = ob_copy_variable_faces(reinterpret_cast<OB_VARIABLE_DEF* const*>(items), count);
  return *out ? 0 : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI argument(OB_SCRIPT_DEF* def, uint32_t n, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  return make_arguments(def) ? item(def->arguments, def->argument_count, n, out) : OB_E_DEF_NOT_FOUND;
}
int32_t KVAPI arguments(OB_SCRIPT_DEF* def, KVI_DEF_FACE*** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  return make_arguments(def) ? copies(def->arguments, def->argument_count, out) : OB_E_DEF_NOT_FOUND;
}
int32_t KVAPI local(OB_SCRIPT_DEF* def, uint32_t n, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  return make_locals(def) ? item(def->locals, def->local_count, n, out) : OB_E_DEF_NOT_FOUND;
}
int32_t KVAPI locals(OB_SCRIPT_DEF* def, KVI_DEF_FACE*** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  return make_locals(def) ? copies(def->locals, def->local_count, out) : OB_E_DEF_NOT_FOUND;
}

OB_TYPE_DEF* held_return_type(OB_SCRIPT_DEF* def) {
  if (def->return_type) return def->return_type;
  OB_GROUP* group = nullptr;
  const OB_PROTOTYPE* p = ob_script_prototype(def, &group);
  // A function without a result stores type 0.
  if (!p || p->ret_type == 0 || p->ret_type == kNone || p->ret_type == kNoClass) return nullptr;
  def->return_type = ob_type_def_for_handle(def->runtime, p->ret_type, group->group_id);
  return def->return_type;
}
int32_t KVAPI return_type(OB_SCRIPT_DEF* def, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  *out = held_return_type(def);
  return *out ? 0 : OB_E_DEF_NOT_FOUND;
}
int32_t KVAPI return_type_object(OB_SCRIPT_DEF* def, obThis* ctx, OB_OBJECT** out) {
  if (!out) return KVRESULT_FAIL;
  OB_TYPE_DEF* t = held_return_type(def);
  *out = t ? ob_def_script_object(t, ctx) : nullptr;
  return *out ? 0 : OB_E_DEF_NOT_FOUND;
}

// The routine's design-time property set, by its declaring group, class
// and virtual-table slot.
const OB_PROPERTY_SET* property_set(OB_SCRIPT_DEF* def) {
  obThis* ctx = context(def);
  if (!ctx || !ob_script_prototype(def, nullptr)) return nullptr;
  return ob_find_routine_property_set(ctx, OB_HNDL(def->group_id, def->class_id), def->slot);
}
using Properties = OB_DEF_PROPERTY_SET<OB_SCRIPT_DEF, property_set>;

constexpr OB_SCRIPT_DEF_OPS kOps = {{script_class_name, destroy, ob_def_get_script_object, ob_def_bind_script_object,
                                     ob_def_add_ref, ob_def_release, group_of, lock_group},
                                    return_cardinality,
                                    return_cardinality_value,
                                    proto_index,
                                    argument_count,
                                    local_count,
                                    source,
                                    scripted,
                                    name,
                                    second_text,
                                    kind,
                                    locally_defined,
                                    locally_scripted,
                                    external_function,
                                    system_function,
                                    alias_name,
                                    event_id_name,
                                    event_id,
                                    rpc,
                                    external_event,
                                    access,
                                    argument,
                                    arguments,
                                    local,
                                    locals,
                                    return_type,
                                    return_type_object,
                                    Properties::name,
                                    Properties::value,
                                    Properties::by_name,
                                    Properties::count};

}  // namespace

extern "C" {

}  // extern "C"

namespace {

void init(OB_SCRIPT_DEF* def, OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id, uint16_t proto,
          uint16_t slot, uint16_t through_class_id, uint16_t through_group_id, uint32_t in_block) {
  ob_def_init(def, &kOps.common, runtime, 0);
  def->in_block = in_block;
  def->KVI_DEF_FACE::ops = &kScriptFaceOps;
  def->group_id = group_id;
  def->class_id = class_id;
  def->proto = proto;
  def->slot = slot;
  def->through_class_id = through_class_id;
  def->through_group_id = through_group_id;
  obThis* ctx = runtime ? runtime->context : nullptr;
  if (ctx && through_class_id != kNone && through_group_id != kNone && (through_class_id & kKindMask) != 0x4000 &&
      through_group_id != ctx->system_group_id) {
    OB_GROUP* g = ob_group_data_srch(ctx, through_group_id);
    uint16_t cls = through_class_id;
    if (g && ob_class_indirect(ctx, &g, &cls) && g) {
      def->through_class_id = cls;
      def->through_group_id = g->group_id;
    }
  }
  def->return_type = nullptr;
  def->arguments = nullptr;
  def->argument_count = 0;
  def->locals = nullptr;
  def->local_count = 0;
  def->return_card = nullptr;
}

}  // namespace

extern "C" {

OB_SCRIPT_DEF* ob_script_def_new(OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id, uint16_t proto,
                                 uint16_t slot, uint16_t through_class_id, uint16_t through_group_id) {
  OB_SCRIPT_DEF* def = new (std::nothrow) OB_SCRIPT_DEF;
  if (def) init(def, runtime, class_id, group_id, proto, slot, through_class_id, through_group_id, 0);
  return def;
}

OB_SCRIPT_DEF* ob_script_defs_block(OB_TYPEINFO_RUNTIME* runtime, const OB_PROTO_NAME* const* protos, uint32_t count,
                                    uint16_t through_class_id, uint16_t through_group_id) {
  OB_SCRIPT_DEF* block = count ? new (std::nothrow) OB_SCRIPT_DEF[count] : nullptr;
  for (uint32_t i = 0; block && i < count; ++i)
    init(&block[i], runtime, protos[i]->class_id, protos[i]->group_id, protos[i]->proto, protos[i]->slot,
         through_class_id, through_group_id, 1);
  return block;
}

void ob_script_defs_block_free(OB_SCRIPT_DEF* block, uint32_t count) {
  // Most were never asked for more than their count: they hold nothing.
  for (uint32_t i = 0; block && i < count; ++i) {
    const OB_SCRIPT_DEF& d = block[i];
    if (d.script_object || d.arguments || d.locals || d.return_card || d.return_type) destroy(&block[i]);
  }
  delete[] block;
}

OB_SCRIPT_DEF* ob_script_def_copy(OB_SCRIPT_DEF* def) {
  OB_SCRIPT_DEF* copy = ob_script_def_new(def->runtime, def->class_id, def->group_id, def->proto, def->slot,
                                          def->through_class_id, def->through_group_id);
  if (!copy) return nullptr;
  copy->delete_at_zero = 1;
  return copy;
}

const OB_PROTOTYPE* ob_script_prototype(OB_SCRIPT_DEF* def, OB_GROUP** group) {
  OB_GROUP* g = nullptr;
  OB_CLASS_DEF* record = def->proto != kNone ? declaring_record(def, &g) : nullptr;
  if (!record || !record->proto_list || def->proto >= record->header->protos || !record->proto_list[def->proto].record)
    return nullptr;
  if (group) *group = g;
  return record->proto_list[def->proto].record;
}

}  // extern "C"
