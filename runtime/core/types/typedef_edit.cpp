/* Changing declared types: deletion, renaming, class sources, and the
 * preparation and processing of a declaration. */
#include <string.h>

#include <string>

#include "core/api/obenum.h"
#include "core/api/oblookup.h"
#include "core/api/obproto.h"
#include "typedef_local.h"

OBEXPORT void OBAPI ob_type_delete(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP* g = group;
  uint16_t id = class_id;
  if (!group || OB_CLASS_KIND(class_id) != OB_KIND_APPL || !ob_class_indirect(ctx, &g, &id)) return;
  uint16_t index = OB_CLASS_INDEX(class_id);
  OB_CLASS_ENTRY* e = td_entry(group, index);
  if (!td_entry_in_use(e)) return;
  int32_t d = td_entry_descriptor(group->type_table, e);
  if (d >= 0) ob_del_type_descript(ctx, group->type_table, (uint32_t)d);
  ob_looksym_delete(ctx, &group->type_table->classes, index);
}

OBEXPORT int OBAPI ob_type_rename(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* new_name) {
  OB_CLASS_ENTRY* e = OB_CLASS_KIND(class_id) == OB_KIND_APPL ? td_entry(group, OB_CLASS_INDEX(class_id)) : nullptr;
  if (!td_entry_in_use(e) || !new_name) return 0;
  /* the rename may move the name pool: keep the old name apart */
  std::string old_name = td_entry_name(group->type_table, e);
  return ob_looksym_rename(ctx, &group->type_table->classes, old_name.c_str(), new_name) == 0;
}

OBEXPORT void OBAPI ob_set_class_source(obThis* ctx, OB_GROUP* group, uint16_t class_id, char* text,
                                        uint32_t length) {
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, class_id);
  if (!def) return;
  char* copy = nullptr;
  if (text) {
    copy = (char*)kvstg_alc(ob_pool(ctx), length + 1, group->subpool);
    if (!copy) return;
    memcpy(copy, text, length);
    copy[length] = 0;
  }
  if (def->source) kvstg_fee(ob_pool(ctx), def->source);
  def->source = copy;
  def->source_length = copy ? length : 0;
  def->record->flags |= OB_TREC_DECLSRC;
}

OBEXPORT char* OBAPI ob_get_class_source(obThis* ctx, OB_GROUP* group, uint16_t class_id, uint32_t* length) {
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, class_id);
  if (length) *length = def ? def->source_length : 0;
  return def ? def->source : nullptr;
}

OBEXPORT void OBAPI ob_type_decl_process(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP* g = group;
  uint16_t id = class_id;
  if (ob_class_indirect(ctx, &g, &id)) ob_type_process_protos(ctx, g, id);
}

OBEXPORT int OBAPI ob_type_init_process(obThis* ctx, OB_GROUP* group, uint16_t class_id, int enum_flag) {
  if (enum_flag) {
    ob_enum_pending_reset(ctx);
    return enum_flag;
  }
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, class_id);
  if (def && def->header) ob_looksym_reset(ctx, &def->fields);
  ob_proto_work_clear(ctx, 0);
  return enum_flag;
}
