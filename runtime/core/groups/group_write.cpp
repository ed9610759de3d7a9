// Writing a class group to its compiled entry, and the entry set of a group
// (compiled entry, source entry, property entry) to its library.
#include <string.h>

#include <atomic>

#include "groupio_local.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obentryio.h"
#include "core/api/obglbsym.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "obsource.h"
#include "core/api/obtypedef.h"
#include "shflip.h"

using namespace obgroupio;

namespace {

constexpr uint32_t kNameMax = 260;

void* const kNoProperties = reinterpret_cast<void*>(~uintptr_t{0});
std::atomic<const OB_PROPERTY_HOOKS*> g_property_hooks{nullptr};
std::atomic<OB_GROUP_DUMP_FN> g_group_dump{nullptr};

// Writes the group's property entry from its property object; 0, or
// OB_IO_FAILED when the entry cannot be opened or written.
int write_property_entry(obThis* ctx, OB_GROUP* group, const char* name) {
  const OB_PROPERTY_HOOKS* hooks = g_property_hooks.load();
  if (!hooks || !hooks->write) return 0;
  int rc = ob_open_entry_for_write(ctx, name, nullptr);
  if (rc != 0) {
    OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error %d opening property entry %s\n", rc, name);
    return OB_IO_FAILED;
  }
  int written = hooks->write(ctx, group);
  ob_close_entry(ctx);
  if (written == 1) return 0;
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error writing property entry %s\n", name);
  return OB_IO_FAILED;
}

// Calls fn for every descriptor in use of kind 0 (a class).
template <typename Fn>
void for_each_class_def(OB_GROUP* group, Fn fn) {
  OB_TYPE_DESCRIPT* d = group->type_table ? group->type_table->descript : nullptr;
  if (!d || !d->records || !d->defs) return;
  for (uint32_t i = 0; i < d->used; ++i) {
    uint16_t flags = d->records[i].flags;
    if ((flags & OB_TREC_INUSE) && OB_TREC_KIND(flags) == OB_DESC_CLASS) fn(&d->defs[i]);
  }
}

// The system class from which the group's main class (the class named like
// the group) descends; the system type group records 0, and a group whose
// main class cannot be followed to a system class keeps the word it has.
uint16_t system_class_of_kind(obThis* ctx, OB_GROUP* group) {
  if (group == ctx->system_group) return 0;
  const char* name = group->conpool ? group_name(group) : nullptr;
  uint16_t main = name ? ob_type_reference(ctx, group, name) : OB_NO_CLASS;
  if (main == OB_NO_CLASS) return group->stored_word;
  OB_GROUP* g = group;
  uint16_t system = ob_get_ancestor_system_class(ctx, &g, main);
  return system == OB_NO_CLASS ? group->stored_word : system;
}

}  // namespace

OBEXPORT int OBAPI ob_group_write(obThis* ctx, OB_GROUP* group) {
  ObEntryTrace bracket(ctx, "ob_group_write");
  if (ctx->run_mode != OB_MODE_BUILD && group->glbsym && group->glbsym->entries) {
    for (uint32_t i = 0; i < group->glbsym->count; ++i) {
      OB_GLBSYM_ENTRY* e = &group->glbsym->entries[i];
      if (OB_GLB_SCOPE(e->flags) == OB_GLB_REF) e->flags = (uint16_t)(e->flags & ~OB_GLB_STATE_MASK);
    }
  }
  // Each class is stored with the slots it fills itself; a class read and
  // not yet expanded has no table and keeps the list it was read with.
  for_each_class_def(group, [&](OB_CLASS_DEF* def) {
    if (def->vtable) ob_compact_vtable(ctx, group, def);
  });
  group->stored_word = system_class_of_kind(ctx, group);
  OB_GROUP_PREFIX prefix = {group->format_stamp, group->stored_word, 0};
  OB_GROUP_HEADER header;
  memcpy(&header, group, sizeof header);
  shFlipDataLoopNative(&header, (SH_FLIP_OP)ob_flip_group_header, 1, OB_FLIP_WRITE);
  int rc = ob_write(ctx, &prefix, sizeof prefix);
  if (rc == 0) rc = ob_write(ctx, &header, sizeof header);
  if (rc == 0) rc = ob_glbsym_write(ctx, group->glbsym);
  if (rc == 0) rc = ob_const_write(ctx, group->conpool);
  if (rc == 0) rc = ob_looksym_write(ctx, ob_group_var_table(ctx, group));
  if (rc == 0) rc = ob_typedef_write(ctx, group->type_table);
  if (rc == 0) {
    group->changed = 0;
    ob_copy_group_shrsym_data(ctx, group);
    obgroupio::group_dumped(ctx, group);
  }
  return rc;
}

OBEXPORT int OBAPI ob_group_write_entries(obThis* ctx, const char* library, uint16_t id, int write_source,
                                          const char* source_arg) {
  OB_GROUP* group = ob_group_find(ctx, id);
  OB_GROUP_ENTRY* table_entry = ob_group_entry(ctx, id);
  if (!group || !table_entry || !table_entry->entry_name) return OB_IO_FAILED;

  const bool building = ctx->run_mode == OB_MODE_BUILD;
  int rc = 0;
  if (building)
    ctx->open_library = ctx->build_library;
  else
    rc = ob_open_lib_for_write(ctx, library);
  if (rc != 0) return rc;

  const char* entry = table_entry->entry_name;
  rc = ob_open_entry_for_write(ctx, entry, nullptr);
  if (rc != 0) {
    OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error %d opening group entry %s\n", rc, entry);
  } else {
    rc = ob_group_write(ctx, group);
    ob_close_entry(ctx);
    if (rc != 0) OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error %d writing group entry %s\n", rc, entry);
  }

  char name[kNameMax];
  if (rc == 0 && write_source) {
    const char* source = ob_source_entry_name(ctx, entry);
    if (!source) {
      rc = OB_IO_FAILED;
    } else if ((rc = ob_open_entry_for_write(ctx, source, source_arg)) != 0) {
      OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error %d opening source entry %s\n", rc, source);
    } else {
      rc = ob_group_src_write(ctx, group);
      ob_close_entry(ctx);
      if (rc != 0) OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error writing source entry %s\n", source);
    }
    kvstg_fee(ob_pool(ctx), const_cast<char*>(source));
  }

  if (rc == 0 && !building) {
    const char* gname = group_name(group);
    if (!ob_property_entry_name(gname, name, sizeof name)) {
      rc = OB_IO_FAILED;
    } else if (group->property_writer == kNoProperties) {
      // A group known to have no properties keeps no stale property entry.
      ob_lib_entry_delete(ctx, name);
    } else if (group->property_writer) {
      rc = write_property_entry(ctx, group, name);
    }
    // A group whose properties nobody read keeps its stored entry as it is.
  }

  if (building)
    ctx->open_library = nullptr;
  else
    ob_close_lib(ctx);
  return rc;
}

OBEXPORT const OB_PROPERTY_HOOKS* OBAPI ob_set_property_hooks(const OB_PROPERTY_HOOKS* hooks) {
  return g_property_hooks.exchange(hooks);
}

OBEXPORT OB_GROUP_DUMP_FN OBAPI ob_set_group_dump_hook(OB_GROUP_DUMP_FN hook) { return g_group_dump.exchange(hook); }

void obgroupio::group_dumped(obThis* ctx, OB_GROUP* group) {
  if (!ob_traced(ctx, OB_TRACE_GROUP_DUMP)) return;
  if (OB_GROUP_DUMP_FN dump = g_group_dump.load()) dump(ctx, group);
}

OBEXPORT void OBAPI ob_release_group_properties(obThis* ctx, OB_GROUP* group) {
  if (!group || !group->property_writer || group->property_writer == kNoProperties) return;
  const OB_PROPERTY_HOOKS* hooks = g_property_hooks.load();
  if (hooks && hooks->release) hooks->release(ctx, group);
}

OBEXPORT void OBAPI ob_free_group_pcode(obThis* ctx, OB_GROUP* group) {
  if (!group) return;
  for_each_class_def(group, [&](OB_CLASS_DEF* def) {
    OB_ROUTLIST* list = def->routlist;
    if (!list || !list->records) return;
    for (uint32_t i = 0; i < list->used; ++i) {
      OB_ROUTINE* r = &list->records[i];
      if (r->code) {
        ob_del_pcode_blk(ctx, r->code);
        r->code = nullptr;
      }
    }
  });
}
