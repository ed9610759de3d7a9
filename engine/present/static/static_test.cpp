// The engine's static over a control: its text read into small buffers
// (never ending inside a double-byte character), type-ahead into its list
// on the virtual clock ("br" within a second, a new text after a pause,
// one letter cycling, a double-byte character kept whole at the end of
// the typed text), the held-open flag of its drop-down, the focus
// highlight, and its record given back to the control's pool only while
// the control is there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "childwin_fixture.h"

namespace {

using childwintest::Children;

class Static : public Children {
 protected:
  void TearDown() override {
    if (list_ && IsWindow(list_)) DestroyWindow(list_);
    Children::TearDown();
  }
  // A static over a list of the items, hidden, as the static's drop-down.
  void over_list(const std::vector<std::string>& items) {
    st_ = make_static();
    list_ = make_list(items, 5, WS_VSCROLL, 100, 100, false);
    SendMessageA(st_, RZ_ST_SETDROPDOWN, reinterpret_cast<WPARAM>(list_), 0);
    SetFocus(st_);
  }
  void type(const char* text) {
    kvplat_input_text(text);
    pump();
  }
  HWND st_ = nullptr, list_ = nullptr;
};

TEST_F(Static, GetTextFitsTheBuffer) {
  HWND st = make_static();
  char buffer[16];
  // Before any text there is the empty text.
  memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(SendMessageA(st, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(SendMessageA(st, WM_GETTEXTLENGTH, 0, 0), 0);

  struct Case {
    const char* text;
    WPARAM size;
    const char* copied;
  } cases[] = {
      {"abcde", 4, "abc"},
      {"abcde", 6, "abcde"},
      {"abcde", 1, ""},
      // a漢字: the size would end inside 漢 or 字.
      {"a\x8a\xbf\x8e\x9a", 3, "a"},
      {"a\x8a\xbf\x8e\x9a", 4, "a\x8a\xbf"},
      {"a\x8a\xbf\x8e\x9a", 5, "a\x8a\xbf"},
      {"a\x8a\xbf\x8e\x9a", 6, "a\x8a\xbf\x8e\x9a"},
      // Half-width katakana are single bytes.
      {"\xb1\xb2\xb3", 3, "\xb1\xb2"},
  };
  for (const Case& c : cases) {
    SendMessageA(st, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(SendMessageA(st, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)),
              static_cast<LRESULT>(strlen(c.copied)))
        << c.text << " " << c.size;
    EXPECT_STREQ(buffer, c.copied);
    EXPECT_EQ(SendMessageA(st, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(strlen(c.text)));
  }
  // A size of 0 copies nothing.
  memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(SendMessageA(st, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(buffer[0], 'x');
  DestroyWindow(st);
}

// b and r within a second select the first item after the current one
// that begins with "br" in any case; a key more than a second later starts
// a new text. Each choice tells the control with the list's id.
TEST_F(Static, TypedLettersWithinASecondMakeOneText) {
  over_list({"apple", "Bread", "brown", "bx", "BRr"});
  type("b");
  EXPECT_EQ(current(list_), 1);
  wait(900);
  type("r");
  EXPECT_EQ(current(list_), 2) << "br after Bread";
  wait(999);
  type("r");
  EXPECT_EQ(current(list_), 4) << "brr";
  wait(1000);
  type("b");
  EXPECT_EQ(current(list_), 1) << "a new text: b after BRr, wrapping";
  ASSERT_EQ(rec_.commands.size(), 4u);
  for (const auto& c : rec_.commands) {
    EXPECT_EQ(c.id, 13);
    EXPECT_EQ(c.code, RZ_CHILD_ITEM_CHOSEN);
    EXPECT_EQ(c.from, list_);
  }
  // A text that finds nothing, even alone, selects nothing and says
  // nothing.
  wait(1000);
  type("q");
  EXPECT_EQ(current(list_), 1);
  EXPECT_EQ(rec_.commands.size(), 4u);
}

// The same letter again and again cycles through the items that begin
// with it, wrapping to the start.
TEST_F(Static, OneLetterCycles) {
  over_list({"b1", "a", "B2", "b3"});
  std::vector<int32_t> seen;
  for (int i = 0; i < 5; ++i) {
    type("b");
    seen.push_back(current(list_));

  }
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 2, 3, 0, 2}));
}

// Eighteen single bytes typed: a double-byte character that follows does
// not fit in the 19 bytes and starts a new text whole, so that its trail
// byte (here 0xBF, which alone is a half-width katakana) is never searched
// for on its own.
TEST_F(Static, ADoubleByteCharacterStaysWhole) {
  std::vector<std::string> items;
  for (int n = 1; n <= 18; ++n) items.push_back(std::string(static_cast<size_t>(n), 'a'));
  items.push_back("\x8a\xbf");    // 漢
  items.push_back("\xbfxyz");     // ｿxyz
  over_list(items);
  type(std::string(18, 'a').c_str());
  EXPECT_EQ(current(list_), 17);
  type("\x8a\xbf");
  EXPECT_EQ(current(list_), 18);
}

// A click opens a closed drop-down holding it open, and closes an open
// one; without a drop-down nothing happens.
TEST_F(Static, AClickTogglesTheDropDown) {
  HWND lone = make_static(10, 60);
  SendMessageA(lone, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(in_->state1 & RZ_SF1_DROPDOWN_HELD, 0u);

  over_list({"a", "b"});
  SendMessageA(st_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_NE(in_->state1 & RZ_SF1_DROPDOWN_HELD, 0u);
  ShowWindow(list_, SW_SHOWNA);  // as the control shows it
  SendMessageA(st_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(in_->state1 & RZ_SF1_DROPDOWN_HELD, 0u);
}

// With the focus and its drop-down closed, the static is drawn in the
// highlight colour with a dotted frame; with the drop-down open, in the
// colours the control sets.
TEST_F(Static, FocusWithAClosedDropDownHighlights) {
  over_list({"a"});
  SendMessageA(st_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab"));
  UpdateWindow(st_);
  ASSERT_EQ(GetFocus(), st_);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(pixel(st_, 60, 10), highlight);
  // The dotted frame: every other pixel of the edges dark.
  int top = 0, left = 0;
  for (int x = 0; x < 80; ++x) top += pixel(st_, x, 0) == RGB(0, 0, 0);
  for (int y = 0; y < 20; ++y) left += pixel(st_, 0, y) == RGB(0, 0, 0);
  EXPECT_NEAR(top, 40, 1);
  EXPECT_NEAR(left, 10, 1);

  ShowWindow(list_, SW_SHOWNA);
  SendMessageA(st_, RZ_ST_DROPDOWN_CHANGED, 1, 0);
  EXPECT_EQ(pixel(st_, 60, 10), childwintest::kStaticBack);
  EXPECT_EQ(pixel(st_, 40, 0), childwintest::kStaticBack);

  ShowWindow(list_, SW_HIDE);
  SendMessageA(st_, RZ_ST_DROPDOWN_CHANGED, 0, 0);
  SetFocus(control_);
  EXPECT_EQ(pixel(st_, 60, 10), childwintest::kStaticBack) << "without the focus";
}

// Destroyed while the control is there, the static gives back its record
// and text; destroyed with the control, it touches nothing of the freed
// instance.
TEST_F(Static, GivesBackItsRecordWhileTheControlIsThere) {
  KVSTG_STAT before{}, after{};
  kvstg_stat(in_->pool, &before);
  HWND st = make_static();
  SendMessageA(st, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("first"));
  SendMessageA(st, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("second"));
  DestroyWindow(st);
  kvstg_stat(in_->pool, &after);
  EXPECT_EQ(after.blocks_in_use, before.blocks_in_use);

  st = make_static();
  SendMessageA(st, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("kept"));
  HWND list = make_list({"x"}, 2);
  DestroyWindow(control_);
  control_ = nullptr;
  EXPECT_FALSE(IsWindow(st));
  if (IsWindow(list)) {
    // An owned list outliving the control answers without its record.
    EXPECT_EQ(SendMessageA(list, RZ_LB_COUNT, 0, 0), 0);
    DestroyWindow(list);
  }
}

}  // namespace
