// Lock states and counts of the session's group table entries, and the
// queries over them.
#include "core/api/oblocks.h"

#include "core/api/obtypedef.h"

namespace {

bool locked(const OB_GROUP_ENTRY* e) { return e->lock_state == OB_LOCK_READ || e->lock_state == OB_LOCK_WRITE; }

// The class named like the group of that id, with its group; false when
// the group cannot be loaded.
bool main_class(obThis* ctx, uint16_t id, OB_GROUP** group, uint16_t* class_id) {
  *group = ob_group_find(ctx, id);
  const char* name = *group ? ob_get_group_name(ctx, id) : nullptr;
  if (!name) return false;
  *class_id = ob_type_reference(ctx, *group, name);
  return true;
}

// Whether a group locked in the way kind selects is related to group id:
// with ancestor set, its main class is that of id or one of its ancestors;
// else the main class of id is its main class or one of its ancestors.
int locked_relative(obThis* ctx, uint16_t id, int kind, bool ancestor) {
  OB_GROUP* group;
  uint16_t cls;
  if (!main_class(ctx, id, &group, &cls)) return 0;
  uint32_t wanted = kind == OB_LOCKKIND_READ ? OB_LOCK_READ : OB_LOCK_WRITE;
  for (uint32_t other = 0; other < ctx->group_table_size; ++other) {
    OB_GROUP_ENTRY* e = ob_group_entry(ctx, static_cast<uint16_t>(other));
    if (other == id || e->lock_state != wanted || !e->slot) continue;
    OB_GROUP* og;
    uint16_t ocls;
    if (!main_class(ctx, static_cast<uint16_t>(other), &og, &ocls) || og == group) continue;
    // Loading the other group may have moved the table.
    group = ob_group_find(ctx, id);
    if (!group) return 0;
    int status = 0;
    int hit = ancestor ? ob_is_an_ancestor(ctx, group, cls, og, ocls, &status)
                       : ob_is_an_ancestor(ctx, og, ocls, group, cls, &status);
    if (hit) return 1;
  }
  return 0;
}

}  // namespace

OBEXPORT int OBAPI ob_lock_group(obThis* ctx, uint16_t id, int write) {
  OB_GROUP_ENTRY* e = ob_group_entry(ctx, id);
  if (!e) return 0;
  if (e->lock_state == OB_LOCK_UNLOCKED) {
    if (write) {
      e->lock_state = OB_LOCK_WRITE;
    } else {
      e->lock_state = OB_LOCK_READ;
      e->lock_count = 1;
    }
    return 1;
  }
  if (e->lock_state == OB_LOCK_READ && !write) {
    ++e->lock_count;
    return 1;
  }
  return 0;
}

OBEXPORT int OBAPI ob_lock_group_readwrite(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* e = ob_group_entry(ctx, id);
  if (!e || e->lock_state == OB_LOCK_PERMANENT) return 0;
  if (e->lock_state == OB_LOCK_UNLOCKED) {
    e->lock_state = OB_LOCK_READ;
    e->lock_count = 1;
  } else {
    ++e->lock_count;
  }
  return 1;
}

OBEXPORT int OBAPI ob_unlock_group_readlock(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* e = ob_group_entry(ctx, id);
  if (!e || !locked(e)) return 0;
  if (e->lock_count) --e->lock_count;
  if (e->lock_state == OB_LOCK_READ && e->lock_count == 0) e->lock_state = OB_LOCK_UNLOCKED;
  return 1;
}

OBEXPORT int OBAPI ob_unlock_group(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* e = ob_group_entry(ctx, id);
  if (!e) return 0;
  if (e->lock_state == OB_LOCK_READ) {
    if (e->lock_count) --e->lock_count;
    if (e->lock_count == 0) e->lock_state = OB_LOCK_UNLOCKED;
    return 1;
  }
  if (e->lock_state == OB_LOCK_WRITE) {
    if (e->lock_count == 0) {
      e->lock_state = OB_LOCK_UNLOCKED;
      return 1;
    }
    e->lock_state = OB_LOCK_READ;
  }
  return 0;
}

OBEXPORT int OBAPI ob_is_group_locked(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* e = ob_group_entry(ctx, id);
  return e && locked(e) ? 1 : 0;
}

OBEXPORT int OBAPI ob_is_group_write_locked(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* e = ob_group_entry(ctx, id);
  return e && e->lock_state == OB_LOCK_WRITE ? 1 : 0;
}

OBEXPORT int OBAPI ob_is_group_unlocked(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* e = ob_group_entry(ctx, id);
  return e && e->lock_state == OB_LOCK_UNLOCKED ? 1 : 0;
}

OBEXPORT int OBAPI ob_get_group_lock_count(obThis* ctx) {
  int count = 0;
  for (uint32_t id = 0; id < ctx->group_table_size; ++id) {
    OB_GROUP_ENTRY* e = ob_group_entry(ctx, static_cast<uint16_t>(id));
    if (e->slot && locked(e)) ++count;
  }
  return count;
}

OBEXPORT int OBAPI ob_is_any_group_locked(obThis* ctx) { return ob_get_group_lock_count(ctx) > 0 ? 1 : 0; }

OBEXPORT int OBAPI ob_is_ancestor_locked(obThis* ctx, uint16_t id, int kind) {
  return locked_relative(ctx, id, kind, true);
}

OBEXPORT int OBAPI ob_is_descendent_locked(obThis* ctx, uint16_t id, int kind) {
  return locked_relative(ctx, id, kind, false);
}
