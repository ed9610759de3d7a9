// Test support for the toolbar drop-downs: a stand-in toolbar manager in
// the window layer's table that records what the drop-downs ask and change,
// a group window that records the messages it gets, and a context whose
// registry service reads the platform registry below a key of the test.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dropdown_local.h"
#include "shell/api/fntoolbar.h"
#include "kvcontext.h"
#include "kvplat_base.h"
#include "kvplat_clock.h"
#include "kvplat_input.h"
#include "controls/api/kvshr.h"
#include "kvstg.h"
#include "shell/api/libhooks.h"
#include "shprofile.h"

namespace ddtest {

// One call to paint an item, copied by value so that it can be checked after the item itself is
// gone.
struct Painted {
  uint16_t command;
  uint16_t state;
  RECT rect;
  std::string text;
};

// What the stand-in answers and what it was told.
struct Toolbar {
  int item_w = 30, item_h = 24;
  HWND tips = nullptr;
  HBRUSH pattern = nullptr;
  HMENU menu = nullptr;
  HWND state_window = nullptr;
  KVSTG_POOL* pool = nullptr;
  std::map<uint16_t, int32_t> states;  // the toolbar's own states
  std::map<uint16_t, DWORD> window_states;
  // The default of -1 is what get_color answers until a test sets a colour.
  int32_t colour = -1;
  // Changes the drop-downs ask for, as text in call order, such as "state 42 1", so a test can
  // compare whole sequences.
  std::vector<std::string> calls;
  // Gets the holder when a drop-down opens and null when it is destroyed.
  std::vector<HWND> holders;
  std::vector<Painted> painted;
  int loaded = 0;
};
// One object for the whole process, because the table's functions are plain callbacks. SetUp
// replaces its contents so that nothing carries over between tests.
inline Toolbar& tb() {
  static Toolbar t;
  return t;
}
inline FN_TOOLBAR* manager() { return (FN_TOOLBAR*)&tb(); }

// Height in the high word and width in the low one: 24 and 30 give 0x0018001E.
inline uint32_t KVAPI extents(FN_TOOLBAR*) { return (uint32_t)tb().item_h << 16 | (uint32_t)tb().item_w; }
inline void KVAPI set_drop_down(FN_TOOLBAR*, HWND holder) { tb().holders.push_back(holder); }
inline HWND KVAPI tips(FN_TOOLBAR*) { return tb().tips; }
inline HBRUSH KVAPI pattern(FN_TOOLBAR*) { return tb().pattern; }
inline HMENU KVAPI menu(FN_TOOLBAR*) { return tb().menu; }
inline HWND KVAPI state_window(FN_TOOLBAR*) { return tb().state_window; }
inline KVSTG_POOL* KVAPI pool(FN_TOOLBAR*, KVSTG_SUBPOOL** sub) {
  *sub = nullptr;
  return tb().pool;
}
// A command without an entry in the map answers -1, which keeps it apart from a state of 0.
inline int32_t KVAPI get_state(FN_TOOLBAR*, HWND, uint16_t command) {
  auto s = tb().states.find(command);
  return s == tb().states.end() ? -1 : s->second;
}
inline int32_t KVAPI get_color(FN_TOOLBAR*, HWND, uint16_t) { return tb().colour; }
inline void KVAPI set_color(FN_TOOLBAR*, HWND, uint16_t item, uint32_t colour) {
  char s[48];
  // Item 42 with colour 0xFF is recorded as "colour 42 000000FF".
  snprintf(s, sizeof s, "colour %u %08X", item, colour);
  tb().calls.push_back(s);
}
inline void KVAPI set_item(FN_TOOLBAR*, HWND, uint16_t item, uint16_t command, const char* text) {
  tb().calls.push_back("item " + std::to_string(item) + " " + std::to_string(command) + (text ? " " + std::string(text) : ""));
}
inline void KVAPI set_state(FN_TOOLBAR*, HWND, uint16_t item, uint16_t state) {
  tb().calls.push_back("state " + std::to_string(item) + " " + std::to_string(state));
}
inline void KVAPI load(FN_TOOLBAR*, FN_TOOLITEM* item, uint16_t) {
  // A one-pixel bitmap, so that the item has a picture; loaded counts how often one was asked for.
  item->picture = CreateBitmap(1, 1, 1, 1, nullptr);
  ++tb().loaded;
}
// Pressed items dark, disabled ones grey, others white, with the first
// letters of the text.
inline void KVAPI paint(FN_TOOLBAR*, FN_TOOLITEM* item, HDC dc, HDC, HDC) {
  // The item holds a position and a size, while FillRect wants the far edges.
  RECT r = {item->x, item->y, item->x + item->width, item->y + item->height};
  tb().painted.push_back(Painted{item->command, item->state, r, item->text ? item->text : ""});
  // The pressed state is tested first, so an item that is both pressed and disabled is painted
  // dark.
  const COLORREF face = (item->state & FN_TIS_DOWN) ? RGB(64, 64, 64) : (item->state & FN_TIS_DISABLED) ? RGB(192, 192, 192) : RGB(255, 255, 255);
  HBRUSH b = CreateSolidBrush(face);
  FillRect(dc, &r, b);
  DeleteObject(b);
  if (item->text) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, (item->state & FN_TIS_DOWN) ? RGB(255, 255, 255) : RGB(0, 0, 0));
    DrawTextA(dc, item->text, (int)std::min<size_t>(3, strlen(item->text)), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

// Starts as a copy of the table in force at the first call and replaces the functions below;
// entries not named here keep their original functions. It is built once and used by all later
// tests.
inline const FN_PICTURE_TABLE& stand_in() {
  static const FN_PICTURE_TABLE t = [] {
    FN_PICTURE_TABLE s = *FN_PictureTable();
    s.item_extents = extents;
    s.set_drop_down = set_drop_down;
    s.tips_control = tips;
    s.pattern_brush = pattern;
    s.frame_menu = menu;
    s.command_state_window = state_window;
    s.pool = pool;
    s.item_get_state = get_state;
    s.item_get_color = get_color;
    s.item_set_color = set_color;
    s.item_set_item = set_item;
    s.item_set_state = set_state;
    s.item_load = load;
    s.paint_item = paint;
    return s;
  }();
  return t;
}

// What the group window got: WM_MENUSELECT first parameters, WM_COMMAND
// first parameters with whether they came through the queue, WM_NOTIFY
// codes with the well's colour.
struct Group {
  std::vector<WPARAM> menu_selects;
  std::vector<std::pair<WPARAM, bool>> commands;
  std::vector<std::pair<UINT, uint32_t>> notes;
  // The answer to KV_WELLN_NONEQUERY; a test sets it before opening the well.
  LRESULT none_answer = 0;
};
inline Group& group() {
  static Group g;
  return g;
}
inline LRESULT CALLBACK group_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_MENUSELECT: group().menu_selects.push_back(wp); return 0;
    case WM_COMMAND: group().commands.push_back({wp, !InSendMessage()}); return 0;
    case WM_NOTIFY: {
      const NMHDR* h = (const NMHDR*)lp;
      // The colour is read only for KV_WELLN_CHOSEN, whose data is the larger KV_NMWELL. For other
      // codes lp is treated as a bare header and the colour is recorded as 0.
      group().notes.push_back({h->code, h->code == KV_WELLN_CHOSEN ? ((const KV_NMWELL*)lp)->colour : 0});
      return h->code == KV_WELLN_NONEQUERY ? group().none_answer : 0;
    }
    // Answers through the pointer in lp and returns 0. For a command missing from window_states it
    // returns -1 and leaves the caller's value alone.
    case KV_DD_COMMANDSTATE: {
      auto s = tb().window_states.find((uint16_t)wp);
      if (s == tb().window_states.end()) return -1;
      *(DWORD*)lp = s->second;
      return 0;
    }
    default: return DefWindowProcA(w, m, wp, lp);
  }
}

// The registry service over the platform registry: a key object per open
// key; the context hands out the root key for the service's identifier.
struct Key {
  KvRegistry face;
  LONG refs;
  HKEY key;
};
inline HRESULT STDMETHODCALLTYPE key_query(KvRegistry*, const IID*, void**) { return E_NOINTERFACE; }
inline ULONG STDMETHODCALLTYPE key_add(KvRegistry* self) { return (ULONG)++((Key*)self)->refs; }
// The last release closes the registry key and frees the object, so self must not be used after a
// result of 0.
inline ULONG STDMETHODCALLTYPE key_release(KvRegistry* self) {
  Key* k = (Key*)self;
  const LONG n = --k->refs;
  if (n == 0) {
    RegCloseKey(k->key);
    delete k;
  }
  return (ULONG)n;
}
KvRegistry* make_key(HKEY key);
// The new object comes with one reference, which the caller must release. On failure out is not
// written.
inline HRESULT STDMETHODCALLTYPE key_open(KvRegistry* self, IValueString* path, ULONG access, KvRegistry** out) {
  LPCSTR text = nullptr;
  path->lpVtbl->GetText(path, &text);
  HKEY sub = nullptr;
  if (RegOpenKeyExA(((Key*)self)->key, text, 0, access, &sub) != ERROR_SUCCESS) return E_FAIL;
  *out = make_key(sub);
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE key_read(KvRegistry* self, IValueString* name, IValueString** out) {
  LPCSTR text = nullptr;
  name->lpVtbl->GetText(name, &text);
  // Only REG_SZ values that fit in 512 bytes are read; a longer one makes the query fail and gives
  // E_FAIL.
  char value[512];
  DWORD size = sizeof value, type = 0;
  if (RegQueryValueExA(((Key*)self)->key, text, nullptr, &type, (BYTE*)value, &size) != ERROR_SUCCESS || type != REG_SZ)
    return E_FAIL;
  return CreateString(value, out);
}
// Only opening keys and reading their texts are used.
inline const KvRegistryVtbl kKeyTable = {key_query, key_add, key_release, nullptr, key_open, nullptr,
                                         nullptr,   nullptr, nullptr,     nullptr, nullptr,  nullptr,
                                         key_read,  nullptr, nullptr,     nullptr};
// Takes ownership of the key: the object starts with one reference and closes the key at its last
// release.
inline KvRegistry* make_key(HKEY key) { return &(new Key{{&kKeyTable}, 1, key})->face; }

// The face comes first here too, for the same cast. The test owns this object and root.
struct Context {
  KvContext face;
  HKEY root;
  int asked;
};
inline HRESULT STDMETHODCALLTYPE context_query(KvContext*, const IID*, void**) { return E_NOINTERFACE; }
// Serves for both adding and releasing. Nothing is counted, so the context lives as long as the
// test keeps it.
inline ULONG STDMETHODCALLTYPE context_count(KvContext*) { return 1; }
inline HRESULT STDMETHODCALLTYPE context_service(KvContext* self, const IID* id, void** out) {
  Context* c = (Context*)self;
  // Counts every request, including those for other services that are refused below.
  ++c->asked;
  if (memcmp(id, &SID_KvNTRegistry, sizeof *id) != 0) return E_NOINTERFACE;
  HKEY copy = nullptr;
  // Opens the root a second time, so the key object has a handle of its own to close and the
  // context's root stays usable for the next request.
  if (RegOpenKeyExA(c->root, nullptr, 0, KEY_READ, &copy) != ERROR_SUCCESS) return E_FAIL;
  *out = make_key(copy);
  return S_OK;
}
// Only the first four functions exist; the other slots are null and must not be called.
inline const KvContextVtbl kContextTable = {context_query, context_count, context_count, context_service, nullptr,
                                            nullptr,       nullptr,       nullptr,       nullptr,         nullptr,
                                            nullptr,       nullptr};

class DropDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    self_ = GetModuleHandleA(nullptr);
    ASSERT_EQ(1, KVSHR_Initialize(self_));
    kvplat_clock_set_virtual(1);
    // The well's custom colours are settings of the profile: each test
    // starts with the process's own initialization file emptied.
    char ini[MAX_PATH], host[MAX_PATH];
    ASSERT_GT(UtilIniFile(ini, sizeof ini, 0), 0);
    ASSERT_GT(kvplat_path_to_host(ini, host, sizeof host), 0);
    // Opening the stream for writing cuts the file to zero length.
    std::ofstream(host).flush();
    tb() = Toolbar{};
    tb().pool = kvstg_begin(0);
    group() = Group{};
    FN_PictureTableSet(&stand_in());
    strings_ = LoadLibraryA(KV_DROPDOWN_STRINGS_MODULE);
    ASSERT_NE(nullptr, strings_);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = group_proc;
    wc.hInstance = self_;
    wc.lpszClassName = "KVDDGroup";
    RegisterClassA(&wc);
    group_ = CreateWindowExA(0, "KVDDGroup", "group", WS_POPUP | WS_VISIBLE, 0, 0, 200, 40, nullptr, nullptr, self_,
                             nullptr);
    ASSERT_NE(nullptr, group_);
    SetActiveWindow(group_);
  }
  void TearDown() override {
    if (IsWindow(holder_)) DestroyWindow(holder_);
    DestroyWindow(group_);
    UnregisterClassA("KVDDGroup", self_);
    pump();
    if (tb().menu) DestroyMenu(tb().menu);
    if (tb().pattern) DeleteObject(tb().pattern);
    kvstg_end(tb().pool);
    FreeLibrary(strings_);
    FN_PictureTableSet(nullptr);
    kvplat_clock_set_virtual(0);
    KVSHR_Terminate(0);
  }
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  static void move_to(POINT p) {
    kvplat_input_mouse_move(p.x, p.y);
    pump();
  }
  static void button(bool down) {
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, down);
    pump();
  }
  // The holder of a class made with a record, a child of the group window.
  HWND open(const char* cls, void* record) {
    holder_ = CreateWindowExA(0, cls, nullptr, WS_CHILD, 0, 0, 10, 10, group_, (HMENU)9, self_, record);
    return holder_;
  }
  DropDownCreateInfo grid_record(uint16_t* commands, uint32_t count, uint32_t columns, RECT item = {100, 100, 130, 124},
                                 uint16_t direction = 0) {
    DropDownCreateInfo r = {};
    r.count = count;
    r.columns = columns;
    r.commands = commands;
    r.toolbar = manager();
    r.group = group_;
    r.item_id = 42;
    r.strings = strings_;
    r.own_strings = strings_;
    memcpy(&r.item, &item, sizeof item);  // unaligned in the packed record
    r.direction = direction;
    return r;
  }
  // The popup painted whole now.
  void repaint() {
    InvalidateRect(popup(), nullptr, TRUE);
    // Sends WM_PAINT at once, so tb().painted is filled on return without pumping messages.
    UpdateWindow(popup());
  }
  // The well keeps a pointer to its record, so the test must hold the returned one in a variable
  // that outlives the drop-down.
  WellCreateInfo well_record() {
    WellCreateInfo r = {};
    r.toolbar = manager();
    r.group = group_;
    r.item_id = 42;
    const RECT item = {100, 100, 130, 124};
    memcpy(&r.item, &item, sizeof item);  // unaligned in the packed record
    return r;
  }
  // Valid only while the holder exists; after a close the state has been freed, and popup() and
  // centre() cannot be used either.
  kvdd::DropDownData* state() { return kvdd::data_of(holder_); }
  HWND popup() { return state()->popup; }
  // The screen point in the middle of entry i.
  POINT centre(int i) {
    const RECT& r = state()->rects[i];
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(popup(), &p);
    return p;
  }

  HINSTANCE self_ = nullptr;
  HINSTANCE strings_ = nullptr;
  HWND group_ = nullptr;
  HWND holder_ = nullptr;
};

}  // namespace ddtest
