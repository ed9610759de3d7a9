// Programs and launchers: the application linked, "ob.exe" and the linked
// groups written into the library behind the launcher image, then the
// binary entries of its windows and user objects.
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "build_local.h"
#include "core/api/obexeinfo.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/oblocks.h"
#include "core/api/obtypedef.h"
#include "lmi.h"

using namespace obbuild;

namespace {

void report(obThis* ctx, int message) { ob_link_error(ctx, message, nullptr); }

void report_failure(obThis* ctx, const OB_BUILD_REQUEST* request) {
  ob_link_error(ctx, (int)request->failure_message, nullptr, (const char*)(uintptr_t)request->failure_argument);
}

// The number of table entries "ob.exe" names: through the last one the
// link marked.
uint16_t linked_count(obThis* ctx) {
  uint16_t count = 0;
  for (uint16_t id = 0; id < ctx->group_table_size; ++id)
    if (ob_group_entry(ctx, id)->build_mark) count = (uint16_t)(id + 1);
  return count;
}

// A linked group written into the program: not the system type group or
// another "_" group, not one of the runtime library's own, not one of a
// separate library.
bool written_group(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  if (!entry->build_mark || !entry->entry_name || entry->entry_name[0] == '_') return false;
  if (entry->library && entry->library->kind == OB_LIB_SYSTEM) return false;
  OB_BUILD_STATE* state = ob_build_state(ctx);
  return !(state->link && id < state->link->separate.size() && state->link->separate[id]);
}

// The linked groups into the build's library: their entries made in table
// order, then each group written with its linked references.
bool write_linked_groups(obThis* ctx, OB_BUILD_REQUEST* request, uint16_t count, bool machine_code) {
  LMI_LIBRARY* target = ctx->build_library;
  for (uint16_t id = 0; id < count; ++id) {
    if (!written_group(ctx, id)) continue;
    if (LMI_OpenEntry(target, ob_group_entry(ctx, id)->entry_name, LM_ENTRY_WRITE, nullptr) != 0) return false;
    LMI_CloseEntry(target);
  }
  if (!make_resource_entries(ctx, target)) return false;
  OB_LINK_DATA& data = link_data(ctx);
  for (uint16_t id = 0; id < count; ++id) {
    if (!written_group(ctx, id) || id == ctx->system_group_id) continue;
    OB_GROUP* group = ob_group_data_srch(ctx, id);
    if (!group) return false;
    if (machine_code) {
      if (!ob_cm_gen_group_code(ctx, request, id)) {
        report_failure(ctx, request);
        return false;
      }
      ob_free_group_pcode(ctx, group);
    }
    OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
    if (!progress(request, entry->entry_name, entry->library ? entry->library->name : nullptr)) return false;
    std::vector<OB_GLBSYM_ENTRY>& linked = data.references[id];
    OB_GLBSYM_ENTRY* own = group->glbsym ? group->glbsym->entries : nullptr;
    if (own && !linked.empty()) group->glbsym->entries = linked.data();
    const int rc = ob_group_write_entries(ctx, nullptr, id, 0, nullptr);
    if (own) group->glbsym->entries = own;
    linked.clear();
    if (rc != 0) return false;
  }
  return copy_resources(ctx, target);
}

// The ".bin" entry of every written window and user object, from its
// library into the program.
void copy_bin_entries(obThis* ctx, const char* target, uint16_t count) {
  for (uint16_t id = 0; id < count; ++id) {
    if (!written_group(ctx, id) || id == ctx->system_group_id) continue;
    OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
    if (!entry->library || !(suffix_begins(entry->entry_name, "u") || suffix_begins(entry->entry_name, "w")))
      continue;
    std::string bin(entry->entry_name);
    bin = bin.substr(0, bin.rfind('.')) + ".bin";
    if (LMI_LibraryEntryExists(ob_pool(ctx), bin.c_str(), entry->library->name) == 0)
      LMI_CopyEntry(ob_pool(ctx), bin.c_str(), bin.c_str(), entry->library->name, target);
  }
}

// The build of a program or launcher; extra, for a launcher, the objects
// the application opens by name.
int build_program(obThis* ctx, OB_BUILD_REQUEST* request, bool launcher, SH_LIST* extra) {
  OB_BUILD_STATE* state = ob_build_state(ctx);
  const bool machine_code = !launcher && request->machine_code;
  step_line(ctx, "Starting .exe generation");
  state->request = request;
  const int mode = ob_set_mode(ctx, kBuildMode);
  if (!launcher) progress(request, nullptr, nullptr);
  ctx->link_error_flag = 0;
  bool failed = false;
  if (machine_code) {
    if (!ob_cm_gen_exe_setup(ctx, request)) report_failure(ctx, request);
  } else {
    ctx->build_library = LMI_CreateExecutable(ob_pool(ctx), request->target, request->exe_option, 0, 0);
  }
  bool target_made = ctx->build_library != nullptr;
  if (!target_made) {
    report(ctx, OB_MSG_NO_EXECUTABLE);
    failed = true;
  }
  uint16_t count = 0;
  bool writing_failed = false;
  if (!failed) {
    ob_clear_unlocked_groups(ctx);
    if (GroupLoader* loader = ob_loader_of(ctx)) loader->unload_other_groups(ctx, 1, OB_NO_GROUP, 0);
    OB_GROUP* application =
        ctx->appl_entry ? ob_load_group_by_name(ctx, ctx->appl_library, ctx->appl_entry, 0, 0) : nullptr;
    state->linked_groups = 0;
    ctx->link_error_flag = 0;
    step_line(ctx, "Before doing link");
    const int linked = ob_link_project(ctx, application ? application->group_id : OB_NO_GROUP);
    step_line(ctx, "After doing link");
    failed = !linked || !application;
    link_data(ctx).resources.clear();
    if (!failed && launcher && !link_extra_objects(ctx, extra)) failed = true;
    if (!failed) {
      // The check comes first for launchers too: the report objects it
      // resolves may link function groups, which "ob.exe" must number.
      step_line(ctx, "Before resolving resources");
      const bool checked = check_linked_resources(ctx);
      count = linked_count(ctx);
      std::vector<const char*> separate = separate_libraries(request);
      step_line(ctx, "Before writing ob.exe");
      bool written = checked && ob_write_exe_info(ctx, ctx->build_library, ctx->appl_entry, separate.data(),
                                                  (int)separate.size(), machine_code ? 1 : 0, count) == 1;
      if (checked && !written) report(ctx, OB_MSG_RESOURCES);
      step_line(ctx, "Before writing out all groups");
      if (written) written = write_linked_groups(ctx, request, count, machine_code);
      step_line(ctx, "After writing out all groups");
      writing_failed = !written;
      failed = failed || writing_failed;
    }
  }
  step_line(ctx, "Before deleting groups");
  if (ctx->build_library) {
    if (LMI_CloseExecutable(ctx->build_library) != 0) failed = true;
    ctx->build_library = nullptr;
  }
  if (writing_failed) report(ctx, OB_MSG_OBJECT_INFO);
  if (ctx->link_error_flag) failed = true;
  step_line(ctx, "Before finishing up");
  ob_set_mode(ctx, mode);
  ob_clear_unlocked_groups(ctx);
  if (machine_code && !ob_cm_gen_finish_up(ctx, request, failed ? 1 : 0)) {
    report_failure(ctx, request);
    failed = true;
  }
  // A program file this build did not make (one already there) is kept.
  if (failed && target_made) remove_file(request->target);
  step_line(ctx, "Before writing out binaries");
  if (!failed) copy_bin_entries(ctx, request->target, count);
  state->request = nullptr;
  link_data(ctx).resources.clear();
  step_line(ctx, "Finished .exe generation");
  return failed ? 0 : 1;
}

}  // namespace

OBEXPORT int OBAPI ob_create_executable(obThis* ctx, OB_BUILD_REQUEST* request, void*) {
  if (!ctx || !request || !request->target) return 0;
  return build_program(ctx, request, false, nullptr);
}

OBEXPORT int OBAPI ob_create_launcher(obThis* ctx, OB_BUILD_REQUEST* request, SH_LIST* extra) {
  if (!ctx || !request || !request->target || !extra) return 0;
  return build_program(ctx, request, true, extra);
}
