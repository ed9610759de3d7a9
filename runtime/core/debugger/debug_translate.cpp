// Breakpoints named by class and library entry, translated to the group
// and class ids of the session and back.
#include <string.h>

#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "rtdbgstack.h"

namespace {

// The group of the entry, loaded from the first library of the list that
// holds it when it is not in memory; null when no library holds it.
OB_GROUP* group_of_entry(obThis* ctx, const char* entry) {
  const char* library = entry ? ob_find_group_library(ctx, entry) : nullptr;
  return library ? ob_load_group_by_name(ctx, library, entry, OB_LOCK_UNLOCKED, 0) : nullptr;
}

}  // namespace

extern "C" {

OBEXPORT int32_t OBAPI rt_translateStringToBreak(obThis* ctx, const char* class_name, const char* entry_name,
                                                 uint16_t routine_id, uint32_t line, uint32_t id,
                                                 RT_DEBUG_EVENT* record) {
  OB_GROUP* group = group_of_entry(ctx, entry_name);
  const uint16_t class_id = group && class_name ? ob_type_reference(ctx, group, class_name) : OB_NO_CLASS;
  if (class_id == OB_NO_CLASS || !record) return OB_E_FAIL;
  memset(record, 0, sizeof *record);
  record->class_handle = OB_HNDL(group->group_id, class_id);
  record->routine_id = routine_id;
  record->line = line;
  record->id = id;
  return 0;
}

OBEXPORT int32_t OBAPI rt_translateBreakToString(obThis* ctx, const RT_DEBUG_EVENT* record, const char** class_name,
                                                 const char** group_name, uint16_t* routine_id, uint32_t* line,
                                                 uint32_t* id) {
  if (class_name) *class_name = ob_class_name(ctx, record->class_handle);
  if (group_name) {
    const OB_GROUP_ENTRY* entry = ob_group_entry(ctx, OB_HNDL_GROUP(record->class_handle));
    *group_name = entry ? entry->entry_name : nullptr;
  }
  if (routine_id) *routine_id = record->routine_id;
  if (line) *line = record->line;
  if (id) *id = record->id;
  return 0;
}

}  // extern "C"
