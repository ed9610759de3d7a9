// Reading a class group from its compiled library entry: in full, or only
// its header, global symbols and constant pool, or only its prefix and
// header.
#include <string.h>

#include "groupio_local.h"
#include "core/api/obconpool.h"
#include "core/api/obentryio.h"
#include "core/api/obglbsym.h"
#include "core/api/obloader.h"
#include "core/api/oblookup.h"
#include "core/api/obtypedef.h"
#include "shdbg.h"

using namespace obgroupio;

namespace {

// Takes the prefix from the entry buffer (counted as group data); false
// when the entry is shorter.
bool take_prefix(obThis* ctx, OB_GROUP_PREFIX* prefix) {
  const void* p = ob_take(ctx, sizeof *prefix, OB_IO_GROUP);
  if (!p) return false;
  memcpy(prefix, p, sizeof *prefix);
  return true;
}

// A zeroed group record in a new sub-pool of the registry's pool (page size
// 0: the pool's own); null when memory runs out.
OB_GROUP* new_group_record(GroupLoaderRegistry* registry, WORD pagesize, const char* entry) {
  EnterCriticalSection(&registry->subpool_lock);
  KVSTG_SUBPOOL* sub = kvstg_new_pool_nofast_pagesize(registry->pool, pagesize);
  if (sub && entry) kvstg_set_pool_name(registry->pool, sub, entry);
  LeaveCriticalSection(&registry->subpool_lock);
  OB_GROUP* group = sub ? static_cast<OB_GROUP*>(kvstg_alc(registry->pool, sizeof(OB_GROUP), sub)) : nullptr;
  if (!group) {
    if (sub) registry->free_group_subpool(sub);
    return nullptr;
  }
  memset(group, 0, sizeof *group);
  group->subpool = sub;
  group->group_id = OB_NO_GROUP;
  return group;
}

// Fills a new group's record from the prefix and the stored header.
bool take_header(obThis* ctx, OB_GROUP* group, const OB_GROUP_PREFIX& prefix) {
  OB_GROUP_HEADER header;
  if (!ob_take_group_header(ctx, prefix.stamp, &header)) return false;
  memcpy(group, &header, sizeof header);
  group->format_stamp = prefix.stamp;
  group->stored_word = prefix.system_class;
  group->changed = 0;
  return true;
}

// The group's constant pool maps only items inside its data, and the
// group's name and every global symbol's name are texts of it.
bool names_in_pool(const OB_GROUP* group) {
  if (!ob_const_map_sound(group->conpool) || !ob_const_text_at(group->conpool, group->name)) return false;
  for (uint32_t i = 0; i < group->glbsym->count; ++i)
    if (!ob_const_text_at(group->conpool, group->glbsym->entries[i].name)) return false;
  return true;
}

void trace_start(obThis* ctx, const char* entry) {
  OB_ENTRY_LINE(ctx, OB_TRACE_ALLOC, "Object group subpool:\n");
  if (ob_traced(ctx, OB_TRACE_IOSTATS)) {
    ob_io_stats_start(ctx, entry ? entry : "");
  }
}

// The start of both readers: the traces, then the prefix, refused (with
// the status) when short, older than the least stamp or flagged. Nothing is
// allocated before the prefix passes.
bool start_read(obThis* ctx, const char* entry, uint32_t least_stamp, OB_GROUP_PREFIX* prefix, int* status) {
  trace_start(ctx, entry);
  if (!take_prefix(ctx, prefix))
    *status = OB_READ_SECTION;
  else if (prefix->stamp < least_stamp)
    *status = OB_READ_TOO_OLD;
  else if (prefix->flags & OB_PREFIX_REFUSED)
    *status = OB_READ_REFUSED;
  else
    return true;
  return false;
}

// Opens library and entry for reading; false (with the trace) on failure.
bool open_for_read(obThis* ctx, const char* library, const char* entry, int* status) {
  int rc = ob_open_lib_for_read(ctx, library);
  if (rc != 0) {
    OB_ENTRY_LINE(ctx, 0, "Error %d opening library %s\n", rc, library ? library : "");
    *status = rc;
    return false;
  }
  rc = ob_open_entry_for_read(ctx, entry);
  if (rc != 0) {
    OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error %d opening object entry %s\n", rc, entry ? entry : "");
    ob_close_lib(ctx);
    *status = rc;
    return false;
  }
  return true;
}

void close_read(obThis* ctx) {
  ob_close_entry(ctx);
  ob_close_lib(ctx);
}

}  // namespace

const char* obgroupio::group_name(const OB_GROUP* group) {
  if (!group || !group->conpool || !group->conpool->data) return "";
  return reinterpret_cast<const char*>(OB_CONST_ADDR(group->conpool, group->name));
}

OBEXPORT OB_GROUP* OBAPI ob_group_read(obThis* ctx, int* status, const char* entry, const char* library,
                                       uint16_t id) {
  OB_GROUP_PREFIX prefix;
  if (!start_read(ctx, entry, OB_GROUP_STAMP, &prefix, status)) return nullptr;
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  OB_GROUP* group = registry ? new_group_record(registry, id == 0 ? 32768 : 8192, entry) : nullptr;
  if (!group) {
    *status = OB_READ_SECTION;
    return nullptr;
  }
  OB_ENTRY_LINE(ctx, OB_TRACE_ALLOC, "GetSubPool  : SP = %4ld\n", (long)(uintptr_t)group->subpool);
  if (!take_header(ctx, group, prefix)) {
    registry->free_group_subpool(group->subpool);
    *status = OB_READ_SECTION;
    return nullptr;
  }
  if (OB_GROUP_KIND(group->flags) == 1 && ctx->run_mode != OB_MODE_GROUPKIND1 &&
      ctx->run_mode != OB_MODE_COMPILE_LIST) {
    registry->free_group_subpool(group->subpool);
    *status = OB_READ_KIND1;
    return nullptr;
  }
  group->group_id = id != OB_NO_GROUP ? id : ob_find_free_group_id(ctx, entry, library);
  KVSTG_SUBPOOL* sub = group->subpool;
  group->glbsym = ob_glbsym_read(ctx, OB_GROUP_GLBSYM_GROWTH, sub);
  group->conpool = group->glbsym ? ob_const_read(ctx, OB_GROUP_CONPOOL_GROWTH, sub, 1) : nullptr;
  bool ok = group->conpool && names_in_pool(group) && ob_looksym_read(ctx, &group->shared_vars, sub) == 0 &&
            ob_typedef_read(ctx, OB_GROUP_TYPEDEF_GROWTH1, group, sub) != nullptr;
  if (!ok) {
    ob_del_group_structure(ctx, group);
    *status = OB_READ_SECTION;
    return nullptr;
  }
  group->private_shared = 1;
  *status = OB_READ_OK;
  if (ob_traced(ctx, OB_TRACE_IOSTATS)) ob_io_stats_report(ctx);
  return group;
}

OBEXPORT OB_GROUP* OBAPI ob_open_and_read_group(obThis* ctx, const char* library, const char* entry, uint16_t id,
                                                int* status) {
  if (!open_for_read(ctx, library, entry, status)) return nullptr;
  OB_GROUP* group = ob_group_read(ctx, status, entry, library, id);
  close_read(ctx);
  return group;
}

OBEXPORT OB_GROUP* OBAPI ob_group_glbsym_read(obThis* ctx, int* status) {
  OB_GROUP_PREFIX prefix;
  if (!start_read(ctx, nullptr, OB_STAMP_OLDEST, &prefix, status)) return nullptr;
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  OB_GROUP* group = registry ? new_group_record(registry, 0, nullptr) : nullptr;
  if (!group) {
    *status = OB_READ_SECTION;
    return nullptr;
  }
  OB_ENTRY_LINE(ctx, OB_TRACE_ALLOC, "GetSubPool  : SP = %4ld\n", (long)(uintptr_t)group->subpool);
  KVSTG_SUBPOOL* sub = group->subpool;
  uint32_t stamp = prefix.stamp;
  bool ok = take_header(ctx, group, prefix);
  group->group_id = OB_NO_GROUP;
  if (ok) {
    group->glbsym = stamp < OB_STAMP_HEADER14 ? ob_old_glbsym_read(ctx, OB_GROUP_GLBSYM_GROWTH, sub)
                                              : ob_glbsym_read(ctx, OB_GROUP_GLBSYM_GROWTH, sub);
    ok = group->glbsym != nullptr;
  }
  if (ok) {
    if (stamp >= OB_STAMP_HEADER16)
      group->conpool = ob_const_read(ctx, OB_GROUP_CONPOOL_GROWTH, sub, 1);
    else if (stamp >= OB_STAMP_CONPOOL_MID)
      group->conpool = ob_const_read_chg(ctx, OB_GROUP_CONPOOL_GROWTH, sub);
    else
      group->conpool = ob_old_const_read(ctx, OB_GROUP_CONPOOL_GROWTH, sub);
    ok = group->conpool && names_in_pool(group);
  }
  if (!ok) {
    registry->free_group_subpool(group->subpool);
    *status = OB_READ_SECTION;
    return nullptr;
  }
  *status = OB_READ_OK;
  if (ob_traced(ctx, OB_TRACE_IOSTATS)) ob_io_stats_report(ctx);
  return group;
}

OBEXPORT OB_GROUP* OBAPI ob_open_and_read_group_glbsym(obThis* ctx, const char* library, const char* entry,
                                                       int* status) {
  if (!open_for_read(ctx, library, entry, status)) return nullptr;
  OB_GROUP* group = ob_group_glbsym_read(ctx, status);
  close_read(ctx);
  if (group) {
    GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
    if (registry) kvstg_set_pool_name(registry->pool, group->subpool, entry);
  }
  return group;
}

OBEXPORT OB_GROUP* OBAPI ob_read_group_header(obThis* ctx, const char* library, const char* entry, int* status) {
  if (!open_for_read(ctx, library, entry, status)) return nullptr;
  OB_GROUP_PREFIX prefix;
  OB_GROUP* group = nullptr;
  if (take_prefix(ctx, &prefix)) {
    group = static_cast<OB_GROUP*>(kvstg_alc(ob_pool(ctx), sizeof(OB_GROUP),
                                             ctx->value_subpool));
    if (group) {
      memset(group, 0, sizeof *group);
      if (!take_header(ctx, group, prefix)) {
        kvstg_fee(ob_pool(ctx), group);
        group = nullptr;
      } else {
        group->group_id = OB_NO_GROUP;
      }
    }
  }
  *status = group ? OB_READ_OK : OB_READ_SECTION;
  close_read(ctx);
  return group;
}
