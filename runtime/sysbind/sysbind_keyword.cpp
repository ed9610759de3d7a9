// The keyword routine of the window plug-in's context-keyword class: the
// name is looked up, ignoring the case of single-byte letters, in the
// object's own table of names and values; only when the table has no
// match the ancestor's routine (the host's table or the environment)
// answers.
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "sysbind_local.h"
#include "kvsysslots.h"

extern std::atomic<int32_t> sysbind_index_plugincontextkeyword;

namespace {

// The fields of the object's table.
constexpr uint32_t kNamesField = KV_SYSFIELD_PLUGINCONTEXTKEYWORD_SNAMES;
constexpr uint32_t kValuesField = KV_SYSFIELD_PLUGINCONTEXTKEYWORD_SVALUES;
// The ancestor's routine.
constexpr uint32_t kKeywordsSlot = KV_SYSSLOT_CONTEXTKEYWORD_GETCONTEXTKEYWORDS;

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

void return_int(obThis* ctx, int16_t value) {
  const OT_DATA_NODE item{static_cast<uint16_t>(value), OB_FLD_FLAGS_INT, OT_INTEGER};
  ot_set_return_val(ctx, &item);
}

// The array an array field holds, null for none.
OB_NARRAY* array_of(const OT_DATA_NODE* item) {
  return item && !(item->flags & OT_FLAG_NULL) ? reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item->value))
                                               : nullptr;
}

// The text of an element of a string array; null beyond its end, for a
// null element and for one without text.
const char* text_at(obThis* ctx, OB_NARRAY* array, uint32_t index) {
  if (!array || index >= ot_array_num_items(ctx, array)) return nullptr;
  const OT_DATA_NODE* element = ot_array_index(ctx, array, index);
  if (!element || (element->flags & OT_FLAG_NULL)) return nullptr;
  return static_cast<const char*>(ot_get_valptr(ctx, element));
}

// A copy of the text lower-cased for the comparison, null for null.
char* lowered(obThis* ctx, const char* text) {
  char* copy = text ? ob_dup_string(ctx, text) : nullptr;
  return copy ? ot_ansi_lower(ctx, copy) : nullptr;
}

bool same_keyword(obThis* ctx, const char* name, const char* entry) {
  char* key = lowered(ctx, name);
  char* other = lowered(ctx, entry);
  const bool same = key && other && ot_ansi_strcmp(ctx, key, other) == 0;
  if (key) kvstg_fee(ob_pool(ctx), key);
  if (other) kvstg_fee(ob_pool(ctx), other);
  return same;
}

// Element index of the caller's array (an array made when it holds none)
// becomes a copy of the value, null for none.
void store_value(obThis* ctx, OT_REFPAK* packet, uint32_t index, const char* value) {
  OT_DATA_NODE* target = ot_refpak_target(ctx, packet);
  if (!target) return;
  if (!array_of(target)) {
    OB_NARRAY* made = ot_array_create_unbounded(ctx, OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
    if (!made) return;
    ot_assign_ref_array(ctx, packet, made, 0);
    target = ot_refpak_target(ctx, packet);
  }
  OB_NARRAY* array = array_of(target);
  OT_DATA_NODE* element = array ? ot_array_index(ctx, array, index) : nullptr;
  if (!element) return;
  char* copy = value ? ob_dup_string(ctx, value) : nullptr;
  OT_DATA_NODE source{word_of(copy), static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | (copy ? 0 : OT_FLAG_NULL)), OT_STRING};
  ot_assign_lvalue_any(ctx, element, &source, OT_STRING);
}

// The ancestor's routine on the object with a copy of the name and the
// caller's array reference: 1 when it found values, -1 when not, 0 when
// the call failed.
int32_t ask_ancestor(obThis* ctx, OB_OBJECT* inst, const char* name, const OT_DATA_NODE& reference) {
  OB_GROUP* system = static_cast<OB_GROUP*>(ctx->system_group);
  OB_RUNTIME_CLASS* rc = system ? ob_get_runtime_class(ctx, system, ob_type_reference(ctx, system, "contextkeyword"))
                                : nullptr;
  // The routine takes over the copy of the name.
  char* copy = name ? ob_dup_string(ctx, name) : nullptr;
  OT_DATA_NODE args[2] = {
      {word_of(copy), static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | (copy ? 0 : OT_FLAG_NULL)), OT_STRING}, reference};
  OT_ARGLIST list{args, nullptr, 0};
  OT_ARGLIST* const caller = ctx->arglist;
  ctx->arglist = &list;
  OT_DATA_NODE result{};
  const int32_t code = rc ? ob_invoke_static(inst, rc, kKeywordsSlot, 2, args, &result) : OB_E_FAIL;
  ctx->arglist = caller;
  if (code < 0) {
    sysbind_trace_failure(ctx, code);
    return 0;
  }
  const auto* last = ctx->last_return_slot;
  const OT_DATA_NODE answer = last ? last->item : result;
  const bool found = !(answer.flags & OT_FLAG_NULL) && static_cast<int16_t>(answer.value) != -1;
  return found ? 1 : -1;
}

int32_t keywords_body(obThis* ctx, void*) {
  OT_DATA_NODE* name_item = ot_get_next_evaled_arg(ctx);
  OT_DATA_NODE* reference = ot_get_next_lvalue_arg(ctx, nullptr);
  const char* name = name_item && !(name_item->flags & OT_FLAG_NULL)
                         ? static_cast<const char*>(ot_get_valptr(ctx, name_item))
                         : nullptr;
  auto* packet = reference && (reference->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK
                     ? reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(reference->value))
                     : nullptr;
  int32_t answer = 1;
  OB_OBJECT* inst = nullptr;
  const int32_t found = sysbind_current_object(ctx, &inst);
  if (found == 0) {
    answer = 0;
  } else if (found < 0) {
    return_int(ctx, -1);
  } else {
    uint32_t hits = 0;
    {
      SysbindHeld held(ctx, inst, __LINE__);
      OB_NARRAY* names = array_of(ob_instance_lv(ctx, inst, kNamesField));
      const uint32_t count = names ? ot_array_num_items(ctx, names) : 0;
      for (uint32_t i = 0; i < count; ++i) {
        if (!same_keyword(ctx, name, text_at(ctx, names, i))) continue;
        if (packet) store_value(ctx, packet, hits, text_at(ctx, array_of(ob_instance_lv(ctx, inst, kValuesField)), i));
        ++hits;
      }
    }
    if (hits == 0 && reference) {
      answer = ask_ancestor(ctx, inst, name, *reference);
      if (answer == 1) hits = 1;
    }
    if (answer != 0) {
      return_int(ctx, hits > 0 ? 1 : -1);
      answer = 1;
    }
  }
  if (name_item) ot_free_out_node(ctx, name_item);
  return answer;
}

}  // namespace

extern "C" KVEXPORT int32_t KVAPI pluginck_getcontextkeywords(obThis* ctx, uint32_t) {
  return sysbind_frame(ctx, &sysbind_index_plugincontextkeyword, keywords_body, nullptr);
}
