// The input script: a window with a button driven by KVPLAT_INPUT through
// its message loop.
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "state_dir.h"
#include "winbtn.h"
#include "wm_inputscript.h"
#include "wm_fixture.h"

namespace {

// Drives the input script in two ways: whole scripts run against a real window, and single lines
// handed straight to wm_input_parse. A window test first makes its windows, then calls script() to
// write the file and set KVPLAT_INPUT, then loop() to pump messages until the window is gone or
// the guard timer fires. What happened is read from the messages in Recorder and from the stderr
// text that loop() returns. The variable belongs to the whole process, so it is cleared after each
// test.
class InputScript : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir_));
  }
  void TearDown() override {
    unsetenv("KVPLAT_INPUT");
    WmTest::TearDown();
  }
  // A script file of the lines in the test's directory; the setting names it.
  std::string script(const std::string& name, const std::string& lines) {
    std::string path = dir_ + "/" + name;
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the variable names it.
    std::ofstream(path) << lines;
    setenv("KVPLAT_INPUT", path.c_str(), 1);
    return path;
  }
  // Runs the thread's message loop until the window is gone, or until the
  // guard timer of a script that does not close it; what stderr got.
  static std::string loop(HWND w, UINT guard_ms = 3000) {
    testing::internal::CaptureStderr();
    SetTimer(w, 99, guard_ms, nullptr);
    MSG m;
    // IsWindow is asked before GetMessageA, which would block on an empty queue once the script
    // has destroyed the window and its timer with it.
    while (IsWindow(w) && GetMessageA(&m, nullptr, 0, 0) > 0 && !(m.message == WM_TIMER && m.wParam == 99)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return testing::internal::GetCapturedStderr();
  }
  // The size line of a picture file as PIL reads it, "" when it cannot.
  static std::string pil_size(const std::string& path) {
    // The single quotes let the path hold blanks; a path with a single quote in it would end the
    // argument early.
    std::string cmd = "/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/pil_pixels.py '" + path + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    char line[64] = "";
    if (!p || !fgets(line, sizeof line, p)) line[0] = 0;
    // The rest of the output is drained so that the script can finish writing and exit with 0,
    // which the return below insists on.
    while (p && fgetc(p) != EOF) {
    }
    return p && pclose(p) == 0 ? line : "";
  }

  std::string dir_;  // the test's state directory, where its files go
};

TEST_F(InputScript, AClickReachesTheButtonAShotIsSavedAndCloseEndsTheWindow) {
  HWND w = make_at(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 50, 40, 300, 200);
  HWND b = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 25, w, (HMENU)7,
                           nullptr, nullptr);
  ASSERT_NE(b, nullptr);
  std::string shot = dir_ + "/desk.png";
  // Blank and comment lines count in the line numbers: "jump 3" is the fourth line, as the
  // messages expected below say. A refused line does not stop the script, since the shot and the
  // close still happen after three of them.
  std::string path = script("click.txt", "# the button by its id, then by a point outside it\n"
                                         "click 7\n"
                                         "\n"
                                         "jump 3\n"
                                         "click 7 x\n"
                                         "click 8\n"
                                         "shot " + shot + "\n"
                                         "close\n"
                                         "click 1 1\n");
  std::string err = loop(w);
  EXPECT_FALSE(IsWindow(w));
  auto commands = Recorder::get().seen_of({WM_COMMAND});
  // Only the first "click 7" may press the button; "click 7 x" is refused and "click 8" finds no
  // control.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wparam, MAKEWPARAM(7, BN_CLICKED));
  EXPECT_EQ(err, "KVPLAT_INPUT: " + path + ":4: bad line: jump 3\n"
                 "KVPLAT_INPUT: " + path + ":5: bad line: click 7 x\n"
                 "KVPLAT_INPUT: " + path + ":6: no such control: click 8\n");
  // The picture has the size of the desktop, not the 300 by 200 of the window.
  EXPECT_EQ(pil_size(shot), "1024 768\n");
}

TEST_F(InputScript, KeysGoToTheFocusWindow) {
  HWND w = make_at(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, 0, 200, 100);
  SetFocus(w);
  // The blank after VK_F5 is dropped and vk_return matches in any case. "ab" is no key name, so it
  // is typed as text and arrives as two WM_CHAR without a WM_KEYDOWN.
  script("keys.txt", "key VK_F5 \nkey 0x41\nkey vk_return\nkey ab\nkey\nclose\n");
  std::string err = loop(w);
  EXPECT_FALSE(IsWindow(w));
  std::vector<Seen> keys;
  // The window handle is blanked, so the comparison rests on message and wparam alone.
  for (const Seen& s : Recorder::get().seen_of({WM_KEYDOWN, WM_CHAR})) keys.push_back(Seen{nullptr, s.msg, s.wparam});
  std::vector<Seen> expected = {{nullptr, WM_KEYDOWN, VK_F5}, {nullptr, WM_KEYDOWN, 0x41}, {nullptr, WM_CHAR, 'a'},
                                {nullptr, WM_KEYDOWN, VK_RETURN}, {nullptr, WM_CHAR, '\r'}, {nullptr, WM_CHAR, 'a'},
                                {nullptr, WM_CHAR, 'b'}};
  EXPECT_EQ(keys, expected);
  EXPECT_NE(err.find(":5: bad line: key\n"), std::string::npos) << err;
}

TEST_F(InputScript, TheScriptsEndLeavesTheWindowAsItIs) {
  HWND w = make_at(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, 0, 200, 100);
  script("end.txt", "click 100 60\n");  // inside the client area
  std::string err = loop(w, 200);  // ends by the guard timer
  EXPECT_TRUE(IsWindow(w));
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(err, "");
  EXPECT_EQ(Recorder::get().seen_of({WM_LBUTTONDOWN}).size(), 1u);
}

}  // namespace

// The parser needs no window, so this is a plain TEST. The rows sit on the edges of its ranges:
// 0x100 is past 0xFF and becomes text, and 40000 is past 32767 and is refused as a coordinate.
TEST(InputScriptSteps, EachLineReadsAsItsStepOrIsRefused) {
  const struct {
    const char* line;
    const char* error;  // nullptr: a step
    WmInputVerb verb;
    UINT vk;
    int x, y;
    const char* text;
  } cases[] = {
      {"", nullptr, WM_INPUT_SKIP, 0, 0, 0, ""},
      {"  # click 7", nullptr, WM_INPUT_SKIP, 0, 0, 0, ""},
      {"\r", nullptr, WM_INPUT_SKIP, 0, 0, 0, ""},
      {"key VK_F5 \r", nullptr, WM_INPUT_KEY, VK_F5, 0, 0, ""},
      {"key vk_f12", nullptr, WM_INPUT_KEY, VK_F12, 0, 0, ""},
      {"key VK_F13", nullptr, WM_INPUT_TEXT, 0, 0, 0, "VK_F13"},
      {"key VK_F+5", nullptr, WM_INPUT_TEXT, 0, 0, 0, "VK_F+5"},
      {"key 0x41", nullptr, WM_INPUT_KEY, 0x41, 0, 0, ""},
      {"key 0x100", nullptr, WM_INPUT_TEXT, 0, 0, 0, "0x100"},
      {"key 0x", nullptr, WM_INPUT_TEXT, 0, 0, 0, "0x"},
      {"key a b ", nullptr, WM_INPUT_TEXT, 0, 0, 0, "a b "},
      {"key", "bad line", WM_INPUT_SKIP, 0, 0, 0, ""},
      {"key   ", "bad line", WM_INPUT_SKIP, 0, 0, 0, ""},
      {"click 10 -20", nullptr, WM_INPUT_CLICK_AT, 0, 10, -20, ""},
      {"click 7", nullptr, WM_INPUT_CLICK_ID, 0, 7, 0, ""},
      {"click 7 x", "bad line", WM_INPUT_SKIP, 0, 0, 0, ""},
      {"click 1 2 3", "bad line", WM_INPUT_SKIP, 0, 0, 0, ""},
      {"click 99999999999 1", "bad line", WM_INPUT_SKIP, 0, 0, 0, ""},
      {"click 40000 1", "bad line", WM_INPUT_SKIP, 0, 0, 0, ""},
      {"click", "bad line", WM_INPUT_SKIP, 0, 0, 0, ""},
      {"close ", nullptr, WM_INPUT_CLOSE, 0, 0, 0, ""},
      {"close now", "bad line", WM_INPUT_SKIP, 0, 0, 0, ""},
      {"shot /tmp/a b.png", nullptr, WM_INPUT_SHOT, 0, 0, 0, "/tmp/a b.png"},
      {"shot", "bad line", WM_INPUT_SKIP, 0, 0, 0, ""},
      {"jump 3", "bad line", WM_INPUT_SKIP, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    WmInputStep step;
    const char* error = wm_input_parse(c.line, &step);
    // EXPECT_STREQ takes two null pointers as equal, so it also covers the lines that must be
    // accepted.
    EXPECT_STREQ(error, c.error) << c.line;
    // The fields are compared for refused lines too: the parser resets the step first, so a
    // refusal must leave it at WM_INPUT_SKIP with zeros and no text.
    EXPECT_EQ(step.verb, c.verb) << c.line;
    EXPECT_EQ(step.vk, c.vk) << c.line;
    EXPECT_EQ(step.x, c.x) << c.line;
    EXPECT_EQ(step.y, c.y) << c.line;
    EXPECT_EQ(step.text, c.text) << c.line;
  }
}
