/* The ancestry check made when a class reference is first followed at run
 * time: the first problem that validation finds becomes a runtime error. */
#include "classref_local.h"
#include "kvcrt.h"
#include "core/api/obclassref.h"
#include "core/groups/obvalidate.h"
#include "core/api/rterror.h"

OBEXPORT int OBAPI ob_check_ancestry(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP_ENTRY* entry = cr_group_entry(ctx, group);
  if (!group || (entry && entry->validated)) return 1;
  uint32_t count = 0;
  OB_VALIDATE_PROBLEM* problems = ob_validate_class(ctx, OB_HNDL(group->group_id, class_id), &count);
  if (!problems) return 1;
  const OB_VALIDATE_PROBLEM& p = problems[0];
  obThis* frame = ctx->frame ? ctx->frame : ctx;
  if (p.kind == OB_PROBLEM_MISSING) {
    ctx->group_status = OB_RESOLVE_ANCESTOR_MISSING;
    if (_mbsicmp((const unsigned char*)p.class_name, (const unsigned char*)p.other) != 0)
      _rt_formatted_error(frame, RT_ERR_ANCESTOR_MISSING_IN, p.class_name, p.other);
    else
      _rt_formatted_error(frame, RT_ERR_ANCESTOR_MISSING, p.class_name);
  } else {
    ctx->group_status = OB_RESOLVE_ANCESTOR_MISMATCH;
    _rt_formatted_error(frame, RT_ERR_ANCESTOR_CONFLICT, p.class_name, p.group, p.other);
  }
  kvstg_fee(ctx->pool, problems);
  return 0;
}
