// The X11 presenter: one X window the size of the whole desktop shows the
// composed screen, and the window's mouse and keys go to the injection API.
// The layer keeps z-order, frames, menus and activation itself, so the X
// window is a single picture and the screenshot and the X pixels are equal.
//
// A thread of its own waits on the X connection and on a pipe the damage
// hook writes to. Damage is gathered for a short while, so that a burst of
// drawing is blitted once; a comparison with the last picture finds what
// changed (moves and z-order changes draw nothing, so the comparison also
// runs on a slow period of its own). The same thread serves the CLIPBOARD
// and follows the desktop's cursor.
// Where the server shares memory with us (MIT-SHM, a local display) the
// pictures go through a shared segment, else in image requests.
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "cursor.h"
#include "display_host.h"
#include "keys.h"
#include "selection.h"
#include "kvplat_input.h"
#include "windows.h"

namespace {

constexpr int kGatherMs = 15;   // damage gathered before a blit
constexpr int kPeriodMs = 100;  // comparison without damage
// How long a press may keep the next event waiting for the window it went to.
constexpr unsigned kPressSettleMs = 500;

struct Presenter {
  const KVDISPLAY_HOST* host = nullptr;
  xcb_connection_t* conn = nullptr;
  xcb_window_t window = 0;
  xcb_gcontext_t gc = 0;
  xcb_key_symbols_t* keysyms = nullptr;
  xcb_atom_t wm_protocols = 0, wm_delete = 0;
  int wake[2] = {-1, -1};  // the damage hook and stop write here
  std::atomic<bool> stop{false};
  std::vector<uint32_t> shown, now;  // what the X window shows; the screen just copied
  // The shared segment, the screen's size, when the server takes pictures
  // from it; null otherwise.
  uint32_t* shared = nullptr;
  xcb_shm_seg_t segment = 0;
  Selection selection;
  CursorShown cursor;
  std::thread thread;
};

Presenter* g_presenter = nullptr;

void on_damage() {
  if (Presenter* p = g_presenter) {
    char c = 0;
    ssize_t r = write(p->wake[1], &c, 1);  // a full pipe already wakes the thread
    (void)r;
  }
}

// Puts a rectangle of shown into the window: through the shared segment
// (waiting until the server has read it, so that the next picture cannot
// tear this one), or in image requests the server accepts.
void blit(Presenter& p, int x, int y, int w, int h) {
  int W = p.host->width;
  x = std::max(x, 0), y = std::max(y, 0);
  w = std::min(w, W - x), h = std::min(h, p.host->height - y);
  if (w <= 0 || h <= 0) return;
  if (p.shared) {
    for (int r = y; r < y + h; ++r) memcpy(&p.shared[(size_t)r * W + x], &p.shown[(size_t)r * W + x], (size_t)w * 4);
    xcb_shm_put_image(p.conn, p.window, p.gc, (uint16_t)W, (uint16_t)p.host->height, (uint16_t)x, (uint16_t)y,
                      (uint16_t)w, (uint16_t)h, (int16_t)x, (int16_t)y, 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, p.segment, 0);
    free(xcb_get_input_focus_reply(p.conn, xcb_get_input_focus(p.conn), nullptr));
    return;
  }
  uint32_t max_bytes = xcb_get_maximum_request_length(p.conn) * 4;
  int rows = std::max<int>(1, (int)((max_bytes - 64) / ((uint32_t)w * 4)));
  std::vector<uint32_t> band((size_t)w * std::min(rows, h));
  for (int y0 = y; y0 < y + h; y0 += rows) {
    int n = std::min(rows, y + h - y0);
    for (int r = 0; r < n; ++r)
      memcpy(&band[(size_t)r * w], &p.shown[(size_t)(y0 + r) * W + x], (size_t)w * 4);
    xcb_put_image(p.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, p.window, p.gc, (uint16_t)w, (uint16_t)n, (int16_t)x,
                  (int16_t)y0, 0, 24, (uint32_t)((size_t)w * n * 4), (const uint8_t*)band.data());
  }
}

// Copies the screen and blits the rectangle around what changed.
void refresh(Presenter& p) {
  int W = p.host->width, H = p.host->height;
  p.host->screen_copy(p.now.data());
  int x0 = W, x1 = -1, y0 = H, y1 = -1;
  for (int y = 0; y < H; ++y) {
    const uint32_t* a = &p.now[(size_t)y * W];
    const uint32_t* b = &p.shown[(size_t)y * W];
    if (memcmp(a, b, (size_t)W * 4) == 0) continue;
    int l = 0, r = W - 1;
    while (a[l] == b[l]) ++l;
    while (a[r] == b[r]) --r;
    x0 = std::min(x0, l), x1 = std::max(x1, r), y0 = std::min(y0, y), y1 = y;
  }
  if (y1 < 0) return;
  p.shown.swap(p.now);
  blit(p, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  xcb_flush(p.conn);
}

void key(Presenter& p, const xcb_key_press_event_t* e, bool down) {
  int column = (e->state & XCB_MOD_MASK_SHIFT) ? 1 : 0;
  xcb_keysym_t sym = xcb_key_symbols_get_keysym(p.keysyms, e->detail, column);
  if (!sym && column) sym = xcb_key_symbols_get_keysym(p.keysyms, e->detail, 0);
  if (unsigned vk = x11_keysym_vk(sym)) {
    p.host->key(vk, down);
  } else if (down) {
    if (uint32_t cp = x11_keysym_char(sym)) p.host->type_char(cp);
  }
}

// The desktop decides where a mouse event goes when it is fed, and a window
// takes the mouse (SetCapture) only once its thread has the press: the loop
// that tracks a press on the frame, a scroll bar or a menu, or a control's
// own. So after a press the next event waits until that thread has taken
// the press and waits again, as a headless click's release is taken by
// the loop the press started.
void button(Presenter& p, const xcb_button_press_event_t* e, bool down) {
  p.host->mouse_move(e->event_x, e->event_y);
  int which = e->detail == 1 ? KVPLAT_MOUSE_LEFT : e->detail == 2 ? KVPLAT_MOUSE_MIDDLE
              : e->detail == 3                                   ? KVPLAT_MOUSE_RIGHT
                                                                 : -1;
  if (which >= 0) {
    p.host->mouse_button(which, down);
    if (down) p.host->input_settled(kPressSettleMs);
  } else if (down && (e->detail == 4 || e->detail == 5)) {
    p.host->mouse_wheel(e->detail == 4 ? WHEEL_DELTA : -WHEEL_DELTA);
  }
}

void handle(Presenter& p, xcb_generic_event_t* ev) {
  switch (ev->response_type & 0x7f) {
    case XCB_EXPOSE: {
      auto* e = (xcb_expose_event_t*)ev;
      blit(p, e->x, e->y, e->width, e->height);
      xcb_flush(p.conn);
      break;
    }
    case XCB_MOTION_NOTIFY: {
      auto* e = (xcb_motion_notify_event_t*)ev;
      p.host->mouse_move(e->event_x, e->event_y);
      break;
    }
    case XCB_BUTTON_PRESS: button(p, (xcb_button_press_event_t*)ev, true); break;
    case XCB_BUTTON_RELEASE: button(p, (xcb_button_press_event_t*)ev, false); break;
    case XCB_KEY_PRESS: key(p, (xcb_key_press_event_t*)ev, true); break;
    case XCB_KEY_RELEASE: key(p, (xcb_key_press_event_t*)ev, false); break;
    case XCB_MAPPING_NOTIFY: xcb_refresh_keyboard_mapping(p.keysyms, (xcb_mapping_notify_event_t*)ev); break;
    case XCB_CLIENT_MESSAGE: {
      auto* e = (xcb_client_message_event_t*)ev;
      if (e->type == p.wm_protocols && e->format == 32 && e->data.data32[0] == p.wm_delete) p.host->close_active();
      break;
    }
    default: selection_event(p.selection, ev); break;
  }
}

void run(Presenter& p) {
  using Clock = std::chrono::steady_clock;
  pollfd fds[2] = {{xcb_get_file_descriptor(p.conn), POLLIN, 0}, {p.wake[0], POLLIN, 0}};
  Clock::time_point next = Clock::now();  // the first picture at once
  while (!p.stop.load()) {
    while (xcb_generic_event_t* ev = xcb_poll_for_event(p.conn)) {
      handle(p, ev);
      free(ev);
    }
    if (xcb_connection_has_error(p.conn)) {
      fprintf(stderr, "kvplat: the X display closed the connection\n");
      return;
    }
    selection_tick(p.selection);
    cursor_update(p.cursor, p.host, p.conn, p.window);
    Clock::time_point now = Clock::now();
    if (now >= next) {
      refresh(p);
      next = now + std::chrono::milliseconds(kPeriodMs);
      continue;
    }
    int wait = (int)std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    if (poll(fds, 2, wait) > 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (read(p.wake[0], drain, sizeof drain) > 0) {}
      next = std::min(next, Clock::now() + std::chrono::milliseconds(kGatherMs));
    }
  }
}

// A segment of the screen's size shared with the server, when it has MIT-SHM
// and can attach it (a display on another machine cannot).
void share_memory(Presenter& p) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(p.conn, &xcb_shm_id);
  if (!ext || !ext->present) return;
  free(xcb_shm_query_version_reply(p.conn, xcb_shm_query_version(p.conn), nullptr));
  size_t bytes = (size_t)p.host->width * p.host->height * 4;
  int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return;
  void* at = shmat(id, nullptr, 0);
  if (at != (void*)-1) {
    xcb_shm_seg_t seg = xcb_generate_id(p.conn);
    xcb_generic_error_t* err = xcb_request_check(p.conn, xcb_shm_attach_checked(p.conn, seg, (uint32_t)id, 1));
    if (!err) {
      p.shared = (uint32_t*)at;
      p.segment = seg;
    } else {
      free(err);
      shmdt(at);
    }
  }
  // Removed once both sides have let go of it.
  shmctl(id, IPC_RMID, nullptr);
}

bool open_window(Presenter& p) {
  int screen_no = 0;
  p.conn = xcb_connect(nullptr, &screen_no);
  if (xcb_connection_has_error(p.conn)) {
    fprintf(stderr, "kvplat: no X display to show the desktop on\n");
    return false;
  }
  const xcb_setup_t* setup = xcb_get_setup(p.conn);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screen_no && it.rem; ++i) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;
  // The desktop's pixels go out as they are: 32 bits a pixel, 0x00RRGGBB, low byte first.
  bool fits = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST && screen && screen->root_depth == 24;
  if (fits) {
    fits = false;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
      if (f.data->depth == 24) fits = f.data->bits_per_pixel == 32;
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == screen->root_visual)
          fits = fits && v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
  }
  if (!fits) {
    fprintf(stderr, "kvplat: the X display has no 24-bit true colour the desktop can use\n");
    return false;
  }
  int W = p.host->width, H = p.host->height;
  p.window = xcb_generate_id(p.conn);
  uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE;
  uint32_t values[] = {screen->black_pixel, events};
  xcb_create_window(p.conn, XCB_COPY_FROM_PARENT, p.window, screen->root, 0, 0, (uint16_t)W, (uint16_t)H, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  static const char kTitle[] = "KV desktop";
  xcb_icccm_set_wm_name(p.conn, p.window, XCB_ATOM_STRING, 8, sizeof kTitle - 1, kTitle);
  xcb_size_hints_t hints{};
  xcb_icccm_size_hints_set_min_size(&hints, W, H);
  xcb_icccm_size_hints_set_max_size(&hints, W, H);
  xcb_icccm_set_wm_normal_hints(p.conn, p.window, &hints);
  p.wm_protocols = intern(p.conn, "WM_PROTOCOLS");
  p.wm_delete = intern(p.conn, "WM_DELETE_WINDOW");
  xcb_icccm_set_wm_protocols(p.conn, p.window, p.wm_protocols, 1, &p.wm_delete);
  selection_init(p.selection, p.host, p.conn, p.window);
  p.gc = xcb_generate_id(p.conn);
  xcb_create_gc(p.conn, p.gc, p.window, 0, nullptr);
  p.keysyms = xcb_key_symbols_alloc(p.conn);
  share_memory(p);
  p.shown.assign((size_t)W * H, 0);
  p.now.assign((size_t)W * H, 0);
  p.host->screen_copy(p.shown.data());
  xcb_map_window(p.conn, p.window);
  xcb_flush(p.conn);
  return p.keysyms != nullptr;
}

void close_all(Presenter* p) {
  if (p->conn) cursor_close(p->cursor, p->conn);
  if (p->shared) {
    xcb_shm_detach(p->conn, p->segment);
    xcb_flush(p->conn);
    shmdt(p->shared);
  }
  if (p->keysyms) xcb_key_symbols_free(p->keysyms);
  if (p->conn) xcb_disconnect(p->conn);
  for (int fd : p->wake)
    if (fd >= 0) close(fd);
  delete p;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL kvdisplay_start(const KVDISPLAY_HOST* host) {
  if (g_presenter) return TRUE;
  Presenter* p = new Presenter;
  p->host = host;
  if (pipe2(p->wake, O_NONBLOCK | O_CLOEXEC) != 0 || !open_window(*p)) {
    close_all(p);
    return FALSE;
  }
  g_presenter = p;
  host->set_damage_hook(on_damage);
  p->thread = std::thread(run, std::ref(*p));
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) void kvdisplay_stop(void) {
  Presenter* p = g_presenter;
  if (!p) return;
  p->host->set_damage_hook(nullptr);
  p->stop.store(true);
  on_damage();
  p->thread.join();
  g_presenter = nullptr;
  close_all(p);
}
