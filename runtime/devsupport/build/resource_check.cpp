// The resource check of the linked windows and user objects: an instance
// of each object's class is made and its control records read (the window
// layer's reader, without windows); every file a record names must exist
// and goes into the build's resource set, every report object it names is
// resolved as the build resolves report objects.
#include <string.h>
#include <strings.h>

#include <string>

#include "build_local.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obloader.h"
#include "core/api/oblocks.h"
#include "core/api/obsearch.h"
#include "osfile.h"
#include "shell/api/fnctlfiles.h"

using namespace obbuild;

namespace {

// One file a record names: an empty name passes, so does a stock name
// (ending in "!") where that rule applies; an existing file goes into the
// resource set once, a missing one is reported with 25902.
bool check_file(obThis* ctx, OB_GROUP* referring, const FN_CTLFILE& file) {
  const size_t length = strlen(file.name);
  if (file.kind == FN_CTLFILE_STOCK && length && file.name[length - 1] == '!') return true;
  OS_OFSTRUCT of = {};
  if (osOpenFile(file.name, &of, OS_OF_EXIST) == INVALID_HANDLE_VALUE) {
    ob_link_error(ctx, OB_MSG_NO_RESOURCE, referring, file.name);
    return false;
  }
  add_resource(ctx, file.name);
  return true;
}

// A record and, depth first, its children: every name checked, the walk
// going on after a failure.
bool check_records(obThis* ctx, OB_GROUP* referring, const FN_CTLDATA* rec, OB_APPL_REPORT_NODE* parent) {
  bool ok = true;
  FN_CTLFILE files[FN_CTLFILES_MAX];
  const uint32_t count = FN_CtlFiles(rec, files);
  for (uint32_t i = 0; i < count; ++i)
    ok = (files[i].kind == FN_CTLFILE_REPORT ? link_report_object(ctx, files[i].name, referring, parent)
                                              : check_file(ctx, referring, files[i])) &&
         ok;
  for (const FN_CTLDATA* child = rec->first_child; child; child = child->next_sibling)
    ok = check_records(ctx, referring, child, parent) && ok;
  return ok;
}

bool has_suffix(const char* entry, const char* suffix) {
  const char* dot = entry ? strrchr(entry, '.') : nullptr;
  return dot && strcasecmp(dot, suffix) == 0;
}

}  // namespace

bool obbuild::resource_object(const char* entry) { return has_suffix(entry, ".win") || has_suffix(entry, ".udo"); }

bool obbuild::check_object_resources(obThis* ctx, uint16_t id, OB_APPL_REPORT_NODE* parent) {
  const OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  if (!entry->entry_name || !entry->library || !entry->library->name) return false;
  // Copies: loading groups may move the group table.
  const std::string library = entry->library->name, name = entry->entry_name;
  OB_GROUP* group = ob_group_data_srch(ctx, id);
  if (!group) return false;
  const OB_CLASS_HNDL cls = ob_find_class_by_qualified_name(ctx, library.c_str(), name.c_str());
  if (OB_HNDL_CLASS(cls) == OB_NO_CLASS) return false;
  OB_OBJECT* object = ob_create_obinst(ctx, cls);
  if (!object) return false;
  // A non-visual user object has no control records and names nothing.
  const uint32_t system_class = ob_get_obinst_system_class(ctx, object) & 0xFFFF;
  bool ok = true;
  if (system_class == OB_SYS_WINDOW || system_class == OB_SYS_USEROBJECT) {
    FN_CTLDATA* records = FN_CtlReadTree(ctx, object);
    ok = records && check_records(ctx, group, records, parent);
    FN_CtlFreeAll(ctx, records);
  }
  ob_destroy_rtinst(ctx, object);
  return ok;
}

bool obbuild::check_linked_resources(obThis* ctx) {
  OB_LINK_DATA& data = link_data(ctx);
  bool ok = true;
  for (uint16_t id = 0; id < ctx->group_table_size; ++id) {
    OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
    if (!entry->build_mark || !resource_object(entry->entry_name)) continue;
    if (id < data.separate.size() && data.separate[id]) continue;
    ok = check_object_resources(ctx, id, nullptr) && ok;
    ob_clear_unlocked_groups(ctx);
  }
  return ok;
}
