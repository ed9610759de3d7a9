// The state of the window manager: classes, the window table, the message
// queues of the threads and their timers. One process-wide lock (wm_lock)
// guards all of it (the live handles of the window table are also read
// without it); window procedures are always called with it released.
// The wake mask of a queue is guarded by the kernel wait lock instead, so
// that the queue can be waited on beside kernel objects (lock order: the
// window-manager lock first, then the wait lock); its new-input bits are
// written under the window-manager lock and read atomically.
#ifndef KV_USER_WM_STATE_H
#define KV_USER_WM_STATE_H
#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "futex_lock.h"
#include "kvplat_handles.h"
#include "winuser.h"

struct WmClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON icon_small = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCSTR menu_name = nullptr;
  int wnd_extra = 0;
  std::vector<BYTE> extra;  // cbClsExtra bytes
  int windows = 0;          // live windows of the class
};

struct WmProp {
  ATOM atom;  // the key, an atom the property holds
  HANDLE data;
};

struct WmQueue;

// A scroll bar of a window (WS_HSCROLL, WS_VSCROLL).
struct WmScrollBar {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int track = 0;
  UINT disabled = 0;  // ESB_DISABLE_ bits
  bool set = false;   // SetScrollInfo was called for it
};

// One window. Rectangles are in the client coordinates of the parent (the
// screen's for top-level windows).
struct WmWindow {
  HWND self = nullptr;
  std::shared_ptr<WmClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exstyle = 0;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  bool message_only = false;
  HINSTANCE instance = nullptr;
  LONG id = 0;  // the hMenu argument of a child
  LONG userdata = 0;
  std::vector<BYTE> extra;  // cbWndExtra bytes
  std::string text;
  RECT rect = {0, 0, 0, 0};
  DWORD tid = 0;
  WmQueue* queue = nullptr;
  std::vector<WmProp> props;
  RECT client = {0, 0, 0, 0};
  std::vector<HWND> children;  // in z-order, the top first
  bool destroying = false;
  // Painting: the part of the client area to paint (client coordinates).
  std::vector<RECT> update;  // rectangles that do not overlap
  bool erase = false;       // WM_ERASEBKGND is due with the next BeginPaint
  bool frame = false;       // WM_NCPAINT is due
  bool internal = false;    // a WM_PAINT is due without an update region
  bool no_redraw = false;   // WM_SETREDRAW FALSE
  WmScrollBar bars[2];      // SB_HORZ, SB_VERT
  RECT restored = {0, 0, 0, 0};  // the rectangle before minimising or maximising
  HICON icons[2] = {nullptr, nullptr};  // WM_SETICON's ICON_SMALL and ICON_BIG
};

// A message sent from one thread to a window of another. Made by the
// sender, which waits until done and then deletes it; a sender whose sends
// are refused leaves early: it takes back a message not yet served, and
// one being served is marked abandoned and deleted by the server.
struct WmSent {
  HWND hwnd;
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
  WmQueue* sender;
  LRESULT result = 0;
  bool done = false;
  bool abandoned = false;
};

struct WmTimer {
  HWND hwnd;  // nullptr for a thread timer
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  ULONGLONG due;  // tick time of the next WM_TIMER
};

// Private wake bit: the answer to a message this thread sent has come.
constexpr DWORD kWakeReply = 0x80000000;

// The caret of a thread.
struct WmCaret {
  HWND hwnd = nullptr;
  int width = 0;
  int height = 0;
  POINT pos = {0, 0};
  int hidden = 0;  // HideCaret count; shown at 0
  // Where the caret is inverted on its window now (client coordinates),
  // empty when it is not drawn.
  RECT drawn = {0, 0, 0, 0};
};

// The queue of one thread; a waitable kernel object (KVH_OTHER) that is
// signalled when input of its wake mask is new.
// A message posted with a release callback, found by its window, message
// and lParam (the live block it owns).
struct WmRelease {
  HWND hwnd;
  UINT msg;
  LPARAM lparam;
  void (*release)(LPARAM);
  enum State { kQueued, kTaken, kDispatching } state;
};

struct WmQueue {
  KVPLAT_KOBJ hdr;
  DWORD tid = 0;
  bool alive = true;
  std::deque<MSG> posted;
  // The blocks of messages posted with a release callback (postrelease.cpp).
  std::vector<struct WmRelease> releases;
  std::deque<WmSent*> sent;  // sent to this thread, not yet served
  WmSent* serving = nullptr;  // the sent message being served, for InSendMessage
  bool sends_refused = false;  // the thread's own sends to other threads answer 0 at once
  bool quit = false;
  int quit_code = 0;
  std::vector<WmTimer> timers;
  DWORD last_time = 0;
  DWORD last_pos = 0;
  // Input: mouse and key messages injected for the thread's windows, taken
  // after the posted messages.
  std::deque<MSG> input;
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  BYTE keys[256] = {};  // key state as of the last input message taken
  WmCaret caret;
  // QS_ bits (and kWakeReply) that arrived since the last look: written with
  // the window-manager lock held, atomic for the waits that read it under
  // the wait lock alone, so that the owner posting to itself needs no wait
  // lock.
  std::atomic<DWORD> wake_new = 0;
  DWORD wake_mask = 0;  // what the waiting owner wants to be woken for; guarded by the wait lock
  // Whether the owner waits in wm_queue_wait for mouse input now.
  std::atomic<bool> waits_for_input = false;
};

// The window manager's one lock, a futex word.
extern FutexLock wm_big_lock;
inline void wm_lock() { wm_big_lock.lock(); }
inline void wm_unlock() { wm_big_lock.unlock(); }

// What f answers, asked with the lock held.
template <typename F>
auto wm_locked(F f) {
  wm_lock();
  auto result = f();
  wm_unlock();
  return result;
}

// The handle of each slot's live window, 0 for a free slot: written with the
// lock held when a window enters or leaves the table, read without it. A
// fixed array, so that a reader never meets a table that moves.
constexpr DWORD kWmSlots = 0x10000;
extern std::atomic<DWORD> wm_live_handles[kWmSlots];
// Without the lock: whether the handle names a live window. A window
// destroyed on another thread answers false once it has left the table.
inline bool wm_window_live(HWND hwnd) {
  const DWORD value = (DWORD)(ULONG_PTR)hwnd;
  return value && wm_live_handles[value & 0xFFFF].load(std::memory_order_acquire) == value;
}

// The window table, guarded by the lock. Window handles are
// (generation << 16) | slot: a handle kept after its window was destroyed is
// refused even when the slot serves a new window. A fixed array,
// constant-initialised, so that the lookups below are a few instructions in
// their callers; slots below wm_slots_made have served a window, slot 0
// never does.
struct WmSlot {
  WmWindow* window = nullptr;
  WORD generation = 0;
};
extern WmSlot wm_slots[kWmSlots];
extern DWORD wm_slots_made;

// With the lock held: the window of a handle, or nullptr.
inline WmWindow* wm_window(HWND hwnd) {
  const DWORD value = (DWORD)(ULONG_PTR)hwnd;
  const WmSlot& s = wm_slots[value & 0xFFFF];
  return s.window && s.generation == (value >> 16) ? s.window : nullptr;
}
// Sets ERROR_INVALID_WINDOW_HANDLE.
void wm_no_window();
// With the lock held: as wm_window, setting ERROR_INVALID_WINDOW_HANDLE when none.
inline WmWindow* wm_window_or_error(HWND hwnd) {
  WmWindow* w = wm_window(hwnd);
  if (!w) wm_no_window();
  return w;
}
// With the lock held: a new slot in the window table for w; sets w->self.
HWND wm_window_insert(WmWindow* w);
// With the lock held: frees the slot and the record.
void wm_window_remove(WmWindow* w);

// With the lock held: the record of the desktop window (made on first use),
// parent of the top-level windows' z-order.
WmWindow* wm_desktop();
// With the lock held: the z-order list that holds w (its parent's children,
// the desktop's for a top-level window), nullptr for a message-only window.
std::vector<HWND>* wm_siblings(WmWindow* w);
// With the lock held: the screen coordinates of w's client origin.
POINT wm_client_origin(WmWindow* w);
// With the lock held: w's window rectangle in screen coordinates.
RECT wm_screen_rect(WmWindow* w);
// With the lock held: is w and every ancestor visible?
bool wm_really_visible(WmWindow* w);
// With the lock held: the top-level window of w (w itself when top-level).
WmWindow* wm_top_level(WmWindow* w);

// The rectangle inside the frame (sizing, dialog or thin border) of a
// window rectangle for a window of the styles.
RECT wm_frame_inset(DWORD style, DWORD exstyle, RECT window);
// The deepest visible, enabled window at the screen point, the windows to
// skip not counted (WindowFromPoint skips none).
HWND wm_window_at(POINT screen, const std::vector<HWND>& skip);

// The client rectangle DefWindowProc's WM_NCCALCSIZE leaves of a window
// rectangle for a window of the styles (without menu bar).
RECT wm_client_of(DWORD style, DWORD exstyle, RECT window);

// The shared handle of a system cursor (an IDC_* id), nullptr for another.
HCURSOR wm_system_cursor(LPCSTR id);
// The record of a system cursor's or icon's handle, nullptr for another handle.
struct IconRecord;
const IconRecord* wm_system_cursor_record(HCURSOR h);
// The IDC_* id of a system cursor's handle, 0 for another handle.
WORD wm_system_cursor_id(HCURSOR h);
// With the lock held: the cursor SetCursor set, and ShowCursor's count.
HCURSOR wm_current_cursor(int* show_count);

// The icon slot of the index in the area (parent client coordinates) where
// a minimised window lies.
RECT wm_icon_slot(const RECT& area, int index);
// With the lock held: the first icon slot of the area that no other
// minimised sibling of w takes.
RECT wm_free_icon_slot(WmWindow* w, const RECT& area);

// The sizes a window may take: the defaults for its frame and parent, as
// its procedure's WM_GETMINMAXINFO leaves them.
MINMAXINFO wm_min_max(HWND hwnd);

// Sends WM_MOVE and WM_SIZE as DefWindowProc's WM_WINDOWPOSCHANGED does.
void wm_send_move_size(HWND hwnd, const WINDOWPOS* pos);

// With the lock held: the windows whose owner is the window.
std::vector<HWND> wm_windows_owned_by(HWND owner);

// With the lock held: the calling thread's queue, made on first use.
WmQueue* wm_queue_self();
// The calling thread's queue, nullptr when it has none yet. It is looked up
// for every message: a plain pointer, read through the build's thread
// storage descriptors without a lookup call.
extern __thread WmQueue* wm_thread_queue;
inline WmQueue* wm_queue_current() { return wm_thread_queue; }
// The procedure of the window the calling thread last sent or dispatched
// to, as of a count of the changes of windows and procedures.
struct WmProcSeen {
  HWND hwnd;
  WNDPROC proc;
  unsigned changes;
};
extern __thread WmProcSeen wm_proc_seen;
extern std::atomic<unsigned> wm_proc_changes;
bool wm_own_proc_look(HWND hwnd, WNDPROC* proc);
// Whether hwnd is a window of the calling thread, with its procedure in
// *proc; sets ERROR_INVALID_WINDOW_HANDLE for no window. Called without the
// lock: while no window went and none changed its procedure since the
// thread last asked about the same window, the answer needs no lock.
inline bool wm_own_proc(HWND hwnd, WNDPROC* proc) {
  if (hwnd && wm_proc_seen.hwnd == hwnd && wm_proc_seen.changes == wm_proc_changes.load(std::memory_order_acquire)) {
    *proc = wm_proc_seen.proc;
    return true;
  }
  return wm_own_proc_look(hwnd, proc);
}
// With the lock held: a window went or changed its procedure; what threads
// remember of procedures is looked up again.
void wm_procs_changed();
// With the lock held: the live queue of a thread, or nullptr.
WmQueue* wm_queue_of(DWORD tid);
// With the lock held: marks new input on the queue and wakes its owner if it
// waits for it.
void wm_queue_wake(WmQueue* q, DWORD bits);
// With the lock held: forgets the new-input bits of q; the owner does this
// whenever it looks at its queue.
void wm_queue_clear(WmQueue* q, DWORD bits);
// Without the lock held, on q's own thread: waits until input of the mask
// is new on q (the wait's answer is WAIT_OBJECT_0 + count) or one of the
// objects is signalled, or the time-out passes.
DWORD wm_queue_wait(WmQueue* q, DWORD mask, DWORD count, KVPLAT_KOBJ* const* objs, DWORD milliseconds);
// With the lock held: does a message for hwnd pass the window filter of a
// retrieval (nullptr: any; (HWND)-1: thread messages only; else the window
// and its descendants)?
bool wm_filter_matches(HWND filter, HWND hwnd);
// Called with the lock held: when a thread ends, the windows it owns go
// away and the messages sent to it are answered with 0.
void wm_thread_ended(WmQueue* q);

// With the lock held, for messages posted with a release callback. A
// message taken from the queue: the blocks of messages taken before and
// never dispatched are released, the message's own is now taken.
void wm_release_taken(WmQueue* q, const MSG& m);
// The blocks of the messages still queued for hwnd (NULL: every block of
// the queue) are released.
void wm_release_dropped(WmQueue* q, HWND hwnd);
// Without the lock, around DispatchMessageA's call: true when the message
// is a taken one of the calling thread with a block, now being dispatched;
// dispatched releases its block.
bool wm_release_dispatching(const MSG& m);
void wm_release_dispatched(const MSG& m);

// With the lock held: drops the timers of a window of q.
void wm_timers_remove_window(WmQueue* q, HWND hwnd);
// With the lock held: the earliest due time of q's timers, or ~0ull.
ULONGLONG wm_timers_next_due(WmQueue* q);
// With the lock held: a due timer that matches the filter makes *msg; with
// remove its next due time is set. FALSE when no timer is due.
BOOL wm_timers_take(WmQueue* q, HWND filter, ULONGLONG now, bool remove, MSG* msg);
// With the lock held: TRUE when the timer (hwnd, id) of q has proc as callback.
bool wm_timer_has_proc(WmQueue* q, HWND hwnd, UINT_PTR id, LPARAM proc);

// With the lock held: the shared atom (0xC000-0xFFFF) of a name, made on
// first use (case-insensitive); 0 when the range is used up.
ATOM wm_atom_add(LPCSTR name);

// With the lock held: the class of a name or atom, one of the instance
// preferred; nullptr with ERROR_CANNOT_FIND_WND_CLASS when none.
std::shared_ptr<WmClass> wm_class_find(LPCSTR name, HINSTANCE instance);

// The LONG at index of extra bytes: stores the old value in *old and, when
// value is given, replaces it. FALSE with ERROR_INVALID_INDEX when the index
// is outside the bytes.
BOOL wm_extra_access(std::vector<BYTE>& bytes, int index, LONG* old, const LONG* value);

// With the lock held: the window's properties go and release their atoms.
void wm_props_release(WmWindow* w);

// Case-insensitive comparison of ASCII names.
bool wm_same_name(const std::string& a, LPCSTR b);

// Calls the window procedure of hwnd on the calling thread (the lock not
// held); 0 when the window is gone.
LRESULT wm_call_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

#endif
