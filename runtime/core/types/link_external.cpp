/* The linker's resolution of one external reference of a group: the name
 * is searched over the library list by the reference's kind; a name that is
 * not found is recorded as a link error of the session. */
#include <stdio.h>

#include "classref_local.h"
#include "libloaderapi.h"
#include "core/api/obclassref.h"
#include "core/api/obsearch.h"
#include "foundation/api/rtentry.h"
#include "shlist.h"

namespace {

/* Appends the formatted text of the error to the session's link errors. */
void record_link_error(obThis* ctx, unsigned id, const char* name) {
  char format[256];
  if (LoadStringA(rt_lib_instance(), id, format, sizeof format) <= 0) snprintf(format, sizeof format, "%%s");
  char text[1000];
  snprintf(text, sizeof text, format, name);
  ob_add_link_error_text(ctx, text);
}

}  // namespace

OBEXPORT void OBAPI ob_add_link_error_text(obThis* ctx, const char* text) {
  ctx->link_error_flag = 1;
  KVSTG_POOL* pool = ctx->pool;
  KVSTG_SUBPOOL* sub = ctx->group_subpool;
  if (!ctx->link_errors) ctx->link_errors = shlist_new(pool, sub);
  char* copy = ctx->link_errors ? kvstg_strdup(pool, text, sub) : nullptr;
  if (copy && !shlist_insert(ctx->link_errors, copy)) kvstg_fee(pool, copy);
}

OBEXPORT int OBAPI ob_link_find_external(obThis* ctx, OB_GROUP* group, OB_GLBSYM_ENTRY* record) {
  const char* name = (const char*)OB_CONST_ADDR(group->conpool, record->name);
  uint16_t group_id = OB_NO_GROUP;
  uint16_t word6 = OB_NO_CLASS;
  uint16_t item = OB_NO_INDEX;
  switch (OB_GLB_KIND(record->flags)) {
    case OB_GLB_CLASS:
      item = ob_global_class_search(ctx, name, &group_id);
      if (item == OB_NO_CLASS) item = OB_NO_INDEX;
      break;
    case OB_GLB_FUNC:
      item = ob_global_func_decl_search(ctx, name, &group_id, &word6);
      break;
    default:
      item = ob_global_decl_search(ctx, name, &group_id);
      break;
  }
  if (group_id == OB_NO_GROUP || item == OB_NO_INDEX) {
    record->group = OB_NO_GROUP;
    record->word8 = OB_NO_INDEX;
    record->word6 = OB_NO_CLASS;
    return 0;
  }
  record->group = group_id;
  record->word8 = item;
  if (OB_GLB_KIND(record->flags) == OB_GLB_FUNC) record->word6 = word6;
  record->flags = (uint16_t)((record->flags & ~OB_GLB_STATE_MASK) | (OB_GLB_RESOLVED << OB_GLB_STATE_SHIFT));
  return 1;
}

OBEXPORT int OBAPI ob_link_resolve_external(obThis* ctx, OB_GROUP* group, OB_GLBSYM_ENTRY* record) {
  if (ob_link_find_external(ctx, group, record)) return 1;
  const uint16_t kind = OB_GLB_KIND(record->flags);
  const unsigned error = kind == OB_GLB_CLASS ? OB_LINK_ERR_CLASS : kind == OB_GLB_FUNC ? OB_LINK_ERR_FUNC : OB_LINK_ERR_VAR;
  record_link_error(ctx, error, (const char*)OB_CONST_ADDR(group->conpool, record->name));
  return 0;
}
