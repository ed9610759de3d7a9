// The compiler's searches: a class's routine by name, return type and
// parameter count, and the function a call names, with the answer the
// compiler keeps until it frees it.
#include <string.h>
#include <strings.h>

#include "kvstg.h"
#include "core/api/obgroupio.h"
#include "core/api/obsearch.h"
#include "overload_local.h"
#include "core/api/obmgr.h"

// Answers the compiler's two questions about calls. ob_find_routine walks a class's virtual table
// through each_slot_routine and stops at the first slot whose name, event flag, parameter count
// and return type fit. ob_func_search tries the application's class, then the global function
// declarations, then the system functions; each attempt goes through resolve_on, which keeps the
// higher-ranking failure reason. A hit is copied by answer into blocks of the compile sub-pool,
// which stay until ob_del_funccall_info frees them.
OBEXPORT int OBAPI ob_find_routine(obThis* ctx, OB_CLASS_HNDL cls, const char* name, int event,
                                   const char* ret_type_name, uint32_t param_count, uint16_t* proto,
                                   uint16_t* slot) {
  *proto = OB_NO_INDEX;
  *slot = OB_NO_INDEX;
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  uint16_t id = OB_HNDL_CLASS(cls);
  if (!name || !group) return 0;
  // A null type name gives OB_NO_INDEX, which switches the return type test off; a name that
  // resolves to OB_NO_CLASS ends the search with both outputs at OB_NO_INDEX.
  const uint16_t ret = ret_type_name ? ob_resolve_type_name(ctx, group, ret_type_name) : OB_NO_INDEX;
  if (ret == OB_NO_CLASS) return 0;
  // The leading plus is dropped here and from the stored name, so ue_done and +ue_done both reach
  // the stored +ue_done; the event flag alone tells events from functions.
  const char* plain = name[0] == '+' ? name + 1 : name;
  overload::each_slot_routine(ctx, &group, &id, [&](const overload::SlotRoutine& r) {
    const OB_PROTOTYPE* rec = r.entry->record;
    const char* stored = overload::proto_name(r.group, rec);
    if (stored[0] == '+') stored++;
    if (((rec->flags & OB_PROTO_EVENT) != 0) != (event != 0) || strcasecmp(stored, plain) != 0 ||
        OB_PROTO_PARMS(rec->flags) != param_count || (ret != OB_NO_INDEX && rec->ret_type != ret))
      return true;
    *proto = r.proto;
    *slot = r.slot;
    // Answering false ends the walk, so among several fitting routines the lowest slot wins.
    return false;
  });
  return *slot != OB_NO_INDEX;
}

namespace {

KVSTG_SUBPOOL* answers_of(obThis* ctx) { return ctx->compile_subpool; }

// A call resolved on one class.
struct Resolved {
  // Starts as the class searched and is passed by address with class_id, so the two may come back
  // naming another class.
  OB_GROUP* group;
  uint16_t class_id;
  uint16_t symbol;
  uint16_t ret_type;
  uint32_t kind;
  // Borrowed from the lookup; answer duplicates it for the compiler.
  const char* library;
};

// Resolves the call as one from outside the class (a script's call of a
// function reaches only public routines); the reason of a failure is kept
// when it ranks higher.
bool resolve_on(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name, const OB_ARG_TYPE* args,
                uint32_t count, uint32_t* reason, Resolved* out) {
  // One Resolved serves up to three attempts, so these fields are set again for each; a library
  // left from an earlier attempt would otherwise reach the answer.
  out->group = group;
  out->class_id = class_id;
  out->library = nullptr;
  uint16_t proto = OB_NO_INDEX, slot = OB_NO_INDEX;
  uint32_t why = OB_REASON_NO_NAME;
  out->symbol = ob_type_proto_ref(ctx, &out->group, &out->class_id, name, 0, OB_ACCESS_UNRELATED, args, count,
                                  &out->ret_type, &out->kind, &out->library, &proto, &slot, &why);
  // The slot, not the symbol, decides success; after false the contents of out must not be used.
  if (slot != OB_NO_INDEX) return true;
  *reason = ob_proto_error_upgrade(ctx, *reason, why);
  return false;
}

// The answer in the compiler's sub-pool, or null when no memory is left.
OB_FUNCCALL_INFO* answer(obThis* ctx, const char* name, const uint16_t* arg_types, uint32_t count,
                         const Resolved& r, uint32_t call_kind) {
  auto* info = (OB_FUNCCALL_INFO*)kvstg_alc(ob_pool(ctx), sizeof(OB_FUNCCALL_INFO), answers_of(ctx));
  if (!info) return nullptr;
  // Zeroed before the copies are made, so a failure half-way hands ob_del_funccall_info null
  // pointers instead of stray ones.
  memset(info, 0, sizeof *info);
  info->name = kvstg_strdup(ob_pool(ctx), name, answers_of(ctx));
  if (count) {
    info->arg_types = (uint16_t*)kvstg_alc(ob_pool(ctx), (DWORD)(count * sizeof(uint16_t)), answers_of(ctx));
    if (info->arg_types) memcpy(info->arg_types, arg_types, count * sizeof(uint16_t));
  }
  if (r.library) info->library = kvstg_strdup(ob_pool(ctx), r.library, answers_of(ctx));
  // A null arg_types or library counts as a failure only when there was something to copy: a call
  // without arguments keeps arg_types null.
  if (!info->name || (count && !info->arg_types) || (r.library && !info->library)) {
    ob_del_funccall_info(ctx, info);
    return nullptr;
  }
  info->arg_count = count;
  info->ret_type = r.ret_type;
  info->symbol = r.symbol;
  info->call_kind = call_kind;
  info->group_id = r.group ? r.group->group_id : (uint16_t)OB_NO_GROUP;
  info->class_id = r.class_id;
  return info;
}

// A call has at most this many arguments (argument counts are 16-bit).
constexpr uint32_t kMaxArgs = 0xFFFFu;

}  // namespace

OBEXPORT OB_FUNCCALL_INFO* OBAPI ob_func_search(obThis* ctx, const char* name, const uint16_t* arg_types,
                                                uint32_t arg_count, uint16_t* ret_type, uint32_t* reason) {
  *reason = OB_REASON_NONE;
  *ret_type = 0;
  // The limit is tested before the size multiplication below; a null arg_types is accepted only
  // with a count of 0.
  if (!name || arg_count > kMaxArgs || (arg_count && !arg_types)) {
    *reason = OB_REASON_NO_NAME;
    return nullptr;
  }
  OB_ARG_TYPE* args = nullptr;
  if (arg_count) {
    args = (OB_ARG_TYPE*)kvstg_alc(ob_pool(ctx), (DWORD)(arg_count * sizeof(OB_ARG_TYPE)),
                                   ctx->value_subpool);
    if (!args) {
      *reason = OB_REASON_NO_NAME;
      return nullptr;
    }
    for (uint32_t i = 0; i < arg_count; i++) args[i] = OB_ARG_TYPE{arg_types[i], OB_NO_GROUP, 0, 0, nullptr};
  }
  Resolved r{};
  uint32_t call_kind = 0;
  bool found = false;
  uint16_t appl_class = OB_NO_CLASS;
  OB_GROUP* appl = ob_get_appl_info(ctx, &appl_class);
  // A fitting script function is not enough here: f_both of the application resolves but is not
  // external, so the search goes on and the system function of that name answers.
  if (appl && appl_class != OB_NO_CLASS && resolve_on(ctx, appl, appl_class, name, args, arg_count, reason, &r) &&
      r.kind == OB_PKIND_EXTERNAL) {
    found = true;
    call_kind = 1;
  }
  if (!found) {
    // the declaration's word 6 is the class that holds the function
    uint16_t group_id = OB_NO_GROUP, fn_class = OB_NO_CLASS;
    // Cleared first, because the status is read after the search and an old OB_READ_TOO_OLD would
    // be taken for this one's result.
    ctx->group_status = 0;
    const uint16_t word8 = ob_global_func_decl_search(ctx, name, &group_id, &fn_class);
    OB_GROUP* fn_group = group_id == OB_NO_GROUP ? nullptr : ob_group_find(ctx, group_id);
    if (ctx->group_status == OB_READ_TOO_OLD) {
      *reason = ob_proto_error_upgrade(ctx, *reason, OB_REASON_MIGRATE);
    } else if (!fn_group || word8 == OB_NO_INDEX || fn_class == OB_NO_CLASS) {
      *reason = ob_proto_error_upgrade(ctx, *reason, OB_REASON_NO_NAME);
    } else if (resolve_on(ctx, fn_group, fn_class, name, args, arg_count, reason, &r)) {
      found = true;
      call_kind = 2;
    }
  }
  // A function that needs migration blocks the fallback, so a system function of the same name
  // does not silently take its place.
  if (!found && *reason != OB_REASON_MIGRATE && ctx->system_group &&
      resolve_on(ctx, ctx->system_group, OB_SYSCLASS_SYSFUNCS, name, args, arg_count, reason, &r)) {
    found = true;
    call_kind = 0;
  }
  kvstg_fee(ob_pool(ctx), args);
  if (!found) return nullptr;
  OB_FUNCCALL_INFO* info = answer(ctx, name, arg_types, arg_count, r, call_kind);
  // The reason is cleared only after this point, since a successful search may carry one from an
  // earlier attempt, as when the application lacks a name the system functions have.
  if (!info) return nullptr;
  *reason = OB_REASON_NONE;
  *ret_type = r.ret_type;
  return info;
}

// Takes null, so the result of a failed search can be passed straight in, and frees the members
// before the block that points to them.
OBEXPORT void OBAPI ob_del_funccall_info(obThis* ctx, OB_FUNCCALL_INFO* info) {
  if (!info) return;
  kvstg_fee(ob_pool(ctx), info->name);
  kvstg_fee(ob_pool(ctx), info->arg_types);
  kvstg_fee(ob_pool(ctx), info->library);
  kvstg_fee(ob_pool(ctx), info);
}
