// The property sheet run modal through the responder and injected input:
// its records, results, buttons, pages, notifications and keyboard.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "controls/api/kvtabctrl.h"
#include "kvimagelist.h"
#include "propsheet_fixture.h"
#include "rect_compare.h"

namespace {

std::string request_log() {
  const char* root = getenv("KVROOT");
  std::ifstream f(std::string(root ? root : ".") + "/requests.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

RECT rect_in(HWND sheet, HWND control) {
  RECT r = {};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, sheet, (POINT*)&r, 2);
  return r;
}

// Records of a size other than 40 are refused; a refused page record of a
// header is left out.
TEST_F(PropSheetTest, RecordsOfAnotherSizeAreRefused) {
  for (DWORD size : {0u, 36u, 44u}) {
    PROPSHEETPAGEA p = page(0);
    p.dwSize = size;
    EXPECT_EQ(nullptr, KVCreatePropertySheetPage(&p)) << size;
    std::vector<PROPSHEETPAGEA> pages = {page(0)};
    PROPSHEETHEADERA h = header(pages);
    h.dwSize = size;
    EXPECT_EQ(-1, KVPropertySheet(&h)) << size;
  }
  EXPECT_EQ(-1, KVPropertySheet(nullptr));
  EXPECT_TRUE(created_.empty());
}

// The results: 1 after OK, 0 after Cancel, 2 and 3 after the restart and
// reboot requests; the responder's default presses the default push button.
TEST_F(PropSheetTest, TheResultsOfOkCancelRestartAndReboot) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    INT_PTR result;
  };
  const Case cases[] = {
      {"OK", {press(IDOK)}, 1},
      {"Cancel", {press(IDCANCEL)}, 0},
      {"restart", {act([](HWND s) { SendMessageA(s, PSM_RESTARTWINDOWS, 0, 0); }), press(IDOK)}, 2},
      {"reboot", {act([](HWND s) { SendMessageA(s, PSM_REBOOTSYSTEM, 0, 0); }), press(IDOK)}, 3},
      {"default push button", {}, 1},
      {"Escape", {act([](HWND) { key(VK_ESCAPE); })}, 0},
  };
  for (const Case& c : cases) {
    heard_.clear();
    EXPECT_EQ(c.result, run(2, 0, c.steps)) << c.what;
    EXPECT_FALSE(IsWindow(sheet_)) << c.what;
    EXPECT_TRUE(IsWindowEnabled(owner_)) << c.what;
  }
}

// While the sheet runs its owner is disabled; the page is created once, on
// its first selection, gets WM_USER + 1 and the creation callback, and the
// release callback when the sheet goes.
TEST_F(PropSheetTest, PagesAreMadeOnFirstSelectionAndReleasedWithTheSheet) {
  BOOL owner_enabled = TRUE;
  HWND page0 = nullptr;
  run(3, 0,
      {act([&](HWND s) {
         owner_enabled = IsWindowEnabled(owner_);
         page0 = current_page(s);
         EXPECT_EQ(0, number_of(page0));
         EXPECT_EQ(s, GetParent(page0));
         EXPECT_EQ(1, KVPropSheet_PagesCreated(page0));
         EXPECT_EQ(0, (GetWindowLongA(page0, GWL_STYLE) & WS_POPUP));
         SendMessageA(s, PSM_SETCURSEL, 2, 0);
         EXPECT_EQ(2, number_of(current_page(s)));
         EXPECT_FALSE(IsWindowVisible(page0));
         SendMessageA(s, PSM_SETCURSEL, 0, 0);
         EXPECT_EQ(page0, current_page(s));
         EXPECT_EQ(2, KVPropSheet_PagesCreated(page0));
       }),
       press(IDOK)});
  EXPECT_FALSE(owner_enabled);
  EXPECT_EQ((std::vector<int>{0, 2}), created_);
  EXPECT_EQ((std::vector<std::pair<int, UINT>>{
                {0, PSPCB_CREATE}, {2, PSPCB_CREATE}, {2, PSPCB_RELEASE}, {1, PSPCB_RELEASE}, {0, PSPCB_RELEASE}}),
            callbacks_);
}

// A page whose PSN_KILLACTIVE answers 1 keeps the selection against a click
// on another tab and against PSM_SETCURSEL.
TEST_F(PropSheetTest, APageThatAnswersKillActiveKeepsTheSelection) {
  answers_[{0, PSN_KILLACTIVE}] = 1;
  int after_click = -1, after_message = -1, tab_after = -1;
  LRESULT veto = 0;
  run(2, 0,
      {act([](HWND s) {
         RECT r;
         SendMessageA(tab(s), TCM_GETITEMRECT, 1, (LPARAM)&r);
         click_at(tab(s), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
       }),
       act([&](HWND s) {
         after_click = number_of(current_page(s));
         tab_after = selected(s);
         veto = SendMessageA(s, PSM_SETCURSEL, 1, 0) != 0 ? GetWindowLongA(s, DWL_MSGRESULT) : 0;
         after_message = number_of(current_page(s));
         answers_[{0, PSN_KILLACTIVE}] = 0;
         SendMessageA(s, PSM_SETCURSEL, 1, 0);
       }),
       press(IDOK)});
  EXPECT_EQ(0, after_click);
  EXPECT_EQ(0, tab_after);
  EXPECT_EQ(1, veto);
  EXPECT_EQ(0, after_message);
  EXPECT_EQ((std::vector<int>{0, 1}), created_);
}

// OK with a page that answers PSN_APPLY nonzero leaves the sheet open; pages
// never shown hear neither PSN_APPLY nor PSN_RESET.
TEST_F(PropSheetTest, ApplyRefusedKeepsTheSheetAndUnshownPagesHearNothing) {
  answers_[{1, PSN_APPLY}] = 1;
  bool open_after_ok = false;
  INT_PTR result = run(3, 0,
                       {act([](HWND s) { SendMessageA(s, PSM_SETCURSEL, 1, 0); }), press(IDOK),
                        act([&](HWND s) {
                          open_after_ok = IsWindow(s) && IsWindowVisible(s);
                          answers_[{1, PSN_APPLY}] = 0;
                        }),
                        press(IDOK)});
  EXPECT_TRUE(open_after_ok);
  EXPECT_EQ(1, result);
  // The first OK: page 0 took it, page 1 refused; the second: both took it.
  EXPECT_EQ((std::vector<Heard>{{0, PSN_APPLY, 1}, {1, PSN_APPLY, 1}, {0, PSN_APPLY, 1}, {1, PSN_APPLY, 1}}),
            heard(PSN_APPLY));
  heard_.clear();
  EXPECT_EQ(0, run(3, 0, {act([](HWND s) { SendMessageA(s, PSM_SETCURSEL, 2, 0); }), press(IDCANCEL)}));
  EXPECT_EQ((std::vector<Heard>{{2, PSN_QUERYCANCEL, 0}}), heard(PSN_QUERYCANCEL));
  EXPECT_EQ((std::vector<Heard>{{0, PSN_RESET, 1}, {2, PSN_RESET, 1}}), heard(PSN_RESET));
}

// Apply: the pages' changes enable it, PSN_APPLY with parameter 0 goes to
// the pages and the sheet stays; PSM_UNCHANGED of the last changed page
// disables it again.
TEST_F(PropSheetTest, ApplyFollowsTheChangedPages) {
  std::vector<BOOL> enabled;
  LRESULT applied = -1;
  run(2, 0,
      {act([&](HWND s) {
         HWND page0 = current_page(s);
         enabled.push_back(KVPropSheet_IsApplyEnabled(page0));
         HWND check = GetDlgItem(page0, kCheck);
         EXPECT_EQ(1, KVPropSheet_ChangeFilter(page0, WM_COMMAND, MAKEWPARAM(kCheck, BN_CLICKED), (LPARAM)check));
         enabled.push_back(KVPropSheet_IsApplyEnabled(page0));
         SendMessageA(s, PSM_SETCURSEL, 1, 0);
         SendMessageA(s, PSM_CHANGED, (WPARAM)current_page(s), 0);
         SendMessageA(s, PSM_UNCHANGED, (WPARAM)page0, 0);
         enabled.push_back(KVPropSheet_IsApplyEnabled(page0));
         SendMessageA(s, PSM_UNCHANGED, (WPARAM)current_page(s), 0);
         enabled.push_back(KVPropSheet_IsApplyEnabled(page0));
         SendMessageA(s, PSM_APPLY, 0, 0);
         applied = GetWindowLongA(s, DWL_MSGRESULT);
       }),
       press(IDOK)});
  EXPECT_EQ((std::vector<BOOL>{0, 1, 1, 0}), enabled);
  EXPECT_EQ(1, applied);
  EXPECT_EQ((std::vector<Heard>{{0, PSN_APPLY, 0}, {1, PSN_APPLY, 0}, {0, PSN_APPLY, 1}, {1, PSN_APPLY, 1}}),
            heard(PSN_APPLY));
}

// Which commands tell of a changed value.
TEST_F(PropSheetTest, TheChangeFilterKnowsTheControlsThatChangeValues) {
  HWND parent = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, self_,
                                nullptr);
  HWND page = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, parent, nullptr, self_,
                              nullptr);
  struct Case {
    const char* cls;
    DWORD style;
    WORD code;
    int want;
  };
  const Case cases[] = {
      {"button", BS_PUSHBUTTON, BN_CLICKED, 0},      {"button", BS_AUTOCHECKBOX, BN_CLICKED, 1},
      {"BUTTON", BS_AUTORADIOBUTTON, BN_CLICKED, 1}, {"button", BS_AUTOCHECKBOX, BN_SETFOCUS, 0},
      {"edit", 0, EN_CHANGE, 1},                     {"Edit", 0, EN_SETFOCUS, 0},
      {"listbox", 0, LBN_SELCHANGE, 1},              {"listbox", 0, LBN_DBLCLK, 0},
      {"combobox", CBS_DROPDOWN, CBN_EDITCHANGE, 1}, {"combobox", CBS_DROPDOWN, CBN_SELCHANGE, 1},
      {"combobox", CBS_DROPDOWN, CBN_DROPDOWN, 0},   {"static", 0, 0, 0},
  };
  for (const Case& c : cases) {
    HWND control = CreateWindowExA(0, c.cls, "", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 50, 20, page, (HMENU)5,
                                   self_, nullptr);
    ASSERT_NE(nullptr, control) << c.cls;
    EXPECT_EQ(c.want, KVPropSheet_ChangeFilter(page, WM_COMMAND, MAKEWPARAM(5, c.code), (LPARAM)control))
        << c.cls << " " << c.code;
    ShowWindow(control, SW_HIDE);
    EXPECT_EQ(0, KVPropSheet_ChangeFilter(page, WM_COMMAND, MAKEWPARAM(5, c.code), (LPARAM)control)) << "hidden";
    DestroyWindow(control);
  }
  EXPECT_EQ(1, KVPropSheet_IsApplyEnabled(page)) << "no Apply button";
  DestroyWindow(parent);
}

// Cancel while the Cancel button is disabled only beeps: Escape and WM_CLOSE
// leave the sheet open, the page is not asked.
TEST_F(PropSheetTest, CancelWhileItIsDisabledOnlyBeeps) {
  std::string before, after;
  bool open = false;
  INT_PTR result = run(1, 0,
                       {act([&](HWND s) {
                          EnableWindow(GetDlgItem(s, IDCANCEL), FALSE);
                          before = request_log();
                          key(VK_ESCAPE);
                          PostMessageA(s, WM_CLOSE, 0, 0);
                        }),
                        act([&](HWND s) {
                          after = request_log();
                          open = IsWindowVisible(s);
                        }),
                        press(IDOK)});
  EXPECT_EQ(before + "MessageBeep\t0\nMessageBeep\t0\n", after);
  EXPECT_TRUE(open);
  EXPECT_EQ(1, result);
  EXPECT_TRUE(heard(PSN_QUERYCANCEL).empty());
}

// Without help the Help button is not there and the buttons to its left sit
// where it and its neighbours were; without Apply, Cancel and OK move on.
TEST_F(PropSheetTest, ButtonsMoveIntoThePlaceOfTheMissingOnes) {
  std::map<int, RECT> with_help;
  auto measure = [&](DWORD flags, std::map<int, RECT>* out, bool* help_there) {
    run(1, flags, {act([=](HWND s) {
                     for (int id : {IDOK, IDCANCEL, KVPS_ID_APPLY, KVPS_ID_HELP, KVPS_ID_BACK, KVPS_ID_NEXT,
                                    KVPS_ID_FINISH})
                       if (HWND b = GetDlgItem(s, id)) (*out)[id] = rect_in(s, b);
                     *help_there = GetDlgItem(s, KVPS_ID_HELP) != nullptr;
                   }),
                   press(IDCANCEL)});
  };
  bool help = false;
  measure(PSH_HASHELP, &with_help, &help);
  EXPECT_TRUE(help);
  std::map<int, RECT> without;
  measure(0, &without, &help);
  EXPECT_FALSE(help);
  EXPECT_EQ(with_help[KVPS_ID_HELP], without[KVPS_ID_APPLY]) << "Apply where Help was";
  EXPECT_EQ(with_help[KVPS_ID_APPLY], without[IDCANCEL]) << "Cancel where Apply was";
  EXPECT_EQ(with_help[IDCANCEL], without[IDOK]) << "OK where Cancel was";
  std::map<int, RECT> no_apply;
  measure(PSH_NOAPPLYNOW, &no_apply, &help);
  EXPECT_EQ(0u, no_apply.count(KVPS_ID_APPLY));
  EXPECT_EQ(with_help[KVPS_ID_HELP], no_apply[IDCANCEL]) << "Cancel at the right edge";
  EXPECT_EQ(with_help[KVPS_ID_APPLY], no_apply[IDOK]) << "OK beside it";
  // A wizard: Cancel, Finish, Next and Back move by the same distance.
  std::map<int, RECT> wizard_help, wizard;
  measure(PSH_WIZARD | PSH_HASHELP, &wizard_help, &help);
  measure(PSH_WIZARD, &wizard, &help);
  EXPECT_EQ(wizard_help[KVPS_ID_HELP], wizard[IDCANCEL]) << "wizard Cancel where Help was";
  const int shift = wizard[IDCANCEL].left - wizard_help[IDCANCEL].left;
  for (int id : {KVPS_ID_BACK, KVPS_ID_NEXT, KVPS_ID_FINISH})
    EXPECT_EQ(wizard_help[id].left + shift, wizard[id].left) << id;
  // A page with help gives the sheet its Help button, enabled on that page only.
  std::vector<BOOL> help_enabled;
  std::vector<PROPSHEETPAGEA> pages = {page(0, "One", PSP_HASHELP), page(1, "Two")};
  PROPSHEETHEADERA h = header(pages);
  steps_ = {act([&](HWND s) {
              help_enabled.push_back(IsWindowEnabled(GetDlgItem(s, KVPS_ID_HELP)));
              key(VK_F1);
            }),
            act([&](HWND s) {
              SendMessageA(s, PSM_SETCURSEL, 1, 0);
              help_enabled.push_back(IsWindowEnabled(GetDlgItem(s, KVPS_ID_HELP)));
            }),
            press(IDOK)};
  next_ = 0;
  KVPropertySheet(&h);
  EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), help_enabled);
  EXPECT_EQ((std::vector<Heard>{{0, PSN_HELP, 0}}), heard(PSN_HELP)) << "F1 on the page with help";
}

// Removing the current first page makes the following page current at
// index 0; removing a page before the current one keeps the current page.
TEST_F(PropSheetTest, RemovingTheCurrentFirstPageSelectsTheNextAtIndexZero) {
  int number = -1, index = -1, tabs = -1, after_second = -1, index_second = -1;
  run(4, 0,
      {act([&](HWND s) {
         SendMessageA(s, PSM_REMOVEPAGE, 0, 0);
         number = number_of(current_page(s));
         index = selected(s);
         tabs = (int)SendMessageA(tab(s), TCM_GETITEMCOUNT, 0, 0);
         SendMessageA(s, PSM_SETCURSEL, 2, 0);  // page 3
         SendMessageA(s, PSM_REMOVEPAGE, 0, 0);  // page 1, before it
         after_second = number_of(current_page(s));
         index_second = selected(s);
       }),
       press(IDOK)});
  EXPECT_EQ(1, number);
  EXPECT_EQ(0, index);
  EXPECT_EQ(3, tabs);
  EXPECT_EQ(3, after_second);
  EXPECT_EQ(1, index_second);
  EXPECT_EQ(1, std::count(callbacks_.begin(), callbacks_.end(), std::pair<int, UINT>{0, PSPCB_RELEASE}));
}

// Ctrl+Tab and Ctrl+Shift+Tab skip hidden and disabled pages, wrap around,
// and stay on the current page when no other qualifies.
TEST_F(PropSheetTest, CtrlTabSkipsHiddenAndDisabledPages) {
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, int>> page_messages;  // message and page index, in order
    bool shift;
    std::vector<int> visits;  // the current page after each of three presses
  };
  const Case cases[] = {
      {"forward", {{KVPSM_HIDEPAGE, 1}, {KVPSM_DISABLEPAGE, 2}}, false, {3, 0, 3}},
      {"backward", {{KVPSM_HIDEPAGE, 2}, {KVPSM_DISABLEPAGE, 3}}, true, {1, 0, 1}},
      {"none other", {{KVPSM_HIDEPAGE, 1}, {KVPSM_DISABLEPAGE, 2}, {KVPSM_HIDEPAGE, 3}}, false, {0, 0, 0}},
      {"shown and enabled again",
       {{KVPSM_HIDEPAGE, 1}, {KVPSM_DISABLEPAGE, 2}, {KVPSM_SHOWPAGE, 1}, {KVPSM_ENABLEPAGE, 2}},
       false,
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<int> visits;
    auto press_ctrl_tab = [&](HWND s) {
      if (s != nullptr) visits.push_back(number_of(current_page(s)));
      if (c.shift) kvplat_input_key(VK_SHIFT, TRUE);
      chord(VK_CONTROL, VK_TAB);
      if (c.shift) kvplat_input_key(VK_SHIFT, FALSE);
    };
    run(4, 0,
        {act([&](HWND s) {
           for (const auto& [message, index] : c.page_messages) SendMessageA(s, message, index, 0);
           SetFocus(tab(s));
           press_ctrl_tab(nullptr);
         }),
         act(press_ctrl_tab), act(press_ctrl_tab), act([&](HWND s) { visits.push_back(number_of(current_page(s))); }),
         press(IDOK)});
    EXPECT_EQ(c.visits, visits) << c.what;
  }
}

}  // namespace

namespace {

// What a wizard shows on a page: its caption and the state of its buttons.
struct WizardState {
  int page;
  std::string caption;
  bool back, next_shown, next, finish_shown, finish;
  bool operator==(const WizardState&) const = default;
};

void PrintTo(const WizardState& w, std::ostream* os) {
  *os << "{page " << w.page << " \"" << w.caption << "\" back " << w.back << " next " << w.next_shown << "/"
      << w.next << " finish " << w.finish_shown << "/" << w.finish << "}";
}

WizardState wizard_state(HWND s) {
  auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(s, id)) != 0; };
  auto shown = [&](int id) { return IsWindowVisible(GetDlgItem(s, id)) != 0; };
  return WizardState{(int)GetWindowLongA((HWND)SendMessageA(s, PSM_GETCURRENTPAGEHWND, 0, 0), DWL_USER),
                     [&] {
                       char buf[64] = "";
                       GetWindowTextA(s, buf, sizeof buf);
                       return std::string(buf);
                     }(),
                     enabled(KVPS_ID_BACK),
                     shown(KVPS_ID_NEXT),
                     enabled(KVPS_ID_NEXT),
                     shown(KVPS_ID_FINISH),
                     enabled(KVPS_ID_FINISH)};
}

// A wizard walks its pages with Back and Next; the last page shows Finish;
// a page that answers -1 to PSN_WIZNEXT stays; Finish closes with 1.
TEST_F(PropSheetTest, AWizardWalksItsPagesWithBackNextAndFinish) {
  std::vector<WizardState> seen;
  auto look = [&](HWND s) { seen.push_back(wizard_state(s)); };
  answers_[{1, PSN_WIZNEXT}] = -1;
  bool tab_hidden = false;
  INT_PTR result = run(3, PSH_WIZARD,
                       {act([&](HWND s) {
                          look(s);
                          tab_hidden = !IsWindowVisible(tab(s));
                        }),
                        press(KVPS_ID_NEXT), act(look), press(KVPS_ID_NEXT), act([&](HWND s) {
                          look(s);
                          answers_[{1, PSN_WIZNEXT}] = 0;
                        }),
                        press(KVPS_ID_NEXT), act(look), press(KVPS_ID_BACK), act(look), press(KVPS_ID_NEXT),
                        act([&](HWND s) {
                          SendMessageA(s, PSM_SETWIZBUTTONS, 0, PSWIZB_BACK);
                          look(s);
                          SendMessageA(s, PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
                        }),
                        press(KVPS_ID_FINISH)});
  EXPECT_TRUE(tab_hidden);
  const std::vector<WizardState> want = {
      {0, "General", false, true, true, false, false}, {1, "Colour", true, true, true, false, false},
      {1, "Colour", true, true, true, false, false},   {2, "Font", true, false, false, true, true},
      {1, "Colour", true, true, true, false, false},   {2, "Font", true, false, false, true, false},
  };
  EXPECT_EQ(want, seen);
  EXPECT_EQ(1, result);
  EXPECT_EQ((std::vector<Heard>{{2, PSN_WIZFINISH, 0}}), heard(PSN_WIZFINISH));
  // PSM_SETFINISHTEXTA shows Finish with the text in place of Next;
  // PSM_CANCELTOCLOSE disables a wizard's Cancel.
  std::string finish;
  bool next_shown = true, cancel_enabled = true;
  run(2, PSH_WIZARD, {act([&](HWND s) {
                        SendMessageA(s, PSM_SETFINISHTEXTA, 0, (LPARAM)"Done");
                        finish = text_of(GetDlgItem(s, KVPS_ID_FINISH));
                        next_shown = IsWindowVisible(GetDlgItem(s, KVPS_ID_NEXT));
                        SendMessageA(s, PSM_CANCELTOCLOSE, 0, 0);
                        cancel_enabled = IsWindowEnabled(GetDlgItem(s, IDCANCEL));
                      }),
                      act([](HWND s) { PostMessageA(s, WM_CLOSE, 0, 0); }), press(KVPS_ID_FINISH)});
  EXPECT_EQ("Done", finish);
  EXPECT_FALSE(next_shown);
  EXPECT_FALSE(cancel_enabled);
}

// The caption: a text or a string resource of the header's instance, with
// PSH_PROPTITLE's suffix, within 128 bytes; PSM_SETTITLEA alike.
TEST_F(PropSheetTest, TheCaptionTakesTextsOrStringsAndTheTitleSuffix) {
  // Texts of the runtime's strings in code page 932: "のプロパティ", "閉じる".
  const std::string suffix = "\x82\xcc\x83\x76\x83\x8d\x83\x70\x83\x65\x83\x42";
  const std::string close = "\x95\xc2\x82\xb6\x82\xe9";
  const std::string long_title(200, 'x');
  struct Case {
    const char* what;
    LPCSTR title;
    WPARAM flags;
    std::string want;
  };
  const Case cases[] = {
      {"text", "Object", 0, "Object"},
      {"text with suffix", "Object", PSH_PROPTITLE, "Object" + suffix},
      {"string resource", MAKEINTRESOURCEA(KVPS_STRING_CLOSE), 0, close},
      {"string resource with suffix", MAKEINTRESOURCEA(KVPS_STRING_CLOSE), PSH_PROPTITLE, close + suffix},
      {"long", long_title.c_str(), 0, std::string(127, 'x')},
      {"long with suffix", long_title.c_str(), PSH_PROPTITLE, std::string(127, 'x')},
  };
  std::vector<std::string> initial, set;
  std::vector<PROPSHEETPAGEA> pages = {page(0)};
  for (const Case& c : cases) {
    PROPSHEETHEADERA h = header(pages, (DWORD)c.flags, c.title);
    steps_ = {act([&](HWND s) {
                initial.push_back(text_of(s));
                SendMessageA(s, PSM_SETTITLEA, 0, (LPARAM)"other");
                SendMessageA(s, PSM_SETTITLEA, c.flags, (LPARAM)c.title);
                set.push_back(text_of(s));
              }),
              press(IDOK)};
    next_ = 0;
    KVPropertySheet(&h);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].want, initial[i]) << cases[i].what;
    EXPECT_EQ(cases[i].want, set[i]) << cases[i].what;
  }
}

// Mnemonics of the sheet's and the page's buttons and labels: a button
// takes the focus and is clicked, a label gives the focus to the control
// after it; a character typed on a button that does not want characters
// searches as well.
TEST_F(PropSheetTest, MnemonicsReachTheSheetsAndThePagesControls) {
  HWND focus_after_label = nullptr, edit = nullptr;
  LRESULT checked = 0, selection = 0;
  run(1, 0,
      {act([&](HWND s) {
         SendMessageA(s, PSM_CHANGED, (WPARAM)current_page(s), 0);
         SetFocus(GetDlgItem(current_page(s), kGo));
         chord(VK_MENU, 'C');
       }),
       act([&](HWND s) {
         checked = SendMessageA(GetDlgItem(current_page(s), kCheck), BM_GETCHECK, 0, 0);
         chord(VK_MENU, 'N');
       }),
       act([&](HWND s) {
         focus_after_label = GetFocus();
         edit = GetDlgItem(current_page(s), kEdit);
         selection = SendMessageA(edit, EM_GETSEL, 0, 0);
         SetFocus(GetDlgItem(s, IDOK));
         kvplat_input_text("a");  // Apply's mnemonic, typed on a push button
       }),
       press(IDCANCEL)});
  EXPECT_EQ(BST_CHECKED, checked);
  EXPECT_EQ(edit, focus_after_label);
  EXPECT_EQ(MAKELONG(0, 4), selection) << "all of \"text\" selected";
  EXPECT_EQ((std::vector<Heard>{{0, PSN_APPLY, 0}}), heard(PSN_APPLY));
}

// Tab goes from the tab control into the page's controls and out to the
// sheet's buttons (the disabled Apply skipped), Shift+Tab back; the default
// push button follows the focus, and Enter on the page's push button sends
// its command to the page.
TEST_F(PropSheetTest, TabOrderCrossesFromTheSheetIntoThePageAndEnterPressesTheDefault) {
  std::vector<HWND> order, want;
  std::vector<LONG> ok_style;
  auto then = [&](std::function<void()> keys) {
    return act([&, keys](HWND s) {
      order.push_back(GetFocus());
      ok_style.push_back(GetWindowLongA(GetDlgItem(s, IDOK), GWL_STYLE) & BS_TYPEMASK);
      keys();
    });
  };
  auto tab_key = [] { key(VK_TAB); };
  run(1, 0,
      {act([&](HWND s) {
         HWND p = current_page(s);
         want = {GetDlgItem(p, kEdit), GetDlgItem(p, kCheck), GetDlgItem(p, kGo), GetDlgItem(s, IDOK),
                 GetDlgItem(s, IDCANCEL), tab(s), GetDlgItem(s, IDCANCEL)};
         SetFocus(tab(s));
         key(VK_TAB);
       }),
       then(tab_key), then(tab_key), then([] {
         key(VK_RETURN);
         key(VK_TAB);
       }),
       then(tab_key), then(tab_key), then([] { chord(VK_SHIFT, VK_TAB); }), then([] {}), press(IDOK)});
  EXPECT_EQ(want, order);
  EXPECT_EQ((std::vector<LONG>{BS_DEFPUSHBUTTON, BS_DEFPUSHBUTTON, BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_PUSHBUTTON,
                               BS_DEFPUSHBUTTON, BS_PUSHBUTTON}),
            ok_style);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, kGo}}), commands_);
}

// WM_QUIT ends a modal sheet, is posted again with its code, and the owner
// is enabled again.
TEST_F(PropSheetTest, QuitEndsTheSheetAndIsPostedAgain) {
  INT_PTR result = run(2, 0,
                       {act([](HWND s) {
                          SendMessageA(s, PSM_REBOOTSYSTEM, 0, 0);
                          PostQuitMessage(7);
                        })});
  EXPECT_EQ(3, result);
  EXPECT_FALSE(IsWindow(sheet_));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(7u, m.wParam);
}

// A modeless sheet answers its window at once and runs in the caller's
// loop; its keyboard handling is PSM_ISDIALOGMESSAGE's; OK closes it.
TEST_F(PropSheetTest, AModelessSheetAnswersItsWindowAndClosesWithOk) {
  std::vector<PROPSHEETPAGEA> pages = {page(0), page(1)};
  PROPSHEETHEADERA h = header(pages, PSH_MODELESS);
  HWND sheet = (HWND)KVPropertySheet(&h);
  ASSERT_TRUE(IsWindow(sheet));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(owner_, GetWindow(sheet, GW_OWNER));
  MSG m = {};
  m.hwnd = current_page(sheet);
  m.message = WM_KEYDOWN;
  m.wParam = VK_ESCAPE;
  EXPECT_EQ(1, SendMessageA(sheet, PSM_ISDIALOGMESSAGE, 0, (LPARAM)&m) ? GetWindowLongA(sheet, DWL_MSGRESULT) : 0);
  m.hwnd = owner_;
  SendMessageA(sheet, PSM_ISDIALOGMESSAGE, 0, (LPARAM)&m);
  EXPECT_EQ(0, GetWindowLongA(sheet, DWL_MSGRESULT)) << "another window's message";
  SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(sheet, IDOK));
  EXPECT_FALSE(IsWindow(sheet));
  // The Escape posted above found no sheet any more.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ((std::vector<Heard>{{0, PSN_APPLY, 1}}), heard(PSN_APPLY));
}

// A page whose initialisation runs a sheet of its own: each page is made a
// child of its own sheet.
TEST_F(PropSheetTest, APageRunningASheetOfItsOwnKeepsItsPage) {
  struct Made {
    int number;
    HWND page, parent;
  };
  std::vector<Made> made;
  INT_PTR inner_result = -1;
  HWND inner_sheet = nullptr;
  on_init_ = [&](int number, HWND page_window) {
    if (number == 0) {
      std::vector<PROPSHEETPAGEA> inner = {page(5)};
      PROPSHEETHEADERA h = header(inner, 0, "Inner");
      h.hwndParent = nullptr;
      kvplat_set_modal_responder(nullptr, nullptr);  // the inner sheet takes its default button
      inner_result = KVPropertySheet(&h);
      kvplat_set_modal_responder(respond, this);
    }
    made.push_back({number, page_window, GetParent(page_window)});
    if (number == 5) inner_sheet = GetParent(page_window);
  };
  HWND outer_page = nullptr, outer_sheet = nullptr;
  run(1, 0, {act([&](HWND s) {
               outer_page = current_page(s);
               outer_sheet = s;
             }),
             press(IDOK)});
  EXPECT_EQ(1, inner_result);
  ASSERT_EQ(2u, made.size());
  EXPECT_EQ(5, made[0].number);
  EXPECT_EQ(0, made[1].number);
  EXPECT_EQ(outer_page, made[1].page);
  EXPECT_EQ(outer_sheet, made[1].parent);
  EXPECT_NE(outer_sheet, inner_sheet);
  EXPECT_NE(nullptr, inner_sheet);
  EXPECT_EQ(0, number_of(outer_page));
}

// Without a responder callback the sheet's loop takes KVPLAT_ANSWERS, then
// the default push button, and writes the sheet to standard error.
TEST_F(PropSheetTest, TheHeadlessLoopTakesTheListedAnswerAndTellsStandardError) {
  kvplat_set_modal_responder(nullptr, nullptr);
  std::vector<PROPSHEETPAGEA> pages = {page(0, "General")};
  PROPSHEETHEADERA h = header(pages, 0, "Options");
  setenv("KVPLAT_ANSWERS", "cancel", 1);
  testing::internal::CaptureStderr();
  const INT_PTR cancelled = KVPropertySheet(&h);
  const std::string said = testing::internal::GetCapturedStderr();
  unsetenv("KVPLAT_ANSWERS");
  EXPECT_EQ(0, cancelled);
  EXPECT_NE(std::string::npos, said.find("--- Dialog: Options\n--- page: Page\n--- answer: click 2\n")) << said;
  EXPECT_EQ(1, KVPropertySheet(&h));
  // A page that refuses OK and Cancel does not hold a headless sheet: the
  // loop ends it, the owner enabled again.
  answers_[{0, PSN_APPLY}] = 1;
  answers_[{0, PSN_QUERYCANCEL}] = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, KVPropertySheet(&h));
  const std::string ended = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, ended.find("--- answer: end 2\n")) << ended;
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

}  // namespace

namespace {

// A header of page handles with its callback and icon, a start page by
// title, page icons, the reference counter, and the messages that add, find, ask and
// press.
TEST_F(PropSheetTest, HandlesCallbacksStartPageIconsAndTheSheetsMessages) {
  sheet_calls().clear();
  UINT references = 0;
  std::vector<HPROPSHEETPAGE> handles;
  for (int i = 0; i < 3; ++i) {
    PROPSHEETPAGEA p = page(i, titles_[i], PSP_USEREFPARENT | (i == 1 ? PSP_USEHICON : 0));
    p.pcRefParent = &references;
    p.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    handles.push_back(KVCreatePropertySheetPage(&p));
  }
  EXPECT_EQ(3u, references);
  PROPSHEETHEADERA h = {};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_USECALLBACK | PSH_USEPSTARTPAGE | PSH_USEHICON;
  h.hIcon = LoadIconA(nullptr, IDI_QUESTION);
  h.hwndParent = owner_;
  h.pszCaption = "Handles";
  h.nPages = 3;
  h.pStartPage = "FONT";
  h.phpage = handles.data();
  h.pfnCallback = sheet_callback;
  int start = -1, images = -1, image_of_1 = -2, index_of_added = -1, index_unknown = -1, tabs = -1;
  int index_of_window = -1;
  std::vector<int> tab_states;  // tabs 1 and 2 disabled? after page 2 is disabled by its window, then enabled
  LRESULT siblings = 0;
  HPROPSHEETPAGE added = nullptr;
  HICON big_icon = nullptr;
  steps_ = {act([&](HWND s) {
              start = number_of(current_page(s));
              big_icon = (HICON)SendMessageA(s, WM_GETICON, ICON_BIG, 0);
              KV_IMAGELIST list = (KV_IMAGELIST)SendMessageA(tab(s), TCM_GETIMAGELIST, 0, 0);
              images = list != nullptr ? KVImageList_GetImageCount(list) : -1;
              TCITEMA it = {};
              it.mask = TCIF_IMAGE;
              SendMessageA(tab(s), TCM_GETITEMA, 1, (LPARAM)&it);
              image_of_1 = it.iImage;
              PROPSHEETPAGEA p = page(7, "Added");
              added = KVCreatePropertySheetPage(&p);
              SendMessageA(s, PSM_ADDPAGE, 0, (LPARAM)added);
              tabs = (int)SendMessageA(tab(s), TCM_GETITEMCOUNT, 0, 0);
              SendMessageA(s, KVPSM_GETPAGEINDEX, 0, (LPARAM)added);
              index_of_added = GetWindowLongA(s, DWL_MSGRESULT);
              SendMessageA(s, KVPSM_GETPAGEINDEX, 0, (LPARAM)&p);
              index_unknown = GetWindowLongA(s, DWL_MSGRESULT);
              // A page names itself to the sheet by its window.
              HWND shown = (HWND)SendMessageA(s, PSM_GETCURRENTPAGEHWND, 0, 0);
              index_of_window = (int)SendMessageA(s, KVPSM_GETPAGEINDEX, 0, (LPARAM)shown);
              for (UINT message : {KVPSM_DISABLEPAGE, KVPSM_ENABLEPAGE}) {
                SendMessageA(s, message, 0, (LPARAM)shown);
                for (int t : {1, 2}) {
                  KVTCITEM state = {};
                  state.item.mask = KVTCIF_DISABLED;
                  SendMessageA(tab(s), TCM_GETITEMA, t, (LPARAM)&state);
                  tab_states.push_back(state.disabled);
                }
              }
              SendMessageA(s, PSM_SETCURSEL, 0, (LPARAM)handles[1]);
              SendMessageA(s, PSM_QUERYSIBLINGS, 3, 4);
              siblings = GetWindowLongA(s, DWL_MSGRESULT);
              SendMessageA(s, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            })};
  next_ = 0;
  sibling_answer_ = {2, 5};
  EXPECT_EQ(0, KVPropertySheet(&h));
  EXPECT_EQ(2, start) << "the page titled \"Font\"";
  EXPECT_EQ(h.hIcon, big_icon);
  EXPECT_EQ(1, images);
  EXPECT_EQ(0, image_of_1);
  EXPECT_EQ(4, tabs);
  EXPECT_EQ(3, index_of_added);
  EXPECT_EQ(0, index_unknown);
  EXPECT_EQ(2, index_of_window) << "the start page \"Font\" by its window";
  EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), tab_states) << "tab 2 disabled by its page window, then enabled";
  EXPECT_EQ(5, siblings) << "page 2 answers after page 1 did not";
  EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{3, 4}}), siblings_asked_);
  EXPECT_EQ((std::vector<std::pair<bool, UINT>>{{false, PSCB_PRECREATE}, {true, PSCB_INITIALIZED}}), sheet_calls());
  EXPECT_EQ(0u, references) << "the sheet destroyed its pages";
}

}  // namespace

namespace {

// The page area holds the largest page (at least 212 dialog units wide),
// every page window fills the display rectangle inside the tab control, the
// sheet is centred in the work area, and tabs in more than one row lose
// their ragged right edge.
TEST_F(PropSheetTest, TheSheetGrowsAroundItsLargestPage) {
  PageTemplate wide("Wide", 300, 120);
  struct Case {
    const char* what;
    int pages;
    bool wide_page;
    int want_cx, want_cy;  // dialog units
    bool ragged;
  };
  const Case cases[] = {
      {"small pages", 2, false, 212, 90, true},
      {"a wide page", 2, true, 300, 120, true},
      {"many tabs", 12, false, 212, 90, false},
  };
  for (const Case& c : cases) {
    std::vector<PROPSHEETPAGEA> pages;
    for (int i = 0; i < c.pages; ++i) pages.push_back(page(i, titles_[i % 4]));
    if (c.wide_page) pages[1].pResource = wide.get();
    PROPSHEETHEADERA h = header(pages);
    RECT page_rect = {}, display = {}, want = {0, 0, c.want_cx, c.want_cy}, frame = {}, work = {};
    bool ragged = false;
    steps_ = {act([&](HWND s) {
                SendMessageA(s, PSM_SETCURSEL, 1, 0);
                GetWindowRect(current_page(s), &page_rect);
                MapWindowPoints(nullptr, s, (POINT*)&page_rect, 2);
                GetWindowRect(tab(s), &display);
                MapWindowPoints(nullptr, s, (POINT*)&display, 2);
                SendMessageA(tab(s), TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
                MapDialogRect(s, &want);
                GetWindowRect(s, &frame);
                SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
                ragged = (GetWindowLongA(tab(s), GWL_STYLE) & TCS_RAGGEDRIGHT) != 0;
              }),
              press(IDOK)};
    next_ = 0;
    ASSERT_EQ(1, KVPropertySheet(&h)) << c.what;
    EXPECT_EQ(display, page_rect) << c.what;
    EXPECT_GE(page_rect.right - page_rect.left, want.right) << c.what;
    EXPECT_GE(page_rect.bottom - page_rect.top, want.bottom) << c.what;
    EXPECT_LE(page_rect.right - page_rect.left, want.right + 4) << c.what;
    EXPECT_LE(abs((frame.left + frame.right) - (work.left + work.right)), 1) << c.what;
    EXPECT_LE(abs((frame.top + frame.bottom) - (work.top + work.bottom)), 1) << c.what;
    EXPECT_EQ(c.ragged, ragged) << c.what;
  }
}

}  // namespace

namespace {

// Arrows move within a group of radio buttons, checking the one reached and
// moving the tab stop along; a click on a push button makes it the default
// push button, and a click elsewhere gives that back to OK.
TEST_F(PropSheetTest, ArrowsMoveInAGroupAndAClickedPushButtonBecomesTheDefault) {
  constexpr WORD kOne = 110, kTwo = 111, kThree = 112;
  PageTemplate radios = PageTemplate("Radios", 180, 90)
                            .item(PageTemplate::kButton, "&One", kOne, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                                  6, 6, 60, 12)
                            .item(PageTemplate::kButton, "&Two", kTwo, BS_AUTORADIOBUTTON, 6, 20, 60, 12)
                            .item(PageTemplate::kButton, "T&hree", kThree, BS_AUTORADIOBUTTON, 6, 34, 60, 12)
                            .item(PageTemplate::kButton, "&Go", kGo, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 6, 50,
                                  50, 14);
  std::vector<PROPSHEETPAGEA> pages = {page(0)};
  pages[0].pResource = radios.get();
  PROPSHEETHEADERA h = header(pages);
  struct Seen {
    int focus;
    LRESULT two_checked;
    bool one_stop, two_stop;
  };
  std::vector<Seen> seen;
  auto look = [&](HWND s) {
    HWND p = current_page(s);
    seen.push_back({GetDlgCtrlID(GetFocus()), SendMessageA(GetDlgItem(p, kTwo), BM_GETCHECK, 0, 0),
                    (GetWindowLongA(GetDlgItem(p, kOne), GWL_STYLE) & WS_TABSTOP) != 0,
                    (GetWindowLongA(GetDlgItem(p, kTwo), GWL_STYLE) & WS_TABSTOP) != 0});
  };
  LONG go_style = 0, ok_style = 0, ok_after = 0;
  steps_ = {act([&](HWND s) {
              SetFocus(GetDlgItem(current_page(s), kOne));
              key(VK_DOWN);
            }),
            act([&](HWND s) {
              look(s);
              key(VK_DOWN);
            }),
            act([](HWND) { key(VK_DOWN); }),
            act([&](HWND s) {
              look(s);
              key(VK_UP);
            }),
            act([&](HWND s) {
              look(s);
              HWND go = GetDlgItem(current_page(s), kGo);
              RECT r;
              GetClientRect(go, &r);
              click_at(go, POINT{r.right / 2, r.bottom / 2});
            }),
            act([&](HWND s) {
              go_style = GetWindowLongA(GetDlgItem(current_page(s), kGo), GWL_STYLE) & BS_TYPEMASK;
              ok_style = GetWindowLongA(GetDlgItem(s, IDOK), GWL_STYLE) & BS_TYPEMASK;
              HWND three = GetDlgItem(current_page(s), kThree);
              RECT r;
              GetClientRect(three, &r);
              click_at(three, POINT{r.right / 2, r.bottom / 2});
            }),
            act([&](HWND s) { ok_after = GetWindowLongA(GetDlgItem(s, IDOK), GWL_STYLE) & BS_TYPEMASK; }),
            press(IDOK)};
  next_ = 0;
  KVPropertySheet(&h);
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(kTwo, seen[0].focus);
  EXPECT_EQ(BST_CHECKED, seen[0].two_checked);
  EXPECT_FALSE(seen[0].one_stop);
  EXPECT_TRUE(seen[0].two_stop);
  EXPECT_EQ(kOne, seen[1].focus) << "down twice from Two: Three, then round to One";
  EXPECT_EQ(BST_UNCHECKED, seen[1].two_checked);
  EXPECT_EQ(kThree, seen[2].focus) << "up from One: round to Three";
  EXPECT_EQ(BS_DEFPUSHBUTTON, go_style);
  EXPECT_EQ(BS_PUSHBUTTON, ok_style);
  EXPECT_EQ(BS_DEFPUSHBUTTON, ok_after);
  EXPECT_EQ(1, std::count(commands_.begin(), commands_.end(), std::pair<int, int>{0, kGo})) << "the clicked Go";
}

}  // namespace

namespace {

// After PSM_CANCELTOCLOSE Cancel reads "閉じる" (code page 932 below) and
// the pages hear PSN_RESET with parameter 0.
TEST_F(PropSheetTest, CancelToCloseRenamesCancelAndResetsWithoutTakingBack) {
  std::string cancel_text;
  EXPECT_EQ(0, run(2, 0,
                   {act([&](HWND s) {
                      SendMessageA(s, PSM_CANCELTOCLOSE, 0, 0);
                      cancel_text = text_of(GetDlgItem(s, IDCANCEL));
                    }),
                    press(IDCANCEL)}));
  EXPECT_EQ("\x95\xc2\x82\xb6\x82\xe9", cancel_text);
  EXPECT_EQ((std::vector<Heard>{{0, PSN_RESET, 0}}), heard(PSN_RESET));
}

}  // namespace

namespace {

// A page from a dialog resource of its instance: its title is the
// template's caption, PSM_SETCURSELID selects it by the resource id, and its
// popup frame becomes a child of the sheet.
TEST_F(PropSheetTest, APageFromAResourceTemplateTakesItsCaptionAndIsSelectedById) {
  constexpr int kPrinterSetup = 1001;  // a dialog of the runtime's resources
  PROPSHEETPAGEA from_resource = page(1);
  from_resource.dwFlags &= ~PSP_DLGINDIRECT;
  from_resource.pszTemplate = MAKEINTRESOURCEA(kPrinterSetup);
  std::vector<PROPSHEETPAGEA> pages = {page(0, "General"), from_resource};
  PROPSHEETHEADERA h = header(pages);
  std::string title;
  int selected_page = -1;
  LONG style = 0, exstyle = 0;
  HWND parent = nullptr;
  steps_ = {act([&](HWND s) {
              char buf[64] = "";
              TCITEMA it = {};
              it.mask = TCIF_TEXT;
              it.pszText = buf;
              it.cchTextMax = sizeof buf;
              SendMessageA(tab(s), TCM_GETITEMA, 1, (LPARAM)&it);
              title = buf;
              SendMessageA(s, PSM_SETCURSELID, 0, kPrinterSetup);
              selected_page = number_of(current_page(s));
              style = GetWindowLongA(current_page(s), GWL_STYLE);
              exstyle = GetWindowLongA(current_page(s), GWL_EXSTYLE);
              parent = GetParent(current_page(s));
              sheet_ = s;
            }),
            press(IDCANCEL)};
  next_ = 0;
  EXPECT_EQ(0, KVPropertySheet(&h));
  EXPECT_EQ("\x83\x76\x83\x8a\x83\x93\x83\x5e\x82\xcc\x90\xdd\x92\xe8", title) << "\"プリンタの設定\" in code page 932";
  EXPECT_EQ(1, selected_page);
  EXPECT_EQ(sheet_, parent);
  EXPECT_EQ((LONG)WS_CHILD, style & (WS_CHILD | WS_POPUP | WS_CAPTION));
  EXPECT_EQ(0, style & DS_MODALFRAME);
  EXPECT_EQ(0, exstyle & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
}

}  // namespace

namespace {

// A sheet takes at most 100 pages; a record beyond them is released at once.
TEST_F(PropSheetTest, ASheetTakesAtMostAHundredPages) {
  UINT references = 0;
  std::vector<PROPSHEETPAGEA> pages;
  for (int i = 0; i < 101; ++i) {
    pages.push_back(page(i, "P", PSP_USEREFPARENT));
    pages.back().pcRefParent = &references;
  }
  PROPSHEETHEADERA h = header(pages);
  int tabs = -1;
  UINT during = 0;
  steps_ = {act([&](HWND s) {
              tabs = (int)SendMessageA(tab(s), TCM_GETITEMCOUNT, 0, 0);
              during = references;
            }),
            press(IDOK)};
  next_ = 0;
  EXPECT_EQ(1, KVPropertySheet(&h));
  EXPECT_EQ(100, tabs);
  EXPECT_EQ(100u, during);
  EXPECT_EQ(0u, references);
  EXPECT_EQ(1, std::count(callbacks_.begin(), callbacks_.end(), std::pair<int, UINT>{100, PSPCB_RELEASE}));
}

}  // namespace
