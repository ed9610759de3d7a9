// The arguments an event gets from its message, by signature kind: which
// halves of wParam and lParam, as which declared types, coordinates in
// layout units, the key flags of the moment and texts copied for the call.
#include <gtest/gtest.h>

#include <string.h>
#include <sys/mman.h>

#include <vector>

#include "evtfire_local.h"
#include "fntreeview.h"
#include "shell/api/fnwindow.h"
#include "kvplat_input.h"
#include "ob_session.h"
#include "core/api/obfield.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "windows.h"
#include "winctl.h"
#include "shell/windows/wndcontrols_fixture.h"
#include "kvsysevents.h"

namespace {

constexpr uint16_t kFlags16 = 0x0500, kFlags32 = 0x1D00, kKeyCode = 0x402A;

std::vector<OT_DATA_NODE> packed(obThis* C, uint32_t kind, WPARAM w, LPARAM l) {
  FnPackedArgs args(C, kind, w, l);
  return std::vector<OT_DATA_NODE>(args.items(), args.items() + args.count());
}

bool same(const std::vector<OT_DATA_NODE>& a, const std::vector<OT_DATA_NODE>& b) {
  return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

TEST(EventArguments, NumbersComeFromTheHalvesTheKindNames) {
  obtest::Session session;
  obThis* C = session.ctx();
  const WPARAM w = 0x00020001;  // low 1, high 2
  const LPARAM l = (LPARAM)0xFFFE0384;  // low 900, high -2
  const struct Case {
    uint32_t kind;
    WPARAM w;
    std::vector<OT_DATA_NODE> args;
  } cases[] = {
      {0, w, {}},
      {1, w, {{1, kFlags16, OT_BOOLEAN}}},
      {1, 0x00010000, {{0, kFlags16, OT_BOOLEAN}}},  // the high half does not count
      {2, w, {{0x00020001, kFlags32, OT_ULONG}}},
      {3, 0x1241, {{0x41, kFlags16, OT_CHARACTER}}},
      {4, w, {{0xFFFE0384, kFlags32, OT_LONG}}},
      {6, w, {{0x00020001, kFlags32, OT_LONG}, {0xFFFE0384, kFlags32, OT_LONG}}},
      {8, w, {{0x00020001, kFlags32, OT_ULONG}, {1, kFlags16, OT_BOOLEAN}}},
      {13, w, {{900, kFlags16, OT_UINT}, {0xFFFE, kFlags16, OT_UINT}}},
      {14, w, {{0x00020001, kFlags32, OT_LONG}, {900, kFlags16, OT_UINT}, {0xFFFE, kFlags16, OT_INTEGER}}},
      {18, 0, {{0, kFlags16, OT_BOOLEAN}, {0xFFFE0384, kFlags32, OT_LONG}}},
      {35, w, {{1, kFlags16, OT_UINT}, {2, kFlags16, OT_UINT}}},
      {46, w, {{0xFFFE0384, kFlags32, OT_LONG}, {1, kFlags16, OT_UINT}, {2, kFlags16, OT_UINT}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_TRUE(same(packed(C, c.kind, c.w, l), c.args));
  }
}

// Coordinates are the signed halves of lParam converted to layout units,
// x horizontally and y vertically.
TEST(EventArguments, MousePositionsArriveInLayoutUnits) {
  obtest::Session session;
  obThis* C = session.ctx();
  const LPARAM at = MAKELPARAM((WORD)(int16_t)-12, 300);
  const uint16_t x = (uint16_t)FN_ConvertUnits(-12, 1), y = (uint16_t)FN_ConvertUnits(300, 2);
  ASSERT_NE(x, (uint16_t)-12);  // the conversion is not the identity
  EXPECT_TRUE(same(packed(C, 27, MK_LBUTTON, at),
                   {{MK_LBUTTON, kFlags32, OT_ULONG}, {x, kFlags16, OT_INTEGER}, {y, kFlags16, OT_INTEGER}}));
  EXPECT_TRUE(same(packed(C, 28, 0, at), {{x, kFlags16, OT_INTEGER}, {y, kFlags16, OT_INTEGER}}));
}

// A key's code and the Shift and Ctrl keys held when the event fires.
TEST(EventArguments, KeysCarryTheFlagsOfShiftAndCtrl) {
  obtest::Session session;
  obThis* C = session.ctx();
  const struct {
    std::vector<UINT> held;
    uint32_t flags;
  } cases[] = {{{}, 0}, {{VK_SHIFT}, 1}, {{VK_CONTROL}, 2}, {{VK_SHIFT, VK_CONTROL}, 3}};
  // The keys go to the window with the focus, whose messages set the
  // thread's key state.
  HWND focus = CreateWindowExA(0, "button", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(focus, nullptr);
  SetFocus(focus);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    for (UINT vk : c.held) kvplat_input_key(vk, TRUE);
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) TranslateMessage(&m);
    const std::vector<OT_DATA_NODE> args = packed(C, 26, 0x00010000 | VK_F5, 0);
    EXPECT_TRUE(same(args, {{VK_F5, kFlags16, kKeyCode}, {c.flags, kFlags32, OT_ULONG}}));
    for (UINT vk : c.held) kvplat_input_key(vk, FALSE);
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) TranslateMessage(&m);
  }
  DestroyWindow(focus);
}

// A text at lParam becomes a copy of its own for the call, passed as
// shared data; no text is a null string.
TEST(EventArguments, TextsAreCopiesOfTheCall) {
  obtest::Session session;
  obThis* C = session.ctx();
  char text[] = "caption";
  {
    FnPackedArgs args(C, 21, 5, (LPARAM)text);
    ASSERT_EQ(args.count(), 2u);
    const OT_DATA_NODE& s = args.items()[1];
    EXPECT_EQ(s.type, OT_STRING);
    EXPECT_EQ(s.flags, 0x0D00 | OT_PASS_SHARED);
    const char* copy = (const char*)(uintptr_t)s.value;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, "caption");
  }
  EXPECT_TRUE(same(packed(C, 20, 0, 0), {{0, 0x0D01, OT_STRING}}));
}

// Pages the records of the tests lie in: one that cannot be read, one that
// can be read but not written.
class Pages {
 public:
  Pages() {
    none_ = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    read_only_ = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  }
  ~Pages() {
    munmap(none_, 4096);
    munmap(read_only_, 4096);
  }
  // The read-only page holding the bytes given.
  void* read_only(const void* bytes, size_t n) {
    mprotect(read_only_, 4096, PROT_READ | PROT_WRITE);
    memcpy(read_only_, bytes, n);
    mprotect(read_only_, 4096, PROT_READ);
    return read_only_;
  }
  void* none() const { return none_; }

 private:
  void* none_;
  void* read_only_;
};

// The by-reference argument's variable, as the script reads and writes it.
OT_DATA_NODE* variable(const OT_DATA_NODE& arg) {
  EXPECT_EQ(arg.flags & OT_FLAG_REFMASK, OT_FLAG_BYREF);
  return ((OT_REFPAK*)(uintptr_t)arg.value)->item;
}

std::vector<uint32_t> units(const RECT& r) {
  return {(uint32_t)FN_ConvertUnits(r.left, 1), (uint32_t)FN_ConvertUnits(r.top, 2),
          (uint32_t)FN_ConvertUnits(r.right, 1), (uint32_t)FN_ConvertUnits(r.bottom, 2)};
}

// A rectangle at lParam arrives in layout units, as values (29) or behind
// by-reference arguments (30, and 31 after wParam); one that cannot be read
// arrives as zeros.
TEST(EventArguments, RectanglesArriveInLayoutUnitsOrAsZeros) {
  obtest::Session session;
  obThis* C = session.ctx();
  Pages pages;
  RECT rect{10, 20, 300, 200};
  const std::vector<uint32_t> in_units = units(rect), zeros(4, 0);
  ASSERT_NE(in_units[2], 300u);
  const struct {
    uint32_t kind;
    void* at;
    std::vector<uint32_t> seen;
  } cases[] = {{29, &rect, in_units}, {30, &rect, in_units}, {31, &rect, in_units},
               {29, pages.none(), zeros}, {30, pages.none(), zeros}, {31, nullptr, zeros}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    FnPackedArgs args(C, c.kind, 7, (LPARAM)c.at);
    const uint32_t first = c.kind == 31 ? 1 : 0;
    ASSERT_EQ(args.count(), first + 4);
    if (first) {
      EXPECT_EQ(args.items()[0].value, 7u);
    }
    for (uint32_t k = 0; k < 4; ++k) {
      const OT_DATA_NODE& arg = args.items()[first + k];
      const OT_DATA_NODE* seen = c.kind == 29 ? &arg : variable(arg);
      EXPECT_EQ(seen->type, OT_LONG);
      EXPECT_EQ(seen->value, c.seen[k]) << k;
    }
  }
}

// What the script leaves in the by-reference rectangle goes back in pixels,
// but only into a record that can be written.
TEST(EventArguments, AByReferenceRectangleIsWrittenBackOnlyWhereItCanBe) {
  obtest::Session session;
  obThis* C = session.ctx();
  Pages pages;
  const RECT original{10, 20, 300, 200};
  const std::vector<uint32_t> script = {40, 60, 400, 600};
  const RECT expected{FN_ConvertUnits(40, 3), FN_ConvertUnits(60, 4), FN_ConvertUnits(400, 3),
                      FN_ConvertUnits(600, 4)};
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable);
    RECT local = original;
    RECT* at = writable ? &local : (RECT*)pages.read_only(&original, sizeof original);
    FnPackedArgs args(C, 30, 0, (LPARAM)at);
    ASSERT_EQ(args.count(), 4u);
    for (uint32_t k = 0; k < 4; ++k) variable(args.items()[k])->value = script[k];
    args.write_back();
    const RECT& want = writable ? expected : original;
    EXPECT_EQ(memcmp(at, &want, sizeof want), 0);
  }
}

// A window position is read whole (in layout units) or not at all.
TEST(EventArguments, AWindowPositionArrivesInLayoutUnitsOrAsZeros) {
  obtest::Session session;
  obThis* C = session.ctx();
  Pages pages;
  WINDOWPOS pos{};
  pos.hwnd = (HWND)(uintptr_t)0x55;
  pos.hwndInsertAfter = (HWND)(uintptr_t)0x44;
  pos.x = 12;
  pos.y = 24;
  pos.cx = 120;
  pos.cy = 90;
  pos.flags = SWP_NOZORDER;
  const std::vector<uint32_t> whole = {0x44,
                                       (uint32_t)FN_ConvertUnits(12, 1),
                                       (uint32_t)FN_ConvertUnits(24, 2),
                                       (uint32_t)FN_ConvertUnits(120, 1),
                                       (uint32_t)FN_ConvertUnits(90, 2),
                                       SWP_NOZORDER};
  for (void* at : {(void*)&pos, pages.none()}) {
    FnPackedArgs args(C, 36, 0, (LPARAM)at);
    ASSERT_EQ(args.count(), 6u);
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(args.items()[k].value, at == &pos ? whole[k] : 0u) << k;
    EXPECT_EQ(args.items()[5].type, OT_ULONG);
  }
}

// A text the script hands back into a buffer of wParam bytes (kind 24)
// fits it with its terminator, and a double-byte character is not split; an
// unwritable buffer stays as it was.
TEST(EventArguments, ATextHandedBackFitsItsBuffer) {
  obtest::Session session;
  obThis* C = session.ctx();
  Pages pages;
  const struct {
    const char* script;
    uint32_t size;
    const char* buffer;
  } cases[] = {
      {"abc", 8, "abc"},
      {"abcdefgh", 4, "abc"},
      {"ab\x82\xa0", 4, "ab"},  // the lead byte would be the fourth
      {"a\x82\xa0", 4, "a\x82\xa0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    char buffer[16];
    memset(buffer, 'x', sizeof buffer);
    strcpy(buffer, "old");
    FnPackedArgs args(C, 24, c.size, (LPARAM)buffer);
    ASSERT_EQ(args.count(), 1u);
    OT_DATA_NODE* text = variable(args.items()[0]);
    EXPECT_STREQ((const char*)(uintptr_t)text->value, "old");
    rtDataFree(C, text);
    *text = OT_DATA_NODE{(uint32_t)(uintptr_t)ob_dup_string(C, c.script), 0x0D00, OT_STRING};
    args.write_back();
    EXPECT_STREQ(buffer, c.buffer);
    EXPECT_EQ(buffer[c.size], 'x') << "nothing past the buffer";
  }
  char old[8] = "old";
  char* locked = (char*)pages.read_only(old, sizeof old);
  FnPackedArgs args(C, 24, sizeof old, (LPARAM)locked);
  OT_DATA_NODE* text = variable(args.items()[0]);
  rtDataFree(C, text);
  *text = OT_DATA_NODE{(uint32_t)(uintptr_t)ob_dup_string(C, "new"), 0x0D00, OT_STRING};
  args.write_back();
  EXPECT_STREQ(locked, "old");
}

// Kind 23 writes an item's text only when it fits the item's length that
// the control gives (or the size word of a line buffer).
TEST(EventArguments, AnItemTextGoesBackOnlyWhenItFitsTheItem) {
  obtest::Session session;
  obThis* C = session.ctx();
  constexpr uint32_t kEmGetLine = KV_SYSEVT_EMGETLINE;
  const struct {
    const char* script;
    uint16_t size;
    const char* line;
  } cases[] = {{"line", 5, "line"}, {"longer", 5, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    char buffer[16] = {};
    memcpy(buffer, &c.size, 2);
    FnPackedArgs args(C, 23, 3, (LPARAM)buffer, kEmGetLine);
    ASSERT_EQ(args.count(), 2u);
    EXPECT_EQ(args.items()[0].value, 3u);
    OT_DATA_NODE* text = variable(args.items()[1]);
    rtDataFree(C, text);
    *text = OT_DATA_NODE{(uint32_t)(uintptr_t)ob_dup_string(C, c.script), 0x0D00, OT_STRING};
    args.write_back();
    if (*c.line)
      EXPECT_STREQ(buffer, c.line);
    else
      EXPECT_EQ(memcmp(buffer, &c.size, 2), 0);
  }
}

uint32_t event(const char* name) { return (uint32_t)FN_SysEvtSrch(name); }

// The notification records of list views, tabs and tree views give their
// events' arguments: items counted from 1 (-1 for none), state changes
// split into their flags, item handles, keys and edited texts.
TEST(EventArguments, NotificationRecordsGiveTheirEventsArguments) {
  obtest::Session session;
  obThis* C = session.ctx();
  char label[] = "renamed";
  const uint32_t label_at = (uint32_t)(uintptr_t)label;
  FN_TVITEMDATA deleted{{0, 1, OT_ANY}, 0x11, 0x2A, 0};
  const uint32_t deleted_at = (uint32_t)(uintptr_t)&deleted;
  constexpr uint16_t kInt = OT_INTEGER, kLong = OT_LONG, kBool = OT_BOOLEAN;
  const struct Case {
    const char* name;
    std::vector<uint32_t> record;  // from the word after the header
    std::vector<std::pair<uint16_t, uint32_t>> args;
  } cases[] = {
      // gains the selection without a focus change; the state mask alone changed
      {"kvm_lvnitemchanged", {4, 0, 2, 0, 8}, {{kInt, 5}, {kBool, 0}, {kBool, 0}, {kBool, 1}, {kBool, 1}, {kBool, 0}}},
      {"kvm_lvnitemchanging", {0, 0, 1, 5, 8 | 1}, {{kInt, 1}, {kBool, 0}, {kBool, 1}, {kBool, 0}, {kBool, 0}, {kBool, 1}}},
      {"kvm_lvnbegindrag", {(uint32_t)-1}, {{kInt, (uint16_t)-1}}},
      {"kvm_lvninsertitem", {6}, {{kInt, 7}}},
      {"kvm_lvncolumnclick", {0, 2}, {{kInt, 3}}},
      {"kvm_lvnbeginlabeledit", {0, 3}, {{kInt, 4}}},
      {"kvm_tcnselchanged", {0, 2}, {{kInt, 1}, {kInt, 3}}},
      {"kvm_tcnselchanging", {(uint32_t)-1, 0}, {{kInt, (uint16_t)-1}, {kInt, 1}}},
      // a deleted item's script handle from the record in its parameter
      {"kvm_tvndeleteitem", {0, 0, 0x11, 0, 0, 0, 0, 0, 0, 0, deleted_at}, {{kLong, 0x2A}}},
      // items the tree of no control knows have no handle
      {"kvm_tvnselchanged", {0, 0, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x22}, {{kLong, 0}, {kLong, 0}}},
      {"kvm_tvnitemexpanding", {0, 0, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x22}, {{kLong, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> record = {0x1234, 1000, 0};
    record.insert(record.end(), c.record.begin(), c.record.end());
    record.resize(26);
    const uint32_t id = event(c.name);
    FnPackedArgs args(C, FN_SysEvtKind(id), 0, (LPARAM)record.data(), id);
    ASSERT_EQ(args.count(), c.args.size());
    for (uint32_t k = 0; k < args.count(); ++k) {
      EXPECT_EQ(args.items()[k].type, c.args[k].first) << k;
      EXPECT_EQ(args.items()[k].value, c.args[k].second) << k;
    }
  }
  // The key of a key-down record, with the key flags of the moment.
  std::vector<uint32_t> key = {0x1234, 1000, 0, VK_DELETE};
  key.resize(26);
  FnPackedArgs down(C, 41, 0, (LPARAM)key.data(), event("kvm_lvnkeydown"));
  EXPECT_TRUE(same({down.items(), down.items() + down.count()}, {{VK_DELETE, kFlags16, kKeyCode}, {0, kFlags32, OT_ULONG}}));
  // Edited labels arrive as copies of their texts.
  std::vector<uint32_t> edited = {0x1234, 1000, 0, 0, 2, 0, 0, 0, label_at};
  edited.resize(26);
  FnPackedArgs lv(C, 41, 0, (LPARAM)edited.data(), event("kvm_lvnendlabeledit"));
  ASSERT_EQ(lv.count(), 2u);
  EXPECT_EQ(lv.items()[0].value, 3u);
  EXPECT_STREQ((const char*)(uintptr_t)lv.items()[1].value, "renamed");
  std::vector<uint32_t> tv_edit = {0x1234, 1000, 0, 0, 0x44, 0, 0, label_at};
  tv_edit.resize(26);
  FnPackedArgs tv(C, 45, 0, (LPARAM)tv_edit.data(), event("kvm_tvnendlabeledit"));
  ASSERT_EQ(tv.count(), 2u);
  EXPECT_EQ(tv.items()[0].value, 0u) << "an item no control knows has no handle";
  EXPECT_STREQ((const char*)(uintptr_t)tv.items()[1].value, "renamed");
}

// The engine's notification words follow the event's declaration: 16-bit
// types take the low half, texts are copied, an object of 0 is a null one.
TEST(EventArguments, RowscriberNotificationWordsFollowTheDeclaration) {
  obtest::Session session;
  obThis* C = session.ctx();
  char text[] = "row 3 is bad";
  const uint32_t text_at = (uint32_t)(uintptr_t)text;
  constexpr uint16_t kRzObject = 16517;
  const struct Case {
    const char* name;
    std::vector<uint32_t> d;
    std::vector<OT_DATA_NODE> args;
  } cases[] = {
      {"kvm_rznbuttonclicked", {3, 1, 0}, {{3, kFlags32, OT_LONG}, {1, kFlags32, OT_LONG}, {0, 0x0D01, kRzObject}}},
      {"kvm_rznhscroll", {120, 0x50002}, {{120, kFlags32, OT_LONG}, {2, kFlags16, OT_INTEGER}}},
      {"kvm_rznkey", {0x10000 | VK_F3, 2}, {{VK_F3, kFlags16, kKeyCode}, {2, kFlags32, OT_ULONG}}},
      {"kvm_rznresize", {1, 0x10064, 0x20032}, {{1, kFlags32, OT_ULONG}, {100, kFlags16, OT_INTEGER}, {50, kFlags16, OT_INTEGER}}},
      {"kvm_rznretrievestart", {9}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> d = c.d;
    d.resize(8);
    FnPackedArgs args(C, 0, 0, 0);
    fn_pack_rowscriber(args, C, event(c.name), d.data());
    EXPECT_TRUE(same({args.items(), args.items() + args.count()}, c.args));
  }
  FnPackedArgs args(C, 0, 0, 0);
  const uint32_t d[8] = {text_at};
  fn_pack_rowscriber(args, C, event("kvm_rznmessagetext"), d);
  ASSERT_EQ(args.count(), 1u);
  EXPECT_NE(args.items()[0].value, text_at);
  EXPECT_STREQ((const char*)(uintptr_t)args.items()[0].value, "row 3 is bad");
}

// The selection kinds ask the control that sent the command (lParam): an
// item counted from 1, -1 without a selection; drag events name the dragged
// control, a null one when nothing is dragged.
TEST(EventArguments, SelectionsComeFromTheControlAndDragsFromTheDraggedOne) {
  obtest::Session session;
  obThis* C = session.ctx();
  HWND list = CreateWindowExA(0, "listbox", "", WS_OVERLAPPED, 0, 0, 80, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "one");
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "two");
  const uint32_t selchange = event("kvm_lbnselchange");
  {
    FnPackedArgs none(C, FN_SysEvtKind(selchange), 0, (LPARAM)list, selchange);
    EXPECT_TRUE(same({none.items(), none.items() + none.count()}, {{0xFFFF, kFlags16, OT_INTEGER}}));
  }
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  FnPackedArgs second(C, FN_SysEvtKind(selchange), 0, (LPARAM)list, selchange);
  EXPECT_TRUE(same({second.items(), second.items() + second.count()}, {{2, kFlags16, OT_INTEGER}}));
  DestroyWindow(list);
  FnPackedArgs thumb(C, 43, MAKEWPARAM(4, 77), 0, event("kvm_sbnthumbtrack"));
  EXPECT_TRUE(same({thumb.items(), thumb.items() + thumb.count()}, {{77, kFlags16, OT_INTEGER}}));
  FnPackedArgs drag(C, 37, 0, 0, event("kvm_bndragdrop"));
  EXPECT_TRUE(same({drag.items(), drag.items() + drag.count()}, {{0, 0x0D01, 16484}}));
}

// A drag over a list box names the item under the pointer: counted from
// the list's top item in item heights, 1-based, -1 above the list and
// beyond its last item.
using ListDrag = WindowControlsTest;
TEST_F(ListDrag, ADragOverAListBoxNamesTheItemUnderThePointer) {
  const wndtest::Control list_control{KV_SYSCLASS_LISTBOX, "listbox", WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                                      10, 10, 120, 60, 0};
  HWND window = open(wndtest::Plan{{list_control}});
  ASSERT_NE(window, nullptr);
  HWND list = control(0);
  OB_OBJECT* object = record(0)->object;
  for (const char* item : {"one", "two", "three", "four", "five", "six"}) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)item);
  const int height = (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
  ASSERT_GT(height, 0);
  SendMessageA(list, LB_SETTOPINDEX, 2, 0);
  const int top = (int)SendMessageA(list, LB_GETTOPINDEX, 0, 0);
  ASSERT_EQ(top, 2) << "the list scrolls";
  const struct {
    int y;
    int32_t index;
  } cases[] = {
      {0, top + 1}, {height - 1, top + 1}, {height, top + 2}, {3 * height + 1, top + 4}, {4 * height, -1}, {-3, -1},
  };
  const uint32_t drop = (uint32_t)FN_SysEvtSrch("kvm_lbndragdrop");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    POINT p{20, c.y};
    ClientToScreen(list, &p);
    kvplat_input_mouse_move(p.x, p.y);
    // The message served next carries the pointer's position.
    PostMessageA(list, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, list, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(FN_ListItemAtPointer(C, object), c.index);
    FnPackedArgs args(C, FN_SysEvtKind(drop), 0, 0, drop, object);
    ASSERT_EQ(args.count(), 2u);
    EXPECT_EQ(args.items()[1].value, (uint32_t)c.index & 0xFFFF);
    EXPECT_EQ(args.items()[1].type, OT_INTEGER);
  }
  EXPECT_EQ(FN_ListItemAtPointer(C, nullptr), -1);
}

}  // namespace
