// The X11 presenter under an Xvfb each test starts on a free display: the X
// window shows the pixels of the headless screenshot, and X input comes back
// as window messages. Skipped with a message where Xvfb or xdotool is missing.
#include <poll.h>
#include <stdio.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "display_host.h"
#include "gdi_window.h"
#include "keys.h"
#include "windows.h"

extern char** environ;

namespace {

constexpr int kW = 1024, kH = 768;

bool on_path(const char* name) {
  const char* path = getenv("PATH");
  std::string all = path ? path : "";
  for (size_t at = 0; at <= all.size();) {
    size_t end = all.find(':', at);
    if (end == std::string::npos) end = all.size();
    std::string file = all.substr(at, end - at) + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

pid_t spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int run(std::vector<std::string> args) {
  pid_t pid = spawn(std::move(args));
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the test window was sent, from any thread.
struct Seen {
  UINT msg;
  LPARAM lparam;
};
std::mutex g_mu;
std::vector<Seen> g_seen;

LRESULT CALLBACK record_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN || msg == WM_CLOSE || msg == WM_CHAR) {
    std::lock_guard<std::mutex> l(g_mu);
    g_seen.push_back({msg, msg == WM_CHAR ? (LPARAM)wp : lp});
    if (msg == WM_CLOSE) return 0;  // the window stays for the other cases
  }
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT band{10, 10, 150, 40};
    HBRUSH b = CreateSolidBrush(RGB(30, 140, 60));
    FillRect(dc, &band, b);
    DeleteObject(b);
    TextOutA(dc, 12, 50, "X11", 3);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void pump_for(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Pumps messages until pred holds or about five seconds pass.
template <class Pred>
bool pump_until(Pred pred) {
  for (int i = 0; i < 250; ++i) {
    if (pred()) return true;
    pump_for(20);
  }
  return pred();
}

std::vector<Seen> seen_of(UINT msg) {
  std::lock_guard<std::mutex> l(g_mu);
  std::vector<Seen> out;
  for (const Seen& s : g_seen)
    if (s.msg == msg) out.push_back(s);
  return out;
}

class X11PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool not installed: no X11 test";
    kvplat_display_stop();  // one the environment started when the layer loaded shows elsewhere
    // Xvfb picks a free display itself and writes its number to the pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"};
    if (!server_shares_memory()) args.insert(args.end(), {"-extension", "MIT-SHM"});
    xvfb_ = spawn(args);
    close(fds[1]);
    std::string number;
    pollfd in{fds[0], POLLIN, 0};
    char digit;
    while (xvfb_ > 0 && poll(&in, 1, 10000) > 0 && read(fds[0], &digit, 1) == 1 && digit != '\n') number += digit;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_ = ":" + number;
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    if (!xcb_connection_has_error(c))
      conn_ = c;
    else
      xcb_disconnect(c);
    ASSERT_NE(conn_, nullptr) << "Xvfb did not start";
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("KVDISPLAY", "x11", 1);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = record_proc;
    wc.lpszClassName = "KvX11Probe";
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "KvX11Probe", "Probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 90, 320, 200, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    pump_for(50);
    ASSERT_TRUE(kvplat_display_start());
  }
  void TearDown() override {
    kvplat_display_stop();
    if (hwnd_) DestroyWindow(hwnd_);
    UnregisterClassA("KvX11Probe", nullptr);
    if (conn_) xcb_disconnect(conn_);
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
    unsetenv("KVDISPLAY");
    std::lock_guard<std::mutex> l(g_mu);
    g_seen.clear();
  }

  // Whether the test's X server offers MIT-SHM (Xvfb does unless told not to).
  virtual bool server_shares_memory() const { return true; }

  // The presenter's window: the desktop-sized child of the root.
  xcb_window_t presenter_window() {
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, s->root), nullptr);
    xcb_window_t found = 0;
    if (tree) {
      xcb_window_t* kids = xcb_query_tree_children(tree);
      for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, kids[i]), nullptr);
        if (g && g->width == kW && g->height == kH) found = kids[i];
        free(g);
      }
      free(tree);
    }
    return found;
  }

  // The X window's pixels, 0x00RRGGBB; empty when it cannot be read.
  std::vector<uint32_t> x_pixels(xcb_window_t w) {
    std::vector<uint32_t> out;
    for (int y = 0; y < kH; y += 128) {  // bands within the request size
      xcb_get_image_reply_t* r = xcb_get_image_reply(
          conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, (int16_t)y, kW, 128, 0xffffff), nullptr);
      if (!r || xcb_get_image_data_length(r) != kW * 128 * 4) {
        free(r);
        return {};
      }
      const uint32_t* px = (const uint32_t*)xcb_get_image_data(r);
      for (int i = 0; i < kW * 128; ++i) out.push_back(px[i] & 0xffffff);
      free(r);
    }
    return out;
  }

  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, (uint16_t)strlen(name), name), nullptr);
    xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
  }

  // A small window of the test's own client, the other side of the CLIPBOARD.
  // The window that owns CLIPBOARD, 0 for none.
  xcb_window_t clipboard_owner() {
    xcb_get_selection_owner_reply_t* o =
        xcb_get_selection_owner_reply(conn_, xcb_get_selection_owner(conn_, atom("CLIPBOARD")), nullptr);
    xcb_window_t owner = o ? o->owner : 0;
    free(o);
    return owner;
  }

  xcb_window_t other_window() {
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
    xcb_window_t t = xcb_generate_id(conn_);
    uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, t, s->root, 0, 0, 4, 4, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_map_window(conn_, t);
    xcb_flush(conn_);
    return t;
  }

  // Serves the test client's events while the layer's messages are pumped:
  // requests for the CLIPBOARD are answered with bytes of the given type.
  // Answers the first SelectionNotify that came, with its property's bytes.
  struct Notified {
    bool came = false;
    xcb_atom_t property = 0;
    std::string bytes;
  };
  Notified serve(int ms, xcb_atom_t type, const std::string& bytes, bool stop_at_notify) {
    Notified got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && !(stop_at_notify && got.came)) {
      while (xcb_generic_event_t* ev = xcb_poll_for_event(conn_)) {
        if ((ev->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
          auto* r = (xcb_selection_request_event_t*)ev;
          xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, r->requestor, r->property, type, 8,
                              (uint32_t)bytes.size(), bytes.data());
          xcb_selection_notify_event_t n{};
          n.response_type = XCB_SELECTION_NOTIFY;
          n.requestor = r->requestor, n.selection = r->selection, n.target = r->target, n.property = r->property;
          xcb_send_event(conn_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, (const char*)&n);
          xcb_flush(conn_);
        } else if ((ev->response_type & 0x7f) == XCB_SELECTION_NOTIFY && !got.came) {
          auto* n = (xcb_selection_notify_event_t*)ev;
          got.came = true;
          got.property = n->property;
          if (n->property) {
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                conn_, xcb_get_property(conn_, 1, n->requestor, n->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                nullptr);
            if (p) got.bytes.assign((const char*)xcb_get_property_value(p), xcb_get_property_value_length(p));
            free(p);
          }
        }
        free(ev);
      }
      pump_for(10);
    }
    return got;
  }

  std::string layer_text() {
    std::string out = "(none)";
    if (!OpenClipboard(hwnd_)) return "(not opened)";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      out = (const char*)GlobalLock(h);
      GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
  }

  void set_layer_text(const char* cp932) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(cp932) + 1);
    strcpy((char*)GlobalLock(h), cp932);
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(hwnd_));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
  }

  std::vector<uint32_t> screenshot() {
    std::vector<uint32_t> px((size_t)kW * kH);
    gdi_screen_copy(px.data());
    return px;
  }

  std::string display_;
  pid_t xvfb_ = -1;
  xcb_connection_t* conn_ = nullptr;
  HWND hwnd_ = nullptr;
};

// Whether this process has a shared memory segment of the screen's size.
bool shares_a_screen_segment() {
  FILE* f = fopen("/proc/sysvipc/shm", "r");
  if (!f) return false;
  char line[512];
  bool found = false;
  while (fgets(line, sizeof line, f)) {
    long key, id, perms, size, cpid;
    if (sscanf(line, "%ld %ld %lo %ld %ld", &key, &id, &perms, &size, &cpid) == 5 && size == kW * kH * 4 &&
        cpid == getpid())
      found = true;
  }
  fclose(f);
  return found;
}

// The pictures go through shared memory where the server offers it, else in
// image requests: the X window shows the same either way.
class X11PicturePaths : public X11PresenterTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool server_shares_memory() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(SharedOrNot, X11PicturePaths, ::testing::Bool());

TEST_P(X11PicturePaths, WindowShowsTheScreenshotAndFollowsChanges) {
  EXPECT_EQ(shares_a_screen_segment(), GetParam());
  xcb_window_t w = 0;
  ASSERT_TRUE(pump_until([&] { return (w = presenter_window()) != 0; }));
  std::vector<uint32_t> want = screenshot();
  ASSERT_NE(want[(size_t)(90 + 40) * kW + 150], want[5]) << "the probe window is not on the screen";
  EXPECT_TRUE(pump_until([&] { return x_pixels(w) == want; }));

  // A move draws nothing new on the surface; the X window follows it all the same.
  SetWindowPos(hwnd_, nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  pump_for(50);
  want = screenshot();
  EXPECT_TRUE(pump_until([&] { return x_pixels(w) == want; }));

  // Drawing on the window is blitted after it ends.
  HDC dc = GetDC(hwnd_);
  PatBlt(dc, 0, 0, 60, 30, BLACKNESS);
  ReleaseDC(hwnd_, dc);
  want = screenshot();
  EXPECT_TRUE(pump_until([&] { return x_pixels(w) == want; }));
}

TEST_F(X11PresenterTest, XInputReachesTheWindow) {
  ASSERT_TRUE(pump_until([&] { return presenter_window() != 0; }));
  POINT client{0, 0};
  ClientToScreen(hwnd_, &client);
  std::string x = std::to_string(client.x + 37), y = std::to_string(client.y + 21);
  ASSERT_EQ(run({"xdotool", "mousemove", x, y, "click", "1"}), 0);
  ASSERT_TRUE(pump_until([] { return !seen_of(WM_LBUTTONDOWN).empty(); }));
  LPARAM at = seen_of(WM_LBUTTONDOWN)[0].lparam;
  EXPECT_EQ(LOWORD(at), 37);
  EXPECT_EQ(HIWORD(at), 21);

  // Letters arrive as keys (their characters by TranslateMessage), punctuation as text.
  SetFocus(hwnd_);
  ASSERT_EQ(run({"xdotool", "type", "aB,"}), 0);
  ASSERT_TRUE(pump_until([] { return seen_of(WM_CHAR).size() >= 3; }));
  std::string typed;
  for (const Seen& s : seen_of(WM_CHAR)) typed += (char)s.lparam;
  EXPECT_EQ(typed, "aB,");
}

// The centre of the part of the window that answers the hit-test code, in
// screen coordinates; x is -1 when no point of it does.
POINT part_of(HWND hwnd, LRESULT code) {
  RECT r;
  GetWindowRect(hwnd, &r);
  RECT found = {r.right, r.bottom, -1, -1};
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      if (SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) {
        found.left = std::min(found.left, x), found.right = std::max(found.right, x);
        found.top = std::min(found.top, y), found.bottom = std::max(found.bottom, y);
      }
  if (found.right < 0) return POINT{-1, -1};
  return POINT{(found.left + found.right) / 2, (found.top + found.bottom) / 2};
}

std::vector<std::string> xdotool_at(POINT at, std::vector<std::string> then) {
  std::vector<std::string> args = {"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y)};
  args.insert(args.end(), then.begin(), then.end());
  return args;
}

// The frame answers X's presses as it answers injected ones, though each
// press and its release come apart: a click on the close box closes, a press
// on it released elsewhere does not, the caption drags the window, and the
// system menu box opens the system menu, whose items the mouse chooses and
// which Esc closes.
TEST_F(X11PresenterTest, FramePressesFromX) {
  ASSERT_TRUE(pump_until([&] { return presenter_window() != 0; }));
  const POINT close_box = part_of(hwnd_, HTCLOSE);
  ASSERT_GE(close_box.x, 0);

  ASSERT_EQ(run(xdotool_at(close_box, {"mousedown", "1", "mousemove", "900", "700", "mouseup", "1"})), 0);
  EXPECT_TRUE(pump_until([] { return GetCapture() == nullptr && GetAsyncKeyState(VK_LBUTTON) == 0; }));
  pump_for(200);
  EXPECT_TRUE(seen_of(WM_CLOSE).empty()) << "released away from the close box";

  ASSERT_EQ(run(xdotool_at(close_box, {"click", "1"})), 0);
  EXPECT_TRUE(pump_until([] { return seen_of(WM_CLOSE).size() == 1; }));

  RECT before, after;
  GetWindowRect(hwnd_, &before);
  const POINT caption = part_of(hwnd_, HTCAPTION);
  ASSERT_GE(caption.x, 0);
  ASSERT_EQ(run(xdotool_at(caption, {"mousedown", "1", "mousemove", std::to_string(caption.x + 40),
                                     std::to_string(caption.y + 30), "mouseup", "1"})),
            0);
  EXPECT_TRUE(pump_until([&] {
    GetWindowRect(hwnd_, &after);
    return after.left == before.left + 40 && after.top == before.top + 30 && GetCapture() == nullptr;
  })) << after.left << "," << after.top;

  // The system menu's loop runs in this thread, so another one looks at
  // the menu and gives the next input while it is open.
  const POINT menu_box = part_of(hwnd_, HTSYSMENU);
  ASSERT_GE(menu_box.x, 0);
  HMENU system = GetSystemMenu(hwnd_, FALSE);
  ASSERT_EQ(GetMenuItemID(system, GetMenuItemCount(system) - 1), (UINT)SC_CLOSE);
  const struct {
    const char* name;
    bool by_mouse;  // the mouse chooses the last item, Close; else Esc closes the menu
    size_t closes;
  } cases[] = {{"Esc", false, 1}, {"a click on Close", true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> stayed{false}, done{false};
    std::thread user([&] {
      HWND popup = nullptr;
      auto shown = [&] { return (popup = FindWindowA(MAKEINTRESOURCEA(32768), nullptr)) && IsWindowVisible(popup); };
      for (int i = 0; i < 250 && !shown(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      stayed = shown();
      if (stayed && c.by_mouse) {
        RECT items;
        GetClientRect(popup, &items);
        POINT last = {items.right / 2, items.bottom - GetSystemMetrics(SM_CYMENU) / 2};
        ClientToScreen(popup, &last);
        run(xdotool_at(last, {"click", "1"}));
      } else {
        run({"xdotool", "key", "Escape"});
      }
      done = true;
    });
    EXPECT_EQ(run(xdotool_at(menu_box, {"click", "1"})), 0);
    EXPECT_TRUE(pump_until([&] { return done.load() && !FindWindowA(MAKEINTRESOURCEA(32768), nullptr); }));
    user.join();
    EXPECT_TRUE(stayed) << "the system menu did not stay open";
    EXPECT_TRUE(pump_until([&] { return seen_of(WM_CLOSE).size() == c.closes; }));
    pump_for(100);
    EXPECT_EQ(seen_of(WM_CLOSE).size(), c.closes);
  }
}

// The cursor the server shows: width, height, hot spot and ARGB pixels;
// empty pixels when it cannot be read.
struct XCursor {
  int w = 0, h = 0, hot_x = 0, hot_y = 0;
  std::vector<uint32_t> argb;
  bool operator==(const XCursor& o) const {
    return w == o.w && h == o.h && hot_x == o.hot_x && hot_y == o.hot_y && argb == o.argb;
  }
};

XCursor x_cursor(xcb_connection_t* c) {
  XCursor out;
  free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
  xcb_xfixes_get_cursor_image_reply_t* r = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
  if (!r) return out;
  out = XCursor{r->width, r->height, r->xhot, r->yhot, {}};
  const uint32_t* px = xcb_xfixes_get_cursor_image_cursor_image(r);
  out.argb.assign(px, px + xcb_xfixes_get_cursor_image_cursor_image_length(r));
  free(r);
  return out;
}

TEST_F(X11PresenterTest, TheXWindowShowsTheDesktopsCursor) {
  ASSERT_TRUE(pump_until([&] { return presenter_window() != 0; }));
  POINT client{0, 0};
  ClientToScreen(hwnd_, &client);
  ASSERT_EQ(run({"xdotool", "mousemove", std::to_string(client.x + 5), std::to_string(client.y + 5)}), 0);
  pump_for(50);
  const XCursor before = x_cursor(conn_);

  // A cursor of its own, 16 x 16 with its hot spot at 3, 4: the left half
  // black, the right top quarter white, the right bottom quarter the screen
  // itself except one inverting row.
  uint8_t planes[2][16][2] = {};  // AND then XOR, rows of 16 bits
  for (int y = 0; y < 16; ++y) {
    planes[0][y][0] = 0x00;
    planes[0][y][1] = y < 8 ? 0x00 : 0xFF;
    planes[1][y][1] = y < 8 || y == 12 ? 0xFF : 0x00;
  }
  HBITMAP mask = CreateBitmap(16, 32, 1, 1, planes);
  ICONINFO info{FALSE, 3, 4, mask, nullptr};
  HCURSOR mine = CreateIconIndirect(&info);
  ASSERT_NE(mine, nullptr);
  SetCursor(mine);
  XCursor want{16, 16, 3, 4, std::vector<uint32_t>(256)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t& px = want.argb[(size_t)y * 16 + x];
      px = x < 8 ? 0xFF000000u : y < 8 ? 0xFFFFFFFFu : y == 12 ? 0xFF000000u : 0;
    }
  XCursor got;
  EXPECT_TRUE(pump_until([&] { return (got = x_cursor(conn_)) == want; }))
      << got.w << "x" << got.h << " hot " << got.hot_x << "," << got.hot_y;

  // A system cursor takes a look of the display's own.
  SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
  EXPECT_TRUE(pump_until([&] {
    got = x_cursor(conn_);
    return !got.argb.empty() && !(got == want) && !(got == before);
  }));
  const XCursor ibeam = got;

  // Hidden, nothing of it is drawn.
  ShowCursor(FALSE);
  EXPECT_TRUE(pump_until([&] {
    got = x_cursor(conn_);
    bool clear = !got.argb.empty();
    for (uint32_t px : got.argb) clear = clear && (px >> 24) == 0;
    return clear;
  }));
  ShowCursor(TRUE);
  EXPECT_TRUE(pump_until([&] { return x_cursor(conn_) == ibeam; }));
  SetCursor(nullptr);
  DestroyCursor(mine);
  DeleteObject(mask);
}

TEST_F(X11PresenterTest, DeleteWindowClosesTheActiveWindow) {
  xcb_window_t w = 0;
  ASSERT_TRUE(pump_until([&] { return (w = presenter_window()) != 0; }));
  SetForegroundWindow(hwnd_);
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = atom("WM_PROTOCOLS");
  ev.data.data32[0] = atom("WM_DELETE_WINDOW");
  xcb_send_event(conn_, 0, w, XCB_EVENT_MASK_NO_EVENT, (const char*)&ev);
  xcb_flush(conn_);
  EXPECT_TRUE(pump_until([] { return !seen_of(WM_CLOSE).empty(); }));
}

// Text another client owns comes in when the desktop's window gets the
// focus; what it answers in pieces (INCR) is refused and the desktop's text stays.
TEST_F(X11PresenterTest, ClipboardTextFromAnotherClient) {
  xcb_window_t w = 0;
  ASSERT_TRUE(pump_until([&] { return (w = presenter_window()) != 0; }));
  xcb_window_t t = other_window();
  const struct {
    const char* answered_type;
    std::string bytes;
    const char* layer_text;  // CP932
  } cases[] = {
      {"UTF8_STRING", "Japan \xe6\x97\xa5\xe6\x9c\xac", "Japan \x93\xfa\x96\x7b"},
      {"UTF8_STRING", "bad \xff byte", "bad ? byte"},
      {"INCR", std::string("\x00\x00\x10\x00", 4), "bad ? byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    xcb_set_selection_owner(conn_, t, atom("CLIPBOARD"), XCB_CURRENT_TIME);
    xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
    xcb_flush(conn_);
    xcb_atom_t type = atom(c.answered_type);
    serve(300, type, c.bytes, false);
    std::string want = c.layer_text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (layer_text() != want && std::chrono::steady_clock::now() < deadline) serve(50, type, c.bytes, false);
    EXPECT_EQ(layer_text(), want);
    // Leaving the window offers the desktop's text: the next case begins
    // once the presenter owns CLIPBOARD, so that its taking ownership cannot
    // come after the other client's and keep the next text out.
    xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, t, XCB_CURRENT_TIME);
    xcb_flush(conn_);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (clipboard_owner() != w && std::chrono::steady_clock::now() < deadline) serve(50, type, c.bytes, false);
  }
}

// The desktop's text is offered when the focus leaves its window, as
// UTF8_STRING and as Latin-1 STRING.
TEST_F(X11PresenterTest, ClipboardTextToAnotherClient) {
  xcb_window_t w = 0;
  ASSERT_TRUE(pump_until([&] { return (w = presenter_window()) != 0; }));
  xcb_window_t t = other_window();
  set_layer_text("caf\x82\xa0 \x93\xfa\x96\x7b");  // "caf" HIRAGANA A, then two kanji
  xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
  xcb_flush(conn_);
  serve(200, XCB_ATOM_STRING, "", false);
  xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, t, XCB_CURRENT_TIME);
  xcb_flush(conn_);
  ASSERT_TRUE(pump_until([&] { return clipboard_owner() == w; }));
  const struct {
    xcb_atom_t target;
    std::string want;
  } cases[] = {
      {atom("UTF8_STRING"), "caf\xe3\x81\x82 \xe6\x97\xa5\xe6\x9c\xac"},
      {XCB_ATOM_STRING, "caf? ??"},
  };
  for (const auto& c : cases) {
    xcb_convert_selection(conn_, t, atom("CLIPBOARD"), c.target, atom("KV_TEST"), XCB_CURRENT_TIME);
    xcb_flush(conn_);
    Notified got = serve(3000, XCB_ATOM_STRING, "", true);
    ASSERT_TRUE(got.came);
    EXPECT_NE(got.property, (xcb_atom_t)XCB_NONE);
    EXPECT_EQ(got.bytes, c.want);
  }
}

TEST(X11Keys, KeysymsToVirtualKeysAndCharacters) {
  const struct {
    uint32_t keysym;
    unsigned vk;
    uint32_t ch;
  } cases[] = {
      {'a', 'A', 'a'},          {'Z', 'Z', 'Z'},          {'7', '7', '7'},          {' ', VK_SPACE, ' '},
      {',', 0, ','},            {0xe9, 0, 0xe9},          {0x10030a2, 0, 0x30a2},   {0xff0d, VK_RETURN, 0},
      {0xff08, VK_BACK, 0},     {0xffbe, VK_F1, 0},       {0xffc9, VK_F12, 0},      {0xffb3, VK_NUMPAD0 + 3, 0},
      {0xffe2, VK_SHIFT, 0},    {0xffe4, VK_CONTROL, 0},  {0xffe9, VK_MENU, 0},     {0xffff, VK_DELETE, 0},
      {0xff51, VK_LEFT, 0},     {0xff56, VK_NEXT, 0},     {0x100d800, 0, 0},        {0x1f, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(x11_keysym_vk(c.keysym), c.vk) << std::hex << c.keysym;
    EXPECT_EQ(x11_keysym_char(c.keysym), c.ch) << std::hex << c.keysym;
  }
}

}  // namespace
