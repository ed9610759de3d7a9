// The stored source of a class group in memory: the pieces of the group's
// pseudo-classes and of its classes, each copied into the group's sub-pool
// from the caller's text, which is freed. The routines' names and sources
// are kept by routine_names.cpp and routine_store.cpp.
#include <string.h>

#include <string>

#include "build_local.h"
#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obsrcstore.h"

namespace {

constexpr uint16_t kProtoFlag = 0x0010;   // prototype source present
constexpr uint16_t kInstvarFlag = 0x0020; // instance variable source present
constexpr uint16_t kSourceFlag = 0x0080;  // declaration source stored

// The group of the id, loaded when needed, its stored source read once.
OB_GROUP* source_group(obThis* ctx, uint16_t group_id) {
  if (group_id == OB_NO_GROUP) return nullptr;
  OB_GROUP* group = ob_group_data_srch(ctx, group_id);
  if (group) ob_load_group_source(ctx, group_id);
  return group;
}

// The definition of the class the handle names, with its group.
OB_CLASS_DEF* class_def(obThis* ctx, OB_CLASS_HNDL cls, OB_GROUP** group) {
  *group = source_group(ctx, OB_HNDL_GROUP(cls));
  return *group ? ob_get_class_entry(ctx, group, OB_HNDL_CLASS(cls)) : nullptr;
}

// Replaces a stored text and its length. The fields lie in packed class
// records: they are read and written through copies.
void replace(obThis* ctx, char** field, uint32_t* length_field, char* copy, uint32_t length) {
  char* old;
  memcpy(&old, field, sizeof old);
  if (old) kvstg_fee(ob_pool(ctx), old);
  memcpy(field, &copy, sizeof copy);
  const uint32_t stored = copy ? length : 0;
  memcpy(length_field, &stored, sizeof stored);
}

// The pseudo-class's definition, declared when the group has none.
OB_CLASS_DEF* pseudo_class(obThis* ctx, OB_GROUP** group, const char* name) {
  const uint16_t id = ob_pseudo_class_declare(ctx, *group, name);
  return id == OB_NO_CLASS ? nullptr : ob_get_class_entry(ctx, group, id);
}

int store_pseudo(obThis* ctx, uint16_t group_id, const char* name, char* text, uint32_t length) {
  OB_GROUP* group = source_group(ctx, group_id);
  OB_CLASS_DEF* def = group ? pseudo_class(ctx, &group, name) : nullptr;
  if (!def) return 0;
  char* copy = obbuild::take_text(ctx, group, text, length);
  replace(ctx, &def->source, &def->source_length, copy, length);
  group->changed = 1;
  return 1;
}

const char* fetch_pseudo(obThis* ctx, uint16_t group_id, const char* name, uint32_t* length) {
  *length = 0;
  OB_GROUP* group = source_group(ctx, group_id);
  if (!group) return nullptr;
  const uint16_t id = ob_type_reference(ctx, group, name);
  OB_CLASS_DEF* def = id == OB_NO_CLASS ? nullptr : ob_get_class_entry(ctx, &group, id);
  if (!def || !def->source) return nullptr;
  *length = def->source_length;
  return def->source;
}

// A class piece in one of the further source blocks, its flag set by the
// length.
int store_block(obThis* ctx, OB_CLASS_HNDL cls, int block, uint16_t flag, char* text, uint32_t length) {
  OB_GROUP* group = nullptr;
  OB_CLASS_DEF* def = class_def(ctx, cls, &group);
  if (!def || !def->record) return 0;
  char* copy = nullptr;
  if (length > 0)
    copy = obbuild::take_text(ctx, group, text, length);
  else if (text)
    kvstg_fee(ob_pool(ctx), text);
  replace(ctx, &def->blocks[block].text, &def->blocks[block].length, copy, length);
  def->record->flags = (uint16_t)(length > 0 ? def->record->flags | flag : def->record->flags & ~flag);
  group->changed = 1;
  ob_touch_group(ctx, group);
  return 1;
}

const char* fetch_block(obThis* ctx, OB_CLASS_HNDL cls, int block, uint32_t* length) {
  *length = 0;
  OB_GROUP* group = nullptr;
  OB_CLASS_DEF* def = class_def(ctx, cls, &group);
  if (!def || !def->blocks[block].text) return nullptr;
  *length = def->blocks[block].length;
  return def->blocks[block].text;
}

}  // namespace

char* obbuild::take_text(obThis* ctx, OB_GROUP* group, char* text, uint32_t length) {
  char* copy = static_cast<char*>(kvstg_alc(ob_pool(ctx), length + 1, group->subpool));
  if (copy) {
    if (text && length) memcpy(copy, text, length);
    copy[length] = 0;
  }
  if (text) kvstg_fee(ob_pool(ctx), text);
  return copy;
}

OBEXPORT int OBAPI ob_init_source(obThis* ctx, uint16_t group_id, char* text, uint32_t length) {
  std::string wrapped = "forward\r\n";
  if (text && length) wrapped.append(text, strnlen(text, length));
  wrapped += "end forward\r\n";
  const uint32_t stored = length + 22;
  OB_GROUP* group = source_group(ctx, group_id);
  if (text) kvstg_fee(ob_pool(ctx), text);
  OB_CLASS_DEF* def = group ? pseudo_class(ctx, &group, "_initsrc") : nullptr;
  if (!def) return 0;
  char* copy = static_cast<char*>(kvstg_alc(ob_pool(ctx), stored, group->subpool));
  if (!copy) return 0;
  memset(copy, 0, stored);
  memcpy(copy, wrapped.data(), wrapped.size() < stored ? wrapped.size() : stored - 1);
  replace(ctx, &def->source, &def->source_length, copy, stored);
  group->changed = 1;
  ob_touch_group(ctx, group);
  return 1;
}

OBEXPORT int OBAPI ob_store_global_src(obThis* ctx, uint16_t group_id, char* text, uint32_t length) {
  return store_pseudo(ctx, group_id, "_globsrc", text, length);
}
OBEXPORT int OBAPI ob_store_shared_src(obThis* ctx, uint16_t group_id, char* text, uint32_t length) {
  return store_pseudo(ctx, group_id, "_sharsrc", text, length);
}
OBEXPORT const char* OBAPI ob_get_global_src(obThis* ctx, uint16_t group_id, uint32_t* length) {
  return fetch_pseudo(ctx, group_id, "_globsrc", length);
}
OBEXPORT const char* OBAPI ob_get_shared_src(obThis* ctx, uint16_t group_id, uint32_t* length) {
  return fetch_pseudo(ctx, group_id, "_sharsrc", length);
}

OBEXPORT int OBAPI ob_store_source(obThis* ctx, OB_CLASS_HNDL cls, char* text, uint32_t length) {
  OB_GROUP* group = nullptr;
  OB_CLASS_DEF* def = class_def(ctx, cls, &group);
  if (!def || !def->record) return 0;
  char* copy = obbuild::take_text(ctx, group, text, length);
  replace(ctx, &def->source, &def->source_length, copy, length);
  def->record->flags = (uint16_t)(def->record->flags | kSourceFlag);
  group->changed = 1;
  ob_touch_group(ctx, group);
  return 1;
}

// The prototype source lies in the second further block, the instance
// variable source in the first (the stored order of the source entry).
OBEXPORT int OBAPI ob_store_prototype_source(obThis* ctx, OB_CLASS_HNDL cls, char* text, uint32_t length) {
  return store_block(ctx, cls, 1, kProtoFlag, text, length);
}
OBEXPORT int OBAPI ob_store_instvar_source(obThis* ctx, OB_CLASS_HNDL cls, char* text, uint32_t length) {
  return store_block(ctx, cls, 0, kInstvarFlag, text, length);
}
OBEXPORT const char* OBAPI ob_get_prototype_source(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* length) {
  return fetch_block(ctx, cls, 1, length);
}
OBEXPORT const char* OBAPI ob_get_instvar_source(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* length) {
  return fetch_block(ctx, cls, 0, length);
}
