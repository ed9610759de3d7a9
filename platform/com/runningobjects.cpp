// The process's running object table: objects registered under a moniker's
// display name, found by name until revoked, and listed by their monikers.
// The table holds a reference on each object and its name.
#include <string.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "com_local.h"
#include "moniker_local.h"
#include "sysinfoapi.h"

const IID IID_IRunningObjectTable = {0x00000010, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumMoniker = {0x00000102, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// One registration. It owns a reference on both object and moniker, taken in RotRegister and given
// back in RotRevoke. The name is the display name at registration, and lookups compare this text,
// not the monikers.
struct Entry {
  DWORD cookie;
  std::u16string name;
  IUnknown* object;
  IMoniker* moniker;
  FILETIME changed;
};

struct Table {
  std::mutex lock;
  std::vector<Entry> entries;
  // Starts at 1 because RotRegister sets the cookie to 0 when it refuses a name.
  DWORD next_cookie = 1;
};

Table& table() {
  // Allocated once and never deleted, so the table can still be used by code that runs while
  // static objects are being destroyed.
  static Table* t = new Table;
  return *t;
}

HRESULT STDMETHODCALLTYPE RotQuery(IRunningObjectTable* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IRunningObjectTable)) return E_NOINTERFACE;
  *out = self;
  return S_OK;
}
// The table lives as long as the process.
ULONG STDMETHODCALLTYPE RotAddRef(IRunningObjectTable*) { return 2; }
// The counts are fixed and nothing is ever freed, which is why RotQuery and GetRunningObjectTable
// hand out the pointer without counting.
ULONG STDMETHODCALLTYPE RotRelease(IRunningObjectTable*) { return 1; }

HRESULT STDMETHODCALLTYPE RotRegister(IRunningObjectTable*, DWORD, IUnknown* object, IMoniker* name, DWORD* cookie) {
  if (!object || !name || !cookie) return E_INVALIDARG;
  *cookie = 0;
  std::u16string text;
  // The name is worked out before any reference is taken and before the lock, so this exit has
  // nothing to undo.
  if (!kvcom::display_name_of(name, &text)) return E_INVALIDARG;
  object->lpVtbl->AddRef(object);
  name->lpVtbl->AddRef(name);
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  bool already = false;
  // A name in use does not stop the registration: the new entry is added behind the old one with a
  // cookie of its own, and only the return code tells. Lookups go on finding the older entry until
  // it is revoked.
  for (const Entry& e : t.entries) already |= e.name == text;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  *cookie = t.next_cookie++;
  t.entries.push_back({*cookie, text, object, name, now});
  return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
}

HRESULT STDMETHODCALLTYPE RotRevoke(IRunningObjectTable*, DWORD cookie) {
  Entry gone{};
  {
    Table& t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.entries.begin();
    while (it != t.entries.end() && it->cookie != cookie) ++it;
    if (it == t.entries.end()) return E_INVALIDARG;
    // The copy takes over the entry's two references; erasing the entry releases nothing, as its
    // pointers are plain ones.
    gone = *it;
    t.entries.erase(it);
  }
  // Released only after the lock is gone: the last Release may run the object's own clean-up, and
  // if that called back into the table it would block on the mutex, which is not recursive.
  gone.object->lpVtbl->Release(gone.object);
  gone.moniker->lpVtbl->Release(gone.moniker);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RotIsRunning(IRunningObjectTable*, IMoniker* name) {
  std::u16string text;
  IUnknown* object = nullptr;
  // A moniker without a display name counts as not running here, whereas RotGetObject answers it
  // with E_INVALIDARG.
  if (!kvcom::display_name_of(name, &text) || !kvcom::rot_find(text, &object)) return S_FALSE;
  // rot_find added a reference for its caller, and only the fact that there is an object was
  // wanted.
  object->lpVtbl->Release(object);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RotGetObject(IRunningObjectTable*, IMoniker* name, IUnknown** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  std::u16string text;
  if (!kvcom::display_name_of(name, &text)) return E_INVALIDARG;
  // On success the caller owns the reference that rot_find added under the lock.
  return kvcom::rot_find(text, object) ? S_OK : MK_E_UNAVAILABLE;
}

HRESULT STDMETHODCALLTYPE RotNoteChange(IRunningObjectTable*, DWORD cookie, FILETIME* time) {
  if (!time) return E_INVALIDARG;
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  for (Entry& e : t.entries)
    if (e.cookie == cookie) {
      // Cookies are unique, so just this registration gets the time, even if others share its
      // name.
      e.changed = *time;
      return S_OK;
    }
  return E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE RotChangeTime(IRunningObjectTable*, IMoniker* name, FILETIME* time) {
  if (!time) return E_INVALIDARG;
  std::u16string text;
  if (!kvcom::display_name_of(name, &text)) return E_INVALIDARG;
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  for (const Entry& e : t.entries)
    if (e.name == text) {
      *time = e.changed;
      // With several registrations of one name this is the time of the oldest, the same entry
      // rot_find picks.
      return S_OK;
    }
  return MK_E_UNAVAILABLE;
}

// ---- The table's monikers, taken when asked ----

struct MonikerList {
  // Has to stay the first member, as list_of casts the interface pointer to the whole record.
  IEnumMoniker face;
  std::atomic<ULONG> refs{1};
  std::vector<IMoniker*> monikers;  // a reference each
  // Index of the moniker to give next. It never passes monikers.size(), which ListSkip relies on
  // when it subtracts.
  size_t next = 0;
};

MonikerList* list_of(IEnumMoniker* self) { return reinterpret_cast<MonikerList*>(self); }

// Declared ahead because ListClone needs it, while its body needs the table that contains
// ListClone.
MonikerList* new_list(const std::vector<IMoniker*>& monikers, size_t next);

HRESULT STDMETHODCALLTYPE ListQuery(IEnumMoniker* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IEnumMoniker)) return E_NOINTERFACE;
  ++list_of(self)->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE ListAddRef(IEnumMoniker* self) { return ++list_of(self)->refs; }
ULONG STDMETHODCALLTYPE ListRelease(IEnumMoniker* self) {
  MonikerList* l = list_of(self);
  const ULONG left = --l->refs;
  if (left == 0) {
    // Gives back the references new_list took, whether or not the monikers were ever handed out.
    for (IMoniker* m : l->monikers) m->lpVtbl->Release(m);
    delete l;
  }
  return left;
}
HRESULT STDMETHODCALLTYPE ListNext(IEnumMoniker* self, ULONG count, IMoniker** out, ULONG* fetched) {
  // A caller asking for more than one must supply fetched, or it could not tell how many elements
  // of out were filled.
  if (!out || (count > 1 && !fetched)) return E_INVALIDARG;
  MonikerList* l = list_of(self);
  ULONG given = 0;
  for (; given < count && l->next < l->monikers.size(); ++given) {
    IMoniker* m = l->monikers[l->next++];
    // The list keeps its own reference, so each moniker handed out gets another one, which the
    // caller releases.
    m->lpVtbl->AddRef(m);
    out[given] = m;
  }
  if (fetched) *fetched = given;
  // Of three monikers, asking for two gives two and S_OK; asking for two again gives the last one,
  // a count of 1 and S_FALSE.
  return given == count ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE ListSkip(IEnumMoniker* self, ULONG count) {
  MonikerList* l = list_of(self);
  const size_t left = l->monikers.size() - l->next;
  // Stops at the end instead of passing it: with one left, skipping 3 moves by 1 and answers
  // S_FALSE.
  l->next += count < left ? count : left;
  return count <= left ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE ListReset(IEnumMoniker* self) {
  list_of(self)->next = 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ListClone(IEnumMoniker* self, IEnumMoniker** out) {
  if (!out) return E_INVALIDARG;
  *out = &new_list(list_of(self)->monikers, list_of(self)->next)->face;
  return S_OK;
}
const IEnumMonikerVtbl kListVtbl = {ListQuery, ListAddRef, ListRelease, ListNext, ListSkip, ListReset, ListClone};

MonikerList* new_list(const std::vector<IMoniker*>& monikers, size_t next) {
  auto* l = new MonikerList;
  l->face.lpVtbl = &kListVtbl;
  l->monikers = monikers;
  // Each list owns references of its own, so a clone and its source can be released in any order.
  for (IMoniker* m : l->monikers) m->lpVtbl->AddRef(m);
  l->next = next;
  return l;
}

HRESULT STDMETHODCALLTYPE RotEnum(IRunningObjectTable*, IEnumMoniker** e) {
  if (!e) return E_INVALIDARG;
  std::vector<IMoniker*> monikers;
  Table& t = table();
  {
    std::lock_guard<std::mutex> hold(t.lock);
    // Copies plain pointers, valid only while the lock keeps RotRevoke from removing their
    // entries. The finished list is a snapshot: later registrations do not show in it, and revoked
    // monikers stay alive through it.
    for (const Entry& entry : t.entries) monikers.push_back(entry.moniker);
    // The references are the list's before the table can let them go.
    *e = &new_list(monikers, 0)->face;
  }
  return S_OK;
}

const IRunningObjectTableVtbl kRotVtbl = {RotQuery,     RotAddRef,    RotRelease,    RotRegister, RotRevoke,
                                          RotIsRunning, RotGetObject, RotNoteChange, RotChangeTime, RotEnum};
// Holds nothing but the method table; the registrations live in table(), so one object serves all
// callers.
IRunningObjectTable g_rot = {&kRotVtbl};

}  // namespace

bool kvcom::rot_find(const std::u16string& name, IUnknown** object) {
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  for (const Entry& e : t.entries)
    if (e.name == name) {
      // The reference is added under the lock; otherwise a RotRevoke on another thread could
      // release the object between finding it and returning it.
      e.object->lpVtbl->AddRef(e.object);
      *object = e.object;
      return true;
    }
  return false;
}

HRESULT WINAPI GetRunningObjectTable(DWORD reserved, IRunningObjectTable** pprot) {
  if (!pprot) return E_INVALIDARG;
  *pprot = nullptr;
  if (reserved != 0) return E_INVALIDARG;
  *pprot = &g_rot;
  return S_OK;
}
