// The global-name and class-field queries of a debugger.
#include "devsupport/api/obdebug.h"

#include <string.h>

#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "kvstg.h"
#include "shdbg.h"

namespace {

constexpr long kQueryCategory = 26;

// The enter and leave lines of a query.
class Bracket {
 public:
  Bracket(obThis* ctx, const char* name) : ctx_(ctx), name_(name) {
    if (ob_traced(ctx_, kQueryCategory)) sh_dbg_enter(ctx_->trace, kQueryCategory, name_);
  }
  ~Bracket() {
    if (ob_traced(ctx_, kQueryCategory)) sh_dbg_leave(ctx_->trace, kQueryCategory, name_);
  }
  Bracket(const Bracket&) = delete;
  Bracket& operator=(const Bracket&) = delete;

 private:
  obThis* ctx_;
  const char* name_;
};

// Kind bits of a class id: 1 the system's classes, 2 the application's.
bool class_kind_answers(uint16_t class_id) {
  const uint16_t kind = OB_CLASS_KIND(class_id);
  return kind == 1 || kind == 2;
}

}  // namespace

extern "C" {

KVEXPORT OB_CLASS_HNDL OBAPI ob_global_reference(obThis* ctx, const char* name, uint16_t* group) {
  Bracket bracket(ctx, "ob_global_reference");
  if (ob_traced(ctx, kQueryCategory)) _sh_dbg_out(kQueryCategory, "Name: %s\n", name ? name : "");
  uint16_t found_group = OB_NO_GROUP;
  uint16_t class_id = name ? ob_global_class_search(ctx, name, &found_group) : (uint16_t)OB_NO_CLASS;
  if (found_group == OB_NO_GROUP || class_id == OB_NO_INDEX) class_id = OB_NO_CLASS;
  if (group) *group = found_group;
  return OB_HNDL(found_group, class_id);
}

KVEXPORT OB_VAR_INFO* OBAPI ob_get_class_field_info(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count) {
  Bracket bracket(ctx, "ob_get_class_field_info");
  *count = 0;
  const uint16_t class_id = OB_HNDL_CLASS(cls);
  if (!class_kind_answers(class_id)) return nullptr;
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  OB_CLASS_DEF* def = group ? ob_get_class_entry(ctx, &group, class_id) : nullptr;
  const OB_LOOKUP* fields = def ? def->fields.lookup : nullptr;
  uint32_t n = 0;
  for (uint32_t i = 0; fields && i < fields->count; ++i)
    if (fields->entries[i].value.flags & OT_FLAG_INUSE) ++n;
  if (!n) return nullptr;
  auto* records =
      static_cast<OB_VAR_INFO*>(kvstg_alc(ctx->pool, n * (uint32_t)sizeof(OB_VAR_INFO), ctx->result_subpool));
  if (!records) return nullptr;
  memset(records, 0, n * sizeof(OB_VAR_INFO));
  for (uint32_t i = 0; i < fields->count; ++i) {
    if (!(fields->entries[i].value.flags & OT_FLAG_INUSE)) continue;
    OB_VAR_INFO* info = &records[(*count)++];
    ob_fill_var_info(ctx, info, group, &def->fields, (uint16_t)i);
    // A class's fields carry no values.
    info->value = OT_DATA_NODE{0, OT_FLAG_NULL, info->value.type};
  }
  return records;
}

}  // extern "C"
