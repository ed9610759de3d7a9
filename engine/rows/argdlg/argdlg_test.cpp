// The retrieval-argument dialog run by the modal responder over compiled
// controls: its rows and scroll bar, the keys of the value edits, the row
// marker, message 83, the argument array made from the typed texts, and
// the statement builder asking for missing arguments.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "argdlg_local.h"
#include "box_watch.h"
#include "kvplat_base.h"
#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "rows/api/rzargdialog.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzretrieveargs.h"
#include "rows/api/rzselect.h"
#include "rows_fixture.h"
#include "shdt.h"
#include "shintl.h"
#include "windows.h"

namespace {

// A source length of -1 makes the count include the terminating zero, which is cut off here so
// that the result compares equal to a text read from a window. A count of 0 gives an empty string.
std::string cp932(const char* utf8) {
  char out[512];
  int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return std::string(out, n > 0 && out[n - 1] == 0 ? n - 1 : n);
}

// Only the argument declarations vary. They must be complete and separated by commas, since the
// closing text ends both the argument list and the table.
std::string source(const char* arguments) {
  return std::string(
             "release 7;\r\nrowscriber(units=0 processing=0)\r\ndetail(height=20)\r\n"
             "table(column=(type=char(10) name=a dbname=\"a\") retrieve=\"SELECT a FROM t\" arguments=(") +
         arguments + "))\r\n";
}

// Six arguments are two more than the dialog's four rows, so the furthest scroll position is 2,
// where the rows show arguments 3 to 6.
const std::string kSix = source(
    "(\"s\", string), (\"n\", number), (\"dt\", datetime), (\"sl\", stringlist), (\"t\", time), (\"dl\", datelist)");
// Three arguments leave the fourth row empty and nothing to scroll.
const std::string kThree = source("(\"name\", string), (\"ids\", numberlist), (\"day\", date)");

// A key with the modifiers held while it is pressed.
struct Key {
  UINT vk;
  bool ctrl = false;
  bool shift = false;
};

// The modifiers are released after the key, in reverse order, so that none is still held when the
// next key of a script is pressed.
void press(const Key& k) {
  if (k.ctrl) kvplat_input_key(VK_CONTROL, TRUE);
  if (k.shift) kvplat_input_key(VK_SHIFT, TRUE);
  kvplat_input_key(k.vk, TRUE);
  kvplat_input_key(k.vk, FALSE);
  if (k.shift) kvplat_input_key(VK_SHIFT, FALSE);
  if (k.ctrl) kvplat_input_key(VK_CONTROL, FALSE);
}

// A text of more than 255 bytes is cut, and a control that gives no text yields an empty string.
std::string text_of(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// What the rows show: the position, name and type texts of the visible
// rows, the scroll bar, the control with the focus and the marked row.
struct View {
  std::vector<std::string> positions, names, types;
  bool bar = false;
  int bar_position = 0;
  int focus = 0;
  int marked = -1;
};

// Hidden rows are skipped, so the length of the three lists is also the number of rows shown.
View view(HWND dialog) {
  View v;
  for (int row = 0; row < RZ_ARGDLG_ROWS; ++row) {
    if (!IsWindowVisible(GetDlgItem(dialog, RZ_ARGDLG_ID(row, RZ_ARGDLG_POSITION)))) continue;
    v.positions.push_back(text_of(dialog, RZ_ARGDLG_ID(row, RZ_ARGDLG_POSITION)));
    v.names.push_back(text_of(dialog, RZ_ARGDLG_ID(row, RZ_ARGDLG_NAME)));
    v.types.push_back(text_of(dialog, RZ_ARGDLG_ID(row, RZ_ARGDLG_TYPE)));
  }
  HWND bar = GetDlgItem(dialog, RZ_ARGDLG_SCROLL);
  v.bar = IsWindowVisible(bar) != 0;
  v.bar_position = GetScrollPos(bar, SB_CTL);
  // 0 stands for no focus at all. The id alone tells a value edit from OK or Cancel.
  v.focus = GetFocus() ? GetDlgCtrlID(GetFocus()) : 0;
  // The marker is read from the dialog's state, not from the screen. It stays -1 when the state is
  // gone.
  if (const RZ_ARG_DIALOG* state = argdlg::state_of(dialog)) v.marked = state->marked;
  return v;
}

// Types the text into the value edit of the row, as a user does.
void type_into(HWND dialog, int row, const char* text) {
  // Setting the focus directly, not by Tab, lets one step fill several rows in turn.
  SetFocus(GetDlgItem(dialog, RZ_ARGDLG_ID(row, RZ_ARGDLG_VALUE)));
  kvplat_input_text(text);
}

// One step of the user at the dialog: answers what the modal loop does next.
// A script is the steps in turn.
using Step = std::function<int(HWND dialog, LONG_PTR* value)>;
using Script = std::vector<Step>;

// The id is handed back through value, and the return code has the modal loop click that control.
Script click(int id) {
  return {[id](HWND, LONG_PTR* value) {
    *value = id;
    return KVPLAT_MODAL_CLICK;
  }};
}

// Acts on the dialog; the loop takes the input injected before it asks for
// the next step.
Script act(std::function<void(HWND)> at) {
  // The callers' lambdas capture locals by reference. That holds because the steps run inside the
  // prompt call, while those locals still exist.
  return {[at](HWND dialog, LONG_PTR*) {
    at(dialog);
    return KVPLAT_MODAL_RUN;
  }};
}

// One step a key: a key goes to the window that has the focus when it is
// pressed, so each must be taken before the next.
Script keys(std::vector<Key> list) {
  Script steps;
  // Each step captures its key by value, because the list is gone by the time the dialog runs the
  // step. act gives a script of one step, hence the index 0.
  for (const Key& k : list)
    steps.push_back(act([k](HWND) { press(k); })[0]);
  return steps;
}

// Joins the parts in order into one flat list, so that the responder needs only a single index to
// find the next step.
Script script(std::initializer_list<Script> parts) {
  Script steps;
  for (const Script& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

class ArgDialog : public ::testing::Test {
 protected:
  // The responder gets this fixture as its context, which is how the static callback reaches the
  // script.
  void SetUp() override { kvplat_set_modal_responder(&ArgDialog::modal, this); }
  void TearDown() override {
    // Taken out first, so that no later modal loop calls back into a fixture that is being
    // destroyed.
    kvplat_set_modal_responder(nullptr, nullptr);
    // Every step was taken: no dialog ended before the script did.
    EXPECT_EQ(next_, steps_.size());
    // The arguments are freed through the control's instance, so this must happen while control_
    // still exists.
    if (args_) rzRetrieveArgsPromptFree(control_->in(), args_);
  }

  // A failed ASSERT leaves only this helper, not the test that called it. The tests therefore wrap
  // the call in ASSERT_NO_FATAL_FAILURE, which stops them before they use a null control.
  void open(const std::string& text) {
    control_ = std::make_unique<rowstest::Control>(text);
    ASSERT_NE(control_->in(), nullptr) << control_->compiled.error;
    ASSERT_NE(control_->window, nullptr);
  }

  // Runs the prompt with the steps; args_ is its answer.
  void prompt(std::initializer_list<Script> parts) {
    // The call to rzRetrieveArgsPrompt returns only when the dialog has ended, and modal takes the
    // steps meanwhile. A test may prompt repeatedly: the index starts over and the previous answer
    // is freed, so TearDown's step count covers the last run alone.
    steps_ = script(parts);
    next_ = 0;
    if (args_) rzRetrieveArgsPromptFree(control_->in(), args_);
    args_ = rzRetrieveArgsPrompt(control_->in());
  }

  // Answers the dialog's loop with the steps in turn; a dialog still open
  // after the last one is cancelled.
  static int CALLBACK modal(const KVPLAT_MODAL* loop, LONG_PTR* value, void* self) {
    auto* t = static_cast<ArgDialog*>(self);
    // The scroll bar's id identifies the argument dialog. Any other modal loop is passed on and
    // uses up no step of the script.
    if (loop->kind != KVPLAT_MODAL_DIALOG || !GetDlgItem(loop->hwnd, RZ_ARGDLG_SCROLL)) return KVPLAT_MODAL_PASS;
    t->dialog_ = loop->hwnd;
    ++t->asked_;
    // Cancelling here keeps a script that forgot to close its dialog from hanging the test. next_
    // stays equal to the number of steps.
    if (t->next_ >= t->steps_.size()) return KVPLAT_MODAL_CANCEL;
    // The index moves on before the step runs, so a modal loop started within the step would get
    // the following one.
    return t->steps_[t->next_++](loop->hwnd, value);
  }

  std::unique_ptr<rowstest::Control> control_;
  RZ_RETRIEVE_ARGS* args_ = nullptr;
  HWND dialog_ = nullptr;
  Script steps_;
  size_t next_ = 0;
  // Counts the requests for a step, so an unchanged value proves that no dialog ran.
  int asked_ = 0;
};

using rowstest::Texts;

TEST_F(ArgDialog, ShowsFourRowsOfArgumentsWithTheirTypesUnderTheScrollBar) {
  ASSERT_NO_FATAL_FAILURE(open(kSix));
  // The control sits in a frame, which owns the dialog.
  HWND frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  // The control becomes a real child before it gets its new parent, so that the dialog has a frame
  // above the control to be owned by.
  SetWindowLongA(control_->window, GWL_STYLE, GetWindowLongA(control_->window, GWL_STYLE) | WS_CHILD);
  SetParent(control_->window, frame);
  View first, last;
  std::string caption;
  // Starts as the opposite of what is expected, so a step that never ran would fail the check.
  bool help = true;
  HWND owner = nullptr;
  prompt({act([&](HWND d) {
            owner = GetWindow(d, GW_OWNER);
            first = view(d);
            char text[128] = "";
            GetWindowTextA(d, text, sizeof text);
            caption = text;
            help = IsWindowVisible(GetDlgItem(d, RZ_ARGDLG_HELP)) != 0;
          }),
          keys({{VK_END, true}}), act([&](HWND d) { last = view(d); }), click(IDCANCEL)});
  // Destroying a window destroys its children too. The control's window is taken out first because
  // the fixture still uses it.
  SetParent(control_->window, nullptr);
  DestroyWindow(frame);
  EXPECT_EQ(owner, frame);
  EXPECT_EQ(args_, nullptr);
  EXPECT_EQ(caption, cp932("検索引数の指定"));
  EXPECT_FALSE(help);
  EXPECT_EQ(first.positions, (Texts{"1", "2", "3", "4"}));
  EXPECT_EQ(first.names, (Texts{"s", "n", "dt", "sl"}));
  EXPECT_EQ(first.types, (Texts{"String", "Number", "Datetime", "String Array"}));
  EXPECT_TRUE(first.bar);
  EXPECT_EQ(first.focus, RZ_ARGDLG_ID(0, RZ_ARGDLG_VALUE));
  EXPECT_EQ(first.marked, RZ_ARGDLG_ID(0, RZ_ARGDLG_MARKER));
  // Ctrl+End scrolls by 6 - 4 = 2, so the first row now shows the third argument.
  EXPECT_EQ(last.names, (Texts{"dt", "sl", "t", "dl"}));
  EXPECT_EQ(last.types, (Texts{"Datetime", "String Array", "Time", "Date Array"}));
}

TEST_F(ArgDialog, KeysOfTheValueEditsMoveBetweenRowsAndScroll) {
  const int e0 = RZ_ARGDLG_ID(0, RZ_ARGDLG_VALUE), e3 = RZ_ARGDLG_ID(3, RZ_ARGDLG_VALUE);
  const int m0 = RZ_ARGDLG_ID(0, RZ_ARGDLG_MARKER), m3 = RZ_ARGDLG_ID(3, RZ_ARGDLG_MARKER);
  // The fields are key, ctrl and shift, so back is Shift+Tab while home and end are pressed with
  // Ctrl.
  const Key tab{VK_TAB}, back{VK_TAB, false, true}, down{VK_DOWN}, up{VK_UP};
  const Key page_down{VK_NEXT}, page_up{VK_PRIOR}, home{VK_HOME, true}, end{VK_END, true};
  // In the case of four Tabs, three move the focus from row 0 to row 3 and the fourth scrolls by
  // one. The positions become 2 to 5 and the focus stays in the last row.
  struct Case {
    const char* what;
    std::vector<Key> keys;
    Texts positions;
    int focus;
    // The marker follows the value edits only: when Tab goes on to OK, it stays in the row that
    // was left.
    int marked;
  } cases[] = {
      {"page down", {page_down}, {"3", "4", "5", "6"}, e0, m0},
      {"page down twice stops at the last page", {page_down, page_down}, {"3", "4", "5", "6"}, e0, m0},
      {"ctrl+end", {end}, {"3", "4", "5", "6"}, e3, m3},
      {"page down, page up", {page_down, page_up}, {"1", "2", "3", "4"}, e0, m0},
      {"ctrl+end, ctrl+home", {end, home}, {"1", "2", "3", "4"}, e0, m0},
      {"tab to the fourth row", {tab, tab, tab}, {"1", "2", "3", "4"}, e3, m3},
      {"tab from the fourth row scrolls a line", {tab, tab, tab, tab}, {"2", "3", "4", "5"}, e3, m3},
      {"tab on the last argument", {tab, tab, tab, tab, tab}, {"3", "4", "5", "6"}, e3, m3},
      {"tab past the last argument goes to OK", {tab, tab, tab, tab, tab, tab}, {"3", "4", "5", "6"}, IDOK, m3},
      {"shift+tab on the first argument goes to Cancel", {back}, {"1", "2", "3", "4"}, IDCANCEL, m0},
      {"shift+tab from the first row scrolls a line up", {page_down, back}, {"2", "3", "4", "5"}, e0, m0},
      {"down from the fourth row scrolls a line", {down, down, down, down}, {"2", "3", "4", "5"}, e3, m3},
      {"up from the first row scrolls a line up", {end, up, up, up, up}, {"2", "3", "4", "5"}, e0, m0},
  };
  ASSERT_NO_FATAL_FAILURE(open(kSix));
  // Each prompt opens a new dialog that starts at the first argument, so the cases don't depend on
  // their order.
  for (const Case& c : cases) {
    View seen;
    prompt({keys(c.keys), act([&](HWND d) { seen = view(d); }), click(IDCANCEL)});
    EXPECT_EQ(seen.positions, c.positions) << c.what;
    EXPECT_EQ(seen.focus, c.focus) << c.what;
    EXPECT_EQ(seen.marked, c.marked) << c.what;
    EXPECT_TRUE(seen.bar) << c.what;
    // Positions are shown from 1 and the scroll bar counts from 0, so a first row of "3" means a
    // bar position of 2.
    EXPECT_EQ(seen.bar_position, std::stoi(c.positions[0]) - 1) << c.what;
  }
}

TEST_F(ArgDialog, ScrollBarCodesMoveTheRowsWithinTheLastPage) {
  const int e0 = RZ_ARGDLG_ID(0, RZ_ARGDLG_VALUE), e1 = RZ_ARGDLG_ID(1, RZ_ARGDLG_VALUE);
  struct Case {
    const char* what;
    int code;
    // Travels in the high word of wParam and matters only for the thumb code; the other cases pass
    // 0.
    int thumb;
    const char* first;  // the position shown in the first row
    int focus;
  } cases[] = {
      {"thumb position", SB_THUMBPOSITION, 1, "2", e0},
      {"a thumb past the end stops at the last page", SB_THUMBPOSITION, 9, "3", e0},
      {"line up at the top stays", SB_LINEUP, 0, "1", e1},
      {"line down keeps the focus", SB_LINEDOWN, 0, "2", e1},
      {"another code keeps the rows", SB_ENDSCROLL, 0, "1", e1},
  };
  ASSERT_NO_FATAL_FAILURE(open(kSix));
  for (const Case& c : cases) {
    View seen;
    // Down first moves the focus to the second row. This tells the codes that keep the focus (e1)
    // from a thumb move, which puts it in the first row (e0).
    prompt({keys({{VK_DOWN}}), act([&](HWND d) {
              SendMessageA(d, WM_VSCROLL, MAKEWPARAM(c.code, c.thumb),
                           reinterpret_cast<LPARAM>(GetDlgItem(d, RZ_ARGDLG_SCROLL)));
              seen = view(d);
            }),
            click(IDCANCEL)});
    // Stops before an empty list is indexed.
    ASSERT_FALSE(seen.positions.empty()) << c.what;
    EXPECT_EQ(seen.positions[0], c.first) << c.what;
    EXPECT_EQ(seen.bar_position, std::stoi(c.first) - 1) << c.what;
    EXPECT_EQ(seen.focus, c.focus) << c.what;
  }
}

TEST_F(ArgDialog, ThreeArgumentsHideTheScrollBarAndTheFourthRow) {
  ASSERT_NO_FATAL_FAILURE(open(kThree));
  View first, paged, ended, tabbed;
  bool fourth_edit = true;
  prompt({act([&](HWND d) {
            first = view(d);
            fourth_edit = IsWindowVisible(GetDlgItem(d, RZ_ARGDLG_ID(3, RZ_ARGDLG_VALUE))) != 0;
          }),
          keys({{VK_NEXT}}), act([&](HWND d) { paged = view(d); }), keys({{VK_END, true}}),
          act([&](HWND d) { ended = view(d); }), keys({{VK_TAB}}), act([&](HWND d) { tabbed = view(d); }),
          click(IDCANCEL)});
  // With 3 arguments for 4 rows the largest scroll position is 0, so the bar is hidden along with
  // the unused row.
  EXPECT_FALSE(first.bar);
  EXPECT_FALSE(fourth_edit);
  EXPECT_EQ(first.positions, (Texts{"1", "2", "3"}));
  EXPECT_EQ(first.names, (Texts{"name", "ids", "day"}));
  EXPECT_EQ(first.types, (Texts{"String", "Number Array", "Date"}));
  // Nothing to scroll: a page down keeps the rows, the end goes to the last
  // filled row, and Tab from it goes to OK.
  EXPECT_EQ(paged.positions, first.positions);
  EXPECT_EQ(paged.focus, RZ_ARGDLG_ID(0, RZ_ARGDLG_VALUE));
  EXPECT_EQ(ended.focus, RZ_ARGDLG_ID(2, RZ_ARGDLG_VALUE));
  EXPECT_EQ(tabbed.focus, IDOK);
  // The focus is on OK, but the marker still points at the last filled row.
  EXPECT_EQ(tabbed.marked, RZ_ARGDLG_ID(2, RZ_ARGDLG_MARKER));
}

TEST_F(ArgDialog, TheMarkerBitmapShowsInTheFocusedRowOnly) {
  ASSERT_NO_FATAL_FAILURE(open(kThree));
  // The triangle's tip column (1) is black from the top row; column 0 is
  // the button face.
  auto pixel = [](HWND d, int row, int x, int y) {
    // The marker's own device context is used, so x and y count from that control's corner, not
    // from the dialog's.
    HWND marker = GetDlgItem(d, RZ_ARGDLG_ID(row, RZ_ARGDLG_MARKER));
    HDC dc = GetDC(marker);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(marker, dc);
    return c;
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE), black = 0;
  std::vector<COLORREF> seen;
  // Painting is forced in a step of its own, so that the pixels are on the screen before the next
  // step reads them.
  prompt({act([&](HWND d) { UpdateWindow(d); }), act([&](HWND d) {
            seen.push_back(pixel(d, 0, 1, 0));
            seen.push_back(pixel(d, 0, 0, 0));
            seen.push_back(pixel(d, 1, 1, 0));
          }),
          keys({{VK_DOWN}}), act([&](HWND d) {
            seen.push_back(pixel(d, 0, 1, 0));
            seen.push_back(pixel(d, 1, 1, 0));
          }),
          click(IDCANCEL)});
  // The first three colours are from before Down and the last two from after it: the black tip has
  // moved from row 0 to row 1.
  EXPECT_EQ(seen, (std::vector<COLORREF>{black, face, face, face, black}));
}

TEST_F(ArgDialog, OkWithAnArgumentLeftUntouchedShowsMessage83NamingIt) {
  ASSERT_NO_FATAL_FAILURE(open(kThree));
  rztest::BoxWatch boxes;
  // -1 tells a step that never ran from one that ran and saw no box.
  int after_first_ok = -1;
  // The second argument, 'ids', is left alone, so OK must name it and keep the dialog open for the
  // steps that follow.
  prompt({act([](HWND d) {
            type_into(d, 0, "x");
            type_into(d, 2, "2001-12-31");
          }),
          click(IDOK), act([&](HWND) { after_first_ok = boxes.count; }),
          // Typed into and emptied again: an empty text is a value.
          act([](HWND d) { type_into(d, 1, "7"); }),
          act([](HWND d) { SetDlgItemTextA(d, RZ_ARGDLG_ID(1, RZ_ARGDLG_VALUE), ""); }),
          click(IDOK)});
  EXPECT_EQ(after_first_ok, 1);
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.text, cp932("引数 'ids' に値を入れてください。"));
  EXPECT_EQ(boxes.caption, cp932("ロウスクライバ エラー"));
  EXPECT_EQ(boxes.style & (MB_ICONMASK | MB_TASKMODAL), static_cast<UINT>(MB_ICONEXCLAMATION | MB_TASKMODAL));
  ASSERT_NE(args_, nullptr);
  // The unary plus gives the macro a temporary copy, not a reference to the record's field.
  ASSERT_EQ(+args_->count, 3);
  EXPECT_STREQ(static_cast<const char*>(args_->entry[0].value), "x");
  // The emptied list is a list of 0 items, whereas the -1 checked next marks an argument with a
  // single value.
  EXPECT_EQ(+args_->entry[1].listCount, 0);
  EXPECT_EQ(+args_->entry[2].listCount, -1);
}

TEST_F(ArgDialog, MessagesTakeTheControlsMessageTitle) {
  ASSERT_NO_FATAL_FAILURE(open(kThree));
  control_->in()->message_title = kvstg_strdup(control_->in()->pool, "Orders", nullptr);
  rztest::BoxWatch boxes;
  // Nothing was typed, so the message names the first argument. The refused OK leaves the dialog
  // open, and Cancel has to end it.
  prompt({click(IDOK), click(IDCANCEL)});
  EXPECT_EQ(args_, nullptr);
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.caption, "Orders");
  EXPECT_EQ(boxes.text, cp932("引数 'name' に値を入れてください。"));
}

TEST_F(ArgDialog, TypedTextsBecomeTheArgumentsOfTheirTypes) {
  ASSERT_NO_FATAL_FAILURE(open(kSix));
  // Rows are not arguments: these four rows hold arguments 1 to 4. After Ctrl+End, rows 2 and 3
  // hold arguments 5 and 6, and the texts scrolled away must be kept until Enter accepts the
  // dialog.
  prompt({act([](HWND d) {
            type_into(d, 0, "say \"hi\"!");
            type_into(d, 1, "-12.5");
            type_into(d, 2, "2001-12-31 10:30:05");
            type_into(d, 3, "'x y,z' w");
          }),
          keys({{VK_END, true}}), act([](HWND d) {
            type_into(d, 2, "10:30:00");
            type_into(d, 3, "2001-01-02 1999-12-31");
          }),
          keys({{VK_RETURN}})});
  ASSERT_NE(args_, nullptr);
  ASSERT_EQ(+args_->count, 6);
  const RZ_RETRIEVE_ARG* a = args_->entry;
  std::vector<int> types, counts;
  for (int i = 0; i < 6; ++i) types.push_back(a[i].type), counts.push_back(a[i].listCount);
  // A list carries the type of its items, so stringlist appears as a string and datelist as a
  // date. Only the count, 2 against -1, tells them apart.
  EXPECT_EQ(types, (std::vector<int>{RZ_ARG_STRING, RZ_ARG_NUMBER, RZ_ARG_DATETIME, RZ_ARG_STRING, RZ_ARG_TIME,
                                     RZ_ARG_DATE}));
  EXPECT_EQ(counts, (std::vector<int>{-1, -1, -1, 2, -1, 2}));
  EXPECT_STREQ(static_cast<const char*>(a[0].value), "say \"hi\"!");
  EXPECT_EQ(*static_cast<const double*>(a[1].value), -12.5);
  const auto* dt = static_cast<const SH_TIME*>(a[2].value);
  EXPECT_EQ(dt->year + 1900, 2001);
  // 10 * 10000 + 30 * 100 + 5 = 103005 checks hour, minute and second in one number.
  EXPECT_EQ(dt->hour * 10000 + dt->minute * 100 + dt->second, 103005);
  auto** items = static_cast<char**>(a[3].value);
  // The quotes hold the space and the comma together in one item and are themselves dropped. The
  // unquoted space ends the item.
  EXPECT_EQ((Texts{items[0], items[1]}), (Texts{"x y,z", "w"}));
  const auto* time = static_cast<const SH_TIME*>(a[4].value);
  EXPECT_EQ(time->year, SH_NO_DATE);
  EXPECT_EQ(time->hour * 100 + time->minute, 1030);
  auto** dates = static_cast<SH_TIME**>(a[5].value);
  EXPECT_EQ(dates[0]->year + 1900, 2001);
  EXPECT_EQ(dates[1]->year + 1900, 1999);
  // Years count from 1900 and months from 0, hence the additions.
  EXPECT_EQ(dates[1]->month + 1, 12);
  // The array fits the declared arguments as the retrieval checks them.
  rztest::BoxWatch boxes;
  EXPECT_EQ(rzRetrieveArgsCheck(control_->in(), args_), 1);
  EXPECT_EQ(boxes.count, 0);
}

TEST_F(ArgDialog, CancelAndSuppressedPromptsGiveNoArguments) {
  ASSERT_NO_FATAL_FAILURE(open(kThree));
  prompt({act([](HWND d) { type_into(d, 0, "x"); }), keys({{VK_ESCAPE}})});
  EXPECT_EQ(args_, nullptr);
  EXPECT_EQ(GetPropA(dialog_, RZ_ARGDLG_PROPERTY), nullptr);
  // With the user interface suppressed, the prompt must return null without entering a modal loop.
  // The empty script also satisfies TearDown, as 0 steps were taken of 0.
  const int asked = asked_;
  control_->in()->state2 |= RZ_SF2_NO_USER_INTERFACE;
  prompt({});
  EXPECT_EQ(args_, nullptr);
  EXPECT_EQ(asked_, asked);
}

TEST_F(ArgDialog, TheStatementBuilderAsksForMissingArguments) {
  ASSERT_NO_FATAL_FAILURE(open(source("(\"who\", string)")));
  RZ_INSTANCE* in = control_->in();
  auto* refs = static_cast<RZ_ARG_REF_LIST*>(kvstg_alc(in->pool, sizeof(RZ_ARG_REF_LIST) + sizeof(RZ_ARG_REF), nullptr));
  refs->count = 1;
  refs->ref[0] = {nullptr, 0};
  in->row_store->argRefs = refs;
  // The steps are set directly because the builder, not the fixture's prompt, opens the dialog
  // here.
  steps_ = script({act([](HWND d) { type_into(d, 0, "O'Neil"); }), click(IDOK)});
  SH_LIST* params = nullptr;
  char* text = rzRetrieveSQLBuild(in, "SELECT a FROM t WHERE a = \x01", nullptr, nullptr, 0, &params);
  ASSERT_NE(text, nullptr);
  // A declined prompt is reported by a marker value other than null, which must be ruled out
  // before the result is read as a text.
  ASSERT_NE(text, RZ_SQL_DECLINED);
  // The value replaces the \x01 in the statement as a quoted literal, with the quote inside it
  // doubled.
  EXPECT_STREQ(text, "SELECT a FROM t WHERE a = 'O''Neil'");
  kvstg_fee(in->pool, text);
  steps_ = click(IDCANCEL);
  // Without the reset the index would still be 2, past the single new step, and TearDown's count
  // would not match.
  next_ = 0;
  EXPECT_EQ(rzRetrieveSQLBuild(in, "SELECT a FROM t WHERE a = \x01", nullptr, nullptr, 0, &params), RZ_SQL_DECLINED);
  EXPECT_EQ(params, nullptr);
}

// The conversion of value texts alone, over the state of a control with one
// argument of each kind.
class ArgValues : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(control_.in(), nullptr) << control_.compiled.error;
    state_ = rzArgDialogStateNew(control_.in(), control_.store());
    ASSERT_NE(state_, nullptr);
    // The block is 2 bytes for the count and 7 for each entry, so the seven arguments declared
    // below take 2 + 7 * 7 = 51 bytes.
    args_ = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(control_.in()->pool, 2 + 7 * state_->count, nullptr));
    args_->count = state_->count;
  }
  void TearDown() override {
    rzArgDialogStateFree(state_);
    kvstg_fee(control_.in()->pool, args_);
  }
  // The argument's values as texts ("-" alone for a single value's null).
  Texts convert(int16_t index, const char* text) {
    // The entry owns its text, so the old one is freed before the new one is put in its place,
    // from the same pool.
    kvstg_fee(state_->pool, state_->entry[index].value);
    state_->entry[index].value = kvstg_strdup(state_->pool, text, state_->sub);
    // Clears what the previous conversion left, whose values were freed while they were rendered.
    args_->entry[index] = {0, 0, nullptr};
    rzArgTextToValue(state_, args_, index);
    const RZ_RETRIEVE_ARG& a = args_->entry[index];
    EXPECT_EQ(a.type, state_->entry[index].type);
    Texts out;
    auto render = [&](void* v) {
      char room[64];
      switch (a.type) {
        case RZ_ARG_STRING: out.push_back(static_cast<char*>(v)); break;
        // Seventeen digits show a double in full: 0.1 would print as 0.10000000000000001. The
        // cases therefore use numbers that are exact in binary, such as 2.25.
        case RZ_ARG_NUMBER: snprintf(room, sizeof room, "%.17g", *static_cast<double*>(v)); out.push_back(room); break;
        default: {
          auto* t = static_cast<SH_TIME*>(v);
          // The order matters: a value with neither date nor time is "none", one without a date
          // shows its time, and the rest show their date.
          if (t->year == SH_NO_DATE && t->hour == SH_NO_TIME) out.push_back("none");
          else if (t->year == SH_NO_DATE) snprintf(room, sizeof room, "%02d:%02d", t->hour, t->minute), out.push_back(room);
          else snprintf(room, sizeof room, "%d-%02d-%02d", t->year + 1900, t->month + 1, t->day), out.push_back(room);
          // Frees the value and returns, so that the common free after the switch does not free it
          // a second time.
          kvstg_fee(state_->pool, v);
          return;
        }
      }
      kvstg_fee(state_->pool, v);
    };
    if (a.listCount < 0) {
      render(a.value);
      return out;
    }
    // render frees each item, after which the array of pointers is freed on its own. A count of 0
    // leaves the result empty.
    for (int16_t k = 0; k < a.listCount; ++k) render(static_cast<void**>(a.value)[k]);
    kvstg_fee(state_->pool, a.value);
    return out;
  }
  rowstest::Control control_{source(
      "(\"s\", string), (\"n\", number), (\"d\", date), (\"t\", time), (\"sl\", stringlist), (\"nl\", numberlist), "
      "(\"dl\", datelist)")};
  RZ_ARG_DIALOG* state_ = nullptr;
  RZ_RETRIEVE_ARGS* args_ = nullptr;
};

// These are indexes into the arguments declared for control_, so both must keep the same order.
enum : int16_t { S, N, D, T, SL, NL, DL };

struct ValueCase {
  int16_t arg;
  std::string text;
  Texts values;
};

TEST_F(ArgValues, TextsSplitIntoItemsAndConvertByType) {
  // A single string is taken exactly as typed, while lists are split at spaces and commas. Runs of
  // separators make no empty items, so "a,b  c,,d" gives four. Only a quoted '' makes an empty
  // item, and an open quote runs to the end of the text.
  const ValueCase cases[] = {
      {S, "", {""}},
      {S, " 'as typed', ", {" 'as typed', "}},
      {N, "12.5", {"12.5"}},
      {N, "-7", {"-7"}},
      {N, "abc", {"0"}},
      {D, "2001-12-31", {"2001-12-31"}},
      {D, "not a date", {"none"}},
      {T, "10:30", {"10:30"}},
      {SL, "'x y,z' w", {"x y,z", "w"}},
      {SL, "a,b  c,,d", {"a", "b", "c", "d"}},
      {SL, "", {}},
      {SL, "  ,  ", {}},
      {SL, "'open ended", {"open ended"}},
      {SL, "''", {""}},
      {SL, cp932("日本,語 'か な'"), {cp932("日本"), cp932("語"), cp932("か な")}},
      {NL, "1 2.5,3", {"1", "2.5", "3"}},
      {DL, "2001-01-02,1999-12-31", {"2001-01-02", "1999-12-31"}},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(convert(c.arg, c.text.c_str()), c.values) << c.arg << " " << c.text;
}

TEST_F(ArgValues, ListsGrowPastTheirFirstRoom) {
  Texts many;
  std::string text;
  // Each number is followed by a space, so the text also ends in a separator, which must not add a
  // thirteenth item.
  for (int i = 1; i <= 12; ++i) {
    text += std::to_string(i) + " ";
    many.push_back(std::to_string(i));
  }
  EXPECT_EQ(convert(NL, text.c_str()), many);
}

TEST_F(ArgValues, ADecimalCommaKeepsCommasInsideNumbers) {
  char decimal[8] = "", thousand[8] = "";
  // The user's settings are kept so that they can be put back. An empty text means that the key
  // was not set.
  GetProfileStringA("intl", "sDecimal", "", decimal, sizeof decimal);
  GetProfileStringA("intl", "sThousand", "", thousand, sizeof thousand);
  ASSERT_TRUE(WriteProfileStringA("intl", "sDecimal", ","));
  ASSERT_TRUE(WriteProfileStringA("intl", "sThousand", "."));
  // Called after each change of the profile, so that the conversion works with the new separators.
  kvshr_intl();
  // The comma now belongs to the number or the text, and only the space splits a list. In
  // "1.234,5" the point groups thousands and the comma starts the decimals, giving 1234.5.
  const ValueCase cases[] = {
      {NL, "1,5 2,25", {"1.5", "2.25"}},
      {N, "3,75", {"3.75"}},
      {N, "1.234,5", {"1234.5"}},
      {SL, "a,b c", {"a,b", "c"}},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(convert(c.arg, c.text.c_str()), c.values) << c.text;
  // A null value deletes the key, which restores a profile that had none instead of leaving an
  // empty setting.
  WriteProfileStringA("intl", "sDecimal", decimal[0] ? decimal : nullptr);
  WriteProfileStringA("intl", "sThousand", thousand[0] ? thousand : nullptr);
  kvshr_intl();
}

}  // namespace
