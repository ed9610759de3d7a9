// Message boxes answered by the responder, beeps and help requests in the
// request log, the clipboard's text, a key's state, the pointer, and
// programs started without a shell.
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "argrecord.h"
#include "kvplat_base.h"
#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"
#include "winuser.h"

namespace {

class Desktop : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    unlink(log_path().c_str());
  }
  // The responder's context points at a local of the test body, which is gone by now, so it is
  // withdrawn first. The variable is unset before the reset so that the settings are not read with
  // the old answers again.
  void TearDown() override {
    kvplat_set_responder(nullptr, nullptr);
    unsetenv("KVPLAT_ANSWERS");
    kvplat_reset_settings();
    HandlerTest::TearDown();
  }
  static std::string log_path() { return std::string(kvplat_root()) + "/requests.log"; }
  // The request log's lines so far, taken (the log starts again).
  static std::string take_log() {
    // A log that does not exist reads as an empty string, so a call that made no request compares
    // equal to "".
    std::ifstream f(log_path(), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    unlink(log_path().c_str());
    return all;
  }
};

// What the responder was shown, and an optional box it opens meanwhile.
struct Shown {
  std::string text;
  UINT style = 0;
  // Runs inside the outer box's call, while that box still counts as shown.
  std::function<void()> during;
};

int CALLBACK record_box(LPCSTR, LPCSTR text, UINT style, void* ctx) {
  auto* shown = static_cast<Shown*>(ctx);
  shown->text = text;
  shown->style = style;
  // The exchange empties the member before the function runs, so a box opened from within cannot
  // start it a second time.
  if (shown->during) std::exchange(shown->during, nullptr)();
  return 0;  // the box's next answer
}

TEST_F(Desktop, MessageBoxNumbersTheButtonWithinItsSet) {
  // Each box uses up one answer, so this list and the cases below must keep the same length and
  // order. The result is the button's place in its set: CANCEL is 3 in set 5 but 2 in sets 1 and
  // 2.
  setenv("KVPLAT_ANSWERS", "YES,NO,CANCEL,CANCEL,RETRY,IGNORE,CANCEL,OK", 1);
  kvplat_reset_settings();
  struct Case {
    int16_t buttons;
    int16_t number;
  } cases[] = {{5, 1}, {5, 2}, {5, 3}, {1, 2}, {3, 2}, {3, 3}, {2, 2}, {0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(int_of(fnMessageBox, {stringv("t"), stringv("x"), i(0), i(c.buttons)}), c.number) << c.buttons;
  }
}

TEST_F(Desktop, MessageBoxStyleTextOneBoxAtATimeAndAWaitingQuit) {
  Shown shown;
  kvplat_set_responder(record_box, &shown);
  // The extra arguments are icon, button set and default button, and may stop early. Values
  // outside their range fall back: icon 9 with set 9 gives the same style as no extras, and
  // default button 7 adds no flag. Icon 4 is in range and stands for no icon.
  struct Case {
    std::vector<OT_DATA_NODE> extra;
    UINT style;
  } cases[] = {
      {{}, MB_TASKMODAL | MB_ICONINFORMATION},
      {{i(1), i(4), i(2)}, MB_TASKMODAL | MB_ICONHAND | MB_YESNO | MB_DEFBUTTON2},
      {{i(2), i(2), i(3)}, MB_TASKMODAL | MB_ICONEXCLAMATION | MB_RETRYCANCEL | MB_DEFBUTTON3},
      {{i(3), i(3)}, MB_TASKMODAL | MB_ICONQUESTION | MB_ABORTRETRYIGNORE},
      {{i(4), i(1), i(7)}, MB_TASKMODAL | MB_OKCANCEL},
      {{i(9), i(9)}, MB_TASKMODAL | MB_ICONINFORMATION},
  };
  for (const Case& c : cases) {
    std::vector<OT_DATA_NODE> args{stringv("t"), longv(42)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    int_of(fnMessageBox, args);
    EXPECT_EQ(shown.style, c.style);
    EXPECT_EQ(shown.text, "42");  // a number in its display format
  }

  // A box asked for while the thread shows one: -1 at once.
  int16_t inner = 0;
  shown.during = [&] { inner = int_of(fnMessageBox, {stringv("t"), stringv("inner")}); };
  // Posted before the outer box opens, so that box has to give its answer with a quit already
  // waiting, and must not swallow it.
  PostQuitMessage(5);
  EXPECT_EQ(int_of(fnMessageBox, {stringv("t"), stringv("outer")}), 1);
  EXPECT_EQ(inner, -1);
  // record_box overwrites the text at each box it is shown, so "outer" proves that the inner one
  // was turned away before it reached the responder.
  EXPECT_EQ(shown.text, "outer");
  // The quit that waited is delivered after the box.
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
  bool null = false;
  EXPECT_EQ(int_of(fnMessageBox, {nullv(OT_STRING), stringv("x")}, &null), 0);
  EXPECT_TRUE(null);
}

TEST_F(Desktop, BeepsAreCountedUpToTen) {
  struct Case {
    int16_t count;
    size_t beeps;
  } cases[] = {{50, 10}, {3, 3}, {0, 0}, {-2, 0}};
  for (const Case& c : cases) {
    // The answer is 1 even for 0 and -2, which make no beep; the log is what tells the cases
    // apart.
    EXPECT_EQ(int_of(fnBeep, {i(c.count)}), 1);
    std::string log = take_log(), expected;
    for (size_t k = 0; k < c.beeps; ++k) expected += "MessageBeep\t0\n";
    EXPECT_EQ(log, expected) << c.count;
  }
  bool null = false;
  int_of(fnBeep, {nullv(OT_INTEGER)}, &null);
  EXPECT_TRUE(null);
}

TEST_F(Desktop, HelpGoesToHtmlHelpOrWinHelpByTheFileName) {
  // Both files must exist for the calls to answer 1. The capitals in BOOK.CHM check that the
  // extension is recognised in either case, and ">w" is added to the name in the calls though the
  // file on disk is x.hlp.
  std::string chm = std::string(kvplat_root()) + "/BOOK.CHM", hlp = std::string(kvplat_root()) + "/x.hlp";
  std::ofstream(chm) << "c";
  std::ofstream(hlp) << "h";
  // An empty line means the call failed before any request was made. The missing none.hlp differs:
  // its request is logged and the answer is still -1.
  struct Case {
    std::vector<OT_DATA_NODE> args;
    int16_t result;
    std::string line;
  } cases[] = {
      {{stringv(chm.c_str()), i(0)}, 1, "HtmlHelp\t" + chm + "\t0\t0\n"},
      {{stringv(chm.c_str()), i(1), longv(12)}, 1, "HtmlHelp\t" + chm + "\t15\t12\n"},
      {{stringv(chm.c_str()), i(2), stringv("word")}, 1, "HtmlHelp\t" + chm + "\t13\tword\n"},
      {{stringv((hlp + ">w").c_str()), i(0)}, 1, "WinHelp\t" + hlp + ">w\t3\t0\n"},
      {{stringv((hlp + ">w").c_str()), i(1), longv(7)}, 1, "WinHelp\t" + hlp + ">w\t1\t7\n"},
      {{stringv(hlp.c_str()), i(2), stringv("key")}, 1, "WinHelp\t" + hlp + "\t261\tkey\n"},
      {{stringv(hlp.c_str()), i(1)}, -1, ""},  // topic! needs its topic
      {{stringv(chm.c_str()), i(2)}, -1, ""},
      {{stringv("/nonexistent/none.hlp"), i(0)}, -1, "WinHelp\t/nonexistent/none.hlp\t3\t0\n"},
      {{stringv(""), i(0)}, -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int_of(fnShowHelp, c.args), c.result) << c.line;
    EXPECT_EQ(take_log(), c.line);
  }
  unlink(chm.c_str());
  unlink(hlp.c_str());
}

TEST_F(Desktop, ClipboardAnswersTheTextBeforeTheCall) {
  // The clipboard belongs to the process, so text left by an earlier test is replaced here to make
  // the first expected answer "".
  text(fnClipboardSys, {stringv("")});
  EXPECT_EQ(text(fnClipboardSys, {stringv("first")}), "");
  EXPECT_EQ(text(fnClipboardSys, {}), "first");
  EXPECT_EQ(text(fnClipboardSys, {stringv("second")}), "first");
  // A null argument gives a null answer and leaves the text alone, which is why the next call
  // still finds "second".
  EXPECT_EQ(text(fnClipboardSys, {nullv(OT_STRING)}), "<null>");
  EXPECT_EQ(text(fnClipboardSys, {}), "second");
}

TEST_F(Desktop, SetPointerAnswersThePreviousPointer) {
  // Each row expects the pointer set by the row before it, so the order matters. The first expects
  // the initial 0, and the last puts 0 back.
  struct Case {
    int16_t pointer;
    uint32_t previous;
  } cases[] = {{8, 0}, {2, 8}, {10, 2}, {0, 10}};
  for (const Case& c : cases) {
    OT_STACK_NODE r = call(fnSetPointer, {i(c.pointer)});
    EXPECT_EQ(r.item.type, 0x4046);
    EXPECT_EQ(r.item.flags, 0x0502);
    EXPECT_EQ(r.item.value, c.previous);
  }
  OT_STACK_NODE r = call(fnSetPointer, {nullv(OT_INTEGER)});
  EXPECT_TRUE(is_null(r));
  EXPECT_EQ(call(fnSetPointer, {i(0)}).item.value, 0u);  // a null pointer changed nothing
}

TEST_F(Desktop, KeyDownReadsTheThreadsKeyState) {
  HWND w = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(w, nullptr);
  // Key input goes to the window with the focus, so without this the pump would have no key
  // message to take.
  SetFocus(w);
  auto down = [&](int16_t vk) {
    OT_STACK_NODE r = call(fnKeyDown, {i(vk)});
    EXPECT_EQ(r.item.type, OT_BOOLEAN);
    return r.item.value != 0;
  };
  // GetKeyState follows the input messages this thread has taken from its queue, so each simulated
  // key needs a pump before its new state can be read.
  auto pump = [] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  };
  EXPECT_FALSE(down(VK_SHIFT));
  kvplat_input_key(VK_SHIFT, TRUE);
  pump();
  EXPECT_TRUE(down(VK_SHIFT));
  EXPECT_FALSE(down('A'));
  kvplat_input_key(VK_SHIFT, FALSE);
  pump();
  EXPECT_FALSE(down(VK_SHIFT));
  EXPECT_TRUE(is_null(call(fnKeyDown, {nullv(OT_INTEGER)})));
  DestroyWindow(w);
}

TEST_F(Desktop, RunStartsTheProgramWithItsArgumentsAsText) {
  ArgRecord record("sfrun_args");
  std::string marker = ::testing::TempDir() + "sfrun_marker." + std::to_string(getpid());
  // A shell would act on the semicolon, the && and the $( ) and create the marker file. Started
  // directly, the program gets them as plain arguments split at blanks, and "b c" arrives as one
  // argument without its quotes. The process id in the name keeps parallel runs apart.
  std::string line = std::string("\"") + KV_ARGRECORDER + "\" a \"b c\" ; touch " + marker + " && $(touch " + marker + ")";
  EXPECT_EQ(int_of(fnRun, {stringv(line.c_str()), i(1)}), 1);
  EXPECT_EQ(record.take(), (std::vector<std::string>{"a", "b c", ";", "touch", marker, "&&", "$(touch", marker + ")"}));
  // A nonzero result means that the marker does not exist, so neither touch was run.
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
  EXPECT_EQ(int_of(fnRun, {stringv("/nonexistent/program.exe")}), -1);
  bool null = false;
  int_of(fnRun, {nullv(OT_STRING)}, &null);
  EXPECT_TRUE(null);
}

TEST_F(Desktop, RunAndShowHelpAreRefusedInAProtectedSession) {
  // The clipboard and key handlers are left out because they stay open to protected sessions.
  expect_refusals({{fnRun, "Run"}, {fnShowHelp, "ShowHelp"}});
}

}  // namespace
