// The simple tab control: widths from the bold label font, tabs added and
// removed, clicks that ask the parent, page windows shown and hidden, and
// the messages passed to children and pages.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kvplat_input.h"
#include "controls/api/kvshr.h"
#include "controls/shr/kvsimpletab.h"
#include "shell/api/libhooks.h"
#include "simpletab_local.h"

namespace {

// One private message as a listener window received it. The lParam is left out, since for the
// parent's messages it is a pointer into the control's pool that a test cannot predict.
struct Heard {
  HWND to;
  UINT message;
  WPARAM wparam;
  // Lets the tests compare whole sequences, so an extra, absent or reordered message fails them.
  bool operator==(const Heard&) const = default;
};

// Global because a window procedure has no access to the fixture. SetUp empties it, and the tests
// clear it again before the step they check.
std::vector<Heard> g_heard;
// Answers prepared for single messages; a message without an entry gets 0, which for
// KVTAB_SELCHANGING means consent.
std::map<UINT, LRESULT> g_answers;

// Serves as the parent and as the children, so one list shows the order across windows. Just the
// range from WM_USER to 0x7FFF is recorded, which keeps system messages out.
LRESULT CALLBACK listener(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m >= WM_USER && m < 0x8000) {
    g_heard.push_back({w, m, wp});
    auto a = g_answers.find(m);
    if (a != g_answers.end()) return a->second;
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

class SimpleTab : public ::testing::Test {
 protected:
  // Passed as the third creation word, so the tabs reach from 3 to 30 - 3 = 27.
  static constexpr int kBand = 30;

  void SetUp() override {
    self_ = GetModuleHandleA(nullptr);
    // Registers the tab class, so it has to come before any control is made.
    ASSERT_EQ(1, KVSHR_Initialize(self_));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = listener;
    wc.hInstance = self_;
    wc.lpszClassName = "KVSimpleTabListener";
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, "KVSimpleTabListener", "", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr,
                              self_, nullptr);
    ASSERT_NE(nullptr, parent_);
    g_heard.clear();
    g_answers.clear();
  }
  void TearDown() override {
    // The windows go before their classes, since a class with a living window cannot be
    // unregistered. The parent takes any children still left with it.
    DestroyWindow(parent_);
    UnregisterClassA("KVSimpleTabListener", self_);
    KVSHR_Terminate(0);
  }
  // The control, with the refresh that its first size posts delivered.
  HWND make(const DWORD* words) {
    HWND tabs = CreateWindowExA(0, KV_SIMPLETAB_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, parent_, (HMENU)5,
                                self_, (LPVOID)words);
    pump();
    return tabs;
  }
  HWND make() {
    static const DWORD kWords[5] = {1, 2, kBand, 4, 5};
    return make(kWords);
  }
  // Lies below the tab band, so it does not cover the tabs that the tests click.
  HWND child(HWND of, bool visible = false) {
    return CreateWindowExA(0, "KVSimpleTabListener", "", WS_CHILD | (visible ? WS_VISIBLE : 0), 0, kBand, 100, 100, of,
                           nullptr, self_, nullptr);
  }
  static LRESULT add(HWND tabs, int id, const char* label) {
    // A record on the stack is enough: SendMessageA returns after the tab is added, and the
    // control keeps its own copies. The id in the record stays 0, as the one in wParam counts.
    SimpleTabEntry e = {};
    e.label = (char*)label;
    return SendMessageA(tabs, KVTAB_ADDTAB, (WPARAM)id, (LPARAM)&e);
  }
  // The tabs as the store holds them.
  static std::vector<SimpleTabEntry> tabs_of(HWND tabs) {
    // The entries are copies, but their label pointers still lead into the control's pool, so a
    // label may be read just as long as its tab exists.
    std::vector<SimpleTabEntry> out;
    HGLOBAL block = (HGLOBAL)GetPropA(tabs, KV_SIMPLETAB_STORE);
    auto* s = (SimpleTabStore*)GlobalLock(block);
    // A window without a store gives an empty result.
    if (s == nullptr) return out;
    for (auto* e = (SimpleTabEntry*)shlist_get_first(s->tabs); e; e = (SimpleTabEntry*)shlist_get_next(s->tabs))
      out.push_back(*e);
    GlobalUnlock(block);
    return out;
  }
  // Builds the font itself instead of calling simpletab_font(), so a wrong height or weight there
  // shows up as a wrong tab width.
  static int bold_extent(HWND window, const char* text) {
    HDC dc = GetDC(window);
    LOGFONTA lf = {};
    lf.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    strcpy(lf.lfFaceName, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(window, dc);
    return size.cx;
  }
  // The parent and the control both stand at 0, 0, so coordinates from the tab rectangles can be
  // passed on unchanged.
  static void click(int x, int y) {
    kvplat_input_mouse_move(x, y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    pump();
  }
  // Delivers what is waiting in the queue. Without it the posted refresh of a size change would
  // not have arrived when a test looks at the messages.
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  std::vector<UINT> heard_by(HWND w) const {
    std::vector<UINT> out;
    for (const Heard& h : g_heard)
      if (h.to == w) out.push_back(h.message);
    return out;
  }

  HINSTANCE self_ = nullptr;
  HWND parent_ = nullptr;
};

TEST_F(SimpleTab, EveryTabTakesTheBoldWidthOfTheLongestLabelPlusEight) {
  HWND tabs = make();
  ASSERT_NE(nullptr, tabs);
  struct Case {
    int id;
    const char* label;
  } cases[] = {{10, "A"}, {11, "BBB"}, {12, "CC"}};
  for (const Case& c : cases) EXPECT_EQ(c.id, add(tabs, c.id, c.label));
  const int width = bold_extent(tabs, "BBB") + 8;
  // Makes sure the two labels differ in width; otherwise the later check for narrower tabs would
  // prove nothing.
  ASSERT_GT(bold_extent(tabs, "BBB"), bold_extent(tabs, "CC"));
  const std::vector<SimpleTabEntry> all = tabs_of(tabs);
  ASSERT_EQ(3u, all.size());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const RECT& r = all[i].rect;
    // For i = 1 this expects {width, 3, 2 * width, 27}: no gap between tabs, and 3 pixels free
    // above and below.
    EXPECT_EQ((std::vector<LONG>{i * width, 3, (i + 1) * width, kBand - 3}),
              (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
    EXPECT_EQ(cases[i].id, all[i].id);
    EXPECT_STREQ(cases[i].label, all[i].label);
    EXPECT_NE(cases[i].label, all[i].label) << "the label is a copy";
  }
  // Removing the middle tab leaves the others where they were until the
  // next tab comes.
  EXPECT_EQ(0, SendMessageA(tabs, KVTAB_REMOVETAB, 11, 0));
  // The same id a second time is no longer found.
  EXPECT_EQ(1, SendMessageA(tabs, KVTAB_REMOVETAB, 11, 0));
  std::vector<SimpleTabEntry> left = tabs_of(tabs);
  ASSERT_EQ(2u, left.size());
  // Index 1 is now the former third tab, still at its old place.
  EXPECT_EQ(2 * width, left[1].rect.left);
  // A tab without a label adds nothing to the measuring, but adding it runs the layout for all
  // three.
  add(tabs, 13, nullptr);
  left = tabs_of(tabs);
  const int narrower = bold_extent(tabs, "CC") + 8;
  EXPECT_EQ(narrower, left[1].rect.left) << "the longest label is now CC";
  EXPECT_EQ(nullptr, left[2].label);
  EXPECT_EQ(3 * narrower, left[2].rect.right);
  DestroyWindow(tabs);
}

TEST_F(SimpleTab, WithoutLabelsOrCreationWordsTheTabsAreEmptyBoxes) {
  HWND tabs = make(nullptr);
  ASSERT_NE(nullptr, tabs) << "a null creation parameter counts as five zero words";
  add(tabs, 1, nullptr);
  add(tabs, 2, nullptr);
  const std::vector<SimpleTabEntry> all = tabs_of(tabs);
  ASSERT_EQ(2u, all.size());
  EXPECT_EQ(18, all[1].rect.left) << "10 plus the padding";
  EXPECT_EQ(-3, all[1].rect.bottom) << "a band of height 0";
  // Runs the painting with rectangles whose bottom lies above their top.
  UpdateWindow(tabs);
  DestroyWindow(tabs);
}

// Clicks on tabs without pages: the parent is asked, may refuse, and is
// told; the children hear the refresh. The selected tab and a point off
// the tabs ask nothing.
TEST_F(SimpleTab, AClickAsksTheParentAndTellsTheChildren) {
  HWND tabs = make();
  HWND kid = child(tabs);
  add(tabs, 1, "One");
  add(tabs, 2, "Two");
  const std::vector<SimpleTabEntry> all = tabs_of(tabs);
  struct Case {
    const char* what;
    int x;
    LRESULT veto;
    std::vector<Heard> heard;
    WPARAM selected_flags_of_2;
  } cases[] = {
      {"vetoed", all[1].rect.left + 5, 1, {{parent_, KVTAB_SELCHANGING, 2}}, 0},
      {"taken", all[1].rect.left + 5, 0,
       {{parent_, KVTAB_SELCHANGING, 2}, {parent_, KVTAB_SELCHANGE, 2}, {kid, KVTAB_REFRESH, 0}}, KVTAB_SELECTED},
      {"the selected tab", all[1].rect.left + 5, 0, {}, KVTAB_SELECTED},
      {"beside the tabs", all[1].rect.right + 5, 0, {}, KVTAB_SELECTED},
  };
  // The cases build on each other: the refusal leaves tab 2 unselected, the next click selects it,
  // and that is why the third one asks nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_heard.clear();
    g_answers[KVTAB_SELCHANGING] = c.veto;
    // A height of 10 lies within the tabs, which reach from 3 to 27, so x alone decides what is
    // hit.
    click(c.x, 10);
    EXPECT_EQ(c.heard, g_heard);
    EXPECT_EQ(c.selected_flags_of_2, tabs_of(tabs)[1].flags & KVTAB_SELECTED);
  }
  EXPECT_EQ(0, tabs_of(tabs)[0].flags & KVTAB_SELECTED) << "the other tab is unselected";
  EXPECT_EQ(0, SendMessageA(tabs, KVTAB_GETSELECTED, 0, 0)) << "no selected tab has a page";
  DestroyWindow(tabs);
}

TEST_F(SimpleTab, PagesAreShownWithTheirTabAndHiddenWithTheOthers) {
  HWND tabs = make();
  // One page starts hidden and the other visible, so that both the showing and the hiding can be
  // seen.
  HWND one = child(tabs), two = child(tabs, true);
  // A grandchild of the control, hidden at first: it serves to check both the showing of a page's
  // contents and the limit of the broadcasts.
  HWND inside = child(one);
  add(tabs, 1, "One");
  add(tabs, 2, "Two");
  struct Refusal {
    int id;
    HWND page;
    LRESULT answer;
  } refusals[] = {{1, nullptr, 1}, {9, one, 1}, {1, one, 0}, {2, two, 0}};
  // The first two cases are refused, for a null page and an unknown id; the last two attach the
  // pages that the rest of the test uses.
  for (const Refusal& r : refusals) EXPECT_EQ(r.answer, SendMessageA(tabs, KVTAB_SETPAGE, r.id, (LPARAM)r.page));
  EXPECT_EQ(KVTAB_HASPAGE, tabs_of(tabs)[0].flags & KVTAB_HASPAGE);
  g_heard.clear();
  SendMessageA(tabs, KVTAB_SELECT, 1, 0);
  // The page flag skips KVTAB_SELCHANGE to the parent and the refresh to the children.
  EXPECT_EQ((std::vector<Heard>{{parent_, KVTAB_SELCHANGING, 1}}), g_heard) << "a tab with a page is selected directly";
  EXPECT_TRUE(IsWindowVisible(one));
  EXPECT_TRUE(IsWindowVisible(inside)) << "the page's own children are shown";
  EXPECT_FALSE(IsWindowVisible(two));
  EXPECT_EQ(1, SendMessageA(tabs, KVTAB_GETSELECTED, 0, 0));
  g_heard.clear();
  SendMessageA(tabs, KVTAB_SENDTOPAGE, 0, WM_USER + 50);
  // Tab 2 has a page as well, but it is not selected, so its page hears nothing.
  EXPECT_EQ((std::vector<Heard>{{one, WM_USER + 50, 0}}), g_heard);
  // Children of the control hear broadcasts; a grandchild, whose parent is
  // no tab control, does not.
  g_heard.clear();
  SendMessageA(tabs, KVTAB_BROADCAST, 0, WM_USER + 51);
  EXPECT_EQ((std::vector<UINT>{WM_USER + 51}), heard_by(one));
  EXPECT_EQ((std::vector<UINT>{WM_USER + 51}), heard_by(two));
  EXPECT_TRUE(heard_by(inside).empty());
  g_heard.clear();
  SendMessageA(tabs, KVTAB_NOTIFYCHILDREN, 0, 0);
  EXPECT_EQ((std::vector<UINT>{KVTAB_NOTIFYCHILDREN}), heard_by(one));
  // Resizing posts a refresh to the children.
  g_heard.clear();
  SetWindowPos(tabs, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
  pump();
  // The page is hidden at this point and still hears the refresh, as the enumeration includes
  // hidden windows.
  EXPECT_EQ((std::vector<UINT>{KVTAB_REFRESH}), heard_by(two));
  // Destroying the control destroys its pages with it.
  DestroyWindow(tabs);
  EXPECT_FALSE(IsWindow(one));
  EXPECT_FALSE(IsWindow(inside));
  EXPECT_EQ(0, kvTabHardLink());
}

}  // namespace
