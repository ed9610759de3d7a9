// The arguments an event gets from its message, by signature kind: which
// halves of wParam and lParam, as which declared types, coordinates in
// layout units, the key flags of the moment and texts copied for the call.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "evtfire_local.h"
#include "fnwindow.h"
#include "kvplat_input.h"
#include "ob_session.h"
#include "otvalue.h"
#include "windows.h"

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

}  // namespace
