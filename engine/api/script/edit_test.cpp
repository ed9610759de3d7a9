// The methods on the in-place edit: what each asks of an edit control and
// answers, their defaults without an edit, a window or with NULL
// arguments; then on a control whose cell was opened by a click and typed
// into.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "api/api/rzscript.h"
#include "kvplat_input.h"
#include "rows_fixture.h"
#include "script_call.h"
#include "script_functions.h"
#include "script_local.h"

namespace {

using M = RzEditMethod;
using rztest::ScriptCall;
using rztest::ScriptResult;

// The type codes the results are compared with; in the table of defaults they also choose which
// fallback is expected.
constexpr uint16_t kInteger = 1, kBoolean = 7, kString = 6;

// The edit control the control answers for its edit, and the messages the
// control heard.
HWND g_edit = nullptr;
// Collects the messages in the order they come, so a test clears it before each run whose
// questions it checks.
std::vector<UINT> g_heard;
// Takes the place of the control's message sending. It answers g_edit to the one message
// rzScriptEdit sends for the edit control and 0 to others, so a null g_edit plays a control with
// no cell being edited.
LRESULT KVAPI answer_edit(HWND, UINT message, WPARAM, LPARAM) {
  g_heard.push_back(message);
  return message == 1353 ? reinterpret_cast<LRESULT>(g_edit) : 0;
}
int16_t KVAPI no_column(HWND, const char*) { return 0; }
int32_t KVAPI no_free(HWND, char*) { return 0; }
// rzScriptEdit uses only the send entry; the other two fill the table and answer 0.
const RzScriptWays kWays = {answer_edit, no_column, no_free};

// A script method's signature has no room for the method to run, so run() leaves it here just
// before the call and edit_method picks it up.
M g_method = M::Clear;
int32_t KVAPI edit_method(obThis* ctx, uint32_t) { return rzScriptEdit(ctx, g_method, kWays); }

// The block holds the text with its terminator, which CF_TEXT needs to find the end. Once
// SetClipboardData has taken the block it belongs to the system, so it is not freed here. A failed
// open ends only this helper, not the calling test.
void put_clipboard(const char* text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const size_t n = strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
  memcpy(GlobalLock(block), text, n);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

// Reads at most 255 bytes, enough for the short texts used here.
std::string window_text(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Reads the offsets, from 0, straight from the edit control, as a check on the methods' positions,
// which count from 1.
std::pair<DWORD, DWORD> selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// A plain static window plays the control: its questions are answered by answer_edit, and it
// serves only as a bound window and as the parent of two real edit controls. The session is shared
// by the suite, while windows and call are made anew for each test.
class EditMethods : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new rztest::ScriptFunctions(KV_SCRIPT_FUNCTIONS); }
  static void TearDownTestSuite() { delete session_; }
  void SetUp() override {
    ASSERT_NE(session_->ctx(), nullptr);
    call_ = std::make_unique<ScriptCall>(session_->ctx());
    control_ = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    single_ = CreateWindowExA(0, "edit", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 80, 20, control_, nullptr, nullptr,
                              nullptr);
    // Without ES_AUTOHSCROLL a multiline edit wraps at its width, and a wrapped line counts as a
    // line of its own, so the texts set here must have lines that fit. The low height leaves lines
    // out of view, which the scroll test needs.
    multi_ = CreateWindowExA(0, "edit", "", WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, 0, 20, 80, 30, control_,
                             nullptr, nullptr, nullptr);
    bound_ = call_->child(control_);
    ASSERT_TRUE(single_ && multi_ && bound_);
    // The single-line edit is the default; a test that wants the other one sets g_edit itself.
    g_edit = single_;
    g_heard.clear();
  }
  void TearDown() override {
    // Destroying the parent destroys its child edits too, so g_edit is reset rather than left with
    // a dead handle.
    DestroyWindow(control_);
    g_edit = nullptr;
  }
  ScriptResult run(M method, std::vector<OT_DATA_NODE> args = {}, OB_OBJECT* object = nullptr) {
    g_method = method;
    return call_->call(edit_method, object ? object : bound_, std::move(args));
  }
  // The cast to 16 bits turns the stored 0xFFFF back into -1.
  int16_t integer(M method, std::vector<OT_DATA_NODE> args = {}) {
    return static_cast<int16_t>(run(method, std::move(args)).item.value);
  }
  // The text goes in first, because an edit control limits a selection to the text it holds and
  // setting the text resets the selection.
  static void set(HWND edit, const char* text, DWORD start, DWORD end) {
    SetWindowTextA(edit, text);
    SendMessageA(edit, EM_SETSEL, start, static_cast<LPARAM>(end));
  }

  static rztest::ScriptFunctions* session_;
  std::unique_ptr<ScriptCall> call_;
  HWND control_ = nullptr, single_ = nullptr, multi_ = nullptr;
  OB_OBJECT* bound_ = nullptr;
};
rztest::ScriptFunctions* EditMethods::session_ = nullptr;

TEST_F(EditMethods, WithoutAnEditAWindowOrWithNullArgumentsEachGivesItsDefault) {
  struct Case {
    M method;
    std::vector<OT_DATA_NODE> args;
    uint16_t type;
  };
  const std::vector<Case> cases = {
      {M::Clear, {}, kInteger},          {M::Copy, {}, kInteger},           {M::Cut, {}, kInteger},
      {M::Paste, {}, kInteger},          {M::Undo, {}, kInteger},           {M::CanUndo, {}, kBoolean},
      {M::LineCount, {}, kInteger},      {M::Position, {}, kInteger},       {M::SelectedStart, {}, kInteger},
      {M::SelectedLength, {}, kInteger}, {M::SelectedLine, {}, kInteger},   {M::SelectedText, {}, kString},
      {M::TextLine, {}, kString},        {M::Scroll, {ScriptCall::intv(1)}, kInteger},
      {M::SelectText, {ScriptCall::intv(1), ScriptCall::intv(2)}, kInteger},
      {M::ReplaceText, {call_->stringv("x")}, kInteger},
  };
  set(single_, "abc", 0, 3);
  // A child object with no control behind it, so rzScriptWindow finds no window.
  OB_OBJECT* unbound = call_->child(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    // An integer default of -1 is stored as its 16 bits, without sign extension, so the 32-bit
    // value reads 0xFFFF. The boolean default is 0.
    const int32_t fallback = c.type == kInteger ? 0xFFFF : 0;
    // No cell is being edited: the control answers no edit.
    g_edit = nullptr;
    g_heard.clear();
    ScriptResult r = run(c.method, c.args);
    EXPECT_EQ(r.code, 1);
    // Exactly one question: the edit is asked for once and nothing else goes to the control.
    EXPECT_EQ(g_heard, std::vector<UINT>{1353});
    // The cast makes a copy, since the value item is packed and the expectation would otherwise
    // bind a reference to its field.
    EXPECT_EQ(uint16_t(r.item.type), c.type);
    EXPECT_EQ(uint16_t(r.item.flags) & OT_FLAG_NULL, 0);
    if (c.type == kString) {
      EXPECT_EQ(r.text, "");
    } else {
      EXPECT_EQ(static_cast<int32_t>(r.item.value), fallback);
    }
    // No window: the control is not asked.
    g_edit = single_;
    g_heard.clear();
    r = run(c.method, c.args, unbound);
    EXPECT_TRUE(g_heard.empty());
    EXPECT_EQ(uint16_t(r.item.flags) & OT_FLAG_NULL, 0);
    if (c.type != kString) {
      EXPECT_EQ(static_cast<int32_t>(r.item.value), fallback);
    }
    // A NULL argument: the default with the NULL flag, and nothing asked.
    if (!c.args.empty()) {
      std::vector<OT_DATA_NODE> args = c.args;
      // Only the last argument becomes NULL; for SelectText the first stays valid, which shows
      // that one NULL among several is enough.
      args.back().flags |= OT_FLAG_NULL;
      r = run(c.method, args);
      EXPECT_TRUE(g_heard.empty());
      EXPECT_EQ(uint16_t(r.item.flags) & OT_FLAG_NULL, OT_FLAG_NULL);
      EXPECT_EQ(static_cast<int32_t>(r.item.value), fallback);
    }
  }
  // The text was fully selected at the start, so a Clear, Cut or ReplaceText that got through
  // would show here.
  EXPECT_EQ(window_text(single_), "abc") << "nothing was cleared, cut or replaced";
}

TEST_F(EditMethods, SelectionQueriesAndSelecting) {
  set(single_, "abcdefg", 0, 0);
  EXPECT_EQ(integer(M::Position), 1) << "the caret before the first character";
  EXPECT_EQ(integer(M::SelectedStart), 1);
  EXPECT_EQ(integer(M::SelectedLength), 0);
  EXPECT_EQ(run(M::SelectedText).text, "");

  // Position 3 and length 2 become the offsets 3 - 1 = 2 and 2 + 2 = 4, which hold "cd".
  EXPECT_EQ(integer(M::SelectText, {ScriptCall::intv(3), ScriptCall::intv(2)}), 2);
  EXPECT_EQ(selection(single_), std::make_pair(DWORD{2}, DWORD{4}));
  EXPECT_EQ(integer(M::Position), 3);
  EXPECT_EQ(integer(M::SelectedStart), 3);
  EXPECT_EQ(integer(M::SelectedLength), 2);
  EXPECT_EQ(integer(M::SelectedLine), 1);
  EXPECT_EQ(run(M::SelectedText).text, "cd");

  g_edit = multi_;
  set(multi_, "one\r\ntwo\r\nthree", 0, 0);
  // Offsets 6 to 14. Each line break counts as two characters, so the eight are "wo", the break
  // and "thre".
  EXPECT_EQ(integer(M::SelectText, {ScriptCall::intv(7), ScriptCall::intv(8)}), 8);
  EXPECT_EQ(integer(M::SelectedLine), 2) << "the line of the selection start";
  EXPECT_EQ(run(M::SelectedText).text, "wo\r\nthre");
}

TEST_F(EditMethods, LineCountTextLineAndScroll) {
  // EM_GETLINECOUNT answers 1 even for an empty edit, so the method looks at the text length
  // first.
  EXPECT_EQ(integer(M::LineCount), 0) << "an empty edit counts no line, not the one it reports";
  g_edit = multi_;
  EXPECT_EQ(integer(M::LineCount), 0);
  set(multi_, "first line\r\nsecond\r\nthird\r\nfourth\r\nfifth", 3, 14);
  EXPECT_EQ(integer(M::LineCount), 5);
  // A selection over two lines: the line of its start; afterwards the
  // selection is empty at that start.
  ScriptResult r = run(M::TextLine);
  // The selection runs from offset 3 into "second", which starts at 12. EM_LINELENGTH with -1
  // counts the unselected characters of the selected lines, here 3 + 4 = 7, so text_line must
  // collapse the selection before it measures to get all ten.
  EXPECT_EQ(r.text, "first line");
  EXPECT_EQ(uint16_t(r.item.type), kString);
  EXPECT_EQ(selection(multi_), std::make_pair(DWORD{3}, DWORD{3}));
  set(multi_, "first line\r\n\r\nthird", 12, 12);
  // Offset 12 is the start of the empty second line. The length is 0, yet the line copy still
  // needs a buffer of two bytes for its size word.
  EXPECT_EQ(run(M::TextLine).text, "") << "an empty line";
  set(multi_, "first line\r\nsecond\r\nthird\r\nfourth\r\nfifth", 14, 14);
  EXPECT_EQ(run(M::TextLine).text, "second");

  SendMessageA(multi_, EM_LINESCROLL, 0, -10);
  ASSERT_EQ(SendMessageA(multi_, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(integer(M::Scroll, {ScriptCall::intv(2)}), 2) << "the first visible line, from 0";
  EXPECT_EQ(SendMessageA(multi_, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  g_edit = single_;
  set(single_, "one line", 0, 0);
  // The method checks the ES_MULTILINE style and gives -1 without sending a scroll.
  EXPECT_EQ(integer(M::Scroll, {ScriptCall::intv(2)}), -1) << "a single-line edit does not scroll";
  EXPECT_EQ(run(M::TextLine).text, "one line");
}

TEST_F(EditMethods, ClipboardUndoAndReplace) {
  set(single_, "abcdefgh", 1, 4);
  EXPECT_EQ(integer(M::Copy), 3);
  EXPECT_EQ(window_text(single_), "abcdefgh");
  put_clipboard("12345");
  // Paste answers how far the selection start moved: from 1 to 6 is 5, whatever length was
  // replaced.
  EXPECT_EQ(integer(M::Paste), 5) << "five pasted over a selection of three";
  EXPECT_EQ(window_text(single_), "a12345efgh");
  EXPECT_EQ(uint32_t{run(M::CanUndo).item.value}, 1u);
  EXPECT_EQ(integer(M::Undo), 1);
  EXPECT_EQ(window_text(single_), "abcdefgh");

  set(single_, "abcdefgh", 0, 2);
  // Empties the undo buffer so that CanUndo and Undo meet an edit with nothing to take back.
  SendMessageA(single_, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_EQ(uint32_t{run(M::CanUndo).item.value}, 0u);
  EXPECT_EQ(integer(M::Undo), -1) << "nothing to undo";
  // The length is taken before the cut, as the selection is empty afterwards.
  EXPECT_EQ(integer(M::Cut), 2);
  EXPECT_EQ(window_text(single_), "cdefgh");
  SendMessageA(single_, EM_SETSEL, 0, 3);
  EXPECT_EQ(integer(M::Clear), 3);
  EXPECT_EQ(window_text(single_), "fgh");

  // The replacement counts bytes; the edit is marked modified.
  const std::string wide = rowstest::Cp932("日本");
  // The modified mark is cleared first, so that finding it set below is owed to ReplaceText.
  SendMessageA(single_, EM_SETMODIFY, 0, 0);
  SendMessageA(single_, EM_SETSEL, 1, 2);
  // Two characters of two bytes each in code page 932 give 4.
  EXPECT_EQ(integer(M::ReplaceText, {call_->stringv(wide.c_str())}), 4);
  EXPECT_EQ(window_text(single_), "f" + wide + "h");
  EXPECT_NE(SendMessageA(single_, EM_GETMODIFY, 0, 0), 0);
  // An argument that carries no text replaces nothing.
  const OT_DATA_NODE no_text{0, OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING};
  // rzScriptEdit must give the default before it reaches work(), where strlen needs a text to
  // read.
  ScriptResult r = run(M::ReplaceText, {no_text});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0500);
  EXPECT_EQ(window_text(single_), "f" + wide + "h");
}

// An edit control that answers beyond what it holds: a selection past its
// text, and a line longer than 16 bits count.
LRESULT CALLBACK overstating_edit(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  static const char kText[] = "abc";
  switch (message) {
    case WM_GETTEXTLENGTH: return 3;
    case WM_GETTEXT: {
      // The size asked for includes the terminator, as WM_GETTEXT defines it, while the answer
      // leaves it out.
      const size_t n = wparam > sizeof kText ? sizeof kText : static_cast<size_t>(wparam);
      memcpy(reinterpret_cast<char*>(lparam), kText, n);
      if (n) reinterpret_cast<char*>(lparam)[n - 1] = 0;
      return static_cast<LRESULT>(n ? n - 1 : 0);
    }
    case EM_GETSEL:
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = 2;
      // With a text of three bytes, selected_text cuts the end from 900 to 3 and keeps the start
      // at 2, which leaves "c".
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = 900;
      return MAKELONG(2, 900);
    // More than a WORD holds: text_line limits it to 65535, where a bare cast would leave 70000 -
    // 65536 = 4464.
    case EM_LINELENGTH: return 70000;
    case EM_GETLINE: {
      // Fills the room its size word gives, without a terminator.
      WORD room = 0;
      // The size word lies in the first bytes of the buffer the line is written to, so it is read
      // before the fill overwrites it.
      memcpy(&room, reinterpret_cast<void*>(lparam), sizeof room);
      memset(reinterpret_cast<void*>(lparam), 'x', room);
      return room;
    }
    default: return DefWindowProcA(window, message, wparam, lparam);
  }
}

TEST_F(EditMethods, AnswersBeyondTheTextAreClampedAndTheLineCopyKeepsItsTerminator) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = overstating_edit;
  wc.lpszClassName = "overstating_edit";
  RegisterClassA(&wc);
  // A child of the control window, so TearDown destroys it along with the other edits.
  g_edit = CreateWindowExA(0, "overstating_edit", "", WS_CHILD, 0, 0, 10, 10, control_, nullptr, nullptr, nullptr);
  ASSERT_NE(g_edit, nullptr);
  EXPECT_EQ(run(M::SelectedText).text, "c") << "the selection ends with the text";
  const std::string line = run(M::TextLine).text;
  // The buffer is one byte longer than the room it announces, so the terminator stays behind a
  // completely filled line.
  EXPECT_EQ(line.size(), 0xFFFFu) << "the size word's room, and no byte beyond it";
  EXPECT_EQ(line.find_first_not_of('x'), std::string::npos);
}

// A control whose cell is opened for editing by a click and typed into:
// the methods reach its in-place edit through the exports.
TEST(EditMethodsLive, OnAnOpenedCellOfAControl) {
  rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  ScriptCall call(session.ctx());
  const std::string source = rowstest::Source(
      "column=(type=char(40) update=yes name=a dbname=\"a\") column=(type=char(40) update=yes name=b dbname=\"b\")",
      "\"\", \"\"",
      "column(band=detail id=1 name=a tabsequence=10 x=\"0\" y=\"0\" height=\"18\" width=\"150\")\r\n"
      "column(band=detail id=2 name=b tabsequence=20 x=\"160\" y=\"0\" height=\"18\" width=\"150\")\r\n");
  rztest::Compiled compiled(source.c_str());
  ASSERT_NE(compiled.instance, nullptr);
  HWND host = CreateWindowExA(0, "static", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr, nullptr,
                              nullptr);
  HWND window = rzCreateWindow(nullptr, "control", WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, host, nullptr, nullptr,
                               compiled.instance);
  ASSERT_TRUE(host && window);
  // Input takes effect only when its messages are dispatched, so the queue is emptied after each
  // batch. TranslateMessage makes characters out of key messages.
  auto pump = [] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  };
  SetActiveWindow(host);
  SetFocus(window);
  // Inside the first column, which the source places at x 0 to 150 and y 0 to 18 of the detail
  // band; the input functions get it in screen coordinates.
  POINT p{20, 8};
  ClientToScreen(window, &p);
  kvplat_input_mouse_move(p.x, p.y);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  pump();
  OB_OBJECT* child = call.child(window);
  ASSERT_NE(child, nullptr);
  // The same question rzScriptEdit asks, here sent to a real control, which gives the test the
  // edit to compare with.
  const HWND edit = reinterpret_cast<HWND>(SendMessageA(window, 1353, 0, 0));
  ASSERT_NE(edit, nullptr) << "the click opened the cell";
  EXPECT_EQ(static_cast<int16_t>(call.call(RZ_LineCount, child, {}).item.value), 0) << "an empty cell";

  kvplat_input_text("abcdefg");
  pump();
  EXPECT_EQ(window_text(edit), "abcdefg");
  EXPECT_EQ(static_cast<int16_t>(call.call(RZ_SelectText, child, {ScriptCall::intv(3), ScriptCall::intv(2)}).item.value),
            2);
  EXPECT_EQ(call.call(RZ_SelectedText, child, {}).text, "cd");
  EXPECT_EQ(static_cast<int16_t>(call.call(RZ_LineCount, child, {}).item.value), 1);
  put_clipboard("12345");
  // The pasted text replaces the selected "cd", and the start moves from 2 to 7.
  EXPECT_EQ(static_cast<int16_t>(call.call(RZ_Paste, child, {}).item.value), 5);
  EXPECT_EQ(window_text(edit), "ab12345efg");
  // The second byte of this character in code page 932 is 0x5C, the code of the backslash, so it
  // shows that the text passes through byte for byte.
  const std::string wide = rowstest::Cp932("表");
  EXPECT_EQ(static_cast<int16_t>(call.call(RZ_ReplaceText, child, {call.stringv(wide.c_str())}).item.value), 2);
  // Nothing is selected after the paste, so the replacement is inserted at the caret, offset 7.
  EXPECT_EQ(call.call(RZ_TextLine, child, {}).text, "ab12345" + wide + "efg");
  // The caret stands at 7 + 2 = 9, counted from 1 as 10; TextLine collapsed the selection to where
  // it already was.
  EXPECT_EQ(static_cast<int16_t>(call.call(RZ_Position, child, {}).item.value), 10);
  // The control goes before its host, and both before compiled, whose instance the control was
  // created with, leaves scope.
  DestroyWindow(window);
  DestroyWindow(host);
}

}  // namespace
