// The window table, the registry of thread queues and the end of a thread.
#include "wm_state.h"

#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <map>

#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "synchapi.h"
#include "winerror.h"

namespace {

// Freed slots wait here, taken from the front and returned at the back, so the slot free longest
// is reused first and old handles stay refused longer. Never deleted, so a thread ending during
// process exit can still use it.
std::vector<DWORD>& g_free = *new std::vector<DWORD>;

static_assert(kWmSlots == 0x10000, "a handle's low word is its slot");

std::map<DWORD, WmQueue*>& g_queues = *new std::map<DWORD, WmQueue*>;

// The cast needs hdr to be the first member of WmQueue. Testing consumes nothing: the queue stays
// signalled until wm_queue_clear drops the bits.
BOOL queue_signalled(KVPLAT_KOBJ* obj, DWORD) {
  WmQueue* q = (WmQueue*)obj;
  return (q->wake_new & q->wake_mask) != 0;
}

const KVPLAT_WAIT_OPS kQueueOps = {queue_signalled, nullptr};

void queue_destroy(KVPLAT_KOBJ* obj) { delete (WmQueue*)obj; }

// Ends the calling thread's queue when the thread ends.
struct QueueOwner {
  WmQueue* queue = nullptr;
  // Runs on the ending thread; a thread that never made a queue has nothing to end.
  // wm_thread_ended may free the queue, so the thread's pointer is cleared before the lock goes.
  ~QueueOwner() {
    if (!queue) return;
    wm_lock();
    wm_thread_ended(queue);
    wm_thread_queue = nullptr;
    wm_unlock();
  }
};
thread_local QueueOwner t_owner;

}  // namespace

constinit FutexLock wm_big_lock;
std::atomic<DWORD> wm_live_handles[kWmSlots];
__thread WmQueue* wm_thread_queue = nullptr;
__thread WmProcSeen wm_proc_seen = {nullptr, nullptr, 0};
// Starts at 1 while a thread's wm_proc_seen starts at 0, so an unfilled entry never counts as
// current.
std::atomic<unsigned> wm_proc_changes{1};

constinit WmSlot wm_slots[kWmSlots];
constinit DWORD wm_slots_made = 1;

void wm_no_window() { SetLastError(ERROR_INVALID_WINDOW_HANDLE); }

// On success the table owns w, which must come from new because wm_window_remove deletes it; on
// failure it stays the caller's.
HWND wm_window_insert(WmWindow* w) {
  DWORD slot;
  if (!g_free.empty()) {
    slot = g_free.front();
    g_free.erase(g_free.begin());
  } else if (wm_slots_made < kWmSlots) {
    slot = wm_slots_made++;
  } else {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  WmSlot& s = wm_slots[slot];
  // Runs from 1 to 0x7FFF and then back to 1, never 0. Slot 5 first gives handle 0x10005, after
  // reuse 0x20005, and wm_window refuses the older one.
  s.generation = (WORD)(s.generation % 0x7FFF + 1);
  s.window = w;
  w->self = (HWND)(ULONG_PTR)(((DWORD)s.generation << 16) | slot);
  wm_live_handles[slot].store((DWORD)(ULONG_PTR)w->self, std::memory_order_release);
  return w->self;
}

// Leaves the sibling list and the children's parent handles alone: the caller unlinks those first,
// as wm_thread_ended does.
void wm_window_remove(WmWindow* w) {
  // Without the new count, wm_own_proc would go on answering from memory for the window that went.
  wm_procs_changed();
  DWORD slot = (DWORD)(ULONG_PTR)w->self & 0xFFFF;
  wm_live_handles[slot].store(0, std::memory_order_release);
  wm_slots[slot].window = nullptr;
  g_free.push_back(slot);
  if (w->cls) --w->cls->windows;
  wm_props_release(w);
  delete w;
}

// The locked path of wm_own_proc. Only the thread's own windows are remembered; another thread's
// window answers false with no error set and *proc untouched.
bool wm_own_proc_look(HWND hwnd, WNDPROC* proc) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hwnd);
  WmQueue* self = wm_thread_queue;
  bool own = w && self && w->queue == self;
  if (own) {
    wm_proc_seen = WmProcSeen{hwnd, w->proc, wm_proc_changes.load(std::memory_order_relaxed)};
    *proc = w->proc;
  }
  wm_unlock();
  return own;
}

void wm_procs_changed() { wm_proc_changes.fetch_add(1, std::memory_order_release); }

WmQueue* wm_queue_self() {
  if (wm_thread_queue) return wm_thread_queue;
  WmQueue* q = new WmQueue;
  kvplat_waitable_init(&q->hdr, KVH_OTHER, queue_destroy, &kQueueOps);
  q->tid = GetCurrentThreadId();
  g_queues[q->tid] = q;
  // Using t_owner here also arranges for its destructor to run at the thread's end.
  t_owner.queue = q;
  wm_thread_queue = q;
  return q;
}

WmQueue* wm_queue_of(DWORD tid) {
  auto it = g_queues.find(tid);
  return it == g_queues.end() ? nullptr : it->second;
}

void wm_queue_wake(WmQueue* q, DWORD bits) {
  if (!q) return;  // the desktop's: no thread waits for it
  // A separate load and store lose no bits because writers hold the window-manager lock.
  q->wake_new.store(q->wake_new.load(std::memory_order_relaxed) | bits, std::memory_order_relaxed);
  // Only the owner waits for its queue: input it gives itself wakes nobody.
  if (q == wm_thread_queue) return;
  kvplat_wait_lock();
  kvplat_waitable_wake(&q->hdr);
  kvplat_wait_unlock();
}

void wm_thread_ended(WmQueue* q) {
  q->alive = false;
  g_queues.erase(q->tid);
  for (WmSent* s : q->sent) {
    // The sender still waits and deletes the message itself; its result is still the initial 0.
    s->done = true;
    wm_queue_wake(s->sender, kWakeReply);
  }
  q->sent.clear();
  wm_release_dropped(q, nullptr);
  // The windows of the thread go without messages: nobody is left to serve them.
  for (DWORD slot = 1; slot < wm_slots_made; ++slot) {
    WmWindow* w = wm_slots[slot].window;
    // The desktop has no queue, so it outlives every thread.
    if (!w || w->queue != q) continue;
    if (std::vector<HWND>* siblings = wm_siblings(w)) std::erase(*siblings, w->self);
    // Children of other threads live on; with a stale parent handle wm_top_level would answer
    // nullptr for them.
    for (HWND child : w->children)
      if (WmWindow* c = wm_window(child)) c->parent = nullptr;
    wm_window_remove(w);
  }
  // Last, since this may free q.
  kvplat_kobj_release(&q->hdr);
}

WmWindow* wm_desktop() {
  static WmWindow* desktop = nullptr;
  if (desktop) return desktop;
  desktop = new WmWindow;
  auto cls = std::make_shared<WmClass>();
  cls->name = "#32769";
  cls->atom = 32769;
  desktop->cls = cls;
  desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  desktop->rect = desktop->client = RECT{0, 0, 1024, 768};
  wm_window_insert(desktop);
  return desktop;
}

// The list lies inside the parent's record, so the pointer is good only while that window lives.
std::vector<HWND>* wm_siblings(WmWindow* w) {
  if (WmWindow* parent = wm_window(w->parent)) return &parent->children;
  if (w->message_only || w == wm_desktop()) return nullptr;
  return &wm_desktop()->children;
}

POINT wm_client_origin(WmWindow* w) {
  POINT p = {w->client.left, w->client.top};
  if (WmWindow* parent = wm_window(w->parent)) {
    POINT o = wm_client_origin(parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

// A child's rect counts from its parent's client origin: left 10 under an origin at x 104 gives
// 114.
RECT wm_screen_rect(WmWindow* w) {
  RECT r = w->rect;
  if (WmWindow* parent = wm_window(w->parent)) {
    POINT o = wm_client_origin(parent);
    r = RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
  }
  return r;
}

bool wm_really_visible(WmWindow* w) {
  for (; w; w = wm_window(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

WmWindow* wm_top_level(WmWindow* w) {
  while (w && w->parent) w = wm_window(w->parent);
  return w;
}

bool wm_same_name(const std::string& a, LPCSTR b) { return strcasecmp(a.c_str(), b) == 0; }

// Only the procedure leaves the lock, not w, as the window may be destroyed while its procedure
// runs.
LRESULT wm_call_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  WNDPROC proc = w ? w->proc : nullptr;
  wm_unlock();
  return proc ? proc(hwnd, msg, wparam, lparam) : 0;
}

BOOL wm_extra_access(std::vector<BYTE>& bytes, int index, LONG* old, const LONG* value) {
  // With 8 extra bytes index 4 is the last accepted. The index need not be aligned, hence memcpy.
  if (index < 0 || (size_t)index + sizeof(LONG) > bytes.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return FALSE;
  }
  memcpy(old, &bytes[index], sizeof(LONG));
  if (value) memcpy(&bytes[index], value, sizeof(LONG));
  return TRUE;
}

// In slot order, not z-order.
std::vector<HWND> wm_windows_owned_by(HWND owner) {
  std::vector<HWND> owned;
  for (DWORD slot = 1; slot < wm_slots_made; ++slot)
    if (WmWindow* w = wm_slots[slot].window; w && w->owner == owner) owned.push_back(w->self);
  return owned;
}

void wm_queue_clear(WmQueue* q, DWORD bits) {
  q->wake_new.store(q->wake_new.load(std::memory_order_relaxed) & ~bits, std::memory_order_relaxed);
}

DWORD wm_queue_wait(WmQueue* q, DWORD mask, DWORD count, KVPLAT_KOBJ* const* objs, DWORD milliseconds) {
  KVPLAT_KOBJ* all[MAXIMUM_WAIT_OBJECTS];
  for (DWORD i = 0; i < count; ++i) all[i] = objs[i];
  // The queue goes last so the objects keep their indexes: with two objects, WAIT_OBJECT_0 + 2
  // means input. count must stay below MAXIMUM_WAIT_OBJECTS to leave it room.
  all[count] = &q->hdr;
  kvplat_wait_lock();
  // Set before the wait, so input that came earlier and is not yet cleared ends it at once.
  q->wake_mask = mask;
  kvplat_wait_unlock();
  const bool for_input = (mask & QS_MOUSEBUTTON) != 0;
  if (for_input) q->waits_for_input.store(true);
  DWORD result = kvplat_wait_objects(count + 1, all, FALSE, milliseconds);
  if (for_input) q->waits_for_input.store(false);
  return result;
}

// A thread message (null hwnd) passes only the null and -1 filters; a destroyed window's passes
// only the null one.
bool wm_filter_matches(HWND filter, HWND hwnd) {
  if (!filter) return true;
  if (filter == (HWND)(LONG_PTR)-1) return hwnd == nullptr;
  for (WmWindow* w = wm_window(hwnd); w; w = wm_window(w->parent))
    if (w->self == filter) return true;
  return false;
}
