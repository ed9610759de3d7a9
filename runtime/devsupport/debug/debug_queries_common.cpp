// The shared pieces of the debugger queries.
#include "debug_queries_local.h"

#include "core/api/obgroup.h"
#include "core/api/obtypes.h"
#include "core/api/rtdebug.h"
#include "shdbg.h"
#include "winnls.h"

namespace dbgq {

Bracket::Bracket(obThis* ctx, const char* name) : ctx_(ctx), name_(name) {
  if (ob_traced(ctx_, kQueryCategory)) sh_dbg_enter(ctx_->trace, kQueryCategory, name_);
}

Bracket::~Bracket() {
  if (ob_traced(ctx_, kQueryCategory)) sh_dbg_leave(ctx_->trace, kQueryCategory, name_);
}

bool class_kind_answers(uint16_t class_id) {
  const uint16_t kind = OB_CLASS_KIND(class_id);
  return kind == OB_KIND_SYSTEM || kind == OB_KIND_APPL;
}

void* alloc_records(obThis* ctx, uint32_t n, uint32_t size) {
  if (n == 0) return nullptr;
  void* records = kvstg_alc(ctx->pool, n * size, ctx->result_subpool);
  if (records) memset(records, 0, n * size);
  return records;
}

void* finish_records(obThis* ctx, void* records, uint32_t used, uint32_t size, uint32_t* count) {
  *count = 0;
  if (!records) return nullptr;
  if (used == 0) {
    kvstg_fee(ctx->pool, records);
    return nullptr;
  }
  *count = used;
  void* shrunk = kvstg_realc(ctx->pool, records, used * size, ctx->result_subpool);
  return shrunk ? shrunk : records;
}

OB_VAR_INFO* single_record(obThis* ctx, const OB_VAR_INFO& info) {
  auto* record = alloc_records<OB_VAR_INFO>(ctx, 1);
  if (record) *record = info;
  return record;
}

char* enum_item_of(obThis* ctx, OB_GROUP* group, uint16_t type, const OT_DATA_NODE& value) {
  if (value.flags & (OT_FLAG_NULL | OT_FLAG_ARRAY)) return nullptr;
  OB_GROUP* types = OB_CLASS_KIND(type) == OB_KIND_SYSTEM ? ctx->system_group : group;
  if (!types || !ob_is_type_enum(ctx, types, type)) return nullptr;
  return const_cast<char*>(ob_get_enum_item_name(ctx, types, type, (int16_t)value.value));
}

void take_value(obThis* ctx, OB_VAR_INFO* info, OB_GROUP* group) {
  OT_DATA_NODE* item = rt_watchpoint_value_ptr(ctx, info);
  if (!item) {
    info->value = OT_DATA_NODE{0, OT_FLAG_NULL, info->value.type};
    info->watchpoint = nullptr;
    info->enum_item = nullptr;
    return;
  }
  const uint16_t type = info->value.type;
  info->value = *item;
  info->watchpoint = rt_find_watchpoint_for_item(ctx, item);
  info->enum_item = enum_item_of(ctx, group, type, *item);
}

bool same_name(const char* a, const char* b) { return a && b && lstrcmpiA(a, b) == 0; }

}  // namespace dbgq
