// What every definition object shares: reference counting with the lock of
// the definition's group and a reference of its runtime, and the script
// object bound to it through field 0.
#include <string.h>

#include "core/api/obgroup.h"
#include "core/api/oblocks.h"
#include "core/api/obthis.h"
#include "core/api/rterror.h"
#include "devsupport/api/obreflect.h"
#include "devsupport/peers/native_peer.h"
#include "kvobinst.h"
#include "kvsysclass.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;

// The system class a kind's script class name text names.
uint16_t script_class(const char* name) {
  static const struct {
    const char* name;
    uint16_t id;
  } kClasses[] = {{"ClassDefinition", KV_SYSCLASS_CLASSDEFINITION},
                  {"SimpleTypeDefinition", KV_SYSCLASS_SIMPLETYPEDEFINITION},
                  {"EnumerationDefinition", KV_SYSCLASS_ENUMERATIONDEFINITION},
                  {"ScriptDefinition", KV_SYSCLASS_SCRIPTDEFINITION},
                  {"VariableDefinition", KV_SYSCLASS_VARIABLEDEFINITION},
                  {"VariableCardinalityDefinition", KV_SYSCLASS_VARIABLECARDINALITYDEFINITION},
                  {"ArrayBounds", KV_SYSCLASS_ARRAYBOUNDS},
                  {"EnumerationItemDefinition", KV_SYSCLASS_ENUMERATIONITEMDEFINITION}};
  for (const auto& c : kClasses)
    if (strcmp(c.name, name) == 0) return c.id;
  return kNone;
}

obThis* context_of(OB_DEF_OBJECT* def) { return def->runtime ? def->runtime->context : nullptr; }

}  // namespace

extern "C" {

void ob_def_init(OB_DEF_OBJECT* def, const OB_DEF_OPS* ops, OB_TYPEINFO_RUNTIME* runtime, uint32_t delete_at_zero) {
  def->ops = ops;
  def->script_object = 0;
  def->runtime = runtime;
  def->count = 0;
  def->delete_at_zero = delete_at_zero;
  def->holds = 0;
}

// The first reference locks the lock group (but the system type group,
// which stays loaded) and takes a runtime reference; a lock that fails
// raises 20588 and counts the reference without either.
uint32_t KVAPI ob_def_add_ref(OB_DEF_OBJECT* def) {
  uint16_t lock = def->ops->lock_group_id(def);
  obThis* ctx = context_of(def);
  if (def->count == 0 && lock != kNone) {
    bool locked = true;
    if (ctx && lock != ctx->system_group_id) {
      locked = ob_lock_group_readwrite(ctx, lock) != 0;
      if (locked) {
        def->holds |= OB_DEF_HOLDS_LOCK;
      } else {
        const char* name = ob_get_group_name(ctx, lock);
        _rt_formatted_error(ctx, RT_ERR_CLASSDEF_LOCKED, name ? name : "");
      }
    }
    if (locked && def->runtime) {
      ob_typeinfo_runtime_add_ref(def->runtime);
      def->holds |= OB_DEF_HOLDS_RUNTIME;
    }
  }
  return ++def->count;
}

uint32_t KVAPI ob_def_release(OB_DEF_OBJECT* def) {
  if (def->count == 0) return 0;
  if (--def->count != 0) return def->count;
  if (def->holds & OB_DEF_HOLDS_LOCK) ob_unlock_group_readlock(context_of(def), def->ops->lock_group_id(def));
  if (def->holds & OB_DEF_HOLDS_RUNTIME) ob_typeinfo_runtime_release(def->runtime);
  def->holds = 0;
  if (def->delete_at_zero) def->ops->destroy(def);
  return 0;
}

void KVAPI ob_def_bind_script_object(OB_DEF_OBJECT* def, obThis* ctx, OB_OBJECT* object) {
  if ((uint32_t)(uintptr_t)object == def->script_object) return;
  if (def->script_object) {
    peer_unbind(ctx, &def->script_object, 0);
    ob_def_note_bound(ctx, def, 0);
  }
  if (!object) return;
  // The object's earlier definition lets go of it first.
  if (OB_DEF_OBJECT* earlier = static_cast<OB_DEF_OBJECT*>(ob_get_native_peer(ctx, object)))
    earlier->ops->bind_script_object(earlier, ctx, nullptr);
  peer_bind(ctx, object, &def->script_object, def);
  ob_def_note_bound(ctx, def, 1);
}

void ob_def_forget_script_object(OB_DEF_OBJECT* def) {
  if (def->script_object && def->runtime) def->ops->bind_script_object(def, def->runtime->session, nullptr);
}

OB_OBJECT* KVAPI ob_def_get_script_object(OB_DEF_OBJECT* def, obThis* ctx) {
  if (def->script_object) return (OB_OBJECT*)(uintptr_t)def->script_object;
  uint16_t cls = script_class(def->ops->script_class_name(def));
  OB_OBJECT* made = nullptr;
  if (cls == kNone || !ob_instantiate_system_object(ctx, cls, &made) || !made) return nullptr;
  def->ops->bind_script_object(def, ctx, made);
  return made;
}

OB_OBJECT* ob_def_script_object(OB_DEF_OBJECT* def, obThis* ctx) {
  bool had = def->script_object != 0;
  OB_OBJECT* object = def->ops->get_script_object(def, ctx);
  if (!had && object && def->ops->lock_group_id(def) != kNone) def->ops->add_ref(def);
  return object;
}

}  // extern "C"
