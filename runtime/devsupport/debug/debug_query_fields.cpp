// A debugger's queries on fields: of a class (all, or its instance
// variables), of an object with their current values, one by name, and the
// fields whose type descends from a class.
#include <string.h>

#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "core/api/rtdebug.h"
#include "debug_queries_local.h"
#include "devsupport/api/obdebug.h"
#include "kvstg.h"

using dbgq::Bracket;

namespace {

// The field records of a class and its ancestors, freed on leaving.
class FieldList {
 public:
  FieldList(obThis* ctx, OB_CLASS_HNDL cls) : ctx_(ctx) {
    group_ = dbgq::class_kind_answers(OB_HNDL_CLASS(cls)) ? ob_group_find(ctx, OB_HNDL_GROUP(cls)) : nullptr;
    int status = 0;
    if (group_) items_ = ob_get_type_field_info(ctx, group_, OB_HNDL_CLASS(cls), &count_, &status, 0);
    if (status) count_ = 0;
  }
  ~FieldList() {
    if (items_) kvstg_fee(ctx_->pool, items_);
  }
  FieldList(const FieldList&) = delete;
  FieldList& operator=(const FieldList&) = delete;

  OB_GROUP* group() const { return group_; }
  uint32_t count() const { return count_; }
  const OB_FIELD_INFO& operator[](uint32_t i) const { return items_[i]; }

 private:
  obThis* ctx_;
  OB_GROUP* group_ = nullptr;
  OB_FIELD_INFO* items_ = nullptr;
  uint32_t count_ = 0;
};

const char* field_name(const OB_FIELD_INFO& f) { return reinterpret_cast<const char*>((uintptr_t)f.name); }
bool hidden(const OB_FIELD_INFO& f) { return field_name(f)[0] == '\x01'; }
bool slotless(const OB_FIELD_INFO& f) { return (f.info & (OB_FINFO_NOSLOT | OB_FINFO_INDATTR)) != 0; }

// The declaration part of a field's record; with an instance and an index
// the value part follows from the instance's slot.
void fill_field(obThis* ctx, OB_VAR_INFO* info, OB_GROUP* group, const OB_FIELD_INFO& f, uint16_t index,
                OB_OBJECT* instance) {
  memset(info, 0, sizeof *info);
  info->index = index;
  info->name = const_cast<char*>(field_name(f));
  info->type_name = const_cast<char*>(ot_get_class_name(ctx, group, f.type));
  info->access = f.access;
  info->attribute = f.prop1;
  info->ref_kind = f.prop2;
  info->flags = (f.array || (f.flags & OT_FLAG_ARRAY)) ? RT_VAR_ARRAY : 0;
  // The declaring class and the field's info bits, then the entry's value
  // words as the class lists them.
  info->field_words[0] = (uint32_t)f.decl_group | ((uint32_t)f.decl_class << 16);
  info->field_words[1] = f.info;
  memcpy(info->field_entry, &f.value, sizeof f.value);
  memcpy(info->field_entry + 4, &f.flags, sizeof f.flags);
  memcpy(info->field_entry + 6, &f.type, sizeof f.type);
  memcpy(info->field_entry + 8, &f.decl_group, sizeof f.decl_group);
  memcpy(info->field_entry + 10, &f.req_group, sizeof f.req_group);
  info->value = OT_DATA_NODE{0, OT_FLAG_NULL, f.type};
  if (instance && index != OB_NO_INDEX) {
    info->flags |= RT_VAR_IS_FIELD;
    info->owner = instance;
    dbgq::take_value(ctx, info, group);
  }
}

// The fields of an object with their values; hidden ones only when asked.
// Without index_all a field that has no slot in the instance takes no index
// and no instance.
OB_VAR_INFO* object_fields(obThis* ctx, OB_OBJECT* object, uint32_t* count, int index_all, bool with_hidden) {
  *count = 0;
  if (!object) return nullptr;
  FieldList fields(ctx, ob_get_obinst_class_hndl(ctx, object));
  auto* records = dbgq::alloc_records<OB_VAR_INFO>(ctx, fields.count());
  if (!records) return nullptr;
  uint32_t used = 0;
  uint16_t next = 0;
  for (uint32_t i = 0; i < fields.count(); ++i) {
    const OB_FIELD_INFO& f = fields[i];
    const bool indexed = index_all || !slotless(f);
    const uint16_t index = indexed ? next++ : (uint16_t)OB_NO_INDEX;
    if (!with_hidden && hidden(f)) continue;
    fill_field(ctx, &records[used++], fields.group(), f, index, indexed ? object : nullptr);
  }
  return dbgq::finish_records(ctx, records, used, count);
}

}  // namespace

extern "C" {

KVEXPORT OB_VAR_INFO* OBAPI ob_get_class_field_info(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count) {
  Bracket bracket(ctx, "ob_get_class_field_info");
  *count = 0;
  FieldList fields(ctx, cls);
  auto* records = dbgq::alloc_records<OB_VAR_INFO>(ctx, fields.count());
  for (uint32_t i = 0; records && i < fields.count(); ++i)
    fill_field(ctx, &records[i], fields.group(), fields[i], OB_NO_INDEX, nullptr);
  return dbgq::finish_records(ctx, records, records ? fields.count() : 0, count);
}

KVEXPORT OB_VAR_INFO* OBAPI ob_get_instance_field_info(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count) {
  Bracket bracket(ctx, "ob_get_instance_field_info");
  *count = 0;
  FieldList fields(ctx, cls);
  auto* records = dbgq::alloc_records<OB_VAR_INFO>(ctx, fields.count());
  uint32_t used = 0;
  for (uint32_t i = 0; records && i < fields.count(); ++i) {
    const OB_FIELD_INFO& f = fields[i];
    if (!(f.flags & OT_FLAG_INSTVAR)) continue;
    // An ancestor's field whose access level is 01 is not the class's to show.
    if ((f.info & OB_FINFO_INHERITED) && f.access == 1) continue;
    fill_field(ctx, &records[used++], fields.group(), f, OB_NO_INDEX, nullptr);
  }
  return dbgq::finish_records(ctx, records, used, count);
}

KVEXPORT OB_VAR_INFO* OBAPI ob_get_obinst_field_info(obThis* ctx, OB_OBJECT* object, uint32_t* count,
                                                     int index_all) {
  Bracket bracket(ctx, "ob_get_obinst_field_info");
  return object_fields(ctx, object, count, index_all, false);
}

KVEXPORT OB_VAR_INFO* OBAPI ob_get_obinst_all_field_info(obThis* ctx, OB_OBJECT* object, uint32_t* count,
                                                         int index_all) {
  Bracket bracket(ctx, "ob_get_obinst_all_field_info");
  return object_fields(ctx, object, count, index_all, true);
}

KVEXPORT OB_VAR_INFO* OBAPI ob_named_field_info(obThis* ctx, OB_OBJECT* object, const char* name) {
  Bracket bracket(ctx, "ob_named_field_info");
  if (!object || !name) return nullptr;
  FieldList fields(ctx, ob_get_obinst_class_hndl(ctx, object));
  uint16_t next = 0;
  for (uint32_t i = 0; i < fields.count(); ++i) {
    const OB_FIELD_INFO& f = fields[i];
    if (slotless(f)) continue;
    const uint16_t index = next++;
    if (!dbgq::same_name(field_name(f), name)) continue;
    OB_VAR_INFO info;
    fill_field(ctx, &info, fields.group(), f, index, object);
    return dbgq::single_record(ctx, info);
  }
  return nullptr;
}

KVEXPORT char** OBAPI ob_fetch_fields_of_class(obThis* ctx, OB_CLASS_HNDL cls, OB_CLASS_HNDL ancestor,
                                               int filter, uint16_t** class_ids, uint32_t* count) {
  Bracket bracket(ctx, "ob_fetch_fields_of_class");
  *count = 0;
  if (class_ids) *class_ids = nullptr;
  FieldList fields(ctx, cls);
  OB_GROUP* base_group = ob_group_find(ctx, OB_HNDL_GROUP(ancestor));
  char** names = base_group ? dbgq::alloc_records<char*>(ctx, fields.count()) : nullptr;
  uint16_t* ids = names ? dbgq::alloc_records<uint16_t>(ctx, fields.count()) : nullptr;
  uint32_t used = 0;
  for (uint32_t i = 0; ids && i < fields.count(); ++i) {
    const OB_FIELD_INFO& f = fields[i];
    const bool instance_variable = (f.flags & OT_FLAG_INSTVAR) != 0;
    if ((filter == 1 && !instance_variable) || (filter == 2 && instance_variable)) continue;
    if (!dbgq::class_kind_answers(f.type) || (f.flags & OT_FLAG_ARRAY)) continue;
    int status = 0;
    if (!ob_is_an_ancestor_excl(ctx, fields.group(), f.type, base_group, OB_HNDL_CLASS(ancestor), &status))
      continue;
    names[used] = const_cast<char*>(field_name(f));
    ids[used++] = f.type;
  }
  if (used == 0 || !ids) {
    if (ids) kvstg_fee(ctx->pool, ids);
    if (names) kvstg_fee(ctx->pool, names);
    return nullptr;
  }
  uint32_t kept = 0;
  ids = dbgq::finish_records(ctx, ids, used, &kept);
  if (class_ids) *class_ids = ids;
  else kvstg_fee(ctx->pool, ids);
  return dbgq::finish_records(ctx, names, used, count);
}

KVEXPORT char** OBAPI ob_get_fields_of_class(obThis* ctx, OB_CLASS_HNDL cls, OB_CLASS_HNDL ancestor,
                                             uint16_t** class_ids, uint32_t* count) {
  return ob_fetch_fields_of_class(ctx, cls, ancestor, 0, class_ids, count);
}

}  // extern "C"
