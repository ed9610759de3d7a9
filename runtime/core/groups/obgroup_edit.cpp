// Operations on the library entries of groups: reading only the global
// symbols, loading the source, copying, moving, renaming, deleting, saving
// and restoring groups.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "group_local.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroupio.h"
#include "core/api/oblookup.h"
#include "obsource.h"
#include "core/api/obtypedef.h"
#include "winnls.h"

using namespace obgroup;

namespace {

// Case is ignored. A null on either side makes the names different, even when both are null.
bool same_name(const char* a, const char* b) { return a && b && lstrcmpiA(a, b) == 0; }

const char* library_name(const OB_GROUP_ENTRY* entry) { return entry->library ? entry->library->name : nullptr; }

// The other group registered under the new entry name in the same library
// gives way, unless its class is a proper ancestor of the renamed class.
void displace_namesake(obThis* ctx, uint16_t id, OB_GROUP* group, const std::string& old_name,
                       const std::string& new_name, const std::string& new_entry) {
  const char* library = library_name(ob_group_entry(ctx, id));
  // The search is by the new entry name in the library of the renamed group. Finding nothing, or
  // the group itself, leaves nothing to displace.
  uint16_t other = ob_find_group_id_in_lib(ctx, library, new_entry.c_str());
  if (other == OB_NO_GROUP || other == id) return;
  // The class is looked up by the old name, passed in separately because the caller has already
  // changed group->name.
  uint16_t cls = ob_type_reference(ctx, group, old_name.c_str());
  if (cls == OB_NO_CLASS) return;
  OB_GROUP* og = ob_group_find(ctx, other);
  if (og) {
    uint16_t ocls = ob_type_reference(ctx, og, new_name.c_str());
    // Only the answer 2 spares the other group. Otherwise its table entry is freed, while its
    // stored entries are not deleted on this path.
    if (ob_find_type_ancestor(ctx, group, cls, og, ocls) != 2) ob_free_group_entry(ctx, table_of(ctx), other);
    return;
  }
  // The other group could not be found as a structure, so its stored entries are deleted instead.
  // The id is then searched again, because the delete may already have dropped the registration.
  ob_delete_entry_set(ctx, library, new_entry.c_str());
  if (ob_find_group_id_in_lib(ctx, library, new_entry.c_str()) == other)
    ob_free_group_entry(ctx, table_of(ctx), other);
}

}  // namespace

OBEXPORT OB_GROUP* OBAPI ob_open_group_glbsym(obThis* ctx, const char* library, const char* entry) {
  uint16_t id = ob_find_group_id_in_lib(ctx, library, entry);
  OB_GROUP_ENTRY* e = ob_group_entry(ctx, id);
  // A group already in memory is returned as it is, whatever its load state, so the symbols are
  // not read a second time.
  if (e && e->slot && e->slot->group) return e->slot->group;
  GroupLoader* loader = session_loader(ctx);
  if (!loader) return nullptr;
  int status = 0;
  OB_GROUP* group = ob_open_and_read_group_glbsym(ctx, library, entry, &status);
  // The status is stored on success too, replacing that of an earlier operation.
  ctx->group_status = status;
  if (!group) return nullptr;
  // The group becomes known to the session only by this registration. If it fails, the structure
  // just read has no owner and is deleted here.
  if (loader->register_group(ctx, group, library, entry, OB_LOCK_UNLOCKED, OB_LOAD_GLBSYM, 0, OB_NO_GROUP) !=
      OB_LOADER_OK) {
    ob_del_group_structure(ctx, group);
    return nullptr;
  }
  return group;
}

OBEXPORT void OBAPI ob_copy_group_shrsym_data(obThis* ctx, OB_GROUP* group) {
  OB_GROUP_ENTRY* own = ob_find_group_state(ctx, group->group_id);
  // The lookup of the group's own table entry wins over the one in the group structure, so the
  // copy starts from the session's current values when there are any.
  OB_LOOKUP* lookup =
      own && own->shared_vars && own->shared_vars->lookup ? own->shared_vars->lookup : group->shared_vars.lookup;
  if (!lookup) return;
  // The copy is built in the group's subpool and so shares its lifetime.
  OB_SYMTAB* copy = ob_build_symtab(ctx, group->shared_vars.buckets, lookup, group->shared_vars.names, group->subpool);
  if (!copy) return;
  // The old table stays: session copies of the shared variables use it.
  group->shared_vars.symtab = copy;
  group->private_shared = 1;
}

OBEXPORT int OBAPI ob_load_group_source(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  // A set source_word means the source is already loaded, so repeated calls succeed without
  // reading again.
  if (entry && entry->source_word) return 1;
  OB_GROUP* group = ob_group_find(ctx, id);
  if (!group) return 0;
  // The entry is fetched again after the find, since the first lookup may have given null and the
  // pointer is used below.
  entry = ob_group_entry(ctx, id);
  int status = ob_group_src_read(ctx, library_name(entry), group);
  if (status) {
    // source_word stays unset on failure, so a later call tries the read again.
    ctx->group_status = status;
    return 0;
  }
  entry->source_word = 1;
  return 1;
}

OBEXPORT int OBAPI ob_copy_group_with_name(obThis* ctx, const char* entry, const char* source, const char* target) {
  return ob_copy_entry_set(ctx, entry, source, target);
}

// This names stored entries and looks up no loaded group here, unlike ob_move_group, which relinks
// a loaded group by id.
OBEXPORT int OBAPI ob_move_group_with_name(obThis* ctx, const char* entry, const char* source, const char* target) {
  return ob_move_entry_set(ctx, entry, source, target);
}

// The table entry of the group is not freed here; ob_delete_group_with_name does that as well.
OBEXPORT int OBAPI ob_delete_group(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  if (!entry || !entry->entry_name) return 0;
  return ob_delete_entry_set(ctx, library_name(entry), entry->entry_name);
}

OBEXPORT int OBAPI ob_delete_group_with_name(obThis* ctx, const char* library, const char* name, uint16_t kind) {
  char* entry = name ? ob_get_qualified_name(ctx, name, kind) : nullptr;
  if (!entry) return 0;
  int result = ob_delete_entry_set(ctx, library, entry);
  // The id is searched after the delete, so a registration the delete has already removed is not
  // freed again. The qualified name is needed up to here and goes back to the pool afterwards.
  uint16_t id = ob_find_group_id_in_lib(ctx, library, entry);
  if (id != OB_NO_GROUP) ob_free_group_entry(ctx, table_of(ctx), id);
  kvstg_fee(ob_pool(ctx), entry);
  return result;
}

// Every path answers 1, including an unknown id, a null target and a group already in the target
// library.
OBEXPORT int OBAPI ob_move_group(obThis* ctx, uint16_t id, const char* target) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  if (!entry || !target || same_name(library_name(entry), target)) return 1;
  // The group has to leave the old library's list before entry->library is overwritten, as that
  // pointer is the way to the list.
  if (entry->library) ob_liblist_forget_group(ctx, entry->library, id);
  entry->library = ob_liblist_find(ctx, target, ctx->liblist);
  // List items are the id plus one, so group 0 is stored as 1 and not as a null pointer. Code that
  // reads the list has to subtract it again.
  if (entry->library) shlist_insert(entry->library->groups, reinterpret_cast<void*>(static_cast<uintptr_t>(id) + 1));
  GroupLoader* loader = ob_loader_of(ctx);
  OB_GROUP_SLOT* slot = entry->slot;
  OB_LOADER_LIBRARY* to = nullptr;
  if (slot && loader && loader->find_library(ctx, target, 0, &to) == OB_LOADER_OK && to) {
    OB_LOADER_LIBRARY* from = static_cast<OB_LOADER_LIBRARY*>(slot->library);
    if (from) {
      // The two library locks are taken one after the other and never held together, so moves in
      // opposite directions cannot block each other.
      EnterCriticalSection(&from->lock);
      loader->remove_slot(from, slot);
      LeaveCriticalSection(&from->lock);
    }
    EnterCriticalSection(&to->lock);
    if (loader->add_slot(to, slot)) slot->library = to;
    LeaveCriticalSection(&to->lock);
  }
  return 1;
}

OBEXPORT int OBAPI ob_rename_group(obThis* ctx, uint16_t id, const char* name) {
  OB_GROUP* group = name ? ob_group_find(ctx, id) : nullptr;
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  if (!group || !entry) return 0;
  // The old name is copied out before group->name changes; displace_namesake needs it to find the
  // class.
  std::string old_name = group_name(group);
  // The length includes the terminator: a name of six characters is added as 7 bytes.
  uint32_t offset =
      ob_add_const_data(ctx, group->conpool, name, OB_CONST_TEXT, 1, static_cast<uint32_t>(strlen(name) + 1));
  // Nothing has been changed yet, so a failure here leaves the old name whole.
  if (offset == OB_CONST_FAIL) {
    ctx->group_status = OB_GROUP_STATUS_NO_GROUP;
    return 0;
  }
  group->name = offset;
  // The extension comes from the old entry name, so this has to precede its replacement below.
  std::string new_entry = std::string(name) + extension_of(entry->entry_name);
  displace_namesake(ctx, id, group, old_name, name, new_entry);
  char* copy = kvstg_strdup(ob_pool(ctx), new_entry.c_str(), groups_of(ctx));
  if (copy) {
    // The old name is freed only once the copy exists; without memory the entry keeps its old
    // name.
    kvstg_fee(ob_pool(ctx), entry->entry_name);
    entry->entry_name = copy;
  }
  if (OB_GROUP_SLOT* slot = entry->slot) {
    // The slot's name belongs to the C heap, unlike the entry's name, which is in the session
    // pool. The two must not be freed by each other's routine.
    if (char* heap = strdup(new_entry.c_str())) {
      free(slot->entry_name);
      slot->entry_name = heap;
    }
    // The group shares the slot's string without owning it. It must be set again after the
    // replacement, or it would point at freed memory.
    group->entry_name = slot->entry_name;
  }
  return 1;
}

// Restoring only drops the group held in memory; nothing is read back here.
OBEXPORT void OBAPI ob_restore_group(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  if (entry && entry->slot) ob_remove_group_from_memory(ctx, entry->slot->group);
}

OBEXPORT int OBAPI ob_group_save(obThis* ctx, uint16_t id, const char* library, int option) {
  OB_GROUP* group = library ? ob_group_find(ctx, id) : nullptr;
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  if (!group || !entry) return 0;
  OB_GROUP_SLOT* slot = entry->slot;
  GroupLoader* loader = ob_loader_of(ctx);
  // With the same library, no slot or no loader, the group stays in place and is only written out.
  if (slot && loader && !same_name(library_name(entry), library)) {
    // The group moves to a slot of the target library; the old slot gives it up.
    std::string entry_name = slot->entry_name ? slot->entry_name : entry->entry_name;
    // The load state is saved because the slot is reset below, and the new registration must carry
    // it over.
    int state = slot->load_state;
    free_family_shared_vars(ctx, id);
    entry->slot = nullptr;
    // The slot lets go of the group before it is released, so that it no longer refers to a
    // structure that is still to be registered and written.
    slot->group = nullptr;
    slot->load_state = OB_LOAD_NONE;
    loader->release_slot(ctx, slot);
    if (loader->register_group(ctx, group, library, entry_name.c_str(), OB_LOCK_UNLOCKED, state,
                               static_cast<int>(entry->source_word), OB_NO_GROUP) != OB_LOADER_OK)
      return 0;
    // Registration may give the group another id, and the write below must use the current one.
    id = group->group_id;
  }
  // The writer answers 0 for success, which is turned into 1 for the caller.
  return ob_group_write_entries(ctx, library, id, option, nullptr) == 0 ? 1 : 0;
}
