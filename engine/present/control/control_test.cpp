// The control window: the framing of its private messages (the owner of
// shared rows, the crosstab, nested children, the default procedure), their
// answers, the standard messages, the extent and bands, the window-name
// form of creation, sizing and focus, and the recovery point when the host
// destroys the control during a notification.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzinstance.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "kvplat_base.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "image_library.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"
#include "rzcompile_fixture.h"
#include "state_dir.h"

namespace {

const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=1 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=number name=id dbname=\"id\") column=(type=char(20) name=nm dbname=\"nm\"))\r\n"
    "column(band=detail id=1 name=id x=\"1\" y=\"1\" height=\"10\" width=\"40\")\r\n";

struct Got {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// The host: records the notifications it gets (with the argument words and
// the pending system key read while it is notified), answers one code
// through rzSetRC (the message result is no answer) and can destroy the
// control on one code.
struct Host {
  std::vector<int> codes;
  std::vector<std::vector<int32_t>> words;
  std::vector<LRESULT> syskeys;
  int answer_code = -1;
  LRESULT answer = 0;
  int destroy_code = -1;
};
Host* g_host = nullptr;

LRESULT CALLBACK host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND || !g_host || !lparam) return DefWindowProcA(window, message, wparam, lparam);
  HWND control = reinterpret_cast<HWND>(lparam);
  const int code = HIWORD(wparam);
  g_host->codes.push_back(code);
  const uint32_t* args = rzGetNotifyArgs(control);
  g_host->words.push_back(args ? std::vector<int32_t>(args, args + 3) : std::vector<int32_t>{});
  g_host->syskeys.push_back(SendMessageA(control, RZ_PM_PENDINGSYSKEY, 0, 0));
  if (code == g_host->answer_code) {
    EXPECT_EQ(rzSetRC(control, static_cast<uint32_t>(g_host->answer)), 0);
  }
  if (code == g_host->destroy_code) DestroyWindow(control);
  return 0;
}

std::vector<Got>* g_got = nullptr;

// A window of another kind: records what reaches it.
LRESULT CALLBACK recorder_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message < WM_USER || !g_got) return DefWindowProcA(window, message, wparam, lparam);
  g_got->push_back({message, wparam, lparam});
  return static_cast<LRESULT>(message + lparam);
}

class Control : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = recorder_proc;
    wc.lpszClassName = "control_test_recorder";
    RegisterClassA(&wc);
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "control_test_host";
    RegisterClassA(&wc);
  }
  HWND make_control(const char* name, DWORD style = WS_CHILD, int width = 100, int height = 50) {
    auto* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    EXPECT_NE(in, nullptr);
    HWND w = rzCreateWindow(nullptr, name, style, 0, 0, width, height, parent_, reinterpret_cast<HMENU>(12), nullptr,
                            in);
    EXPECT_TRUE(w && in->row_store);
    windows_.push_back(w);
    return w;
  }
  void SetUp() override {
    parent_ = CreateWindowExA(0, "control_test_host", "host", WS_OVERLAPPED, 0, 0, 600, 400, nullptr, nullptr,
                              nullptr, nullptr);
    recorder_ = CreateWindowExA(0, "control_test_recorder", "other", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(parent_ && recorder_);
    g_got = &got_;
    g_host = &host_;
  }
  void TearDown() override {
    g_got = nullptr;
    g_host = nullptr;
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    if (IsWindow(recorder_)) DestroyWindow(recorder_);
    DestroyWindow(parent_);
  }
  static RZ_INSTANCE* in(HWND w) { return rzInstanceFromWindow(w); }
  static RZ_ROW_STORE* store(HWND w) { return in(w)->row_store; }

  HWND parent_ = nullptr, recorder_ = nullptr;
  std::vector<HWND> windows_;
  std::vector<Got> got_;
  Host host_;
};

// The row-changing messages of a control sharing another control's rows
// are served by the owner, on its rows; those that only read rows stay.
TEST_F(Control, RowDataMessagesOfASharingControlAreServedByTheOwner) {
  HWND owner = make_control("owner");
  HWND sharing = make_control("sharing");
  ASSERT_EQ(rzShareData(owner, sharing), 0);
  EXPECT_EQ(SendMessageA(sharing, RZ_PM_INSERTROW, 0, 0), 1);
  EXPECT_EQ(SendMessageA(sharing, RZ_PM_INSERTROW, 0, 0), 2);
  EXPECT_EQ(store(owner)->primaryCount, 2);
  EXPECT_EQ(SendMessageA(sharing, RZ_PM_DELETEROW, 0, 1), 1);
  EXPECT_EQ(store(owner)->primaryCount, 1);
  EXPECT_EQ(SendMessageA(sharing, RZ_PM_RESET, 0, 0), 1);
  EXPECT_EQ(store(owner)->primaryCount, 0);
  // The framing of the sharing control's procedure has ended.
  EXPECT_EQ(in(sharing)->recovery_armed, 0);
  EXPECT_EQ(in(owner)->recovery_armed, 0);
}

// A control whose rows' owner is no window any more refuses the changes
// (before anything reaches another window); one whose owner is itself, or
// none, serves them.
TEST_F(Control, TheOwnerDecidesWhoServesARowChange) {
  HWND own = make_control("own");
  for (HWND owner : {static_cast<HWND>(nullptr), own}) {
    store(own)->shareOwner = owner;
    EXPECT_GT(SendMessageA(own, RZ_PM_INSERTROW, 0, 0), 0);
  }
  HWND sharing = make_control("sharing");
  HWND gone = CreateWindowExA(0, "control_test_recorder", "gone", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  DestroyWindow(gone);
  store(sharing)->shareOwner = gone;
  for (UINT m : {RZ_PM_UPDATE, RZ_PM_RETRIEVE, RZ_PM_DELETEROW, RZ_PM_SORT, RZ_PM_SETSORT, RZ_PM_FILTER,
                 RZ_PM_SETFILTER, RZ_PM_INSERTROW, RZ_PM_IMPORT, RZ_PM_RESET, RZ_PM_RESELECTROW, RZ_PM_NOTSUPPORTED})
    EXPECT_EQ(SendMessageA(sharing, m, 0, 1), -1) << m;
  EXPECT_EQ(store(sharing)->primaryCount, 0);
  store(sharing)->shareOwner = nullptr;
  EXPECT_TRUE(got_.empty());
}

// The crosstab answers 0 to delete, insert and import; a nested child -1 to
// the print messages; 1331 and 1332 are the default procedure's.
TEST_F(Control, TheFramingWordsOfTheMessageTable) {
  HWND w = make_control("framed");
  ASSERT_EQ(SendMessageA(w, RZ_PM_INSERTROW, 0, 0), 1);
  const struct {
    const char* what;
    uint16_t style;
    uint32_t state2;
    UINT message;
    LPARAM lparam;
    LRESULT answer;
    int32_t rows_after;
  } cases[] = {
      {"crosstab delete", RZ_STYLE_CROSSTAB, 0, RZ_PM_DELETEROW, 1, 0, 1},
      {"crosstab insert", RZ_STYLE_CROSSTAB, 0, RZ_PM_INSERTROW, 0, 0, 1},
      {"crosstab import", RZ_STYLE_CROSSTAB, 0, RZ_PM_IMPORT, 0, 0, 1},
      {"crosstab row count", RZ_STYLE_CROSSTAB, 0, RZ_PM_ROWCOUNT, 0, 1, 1},
      {"grid insert", RZ_STYLE_GRID, 0, RZ_PM_INSERTROW, 0, 2, 2},
      {"grid delete", RZ_STYLE_GRID, 0, RZ_PM_DELETEROW, 2, 1, 1},
      {"nested print", 0, RZ_SF2_NESTED, RZ_PM_PRINT, 0, -1, 1},
      {"nested print prompt", 0, RZ_SF2_NESTED, RZ_PM_PRINTPROMPT, 0, -1, 1},
      // A child without a parent row to enter answers 0 without work.
      {"nested row count", 0, RZ_SF2_NESTED, RZ_PM_ROWCOUNT, 0, 0, 1},
      {"1331", 0, 0, RZ_PM_UNUSED_1331, 5, 0, 1},
      {"1332", 0, 0, RZ_PM_UNUSED_1332, 5, 0, 1},
  };
  RZ_INSTANCE* control = in(w);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    control->presentation_style = c.style;
    control->state2 = (control->state2 & ~RZ_SF2_NESTED) | c.state2;
    EXPECT_EQ(SendMessageA(w, c.message, 0, c.lparam), c.answer);
    EXPECT_EQ(store(w)->primaryCount, c.rows_after);
  }
  control->state2 &= ~RZ_SF2_NESTED;
  control->presentation_style = 0;
}

// A nested child's framing on a real parent row: the nested module's
// tests.

// The answers the control gives from its own state.
TEST_F(Control, MessageAnswers) {
  HWND w = make_control("answers", WS_CHILD | RZ_WS_DROPDOWN_CHILD);
  RZ_INSTANCE* control = in(w);
  ASSERT_EQ(SendMessageA(w, RZ_PM_INSERTROW, 0, 0), 1);
  ASSERT_EQ(SendMessageA(w, RZ_PM_INSERTROW, 0, 0), 2);
  store(w)->currentRow = 1;
  store(w)->tabOrderCount = 3;
  control->pending_syskey = 'k';
  RZ_OBJECT* column = control->detail_band->first_object;
  ASSERT_TRUE(column && column->kind == RZ_OBJ_COLUMN);
  control->drag_object = column;
  control->drag_row = 2;
  const struct {
    UINT message;
    LRESULT answer;
  } cases[] = {
      {RZ_PM_GETROW, 2},        {RZ_PM_ROWCOUNT, 2},         {RZ_PM_DELETEDCOUNT, 0},
      {RZ_PM_FILTEREDCOUNT, 0}, {RZ_PM_GETCLICKEDCOLUMN, 1}, {RZ_PM_GETCLICKEDROW, 2},
      {RZ_PM_NOTSUPPORTED, -1}, {RZ_PM_PENDINGSYSKEY, 'k'},  {RZ_PM_TABCOLUMNCOUNT, 3},
      {RZ_PM_ISDROPDOWNCHILD, 1}, {RZ_PM_ACCEPTTEXT, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(SendMessageA(w, c.message, 0, 0), c.answer) << c.message;
  // A clicked object that is no column gives column 0.
  RZ_OBJECT text = *column;
  text.kind = RZ_OBJ_TEXT;
  control->drag_object = &text;
  EXPECT_EQ(SendMessageA(w, RZ_PM_GETCLICKEDCOLUMN, 0, 0), 0);
  control->drag_object = nullptr;
  // The notification callback is stored as given.
  EXPECT_EQ(SendMessageA(w, RZ_PM_SETNOTIFY, 0, 0x1234), 0);
  EXPECT_EQ(control->notify_callback, reinterpret_cast<WNDPROC>(0x1234));
  // A control without the drop-down child style is none.
  HWND plain = make_control("plain");
  EXPECT_EQ(SendMessageA(plain, RZ_PM_ISDROPDOWNCHILD, 0, 0), 0);
}

// 1345 sets the current row's indicator: its kind, its offsets (x in the
// low, y in the high word; -1 reads 0) and, for the engine's hand and a
// bitmap of the caller's, the bitmap's size; a handle that is no bitmap
// changes nothing. The hand's picture is the engine's, deleted when the
// kind changes; the caller's stays the caller's.
TEST_F(Control, TheRowFocusIndicator) {
  HWND w = make_control("indicator");
  RZ_INSTANCE* control = in(w);
  HBITMAP picture = CreateBitmap(7, 5, 1, 32, nullptr);
  ASSERT_TRUE(picture);
  const uint32_t bitmap = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(picture));
  const struct {
    uint32_t kind;
    LPARAM at;
    LRESULT answer;
    RZ_ROW_INDICATOR after;
  } cases[] = {
      {RZ_ROW_INDICATOR_FOCUS, -1, 1, {RZ_ROW_INDICATOR_FOCUS, 0, 0, 0, 0, nullptr}},
      {RZ_ROW_INDICATOR_HAND, 4 | 3 << 16, 1, {RZ_ROW_INDICATOR_HAND, 4, 3, 8, 9, nullptr}},
      {bitmap, 2, 1, {bitmap, 2, 0, 7, 5, picture}},
      {0x12345678u, 3, -1, {bitmap, 2, 0, 7, 5, picture}},
      {RZ_ROW_INDICATOR_HAND, -1, 1, {RZ_ROW_INDICATOR_HAND, 0, 0, 8, 9, nullptr}},
      {RZ_ROW_INDICATOR_NONE, 0, 1, {RZ_ROW_INDICATOR_NONE, 0, 0, 0, 0, nullptr}},
  };
  HBITMAP hand = nullptr;
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessageA(w, RZ_PM_ROWFOCUSINDICATOR, c.kind, c.at), c.answer) << c.kind;
    const RZ_ROW_INDICATOR& r = control->row_indicator;
    EXPECT_EQ(r.kind, c.after.kind);
    EXPECT_EQ(r.x, c.after.x);
    EXPECT_EQ(r.y, c.after.y);
    EXPECT_EQ(r.width, c.after.width);
    EXPECT_EQ(r.height, c.after.height);
    BITMAP bm{};
    if (hand && c.answer == 1) {
      EXPECT_EQ(GetObjectA(hand, sizeof bm, &bm), 0) << "the engine's hand picture is deleted";
    }
    hand = nullptr;
    if (c.kind == RZ_ROW_INDICATOR_HAND) {
      hand = r.bitmap;
      ASSERT_NE(hand, nullptr);
    } else {
      EXPECT_EQ(r.bitmap, c.after.bitmap);
    }
  }
  BITMAP bm{};
  EXPECT_NE(GetObjectA(picture, sizeof bm, &bm), 0) << "the caller's bitmap stays";
  DeleteObject(picture);
}

// 1364 copies at most length - 1 bytes of the pressed button's name and
// answers the pressed row + 1 whatever it copied.
TEST_F(Control, ThePressedButtonsName) {
  HWND w = make_control("button");
  RZ_INSTANCE* control = in(w);
  char name[] = "retrieve_b";
  RZ_OBJECT button{};
  button.name = name;
  button.kind = RZ_OBJ_BUTTON;
  RZ_INPUT_STATE* input = rzInputState(control);
  input->pressed_row = 4;
  const struct {
    RZ_OBJECT* pressed;
    WPARAM length;
    bool buffer;
    const char* text;
  } cases[] = {
      {&button, 64, true, "retrieve_b"}, {&button, 5, true, "retr"},     {&button, 1, true, ""},
      {&button, 0, true, "untouched"},   {&button, 64, false, nullptr}, {nullptr, 64, true, "untouched"},
  };
  for (const auto& c : cases) {
    input->pressed_button = c.pressed;
    char buffer[64] = "untouched";
    EXPECT_EQ(SendMessageA(w, RZ_PM_PRESSEDBUTTON, c.length, c.buffer ? reinterpret_cast<LPARAM>(buffer) : 0), 5);
    if (c.text) {
      EXPECT_STREQ(buffer, c.text) << c.length;
    }
  }
}

// 1356: a drop-down child compares its own name, ignoring case, and asks
// the control above it for any other.
TEST_F(Control, NameQueriesGoUpThroughTheDropDownChildren) {
  HWND outer = make_control("outer", WS_CHILD | RZ_WS_DROPDOWN_CHILD);
  char outerName[] = "dept_list";
  in(outer)->own_name = outerName;
  auto* inner_in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
  HWND inner = rzCreateWindow(nullptr, "inner", WS_CHILD | RZ_WS_DROPDOWN_CHILD, 0, 0, 50, 50, outer, nullptr,
                              nullptr, inner_in);
  ASSERT_TRUE(inner);
  char innerName[] = "emp_list";
  inner_in->own_name = innerName;
  const struct {
    const char* name;
    LRESULT answer;
  } cases[] = {{"EMP_LIST", 1}, {"dept_list", 1}, {"other", 0}, {nullptr, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(SendMessageA(inner, RZ_PM_NAMEQUERY, 0, reinterpret_cast<LPARAM>(c.name)), c.answer)
        << (c.name ? c.name : "null");
  // Without the style or an own name nothing is used.
  inner_in->style &= ~RZ_WS_DROPDOWN_CHILD;
  EXPECT_EQ(SendMessageA(inner, RZ_PM_NAMEQUERY, 0, reinterpret_cast<LPARAM>("emp_list")), 0);
  DestroyWindow(inner);
}

// Standard messages with fixed answers, and the print job's.
TEST_F(Control, StandardMessageAnswers) {
  HWND w = make_control("standard");
  RZ_INSTANCE* control = in(w);
  const struct {
    bool printing;
    UINT message;
    LRESULT answer;
  } cases[] = {
      {false, WM_GETDLGCODE, 7}, {false, WM_ERASEBKGND, 1}, {false, WM_CLOSE, 0},       {true, WM_CLOSE, 1},
      {false, WM_QUERYENDSESSION, 1}, {true, WM_QUERYENDSESSION, 0}, {false, WM_MBUTTONUP, 0},
  };
  for (const auto& c : cases) {
    if (c.printing) control->state1 |= RZ_SF1_PRINTER_DC;
    else control->state1 &= ~RZ_SF1_PRINTER_DC;
    EXPECT_EQ(SendMessageA(w, c.message, 0, 0), c.answer) << c.message << " " << c.printing;
  }
  control->state1 &= ~RZ_SF1_PRINTER_DC;
  // WM_CLOSE never destroys the control.
  EXPECT_TRUE(IsWindow(w));
  MINMAXINFO mm{};
  EXPECT_EQ(rzWinProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm)), 0);
  EXPECT_EQ(mm.ptMinTrackSize.x, 0);
  EXPECT_EQ(mm.ptMinTrackSize.y, 0);
  EXPECT_EQ(mm.ptMaxTrackSize.x, 32767);
  EXPECT_EQ(mm.ptMaxTrackSize.y, 32767);
}

// A control without display serves only creation, destruction, sizing and
// the messages from WM_USER up.
TEST_F(Control, ANoDisplayControlServesOnlyItsOwnMessages) {
  HWND w = make_control("hidden", WS_CHILD | RZ_WS_NO_DISPLAY);
  EXPECT_TRUE(in(w)->state2 & RZ_SF2_NO_USER_INTERFACE);
  EXPECT_EQ(SendMessageA(w, WM_GETDLGCODE, 0, 0), 0);
  EXPECT_EQ(SendMessageA(w, WM_ERASEBKGND, 0, 0), 0);
  EXPECT_EQ(SendMessageA(w, RZ_PM_INSERTROW, 0, 0), 1);
  SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(77, 33));
  EXPECT_EQ(in(w)->client_width, 77);
}

// A system character that no column takes is notified (with 1347 answering
// it meanwhile); a nonzero answer swallows exactly the next WM_SYSCOMMAND.
TEST_F(Control, ASystemKeyTakenByTheHostSwallowsOneSysCommand) {
  HWND w = make_control("syskey");
  RZ_INSTANCE* control = in(w);
  for (LRESULT answer : {0, 1}) {
    host_ = Host{};
    host_.answer_code = 0x912;
    host_.answer = answer;
    const LRESULT got = SendMessageA(w, WM_SYSCHAR, 'q', 0);
    ASSERT_EQ(host_.codes, std::vector<int>{0x912});
    EXPECT_EQ(host_.syskeys[0], 'q');
    EXPECT_EQ(control->pending_syskey, 0);
    EXPECT_EQ((control->state1 & RZ_SF1_SWALLOW_SYSCOMMAND) != 0, answer != 0);
    if (answer) {
      EXPECT_EQ(got, 0);
    }
  }
  EXPECT_EQ(SendMessageA(w, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
  EXPECT_FALSE(control->state1 & RZ_SF1_SWALLOW_SYSCOMMAND);
}

// rzSendMessage calls the procedure directly: a window of another kind
// gets the default procedure's answer and never the message.
TEST_F(Control, PrivateMessagesGoStraightToTheProcedure) {
  HWND w = make_control("direct");
  EXPECT_EQ(rzSendMessage(w, RZ_PM_INSERTROW, 0, 0), 1);
  EXPECT_EQ(rzSendMessage(recorder_, RZ_PM_INSERTROW, 0, 1), 0);
  EXPECT_TRUE(got_.empty());
}

// The extent: the line step, the headers from the top, the footer at the
// bottom, and whole rows only when every row has the detail band's height.
TEST_F(Control, TheExtentPlacesTheBands) {
  HWND w = make_control("extent");
  RZ_INSTANCE* control = in(w);
  const struct {
    const char* what;
    int16_t width, height;
    bool groups, autosize, own_heights;
    int32_t step, area, detail_top;
    int16_t stored_width;
  } cases[] = {
      {"a negative width", -5, 135, false, false, false, 10, 100, 21, 0},
      {"800 wide", 800, 135, false, false, false, 100, 100, 21, 800},
      {"95 left for rows of 20", 100, 116, false, false, false, 12, 80, 21, 100},
      {"with groups", 100, 116, true, false, false, 12, 95, 21, 100},
      {"autosizing", 100, 116, false, true, false, 12, 95, 21, 100},
      {"own heights", 100, 116, false, false, true, 12, 95, 21, 100},
      {"smaller than the header", 100, 10, false, false, false, 12, 10, 21, 100},
  };
  RZ_GROUP* groups = control->groups;
  RZ_GROUP group{};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    control->groups = c.groups ? &group : nullptr;
    control->detail_band->height_autosize = c.autosize;
    if (c.own_heights) control->state2 |= RZ_SF2_ROW_HEIGHTS;
    else control->state2 &= ~RZ_SF2_ROW_HEIGHTS;
    rzSetExtent(control, c.width, c.height);
    EXPECT_EQ(control->client_width, c.stored_width);
    EXPECT_EQ(control->hline_step, c.step);
    EXPECT_EQ(control->detail_area_height, c.area);
    const RECT& header = control->header_bands->area;
    EXPECT_EQ(header.top, 0);
    EXPECT_EQ(header.bottom, 20);
    EXPECT_EQ(header.right, c.stored_width);
    EXPECT_EQ(control->detail_band->area.top, c.detail_top);
    EXPECT_EQ(control->detail_band->area.bottom, c.detail_top + c.area);
    EXPECT_EQ(control->footer_band->area.top, c.height > 21 ? c.height : 21);
    if (control->background_band) {
      EXPECT_EQ(control->background_band->area.bottom, c.height);
    }
  }
  control->groups = groups;
  control->detail_band->height_autosize = 0;
  control->state2 &= ~RZ_SF2_ROW_HEIGHTS;
}

// The window-name form: library(object), with rzo and typ naming the two
// libraries.
TEST(ControlCreation, TheWindowNameNamesTheLibraryAndTheObject) {
  const struct {
    const char* name;
    const char* library;
    const char* object;
  } cases[] = {
      {"rzo(orders)", "kvrzo70j.dll", "orders"},
      {"typ(orders)", "kvvm70j.dll", "orders"},
      {"app.pbl(d_emp)", "app.pbl", "d_emp"},
      {"app.pbl", "app.pbl", ""},
      {"rzo", "kvrzo70j.dll", ""},
      {"RZO(x)", "RZO", "x"},
      {"rzox(x)", "rzox", "x"},
      {"lib(open", "lib", "open"},
      {"lib(a)b", "lib", "a"},
  };
  for (const auto& c : cases) {
    char library[32] = "", object[32] = "";
    ASSERT_EQ(rzWindowNameSplit(c.name, library, sizeof library, object, sizeof object), 1) << c.name;
    EXPECT_STREQ(library, c.library) << c.name;
    EXPECT_STREQ(object, c.object) << c.name;
  }
  char small[4], object[32];
  EXPECT_EQ(rzWindowNameSplit("long.pbl(x)", small, sizeof small, object, sizeof object), 0);
  EXPECT_EQ(rzWindowNameSplit("a(long_object_name)", object, sizeof object, small, sizeof small), 0);
}

// With the load-by-name style the window name's library and object give
// the instance, whatever the creation data hold; when nothing loads the
// window is made without an instance.
TEST_F(Control, TheWindowNameLoadsTheInstanceFromTheLibrary) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string library = dir + "/named.kvl";
  ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(library, {{"d_emp.rzo", kSource}}));
  RZ_INSTANCE* given = rzCompile(kSource, nullptr, nullptr, 0);
  ASSERT_NE(given, nullptr);
  const struct {
    std::string name;
    DWORD style;
    bool loaded;
  } cases[] = {
      {library + "(d_emp)", WS_CHILD | RZ_WS_LOAD_BY_NAME, true},
      {library + "(d_none)", WS_CHILD | RZ_WS_LOAD_BY_NAME, false},
      {library, WS_CHILD | RZ_WS_LOAD_BY_NAME, false},
      {dir + "/none.kvl(d_emp)", WS_CHILD | RZ_WS_LOAD_BY_NAME, false},
      {"typ(d_emp)", WS_CHILD | RZ_WS_LOAD_BY_NAME, false},
      {"rzo(d_emp)", WS_CHILD | RZ_WS_LOAD_BY_NAME, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = CreateWindowExA(0, RZ_CLASS_CONTROL, c.name.c_str(), c.style, 0, 0, 100, 50, parent_, nullptr, nullptr,
                             given);
    ASSERT_NE(w, nullptr);
    windows_.push_back(w);
    RZ_INSTANCE* control = in(w);
    ASSERT_EQ(control != nullptr, c.loaded);
    if (!control) continue;
    EXPECT_NE(control, given);
    EXPECT_TRUE(control->loaded_by_name);
    ASSERT_NE(control->row_store, nullptr);
    EXPECT_EQ(control->detail_band->height, 20);
  }
  // Without the style the creation data's instance is bound.
  HWND w = CreateWindowExA(0, RZ_CLASS_CONTROL, (library + "(d_emp)").c_str(), WS_CHILD, 0, 0, 100, 50, parent_,
                           nullptr, nullptr, given);
  ASSERT_NE(w, nullptr);
  windows_.push_back(w);
  EXPECT_EQ(in(w), given);
  EXPECT_FALSE(given->loaded_by_name);
}

TEST(ControlCreation, TheTimerIntervalIsAtMostAMinute) {
  const struct {
    int32_t asked, interval;
  } cases[] = {{0, 60000}, {90000, 60000}, {60000, 60000}, {500, 500}, {-3, 60000}};
  for (const auto& c : cases) EXPECT_EQ(rzTimerInterval(c.asked), c.interval) << c.asked;
}

// Growing the window fills the uncovered strips with the background at
// once (from the old width - 1 and the old height - 1), before any paint.
TEST_F(Control, GrowingFillsTheUncoveredStrips) {
  ShowWindow(parent_, SW_SHOW);
  HWND w = make_control("grow", WS_CHILD | WS_VISIBLE, 300, 200);
  RZ_INSTANCE* control = in(w);
  control->background_color = RGB(255, 0, 0);
  HDC dc = GetDC(w);
  const RECT all{0, 0, 400, 250};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRect(dc, &all, black);
  ReleaseDC(w, dc);
  SetWindowPos(w, nullptr, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER);
  dc = GetDC(w);
  const struct {
    int x, y;
    bool filled;
  } points[] = {{298, 10, false}, {299, 10, true},   {399, 10, true},   {100, 198, false},
                {100, 199, true}, {100, 249, true}, {150, 100, false}};
  for (const auto& p : points) {
    const COLORREF pixel = GetPixel(dc, p.x, p.y);
    EXPECT_EQ(pixel, p.filled ? RGB(255, 0, 0) : RGB(0, 0, 0)) << p.x << "," << p.y;
  }
  ReleaseDC(w, dc);
  EXPECT_EQ(control->client_width, 400);
  EXPECT_EQ(control->client_height, 250);
}

// The resize notification carries the size type, width and height; a
// minimize is one only with an icon.
TEST_F(Control, SizingNotifiesAndMinimizesOnlyWithAnIcon) {
  HWND w = make_control("size");
  RZ_INSTANCE* control = in(w);
  host_ = Host{};
  SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 90));
  ASSERT_EQ(host_.codes, std::vector<int>{0x910});
  EXPECT_EQ(host_.words[0], (std::vector<int32_t>{SIZE_RESTORED, 120, 90}));
  SendMessageA(w, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(30, 20));
  EXPECT_FALSE(control->state1 & RZ_SF1_MINIMIZED);
  EXPECT_EQ(control->client_width, 30);
  control->icon = LoadIconA(nullptr, IDI_APPLICATION);
  SendMessageA(w, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(10, 10));
  EXPECT_TRUE(control->state1 & RZ_SF1_MINIMIZED);
  EXPECT_EQ(control->client_width, 30);
  control->icon = nullptr;
  // In print preview with the zoom that fits the page the zoom fits again:
  // the sheet shrinks into the smaller window.
  control->state1 |= RZ_SF1_PRINT_PREVIEW | RZ_SF1_PREVIEW_FITS;
  control->preview_zoom = 50;
  SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(60, 60));
  EXPECT_GT(control->preview_zoom, 0);
  EXPECT_LT(control->preview_zoom, 50);
  EXPECT_LE(control->page_height, 60);
  EXPECT_TRUE(control->state1 & RZ_SF1_PREVIEW_FITS);
  control->state1 &= ~RZ_SF1_PREVIEW_FITS;
  control->preview_zoom = 50;
  SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(70, 70));
  EXPECT_EQ(control->preview_zoom, 50);
  control->state1 &= ~RZ_SF1_PRINT_PREVIEW;
  // Narrowed flags without resize: no notification.
  host_ = Host{};
  control->event_flags[0] &= ~0x00000008u;
  SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(50, 50));
  EXPECT_TRUE(host_.codes.empty());
}

// The host destroys the control while it is notified: the message that
// raised the notification answers -1, nothing touches the freed instance,
// and the control is gone from the live set.
TEST_F(Control, DestroyedDuringANotificationTheMessageAnswersMinusOne) {
  HWND w = make_control("doomed");
  RZ_INSTANCE* control = in(w);
  host_ = Host{};
  host_.destroy_code = 0x910;
  EXPECT_EQ(SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(80, 40)), -1);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(rzInstanceIsLive(control));
}

// Focus moving from the control into its own edit window raises no
// killfocus; the first focus raises setfocus once.
TEST_F(Control, FocusIntoTheOwnEditRaisesNoKillFocus) {
  HWND w = make_control("focus", WS_CHILD | WS_VISIBLE);
  RZ_INSTANCE* control = in(w);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 10, w, nullptr, nullptr, nullptr);
  ASSERT_TRUE(edit);
  control->edit_window = edit;
  control->state1 &= ~RZ_SF1_EDIT_PLACEMENT;  // the edit is in its place
  host_ = Host{};
  SendMessageA(w, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(host_.codes, std::vector<int>{0x906});
  EXPECT_EQ(GetFocus(), edit);
  host_ = Host{};
  SendMessageA(w, WM_KILLFOCUS, reinterpret_cast<WPARAM>(edit), 0);
  SendMessageA(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(edit), 0);
  EXPECT_TRUE(host_.codes.empty());
  // Leaving for another window raises killfocus.
  SendMessageA(w, WM_KILLFOCUS, reinterpret_cast<WPARAM>(parent_), 0);
  EXPECT_EQ(host_.codes, std::vector<int>{0x905});
}

// Row tops by hand: each row's top and height at the store's level.
void set_rows(HWND w, const std::vector<std::pair<int32_t, int32_t>>& rows) {
  RZ_INSTANCE* control = rzInstanceFromWindow(w);
  while (control->row_store->primaryCount < static_cast<int32_t>(rows.size())) rzInsertRow(control, 0);
  while (control->row_store->primaryCount > static_cast<int32_t>(rows.size())) rzDeleteRow(control, 0, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    RZ_ROW_STORE* store = control->row_store;
    RZ_ROW_LEVEL* level = rzRowTrailer(store->primaryRows[r])->levels[store->levelIndex];
    level->top = rows[r].first;
    level->height = rows[r].second;
    level->page = 0;
  }
}

// The row at a document y: the last row whose top is not below it, back to
// the first on its line (or the first there with a height).
TEST_F(Control, TheRowAtADocumentY) {
  HWND w = make_control("rows");
  RZ_INSTANCE* control = in(w);
  const std::vector<std::pair<int32_t, int32_t>> stacked = {{0, 20}, {20, 20}, {40, 20}, {60, 20}, {80, 20}};
  const std::vector<std::pair<int32_t, int32_t>> across = {{0, 0}, {0, 20}, {20, 20}, {20, 20}, {40, 20}};
  const struct {
    const std::vector<std::pair<int32_t, int32_t>>* rows;
    int32_t y, row;
  } cases[] = {{&stacked, -5, 0}, {&stacked, 0, 0},  {&stacked, 19, 0}, {&stacked, 20, 1},
               {&stacked, 45, 2}, {&stacked, 500, 4}, {&across, 5, 1},   {&across, 25, 2},
               {&across, 20, 2},  {&across, 45, 4}};
  for (const auto& c : cases) {
    set_rows(w, *c.rows);
    EXPECT_EQ(rzRowFromY(control, c.y), c.row) << c.y;
  }
  set_rows(w, across);
  RZ_LINE_INFO info;
  EXPECT_EQ(rzRowTop(control, 3, &info), 20);
  EXPECT_EQ(info.row, 3);
  EXPECT_EQ(info.first_row, 2);
  EXPECT_EQ(info.last_row, 3);
  EXPECT_EQ(info.first_high, 2);
  EXPECT_EQ(info.page_break, 0);
  EXPECT_EQ(rzRowTop(control, 0, &info), 0);
  EXPECT_EQ(info.first_high, 1);
  EXPECT_EQ(info.last_high, 1);
  EXPECT_EQ(rzRowTop(control, 5, nullptr), -1);
  EXPECT_EQ(rzRowTop(control, -1, nullptr), -1);
  set_rows(w, {});
  EXPECT_EQ(rzRowFromY(control, 0), -1);
}

// The rows shown: from the row at the scroll position to the last whose
// bottom the detail area still holds.
TEST_F(Control, TheRowsShown) {
  HWND w = make_control("shown");
  RZ_INSTANCE* control = in(w);
  std::vector<std::pair<int32_t, int32_t>> ten;
  for (int32_t r = 0; r < 10; ++r) ten.push_back({r * 20, 20});
  const struct {
    int32_t rows, scroll, area;
    bool minimized;
    int32_t first, last;
  } cases[] = {{10, 0, 50, false, 0, 1},    {10, 20, 50, false, 1, 2}, {10, 1000, 50, false, 9, 9},
               {10, 0, 200, false, 0, 9},   {10, 0, 50, true, -1, -1}, {0, 0, 50, false, -1, -1}};
  for (const auto& c : cases) {
    set_rows(w, std::vector<std::pair<int32_t, int32_t>>(ten.begin(), ten.begin() + c.rows));
    control->vscroll[0] = c.scroll;
    control->detail_area_height = c.area;
    if (c.minimized) control->state1 |= RZ_SF1_MINIMIZED;
    else control->state1 &= ~RZ_SF1_MINIMIZED;
    rzVisibleRowsCompute(control);
    EXPECT_EQ(store(w)->firstVisible, c.first) << c.rows << " " << c.scroll << " " << c.area;
    EXPECT_EQ(store(w)->lastVisible, c.last) << c.rows << " " << c.scroll << " " << c.area;
  }
  control->state1 &= ~RZ_SF1_MINIMIZED;
}

// The own scroll bars: with the own-split style and a horizontal bar the
// two horizontal bars and the split box, with the split pointer; with a
// vertical bar also the vertical bar and the corner box; without the style
// none of them, and no split.
TEST_F(Control, TheOwnScrollBarWindowsFollowTheStyle) {
  HWND w = make_control("bars", WS_CHILD | RZ_WS_HSCROLL_ASKED | WS_VSCROLL);
  RZ_INSTANCE* control = in(w);
  const struct {
    DWORD style;
    const char* classes[5];
    bool cursor;
  } cases[] = {
      {RZ_WS_HSCROLL_ASKED | WS_HSCROLL | WS_VSCROLL, {"SCROLLBAR", "SCROLLBAR", "SCROLLBAR", "STATIC", "STATIC"}, true},
      {RZ_WS_HSCROLL_ASKED | WS_HSCROLL, {"SCROLLBAR", "SCROLLBAR", nullptr, "STATIC", nullptr}, true},
      {WS_HSCROLL | WS_VSCROLL, {nullptr, nullptr, nullptr, nullptr, nullptr}, false},
      {RZ_WS_HSCROLL_ASKED | WS_VSCROLL, {nullptr, nullptr, nullptr, nullptr, nullptr}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    control->style = WS_CHILD | c.style;
    control->split_position = 40;
    rzScrollBarsCreate(control);
    for (int id = 1; id <= 5; ++id) {
      HWND bar = GetDlgItem(w, id);
      EXPECT_EQ(control->own_bars[id - 1], bar) << id;
      if (!c.classes[id - 1]) {
        EXPECT_EQ(bar, nullptr) << id;
        continue;
      }
      ASSERT_TRUE(bar) << id;
      char name[16] = "";
      GetClassNameA(bar, name, sizeof name);
      EXPECT_STRCASEEQ(name, c.classes[id - 1]) << id;
      EXPECT_FALSE(IsWindowVisible(bar)) << id;
    }
    EXPECT_EQ(control->split_cursor != nullptr, c.cursor);
    EXPECT_EQ(control->split_position, c.cursor ? 40 : 0);
  }
}

// The engine's own pointers: the column-width grip (3), the split bar (4)
// and the row-height grip (5), with their hot spots.
TEST(ControlResources, ThePointersTheEngineDraws) {
  const struct {
    int id;
    DWORD x, y;
  } cases[] = {{3, 15, 14}, {4, 15, 14}, {5, 15, 15}};
  for (const auto& c : cases) {
    HCURSOR cursor = LoadCursorA(rzLibrary()->module, MAKEINTRESOURCEA(c.id));
    ASSERT_TRUE(cursor) << c.id;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info)) << c.id;
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, c.x) << c.id;
    EXPECT_EQ(info.yHotspot, c.y) << c.id;
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
}

std::string text_of(HWND w, char* text) {
  std::string out = text ? text : "(null)";
  if (text) rzStgFree(w, text);
  return out;
}

std::string cp932(const char* utf8) {
  char out[256];
  const int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return n > 0 ? std::string(out) : std::string();
}

// Modify's control paths of its least form, read back by Describe; an
// unknown attribute is the syntax message with its line.
TEST_F(Control, ModifySetsTheControlPathsDescribeReads) {
  HWND w = make_control("modify");
  const std::string syntax = cp932(": 不適切な構文です。");
  const struct {
    const char* command;
    bool fails;
    int line;
    const char* request;
    const char* answer;
  } cases[] = {
      {"rowscriber.zoom=150", false, 0, "rowscriber.zoom", "150"},
      {"ROWSCRIBER.ZOOM=120", false, 0, "rowscriber.zoom", "120"},
      {"rowscriber.zoom=0", false, 0, "rowscriber.zoom", "120"},
      {"rowscriber.zoom=40000", false, 0, "rowscriber.zoom", "120"},
      {"rowscriber.zoom='130'", false, 0, "rowscriber.zoom", "130"},
      {"rowscriber.zoom='13x'", false, 0, "rowscriber.zoom", "130"},  // ignored, as 0 is
      {"rowscriber.color='13x'", true, 1, "rowscriber.zoom", "130"},
      {"rowscriber.print.preview.zoom=-1", false, 0, "rowscriber.print.preview.zoom", "-1"},
      {"rowscriber.syntax.modified=no", false, 0, "rowscriber.syntax.modified", "no"},
      {"rowscriber.zoom=110", false, 0, "rowscriber.syntax.modified", "yes"},
      {"rowscriber.syntax.modified=maybe", true, 1, "rowscriber.syntax.modified", "yes"},
      {"rowscriber.table.updatetable='emp'", false, 0, "rowscriber.table.updatetable", "emp"},
      {"rowscriber.querymode=yes", true, 1, "rowscriber.querymode", "no"},
      {"rowscriber.zoom=140\r\nrowscriber.nothing=1", true, 2, "rowscriber.zoom", "140"},
      {"id.nothing=0", true, 1, "rowscriber.zoom rowscriber.querysort", "140\nno"},
      {"id.visible=0", false, 0, "rowscriber.zoom", "140"},
      {"", false, 0, "rowscriber.zoom rowscriber.nothing rowscriber.zoom", "140!"},
      {"rowscriber.zoom 150", true, 1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string error = text_of(w, rzModify(w, c.command));
    if (c.fails) {
      const std::string start = std::to_string(c.line) + " ";
      EXPECT_EQ(error.compare(0, start.size(), start), 0) << error;
      ASSERT_GE(error.size(), syntax.size());
      EXPECT_EQ(error.substr(error.size() - syntax.size()), syntax);
    } else {
      EXPECT_EQ(error, "(null)");
    }
    EXPECT_EQ(text_of(w, rzDescribe(w, c.request)), c.answer);
  }
  EXPECT_EQ(in(w)->zoom, 140);
  EXPECT_EQ(rzModify(recorder_, "rowscriber.zoom=100"), nullptr);
  EXPECT_EQ(rzDescribe(recorder_, "rowscriber.zoom"), nullptr);
}

TEST_F(Control, NothingIsPendingToAccept) {
  HWND w = make_control("edit");
  EXPECT_EQ(rzAcceptText(in(w), 0), 1);
}

}  // namespace
