// The text view: the lines a window with a button writes under
// KVPLAT_SHOW=text, and none without the setting.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "winbtn.h"
#include "wm_fixture.h"
#include "wm_showtext.h"

namespace {

constexpr const char* kShowClass = "KvShowText";

// Sets the setting (unsets it for nullptr) and has the text view read it.
void show(const char* setting) {
  if (setting)
    setenv("KVPLAT_SHOW", setting, 1);
  else
    unsetenv("KVPLAT_SHOW");
  // The text view keeps the answer of its first look at the environment, so without this a changed
  // setting would go unnoticed.
  wm_show_reread();
}

// The class and id columns of a top-level window's line.
std::string top_of(HWND w) {
  // Has to match the format the text view uses for a top-level handle. Only the handle's value is
  // used, so this works after the window is destroyed too.
  char id[16];
  snprintf(id, sizeof id, "0x%08lx", (unsigned long)(ULONG_PTR)w);
  return std::string(kShowClass) + " " + id;
}

class ShowText : public WmTest {
 protected:
  static void SetUpTestSuite() {
    WmTest::SetUpTestSuite();
    register_plain_class(kShowClass, DefWindowProcA);
  }
  void TearDown() override {
    // The setting belongs to the whole process and would otherwise carry over into later tests.
    show(nullptr);
    WmTest::TearDown();
  }
  // What a window's life writes: made hidden with a button, shown, retitled,
  // the button moved, then destroyed.
  static std::string lives(HWND* main) {
    // Capturing starts before the first window is made, so that its creation line is caught; the
    // handle goes out through main because the expected lines contain it.
    testing::internal::CaptureStdout();
    HWND w = CreateWindowExA(0, kShowClass, "Main", WS_OVERLAPPED, 10, 20, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
    // The button is announced before it becomes visible, so it gives a create line and then a show
    // line, even though its parent is still hidden.
    HWND b = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 5, 80, 25, w,
                             (HMENU)7, nullptr, nullptr);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    SetWindowTextA(b, "Go");
    SetWindowTextA(b, "Go");  // no change: no line
    SetWindowTextA(w, "say \"hi\"\\\t");
    MoveWindow(b, 40, 50, 60, 20, TRUE);
    MoveWindow(b, 40, 50, 60, 20, TRUE);  // no change: no line
    // One call gives three lines: the window hides, then the button is destroyed, then the window
    // itself. The button gets no hide line of its own.
    DestroyWindow(w);
    *main = w;
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(ShowText, EachChangeOfTheWindowAndItsButtonIsOneLine) {
  show("text");
  HWND w = nullptr;
  std::string out = lives(&w);
  std::string top = top_of(w);
  // The last two numbers are the right and bottom edges, not a size: 10 + 300 = 310 and 20 + 200 =
  // 220. The tab in the title comes out as \x09.
  EXPECT_EQ(out, "create " + top + " \"Main\" 10 20 310 220\n"
                 "  create button 7 \"OK\" 5 5 85 30\n"
                 "  show button 7 \"OK\" 5 5 85 30\n"
                 "show " + top + " \"Main\" 10 20 310 220\n"
                 "  text button 7 \"Go\" 5 5 85 30\n"
                 "text " + top + " \"say \\\"hi\\\"\\\\\\x09\" 10 20 310 220\n"
                 "  geometry button 7 \"Go\" 40 50 100 70\n"
                 "hide " + top + " \"say \\\"hi\\\"\\\\\\x09\" 10 20 310 220\n"
                 "  destroy button 7 \"Go\" 40 50 100 70\n"
                 "destroy " + top + " \"say \\\"hi\\\"\\\\\\x09\" 10 20 310 220\n");
}

TEST_F(ShowText, EachParentIndentsTheLineTwoSpaces) {
  show("text");
  testing::internal::CaptureStdout();
  HWND w = CreateWindowExA(0, kShowClass, "top", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND c = CreateWindowExA(0, kShowClass, "child", WS_CHILD, 1, 2, 50, 50, w, (HMENU)4, nullptr, nullptr);
  CreateWindowExA(0, kShowClass, "grandchild", WS_CHILD, 3, 4, 10, 10, c, (HMENU)5, nullptr, nullptr);
  // The capture ends before DestroyWindow, which keeps the destruction lines out of the
  // comparison. None of the three windows has WS_VISIBLE, so there are no show lines either.
  std::string out = testing::internal::GetCapturedStdout();
  DestroyWindow(w);
  EXPECT_EQ(out, "create " + top_of(w) + " \"top\" 0 0 100 100\n" +
                     "  create " + kShowClass + " 4 \"child\" 1 2 51 52\n" +
                     "    create " + kShowClass + " 5 \"grandchild\" 3 4 13 14\n");
}

TEST_F(ShowText, NothingIsWrittenWithoutTheSetting) {
  // The value is compared whole and by case, so neither capitals nor a longer word that begins
  // with text turns the view on.
  const char* settings[] = {nullptr, "", "TEXT", "text2"};
  for (const char* s : settings) {
    show(s);
    HWND w = nullptr;
    EXPECT_EQ(lives(&w), "") << (s ? s : "(unset)");
  }
}

TEST_F(ShowText, AMessageOnlyWindowIsNotShown) {
  show("text");
  testing::internal::CaptureStdout();
  HWND w = CreateWindowExA(0, kShowClass, "hidden", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // A message-only window is never announced at creation, and later changes are looked up among
  // the announced windows, so the new title and the destruction stay silent as well.
  SetWindowTextA(w, "still hidden");
  DestroyWindow(w);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
