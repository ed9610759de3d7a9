// Project linking: from the application group every global reference is
// resolved over the session's search list and, in a build, every group
// reached is marked and its resolved references kept for the writing.
#include <string.h>

#include "build_local.h"
#include "core/api/obclassref.h"
#include "core/api/obgroup.h"
#include "core/api/obloader.h"

using namespace obbuild;

namespace {

constexpr int kPlainMode = 5; // linked as mode 0
constexpr uint16_t kResolvedBits = 0x0060;

}  // namespace

void obbuild::clear_marks(obThis* ctx) {
  for (uint16_t id = 0; id < ctx->group_table_size; ++id) {
    OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
    entry->build_mark = 0;
    OB_GROUP* group = entry->entry_name ? ob_group_find(ctx, id) : nullptr;
    if (!group || !group->glbsym) continue;
    uint32_t at = 0;
    while (OB_GLBSYM_ENTRY* ref = ob_next_glbsym_ref(ctx, group->glbsym, &at))
      ref->flags = (uint16_t)(ref->flags & ~kResolvedBits);
  }
}

namespace {

// One reference resolved; a name no library defines stays unresolved, and
// the reporter says whether the link goes on (it does while it runs).
int resolve(obThis* ctx, OB_GROUP* group, OB_GLBSYM_ENTRY* ref) {
  if (ob_link_find_external(ctx, group, ref)) return 1;
  const uint16_t kind = OB_GLB_KIND(ref->flags);
  const char* name = (const char*)OB_CONST_ADDR(group->conpool, ref->name);
  return ob_link_error(ctx, kind == OB_GLB_CLASS ? OB_MSG_NO_CLASS : kind == OB_GLB_FUNC ? OB_MSG_NO_FUNCTION
                                                                                          : OB_MSG_NO_VARIABLE,
                       group, name);
}

void mark_linked(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  entry->build_mark = 1;
  ++ob_build_state(ctx)->linked_groups;
  OB_LINK_DATA& data = link_data(ctx);
  if (data.separate.size() <= id) {
    data.separate.resize(id + 1u);
    data.references.resize(id + 1u);
  }
  data.separate[id] = entry->library && separate_library(ob_build_state(ctx)->request, entry->library->name);
}

}  // namespace

// The build link of one group and, depth first, of every group its
// references reach.
void obbuild::link_group(obThis* ctx, uint16_t id) {
  mark_linked(ctx, id);
  OB_GROUP* group = ob_group_data_srch(ctx, id);
  if (!group || !group->glbsym) return;
  uint32_t at = 0;
  while (OB_GLBSYM_ENTRY* ref = ob_next_glbsym_ref(ctx, group->glbsym, &at)) {
    const int result = resolve(ctx, group, ref);
    if (result != 1) break;
    if (ref->group == OB_NO_GROUP) continue;
    const uint16_t target = ref->group;
    if (!ob_group_entry(ctx, target)->build_mark) link_group(ctx, target);
    if (link_data(ctx).separate[target]) {
      ref->flags = (uint16_t)(ref->flags & ~kResolvedBits);
      ref->group = OB_NO_GROUP;
    }
  }
  std::vector<OB_GLBSYM_ENTRY>& copy = link_data(ctx).references[id];
  copy.assign(group->glbsym->entries, group->glbsym->entries + group->glbsym->count);
}

OBEXPORT int OBAPI ob_link_project(obThis* ctx, uint16_t application_group) {
  OB_BUILD_STATE* state = ob_build_state(ctx);
  state->linking = 1;
  const int mode = ob_get_mode(ctx);
  if (mode == kPlainMode) ob_set_mode(ctx, 0);
  clear_marks(ctx);
  state->linked_groups = 0;
  if (state->link) {
    state->link->separate.clear();
    state->link->references.clear();
  }
  int result = 0;
  OB_GROUP* application =
      application_group == OB_NO_GROUP ? nullptr : ob_group_data_srch(ctx, application_group);
  if (!application) {
    state->linking = 0;
    ob_link_error(ctx, OB_MSG_NO_APPLICATION, nullptr);
    state->linking = 1;
  } else if (mode == kBuildMode) {
    // The system type group is the first group the program's start-up
    // reads: it counts among the linked ones.
    if (ctx->system_group && !ob_group_entry(ctx, ctx->system_group_id)->build_mark)
      mark_linked(ctx, ctx->system_group_id);
    link_group(ctx, application_group);
    result = 1;
  } else {
    mark_linked(ctx, application_group);
    uint32_t at = 0;
    result = 1;
    while (OB_GLBSYM_ENTRY* ref = ob_next_glbsym_ref(ctx, application->glbsym, &at))
      if (resolve(ctx, application, ref) != 1) break;
  }
  if (mode == kPlainMode) ob_set_mode(ctx, mode);
  state->linking = 0;
  return result;
}
