// Builds the small system type group described in systype_fixture.h.
#include "systype_fixture.h"

#include "obclass.h"
#include "obevent.h"
#include "obglbsym.h"
#include "obloader.h"
#include "obmgr.h"
#include "obproto.h"
#include "obroutlist.h"
#include "obtypedef.h"

namespace {

struct Field {
  const char* name;
  uint16_t type;
};

struct Event {
  const char* name;
  const char* sys_event;  // null: a user event
  const char* arg;        // one string argument of a user event, or null
};

struct SystemClass {
  const char* name;
  const char* ancestor;
  Field fields[2];
  Event events[3];
};

const SystemClass kClasses[] = {
    {"rootobject", nullptr, {{"classname", OT_STRING}, {}}, {{"constructor", "kvm_constructor", nullptr}, {"destructor", "kvm_destructor", nullptr}}},
    {"structure", "rootobject", {}, {}},
    {"graphicobject", "rootobject", {{"visible", OT_BOOLEAN}, {"tag", OT_STRING}}, {}},
    {"window",
     "graphicobject",
     {{"title", OT_STRING}, {"windowstate", OT_INTEGER}},
     {{"activate", "kvm_activate", nullptr}, {"close", "kvm_close", nullptr}, {"resize", "kvm_size", nullptr}}},
    {"application", "rootobject", {{"appname", OT_STRING}, {}}, {{"open", nullptr, "commandline"}, {"idle", nullptr, nullptr}}},
    {"nonvisualobject", "rootobject", {}, {}},
};

bool declare_event(obThis* ctx, OB_CLASS_HNDL cls, const Event& e) {
  if (e.sys_event)
    return ob_new_event(ctx, cls, e.name, e.sys_event, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0xFFFF;
  const int32_t mode = 0, array = 0;
  const char* type = "string";
  return ob_new_event(ctx, cls, e.name, nullptr, "long", e.arg ? 1 : 0, e.arg ? &mode : nullptr,
                      e.arg ? &type : nullptr, e.arg ? &e.arg : nullptr, e.arg ? &array : nullptr, 0) != 0xFFFF;
}

// Gives every event of the class a routine and builds its virtual table
// again, so that its bound events enter the event map.
bool add_routines(obThis* ctx, OB_GROUP* group, uint16_t id) {
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, id);
  if (!def) return false;
  for (uint16_t k = 0; k < def->header->protos; ++k) {
    OB_PROTOTYPE* p = def->proto_list[k].record;
    if (p->code != 0xFFFF) continue;
    uint16_t rid = ob_add_routine(ctx, def->routlist, 0, k, group->subpool);
    if (rid == 0xFFFF) return false;
    ob_proto_set_routine(ctx, def, k, rid);
  }
  return ob_build_proto_vtable(ctx, group, def) == 1;
}

}  // namespace

uint16_t kvtest_system_class(obThis* ctx, const char* name) {
  return ob_type_reference(ctx, ctx->system_group, name);
}

OB_GROUP* kvtest_make_system_group(obThis* ctx) {
  const char* library = ctx->system_library ? ctx->system_library : OB_SYSTEM_LIBRARY;
  OB_GROUP* group = ob_new_group(ctx, library, kvtest::kSystemEntry, OB_LOCK_PERMANENT, OB_LOAD_COMPLETE);
  GroupLoaderRegistry* registry = group ? GroupLoaderRegistry::get() : nullptr;
  if (!registry) return nullptr;
  // Shared as the runtime shares the system type group it opens, so that
  // the group keeps its id when the session changes its library list.
  registry->keep_system_type_group(ctx, group, library, kvtest::kSystemEntry);
  registry->Release();
  for (const SystemClass& c : kClasses) {
    int status = 0;
    uint16_t ancestor = c.ancestor ? kvtest_system_class(ctx, c.ancestor) : (uint16_t)OB_NO_CLASS;
    uint16_t id = ob_type_declare(ctx, group, c.name, OB_KIND_SYSTEM, OB_DESC_CLASS, ancestor, OB_NO_CLASS, 0, &status);
    // Declared among the group's global symbols, as the system library's
    // global group declares its classes, so that a search over the library
    // list finds them.
    if (id == OB_NO_CLASS ||
        ob_add_glbsym_class(ctx, group, c.name, OB_GLB_DECL, 0, group->group_id, id, id) == OB_NO_INDEX)
      return nullptr;
    for (const Field& f : c.fields)
      if (f.name && ob_type_field_add(ctx, group, id, f.name, f.type) != 0) return nullptr;
    for (const Event& e : c.events)
      if (e.name && !declare_event(ctx, OB_HNDL(group->group_id, id), e)) return nullptr;
    if (!add_routines(ctx, group, id) || ob_build_instance_image(ctx, group, id) != 0) return nullptr;
  }
  return group;
}
