// The native storage object: one IStorage of a compound file or of a
// sub-storage, with the streams and child storages opened on it, each of
// which keeps it alive by one count until it lets go.
#include <string.h>

#include <unordered_set>

#include <kvcrt.h>
#include <objidl.h>
#include <winctl.h>
#include <winnls.h>

#include "ole/api/kvolestorage.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvoleobject_local.h"
#include "kvroi.h"

namespace {

// The code page for names in both directions. Narrow names given by callers and those produced
// from element names must use the same one to compare equal.
constexpr UINT kCodePage = 932;

// The storages and streams of this thread that are alive, and whether the
// first of them initialised the thread's OLE state (which the last one to
// go then ends).
thread_local std::unordered_set<const void*> t_live;
// Stays false when the OLE state existed already, so the storages never end a state that someone
// else started.
thread_local bool t_initialised_here = false;

// The 77 the native layer accepts wherever 0 is.
bool zero_like(int32_t v) { return v == 0 || v == 77; }

// The copy is made before the old name is freed, so a failed allocation leaves the storage with
// its old name. Null is stored as an empty string.
int32_t set_name(KVOLESTORAGE* self, const char* value) {
  char* copy = kvstg_strdup(self->pool, value ? value : "", self->sub);
  if (!copy) return KVOLE_E_STG_CONSTRUCT;
  if (self->name.text) kvstg_fee(self->pool, self->name.text);
  self->name.text = copy;
  return 0;
}

// Multibyte copy of an element name from the task allocator's text; null
// when it cannot be made.
char* narrow_name(KVOLESTORAGE* self, const WCHAR* wide) {
  if (!wide) return nullptr;
  // The first call only measures. The result includes the terminator because the input length is
  // given as -1.
  const int bytes = WideCharToMultiByte(kCodePage, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (bytes < 1) return nullptr;
  auto* out = static_cast<char*>(kvstg_alc(self->pool, static_cast<DWORD>(bytes), self->sub));
  if (out) WideCharToMultiByte(kCodePage, 0, wide, -1, out, bytes, nullptr, nullptr);
  return out;
}

// Takes an entry off a singly linked list through the link member; true
// when it was there.
template <typename T>
bool unlink(T** head, T* entry, T* T::*link) {
  // Walks the links rather than the entries, so the head of the list needs no case of its own.
  for (T** at = head; *at; at = &((*at)->*link))
    if (*at == entry) {
      *at = entry->*link;
      // A removed entry keeps no pointer into the list it left.
      entry->*link = nullptr;
      return true;
    }
  return false;
}

// Clears and deletes a storage no one holds any more.
void finish(KVOLESTORAGE* self) {
  KVOLESTORAGE_Clear(self);
  self->state = KVOLESTORAGE_DESTROYING;
  self->ops->Delete(self);
}

// One count of the storage given back by a list entry that left it.
void drop_count(KVOLESTORAGE* self) {
  // The state test keeps a storage that is already being destroyed from being finished a second
  // time. The storage may be gone when this returns.
  if (--self->refs < 1 && self->state != KVOLESTORAGE_DESTROYING) finish(self);
}

// Undoes enter_parent. The back pointer is cleared first, since giving up the count may finish the
// parent and with it free the memory it points to.
void leave_parent(KVOLESTORAGE* self) {
  KVOLESTORAGE* parent = self->parent;
  self->parent = nullptr;
  if (parent && unlink(&parent->children, self, &KVOLESTORAGE::sibling)) drop_count(parent);
}

// The child must not be in another parent's list, because its single sibling link is overwritten
// here. The added count keeps the parent alive as long as the child is listed.
void enter_parent(KVOLESTORAGE* self, KVOLESTORAGE* parent) {
  self->parent = parent;
  self->sibling = parent->children;
  parent->children = self;
  ++parent->refs;
}

int32_t nothing(KVOLESTORAGE*) { return 0; }

// The handle is taken off the live set last, since that may end the thread's OLE state, which the
// two frees before it still need. Only the address is used at that point.
void destroy(KVOLESTORAGE* self) {
  if (self->name.text) kvstg_fee(self->pool, self->name.text);
  void* block = self;
  KVROI_Free(&block);
  KVOLE_StorageHandleLeave(self);
}

// Does nothing when no IStorage is held, so it can be called repeatedly and the object count goes
// down once for each storage opened.
int32_t release_storage(KVOLESTORAGE* self) {
  if (self->storage) {
    self->storage->lpVtbl->Release(self->storage);
    self->storage = nullptr;
    KVROI_DecrementObjectCount();
  }
  return 0;
}

// Opens a storage without a name, on a temporary file that goes away when the interface is
// released. Whatever was open in the object is cleared first.
int32_t open_temporary(KVOLESTORAGE* self) {
  if (self->state == KVOLESTORAGE_OPEN) {
    const int32_t cleared = KVOLESTORAGE_Clear(self);
    if (cleared < 0) return cleared;
  }
  IStorage* made = nullptr;
  if (FAILED(StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                              &made)) ||
      !made)
    return KVOLE_E_STG_TEMPORARY;
  self->storage = made;
  self->writable = 1;
  self->state = KVOLESTORAGE_OPEN;
  KVROI_IncrementObjectCount();
  return 0;
}

int32_t get_istorage(KVOLESTORAGE* self, IStorage** out) {
  if (!out) return KVOLE_E_STG_NO_OUT;
  *out = self->storage;
  return 0;
}

// Opens or creates a compound file, or a sub-storage when a parent is given. The object's fields
// change only after everything that can fail has succeeded, apart from the clearing of an earlier
// storage, which comes first and is not undone.
int32_t open(KVOLESTORAGE* self, KVOLESTORAGEOPENINFO* info) {
  if (self->state == KVOLESTORAGE_OPEN) {
    const int32_t cleared = KVOLESTORAGE_Clear(self);
    if (cleared < 0) return cleared;
  }
  if (info->kind == 2) return open_temporary(self);
  // The name is a fixed array, so a terminator must lie inside it before it can be read as a
  // string.
  if (!memchr(info->name, 0, sizeof info->name)) return KVOLE_E_STG_BAD_KIND;
  if (info->kind != 0) return KVOLE_E_STG_BAD_KIND;
  DWORD flags;
  // Mode 0 or 77 reads and writes, 1 reads, 2 writes. The share value is added to the same flags:
  // mode 0 with share 0 gives 0x2 + 0x10 = 0x12.
  if (zero_like(info->mode)) flags = STGM_READWRITE;
  else if (info->mode == 1) flags = STGM_READ;
  else if (info->mode == 2) flags = STGM_WRITE;
  else return KVOLE_E_STG_BAD_MODE;
  if (zero_like(info->share)) flags |= STGM_SHARE_EXCLUSIVE;
  else if (info->share == 1) flags |= STGM_SHARE_DENY_NONE;
  else if (info->share == 2) flags |= STGM_SHARE_DENY_READ;
  else if (info->share == 3) flags |= STGM_SHARE_DENY_WRITE;
  else return KVOLE_E_STG_BAD_SHARE;
  WCHAR* wide = KVOLE_StorageWideName(self->pool, self->sub, info->name);
  if (!wide) return KVOLE_E_STG_BAD_KIND;
  // A mode that can write may also make a missing file. This also decides below whether the
  // storage counts as writable.
  const bool may_create = zero_like(info->mode) || info->mode == 2;
  IStorage* parent = nullptr;
  int32_t answer = 0;
  if (!info->parent) {
    // A missing file turns the request into a creation, and this is visible to the caller in
    // info->create. An existing file that is no compound file is refused, so it is not
    // overwritten.
    const HRESULT is = StgIsStorageFile(wide);
    if (is == STG_E_FILENOTFOUND && may_create) info->create = 1;
    else if (is != S_OK) answer = KVOLE_E_STG_NOT_COMPOUND;
  } else if (info->parent->ops->GetIStorage(info->parent, &parent) < 0 || !parent) {
    answer = KVOLE_E_STG_PARENT_NOT_OPEN;
  }
  IStorage* made = nullptr;
  bool created_child = false;
  if (answer == 0) {
    if (info->create) flags |= STGM_CREATE;
    if (info->transacted) flags |= STGM_TRANSACTED;
    if (info->convert) flags |= STGM_CONVERT;
    HRESULT hr;
    if (!parent) {
      hr = info->create ? StgCreateDocfile(wide, flags, 0, &made) : StgOpenStorage(wide, nullptr, flags, nullptr, 0, &made);
    } else {
      hr = parent->lpVtbl->OpenStorage(parent, wide, nullptr, flags, nullptr, 0, &made);
      // A missing sub-storage is made only for read-write access with exclusive sharing. The mask
      // 0x70 cuts out the share bits. Write-only access has the value 1 and fails the
      // STGM_READWRITE test, so it reports the failure instead.
      if (hr == STG_E_FILENOTFOUND && (flags & STGM_READWRITE) && (flags & 0x70) == STGM_SHARE_EXCLUSIVE) {
        hr = parent->lpVtbl->CreateStorage(parent, wide, flags, 0, 0, &made);
        created_child = SUCCEEDED(hr);
      }
    }
    if (FAILED(hr) || !made) answer = KVOLE_E_STG_OPEN_FAILED;
  }
  // Freed before any return below, whether or not the open succeeded.
  kvstg_fee(self->pool, wide);
  if (answer < 0) return answer;
  if (set_name(self, info->name) < 0) {
    made->lpVtbl->Release(made);
    return KVOLE_E_STG_BAD_KIND;
  }
  self->storage = made;
  if (info->parent) {
    // Done only once the storage is open, so a failed open leaves the parent's list and count
    // alone.
    enter_parent(self, info->parent);
    // A new sub-storage changes the storage it was made in.
    if (created_child) KVOLESTORAGE_MarkChanged(info->parent);
  }
  self->writable = may_create ? 1u : 0u;
  self->state = KVOLESTORAGE_OPEN;
  // Paired with the decrement in release_storage; an open storage counts as one live object.
  KVROI_IncrementObjectCount();
  return 0;
}

// Works from the inside out: controls write first, then child storages save themselves, then the
// streams are closed, and only then is this level committed. A commit made earlier would miss what
// the inner ones still write.
int32_t save(KVOLESTORAGE* self) {
  if (!self->storage) return KVOLE_E_STG_NOT_OPEN;
  for (KVOLECONTROL* c = self->controls; c; c = c->storage_link) c->ops->Save(c, 1);
  for (KVOLESTORAGE* child = self->children; child; child = child->sibling) child->ops->Save(child);
  while (self->streams) KVOLESTREAM_Close(self->streams);
  // A storage opened for reading only has nothing to commit, so it skips this and still reports
  // success.
  if (self->writable && FAILED(self->storage->lpVtbl->Commit(self->storage, STGC_DEFAULT))) return KVOLE_E_STG_COMMIT;
  self->changed = 0;
  return 0;
}

// Copies the contents to a new file or sub-storage and then lets this object stand for the copy.
// The old IStorage is kept until the copy is committed and named.
int32_t save_as(KVOLESTORAGE* self, const KVOLESAVEASINFO* info) {
  if (!self->storage) return KVOLE_E_STG_NOT_OPEN;
  if (!info->name[0]) return KVOLE_E_SAVEAS_NAME;
  // A storage is never copied into itself or into one of its own children
  // (the copy would take in what it is writing).
  for (const KVOLESTORAGE* up = info->target; up; up = up->parent)
    if (up == self) return KVOLE_E_SAVEAS_TARGET;
  IStorage* target = nullptr;
  if (info->target && (info->target->ops->GetIStorage(info->target, &target) < 0 || !target))
    return KVOLE_E_SAVEAS_TARGET;
  WCHAR* wide = KVOLE_StorageWideName(self->pool, self->sub, info->name);
  if (!wide) return KVOLE_E_SAVEAS_CONVERT;
  const DWORD flags = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
  IStorage* made = nullptr;
  // Without a target the name is a file; with one it is an element inside the target storage.
  const HRESULT hr = target ? target->lpVtbl->CreateStorage(target, wide, flags, 0, 0, &made)
                            : StgCreateDocfile(wide, flags, 0, &made);
  kvstg_fee(self->pool, wide);
  if (FAILED(hr) || !made) {
    // Gives each failure of the creation its own code, which save_as_script_code later turns into
    // the number the script sees.
    switch (hr) {
      case STG_E_TOOMANYOPENFILES: return KVOLE_E_SAVEAS_FILES;
      case STG_E_ACCESSDENIED: return KVOLE_E_SAVEAS_DENIED;
      case STG_E_INSUFFICIENTMEMORY: return KVOLE_E_SAVEAS_MEMORY;
      case STG_E_FILEALREADYEXISTS: return KVOLE_E_SAVEAS_EXISTS;
      case STG_E_INVALIDNAME: return KVOLE_E_SAVEAS_NAME;
      default: return KVOLE_E_STG_TEMPORARY;
    }
  }
  // Copies everything, as no interface or element is excluded.
  if (FAILED(self->storage->lpVtbl->CopyTo(self->storage, 0, nullptr, nullptr, made))) {
    made->lpVtbl->Release(made);
    return KVOLE_E_SAVEAS_COPY;
  }
  // Attached controls move to their sub-storages in the copy and save
  // themselves there.
  for (KVOLECONTROL* c = self->controls; c; c = c->storage_link) KVOLECONTROL_RepointStorage(c, made);
  if (FAILED(made->lpVtbl->Commit(made, STGC_DEFAULT))) {
    made->lpVtbl->Release(made);
    return KVOLE_E_SAVEAS_COMMIT;
  }
  if (set_name(self, info->name) < 0) {
    made->lpVtbl->Release(made);
    return KVOLE_E_SAVEAS_MEMORY;
  }
  // One IStorage replaces another, so the object count is left as it is.
  self->storage->lpVtbl->Release(self->storage);
  self->storage = made;
  // The copy no longer lies in the old parent, so the old parent's count is given back before the
  // target takes the object in.
  leave_parent(self);
  if (info->target) {
    enter_parent(self, info->target);
    KVOLESTORAGE_MarkChanged(info->target);
  }
  self->writable = 1;
  self->changed = 0;
  return 0;
}

// A name that is already taken is reported as such only for a rename; for a deletion it falls in
// with the other failures.
int32_t member_code(HRESULT hr, bool rename) {
  switch (hr) {
    case STG_E_FILENOTFOUND: return KVOLE_E_MEMBER_NOT_FOUND;
    case STG_E_TOOMANYOPENFILES:
    case STG_E_INSUFFICIENTMEMORY: return KVOLE_E_MEMBER_RESOURCES;
    case STG_E_ACCESSDENIED: return KVOLE_E_MEMBER_DENIED;
    case STG_E_REVERTED: return KVOLE_E_MEMBER_REVERTED;
    case STG_E_INVALIDPOINTER:
    case STG_E_INVALIDPARAMETER:
    case STG_E_INVALIDNAME: return KVOLE_E_MEMBER_INVALID;
    case STG_E_FILEALREADYEXISTS: return rename ? KVOLE_E_MEMBER_EXISTS : KVOLE_E_MEMBER_OTHER;
    default: return KVOLE_E_MEMBER_OTHER;
  }
}

// Calls the visitor with each element's multibyte name and type until it
// answers true; the enumeration's failure code, else 0.
template <typename Visit>
int32_t each_element(KVOLESTORAGE* self, int32_t enum_failure, Visit visit) {
  IEnumSTATSTG* items = nullptr;
  if (FAILED(self->storage->lpVtbl->EnumElements(self->storage, 0, nullptr, 0, &items)) || !items) return enum_failure;
  items->lpVtbl->Reset(items);
  STATSTG stat;
  ULONG got = 0;
  bool done = false;
  while (!done && items->lpVtbl->Next(items, 1, &stat, &got) == S_OK && got == 1) {
    char* name = narrow_name(self, stat.pwcsName);
    // The enumerator allocates each name for its caller, so it is freed on every turn, whether or
    // not the conversion worked.
    CoTaskMemFree(stat.pwcsName);
    if (name) {
      done = visit(name, stat.type);
      kvstg_fee(self->pool, name);
    }
  }
  items->lpVtbl->Release(items);
  return 0;
}

// Compares without regard to case. The result is written only on success, so a caller must check
// the code before reading it.
int32_t member_exists(KVOLESTORAGE* self, const char* name, uint32_t* exists) {
  if (!self->storage) return KVOLE_E_STG_NOT_OPEN;
  if (!name) return KVOLE_E_ENUM_NO_NAME;
  if (!exists) return KVOLE_E_ENUM_NO_OUT;
  bool found = false;
  const int32_t code = each_element(self, KVOLE_E_ENUM_EXISTS, [&](const char* element, DWORD) {
    // The enumeration stops at the first match, so found still holds that match's result
    // afterwards.
    found = _mbsicmp(reinterpret_cast<const unsigned char*>(element), reinterpret_cast<const unsigned char*>(name)) == 0;
    return found;
  });
  if (code < 0) return code;
  *exists = found ? 1u : 0u;
  return 0;
}

// Removes a stream or a sub-storage by name and marks this storage as changed only when the
// removal worked.
int32_t member_delete(KVOLESTORAGE* self, const char* name) {
  if (!self->storage) return KVOLE_E_STG_NOT_OPEN;
  WCHAR* wide = KVOLE_StorageWideName(self->pool, self->sub, name);
  if (!wide) return KVOLE_E_MEMBER_CONVERT;
  const HRESULT hr = self->storage->lpVtbl->DestroyElement(self->storage, wide);
  kvstg_fee(self->pool, wide);
  if (FAILED(hr)) return member_code(hr, false);
  KVOLESTORAGE_MarkChanged(self);
  return 0;
}

int32_t member_rename(KVOLESTORAGE* self, const char* old_name, const char* new_name) {
  if (!self->storage) return KVOLE_E_STG_NOT_OPEN;
  WCHAR* from = KVOLE_StorageWideName(self->pool, self->sub, old_name);
  WCHAR* to = KVOLE_StorageWideName(self->pool, self->sub, new_name);
  // The two conversions have separate codes, with the old name checked first. Both buffers are
  // freed below on every path.
  int32_t answer = !from ? KVOLE_E_MEMBER_CONVERT : !to ? (int32_t)-4139 : 0;
  if (answer == 0) {
    const HRESULT hr = self->storage->lpVtbl->RenameElement(self->storage, from, to);
    answer = FAILED(hr) ? member_code(hr, true) : 0;
  }
  if (from) kvstg_fee(self->pool, from);
  if (to) kvstg_fee(self->pool, to);
  if (answer == 0) KVOLESTORAGE_MarkChanged(self);
  return answer;
}

int32_t member_list_box(KVOLESTORAGE* self, const KVOLELISTBOXINFO* info) {
  if (!self->storage) return KVOLE_E_STG_NOT_OPEN;
  const bool combo = info->combo != 0;
  // 0 lists streams, 1 lists storages and 2 lists everything; other values are treated as 0.
  const int32_t filter = info->filter == 1 || info->filter == 2 ? info->filter : 0;
  // A trial enumeration, made before the box is emptied, so that a storage that cannot be listed
  // leaves the window's contents as they were.
  IEnumSTATSTG* probe = nullptr;
  if (FAILED(self->storage->lpVtbl->EnumElements(self->storage, 0, nullptr, 0, &probe)) || !probe)
    return KVOLE_E_ENUM_LIST;
  probe->lpVtbl->Release(probe);
  SendMessageA(info->window, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  return each_element(self, KVOLE_E_ENUM_LIST, [&](const char* element, DWORD type) {
    const bool pass = filter == 2 || (filter == 0 && type == STGTY_STREAM) || (filter == 1 && type == STGTY_STORAGE);
    if (pass)
      SendMessageA(info->window, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                   static_cast<LPARAM>(reinterpret_cast<uintptr_t>(element)));
    // False keeps the enumeration going to the last element.
    return false;
  });
}

// The entries are positional, and several have the same signature, so a swapped pair would compile
// unnoticed. The table's address also serves as the type mark that KVOLE_IsStorage looks for.
const KVOLESTORAGE_OPS kStorageOps = {
    nothing,       destroy,      release_storage, nothing,       open,          open_temporary, save,
    save_as,       get_istorage, member_exists,   member_delete, member_rename, member_list_box,
};

// The low half a failure of Open, Close and Save carries to the script.
int32_t open_script_code(int32_t code) {
  switch (code) {
    case KVOLE_E_STG_OPEN_FAILED: return -3;
    case KVOLE_E_STG_PARENT_NOT_OPEN: return -2;
    case KVOLE_E_STG_NOT_COMPOUND: return -1;
    default: return -9;
  }
}

int32_t save_as_script_code(int32_t code) {
  switch (code) {
    case KVOLE_E_STG_NOT_OPEN: return -1;
    case KVOLE_E_SAVEAS_NAME: return -2;
    case KVOLE_E_SAVEAS_TARGET: return -3;
    case KVOLE_E_SAVEAS_EXISTS: return -4;
    case KVOLE_E_SAVEAS_MEMORY: return -5;
    case KVOLE_E_SAVEAS_FILES: return -6;
    case KVOLE_E_SAVEAS_DENIED: return -7;
    default: return -9;
  }
}

int32_t member_script_code(int32_t code) {
  switch (code) {
    case KVOLE_E_STG_NOT_OPEN: return -1;
    case KVOLE_E_MEMBER_NOT_FOUND: return -2;
    case KVOLE_E_MEMBER_RESOURCES: return -3;
    case KVOLE_E_MEMBER_DENIED: return -4;
    case KVOLE_E_MEMBER_REVERTED: return -5;
    case KVOLE_E_MEMBER_EXISTS: return -6;
    default: return -9;
  }
}

// Joins an internal code with the script number chosen for it. The mapping function is called only
// for failures; a success passes through unchanged.
int32_t packed(int32_t code, int32_t (*script)(int32_t)) { return KVOLE_StoragePack(code, code < 0 ? script(code) : 0); }
int32_t not_open_or_other(int32_t code) { return code == KVOLE_E_STG_NOT_OPEN ? -1 : -9; }
int32_t other(int32_t) { return -9; }

}  // namespace

// Common start for making a storage object: it sees that the thread has an OLE state, allocates
// the block and hands back the pool the object should use. A non-zero result is already packed for
// the script.
int32_t KVOLE_StorageBlock(uint32_t size, const char* tag, int32_t no_memory, void** out, KVSTG_POOL** pool,
                           KVSTG_SUBPOOL** sub) {
  if (!KVROI_GetOleState()) {
    const int32_t code = KVROI_Init();
    if (code < 0) return KVROI_PACK_RESULT(code);
    // Remembered so that the last handle to leave also ends the state.
    t_initialised_here = true;
  }
  KVOLEAPPLICATIONDATA* state = KVROI_GetOleState();
  if (!state) return KVOLE_StoragePack(KVOLE_E_STG_NO_TASK, -99);
  KVROI_Alloc(out, size, tag);
  if (!*out) {
    // Null is in no set, so this removes nothing, but it ends a state that was started just above
    // when no other handle is alive.
    KVOLE_StorageHandleLeave(nullptr);
    return KVOLE_StoragePack(no_memory, -9);
  }
  *pool = state->pool;
  *sub = state->sub;
  return 0;
}

void KVOLE_StorageHandleEnter(const void* handle) { t_live.insert(handle); }
// Also accepts a handle that was never entered, which the failure paths of creation rely on.
void KVOLE_StorageHandleLeave(const void* handle) {
  t_live.erase(handle);
  if (t_live.empty() && t_initialised_here) {
    // Reset before the state ends, so a later storage on this thread can start a new one.
    t_initialised_here = false;
    KVROI_Term();
  }
}

// The set belongs to the thread, so a handle made on another thread is not live here. The address
// is only looked up and never followed.
int32_t KVOLE_StorageHandleLive(const void* handle) { return handle && t_live.count(handle) ? 1 : 0; }

int32_t KVOLE_IsStorage(const void* handle) {
  // The order matters: the ops member is read only after the handle is known to be alive.
  return KVOLE_StorageHandleLive(handle) && static_cast<const KVOLESTORAGE*>(handle)->ops == &kStorageOps;
}

// Puts the low 16 bits of the internal code in the high half and the script number in the low
// half. For -4139 and -9 the halves are 0xEFD5 and 0xFFF7, giving 0xEFD5FFF7, which is still
// negative.
int32_t KVOLE_StoragePack(int32_t internal, int32_t script) {
  if (internal >= 0) return internal;
  return static_cast<int32_t>((static_cast<uint32_t>(internal) << 16) | static_cast<uint16_t>(script));
}

// The result includes its terminator and belongs to the caller, who frees it to the same pool.
// Null means there was no name, no memory or no valid conversion.
WCHAR* KVOLE_StorageWideName(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* name) {
  if (!name) return nullptr;
  const int chars = MultiByteToWideChar(kCodePage, 0, name, -1, nullptr, 0);
  if (chars < 1) return nullptr;
  auto* out = static_cast<WCHAR*>(kvstg_alc(pool, static_cast<DWORD>(chars) * sizeof(WCHAR), sub));
  if (out) MultiByteToWideChar(kCodePage, 0, name, -1, out, chars);
  return out;
}

void KVOLESTORAGE_MarkChanged(KVOLESTORAGE* self) {
  if (self) self->changed = 1;
}

// A control belongs to one storage at a time, so it leaves the old one first, which may finish
// that storage. Attaching it again to the same storage changes nothing and adds no count.
void KVOLESTORAGE_AttachControl(KVOLESTORAGE* self, KVOLECONTROL* control) {
  if (control->attached_storage == self) return;
  if (control->attached_storage) KVOLESTORAGE_DetachControl(control->attached_storage, control);
  control->attached_storage = self;
  control->storage_link = self->controls;
  self->controls = control;
  ++self->refs;
  KVOLESTORAGE_MarkChanged(self);
}

void KVOLESTORAGE_DetachControl(KVOLESTORAGE* self, KVOLECONTROL* control) {
  if (control->attached_storage != self) return;
  // The back pointer goes first and the count last, since giving up the count may free the
  // storage.
  control->attached_storage = nullptr;
  if (unlink(&self->controls, control, &KVOLECONTROL::storage_link)) drop_count(self);
}

// The stream must not be in a list yet, as its link is overwritten. Its count holds the storage
// until KVOLESTORAGE_LeaveStream.
void KVOLESTORAGE_EnterStream(KVOLESTORAGE* self, KVOLESTREAM* stream) {
  stream->link = self->streams;
  self->streams = stream;
  ++self->refs;
}

void KVOLESTORAGE_LeaveStream(KVOLESTORAGE* self, KVOLESTREAM* stream) {
  if (unlink(&self->streams, stream, &KVOLESTREAM::link)) drop_count(self);
}

// Closes everything opened on this storage and returns the object to its closed, unnamed state.
// The object itself survives and can be opened again.
int32_t KVOLESTORAGE_Clear(KVOLESTORAGE* self) {
  // Held while the entries let go, so that their counts never free it here.
  ++self->refs;
  if (self->state != KVOLESTORAGE_DESTROYING) self->ops->ReleaseStorage(self);
  // Each loop takes the head anew, because letting an entry go changes the list. The control is
  // detached before it is closed, so its Close finds no storage to leave.
  while (KVOLECONTROL* c = self->controls) {
    KVOLESTORAGE_DetachControl(self, c);
    int32_t done = 0;
    c->ops->Close(c, 0, &done);
  }
  while (KVOLESTREAM* stream = self->streams) {
    if (stream->state != KVOLESTREAM_CLOSED) KVOLESTREAM_Close(stream);
    // Closing may already have taken the stream off the list. The check removes it only when it is
    // still at the head, which also lets the loop end.
    if (self->streams == stream) KVOLESTORAGE_LeaveStream(self, stream);
  }
  while (KVOLESTORAGE* child = self->children) {
    // Clearing a child makes it leave this storage as its last step, so the line below acts only
    // if it is still listed. The child object remains with its owner, closed.
    KVOLESTORAGE_Clear(child);
    if (self->children == child) leave_parent(child);
  }
  leave_parent(self);
  // Taken back without the test for zero: when the count was zero on entry, the caller finish is
  // the one that deletes the object.
  --self->refs;
  set_name(self, "");
  self->writable = 0;
  self->changed = 0;
  if (self->state != KVOLESTORAGE_DESTROYING) self->state = KVOLESTORAGE_CLOSED;
  return 0;
}

int32_t KVAPI KVROI_StorageCreate(const void*, KVOLESTORAGE** out) {
  if (!out) return KVOLE_StoragePack(KVOLE_E_STG_NO_OUT, -9);
  *out = nullptr;
  void* block = nullptr;
  KVSTG_POOL* pool = nullptr;
  KVSTG_SUBPOOL* sub = nullptr;
  const int32_t made =
      KVOLE_StorageBlock(sizeof(KVOLESTORAGE), "KVOLESTORAGE", KVOLE_E_STG_CONSTRUCT, &block, &pool, &sub);
  if (made != 0) return made;
  auto* self = static_cast<KVOLESTORAGE*>(block);
  self->ops = &kStorageOps;
  self->pool = pool;
  self->sub = sub;
  // The creator's own count, given back by KVROI_StorageDestroy.
  self->refs = 1;
  // Marks the object as unfinished until its name exists.
  self->state = KVOLESTORAGE_FAILED2;
  if (set_name(self, "") < 0) {
    // The object has not been entered in the live set yet; destroy copes with that and ends the
    // OLE state if it was started for this object alone.
    destroy(self);
    return KVOLE_StoragePack(KVOLE_E_STG_CONSTRUCT - 1, -9);
  }
  self->state = KVOLESTORAGE_CLOSED;
  KVOLE_StorageHandleEnter(self);
  *out = self;
  return 0;
}

// Gives back the creator's count. While streams, children or controls still hold the storage it
// lives on, and the result carries the remaining count: with 2 left it is 0x0002FFF7, a positive
// number. The last of them to leave then finishes it.
int32_t KVAPI KVROI_StorageDestroy(KVOLESTORAGE* self) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  if (--self->refs >= 1)
    return static_cast<int32_t>((static_cast<uint32_t>(self->refs) << 16) | 0xFFF7u);
  finish(self);
  return 0;
}

int32_t KVAPI KVROI_StorageClear(KVOLESTORAGE* self) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  return packed(KVOLESTORAGE_Clear(self), other);
}

// Unlike its neighbours it takes a null storage as nothing to save and reports success.
int32_t KVAPI KVROI_StorageSave(KVOLESTORAGE* self) {
  if (!self) return 0;
  return packed(self->ops->Save(self), not_open_or_other);
}

// A failed save stops the close, so the storage stays open with its contents and the caller can
// try again. A storage that is not open fails here too, with -1 in the low half.
int32_t KVAPI KVROI_StorageClose(KVOLESTORAGE* self) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  const int32_t saved = self->ops->Save(self);
  if (saved < 0) return packed(saved, not_open_or_other);
  return packed(KVOLESTORAGE_Clear(self), other);
}

// The info block is not constant, because opening may set its create member when the file was
// missing.
int32_t KVAPI KVROI_StorageOpen(KVOLESTORAGE* self, KVOLESTORAGEOPENINFO* info) {
  if (!self || !info) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  return packed(self->ops->Open(self, info), open_script_code);
}

int32_t KVAPI KVROI_StorageSaveAs(KVOLESTORAGE* self, const KVOLESAVEASINFO* info) {
  if (!self || !info) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  return packed(self->ops->SaveAs(self, info), save_as_script_code);
}

// The flag is set by changes to members and attached controls and reset by a successful save,
// save-as or clear. It is read without asking whether the storage is open.
int32_t KVAPI KVROI_StorageHasChanged(KVOLESTORAGE* self, uint32_t* changed) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  if (!changed) return KVOLE_StoragePack(KVOLE_E_STG_NO_OUT, -9);
  *changed = self->changed;
  return 0;
}

int32_t KVAPI KVROI_StorageMemberExists(KVOLESTORAGE* self, const char* name, uint32_t* exists) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  return packed(self->ops->MemberExists(self, name, exists), member_script_code);
}

int32_t KVAPI KVROI_StorageMemberDelete(KVOLESTORAGE* self, const char* name) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  return packed(self->ops->MemberDelete(self, name), member_script_code);
}

int32_t KVAPI KVROI_StorageMemberRename(KVOLESTORAGE* self, const char* old_name, const char* new_name) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  return packed(self->ops->MemberRename(self, old_name, new_name), member_script_code);
}

int32_t KVAPI KVROI_StorageMemberListBox(KVOLESTORAGE* self, const KVOLELISTBOXINFO* info) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  if (!info) return KVOLE_StoragePack(KVOLE_E_ENUM_NO_OUT, -9);
  return packed(self->ops->MemberListBox(self, info), not_open_or_other);
}
