// The handle table of GDI objects. A handle is 0x40000000 | generation << 18
// | slot << 2: far from the small values that stand for system colours where
// a brush is expected, and refused after its close even when the slot serves
// a new object.
#include "gdiobj.h"

#include <string.h>
#include <unistd.h>

#include <deque>

#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "winerror.h"
#include "winuser.h"

namespace kvgdi {
namespace {

constexpr unsigned kTag = 0x40000000u;
constexpr unsigned kSlots = 1u << 16;
constexpr unsigned kGenerations = 1u << 11;

struct Slot {
  Object* obj = nullptr;
  unsigned generation = 0;
};

// The table and its lock outlive the process's static objects: libraries
// delete their GDI objects in their own clean-up, which runs at exit after
// static destructors. The table is a fixed array, constant-initialised and
// never destroyed, so it is read without a once-guard. Slots below g_made
// have served an object; slot 0 never does.
constinit Slot g_slots[kSlots];
constinit unsigned g_made = 1;
std::deque<unsigned>& free_slots() {
  static auto* list = new std::deque<unsigned>;  // oldest first
  return *list;
}

// The live slot a handle names, null for a handle of no live object.
Slot* decode(HGDIOBJ h) {
  unsigned v = (unsigned)(uintptr_t)h;
  if ((v & 0xE0000003u) != kTag) return nullptr;
  unsigned slot = (v >> 2) & (kSlots - 1);
  unsigned gen = (v >> 18) & (kGenerations - 1);
  if (slot == 0 || slot >= g_made) return nullptr;
  Slot& s = g_slots[slot];
  return s.obj && s.generation == gen ? &s : nullptr;
}

// Constant-initialised and trivially destroyed: usable before and after
// every static object.
constinit GdiMutex g_gdi_mutex;

}  // namespace

GdiMutex& gdi_mutex() { return g_gdi_mutex; }

HGDIOBJ open_handle(Object* obj) {
  auto& f = free_slots();
  unsigned slot;
  if (!f.empty()) {
    slot = f.front();
    f.pop_front();
  } else if (g_made < kSlots) {
    slot = g_made++;
  } else {
    delete obj;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  g_slots[slot].obj = obj;
  obj->handle = (HGDIOBJ)(uintptr_t)(kTag | g_slots[slot].generation << 18 | slot << 2);
  return obj->handle;
}

Object* find(HGDIOBJ h, int type) {
  if (Slot* s = decode(h)) {
    Object* o = s->obj;
    bool dc = type == OBJ_DC && o->type == OBJ_MEMDC;
    if (type == 0 || o->type == type || dc) return o;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

void close_handle(Object* obj) {
  Slot* s = obj->handle ? decode(obj->handle) : nullptr;
  if (!s) return;
  s->obj = nullptr;
  s->generation = (s->generation + 1) & (kGenerations - 1);
  free_slots().push_back((unsigned)(s - g_slots));
  obj->handle = nullptr;
  release(obj);
}

void retain(Object* obj) { ++obj->refs; }

void release(Object* obj) {
  if (--obj->refs == 0) delete obj;
}

int copy_record(const void* rec, int size, int c, void* pv) {
  if (!pv) return size;
  int n = c < size ? c : size;
  if (n <= 0) return 0;
  memcpy(pv, rec, n);
  return n;
}

}  // namespace kvgdi

using namespace kvgdi;

DWORD WINAPI GetObjectType(HGDIOBJ h) {
  Lock lock(gdi_mutex());
  Object* o = find(h, 0);
  return o ? (DWORD)o->type : 0;
}

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
  Lock lock(gdi_mutex());
  Object* o = find(h, 0);
  return o ? o->describe(c, pv) : 0;
}

// The process's GDI objects: every handle open now that its owner made and
// has not deleted (pens, brushes, fonts, bitmaps, regions, palettes,
// metafiles and DCs); stock objects and system colour brushes are the
// system's and not counted. Only the calling process can be asked.
DWORD WINAPI GetGuiResources(HANDLE process, DWORD what) {
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (what != GR_GDIOBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock lock(gdi_mutex());
  DWORD n = 0;
  for (unsigned i = 1; i < g_made; ++i)
    if (g_slots[i].obj && !g_slots[i].obj->permanent) ++n;
  return n;
}
