// The edit control: double-byte text under the limit, notifications, lines,
// undo, the clipboard keys, styles and keys.
#include "edit.h"

#include <string.h>

#include "controls.h"
#include "controls_fixture.h"
#include "winctl.h"

namespace {

using EditTest = ControlTest;

// The selection packed in one DWORD, start in the low word and end in the high word, which is why
// expected values are written with MAKELONG. Equal halves mean a bare caret.
DWORD sel(HWND h) { return (DWORD)SendMessageA(h, EM_GETSEL, 0, 0); }

TEST_F(EditTest, TheClassIsGlobalAndCanBeBuiltUpon) {
  WNDCLASSA base;
  ASSERT_TRUE(GetClassInfoA(nullptr, "edit", &base));
  EXPECT_TRUE(base.style & CS_GLOBALCLASS);
  EXPECT_EQ(nullptr, base.hInstance);
  // The class is found whatever the case of the name, while GetClassNameA gives back the spelling
  // it was registered with.
  HWND h = make("EDIT", 0, "made");
  char name[16];
  GetClassNameA(h, name, sizeof name);
  EXPECT_STREQ("Edit", name);
  EXPECT_EQ("made", text(h));
}

// A class built on the edit class: its own bytes behind the edit's, and
// everything passed to the edit's procedure.
WNDPROC g_base = nullptr;
std::vector<UINT> g_super_seen;
// Records each message and hands it to the edit's own procedure through CallWindowProcA. Going to
// DefWindowProcA instead would lose the edit's behaviour.
LRESULT CALLBACK super_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  g_super_seen.push_back(msg);
  return CallWindowProcA(g_base, h, msg, wp, lp);
}

TEST_F(EditTest, ASuperclassSeesTheClipboardMessagesOfTheControlKeys) {
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(nullptr, "edit", &wc));
  g_base = wc.lpfnWndProc;
  // The edit's own extra bytes end at this offset, so the four bytes added below start there.
  // Writing at a lower offset would overwrite what the edit keeps for itself.
  int base_bytes = wc.cbWndExtra;
  wc.lpfnWndProc = super_proc;
  wc.lpszClassName = "KvSuperEdit";
  wc.cbWndExtra += 4;
  RegisterClassA(&wc);
  HWND h = make("KvSuperEdit", 0, "abc");
  SetWindowLongA(h, base_bytes, 0x12345678);
  SendMessageA(h, EM_SETSEL, 0, -1);
  // Creation and EM_SETSEL have already been recorded, and only the messages caused by the keys
  // are to be counted.
  g_super_seen.clear();
  // Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z as characters. The text goes from "abc" through the cut to
  // "", through the paste back to "abc", and through the undo to "" again.
  type(h, "\x03\x18\x16\x1a");
  // Exactly one: the control must send itself the message for a key, so that a superclass can step
  // in, and must not send it twice.
  auto has = [](UINT m) { return std::count(g_super_seen.begin(), g_super_seen.end(), m) == 1; };
  EXPECT_TRUE(has(WM_COPY) && has(WM_CUT) && has(WM_PASTE) && has(WM_UNDO));
  EXPECT_EQ(0x12345678, GetWindowLongA(h, base_bytes)) << "the edit keeps to its own bytes";
  EXPECT_EQ("", text(h)) << "undo took back the paste";
}

TEST_F(EditTest, AClassWithoutRoomForTheRecordMakesNoWindows) {
  for (LPCSTR base : {"edit", "listbox"}) {
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(nullptr, base, &wc));
    // The copied class keeps the control's procedure but gives its windows no extra bytes, so the
    // procedure has to refuse creation instead of writing past them.
    wc.cbWndExtra = 0;
    std::string name = std::string("KvNoRoom") + base;
    wc.lpszClassName = name.c_str();
    RegisterClassA(&wc);
    EXPECT_EQ(nullptr, CreateWindowExA(0, name.c_str(), "", WS_CHILD, 0, 0, 10, 10, parent_, nullptr, nullptr, nullptr))
        << base;
  }
}

TEST_F(EditTest, DoubleByteTypingAndBackspaceKeepWholeCharacters) {
  HWND h = make("edit", 0);
  codes();
  type(h, "a\xB1\x8A\xBF");  // "aｱ漢": a, a half-width kana, a double-byte kanji
  // 0xB1 is a character by itself in this code page, while 0x8A is a lead byte that waits for
  // 0xBF. Four bytes therefore make three characters.
  EXPECT_EQ("a\xB1\x8A\xBF", text(h));
  EXPECT_EQ(MAKELONG(4, 4), (LONG)sel(h));
  EXPECT_EQ((std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}), codes())
      << "one change for the lead and trail byte of the kanji";
  type(h, "\b");
  EXPECT_EQ("a\xB1", text(h)) << "Backspace drops both bytes";
  // Only two characters are left, so the third Backspace meets empty text and must do no harm.
  type(h, "\b\b\b");
  EXPECT_EQ("", text(h));
  // Reading the codes also clears them, so a bare call like this one drops what earlier steps
  // caused.
  codes();
  type(h, "\b");
  EXPECT_TRUE(codes().empty()) << "no change, no notification";
}

TEST_F(EditTest, TextSetByTheProgramNotifiesOnlyInASingleLineControl) {
  struct Case {
    DWORD style;
    std::vector<WORD> expected;
  } cases[] = {{0, {EN_UPDATE, EN_CHANGE}}, {ES_MULTILINE, {}}};
  for (const Case& c : cases) {
    HWND h = make("edit", c.style, "old");
    // A selection away from the start, so that the check for 0, 0 below shows that setting the
    // text moved it.
    SendMessageA(h, EM_SETSEL, 1, 2);
    codes();
    EXPECT_TRUE(SetWindowTextA(h, "new text"));
    EXPECT_EQ(c.expected, codes()) << std::hex << c.style;
    EXPECT_EQ(MAKELONG(0, 0), (LONG)sel(h)) << "the caret goes to the start";
    EXPECT_EQ("new text", text(h));
  }
}

TEST_F(EditTest, TheLimitTakesAWholeCharacterOrNone) {
  // Five bytes: the letter ends at 1, the first kanji at 3 and the second at 5. A limit of 4 thus
  // gives the same text as 3, since the second kanji would need byte 5.
  const std::string akanji = "a\x8A\xBF\x8E\x9A";  // "a漢字"
  struct Case {
    size_t limit;
    const char* how;
    std::string expected;
  } cases[] = {
      {3, "type", "a\x8A\xBF"},  {2, "type", "a"},    {3, "paste", "a\x8A\xBF"},
      {4, "paste", "a\x8A\xBF"}, {2, "replace", "a"}, {5, "replace", akanji},
  };
  for (const Case& c : cases) {
    HWND h = make("edit", 0);
    SendMessageA(h, EM_LIMITTEXT, c.limit, 0);
    EXPECT_EQ((LRESULT)c.limit, SendMessageA(h, EM_GETLIMITTEXT, 0, 0));
    codes();
    if (!strcmp(c.how, "type")) {
      type(h, akanji);
    } else if (!strcmp(c.how, "paste")) {
      put_clipboard_text(akanji.c_str());
      SendMessageA(h, WM_PASTE, 0, 0);
    } else {
      SendMessageA(h, EM_REPLACESEL, TRUE, (LPARAM)akanji.c_str());
    }
    EXPECT_EQ(c.expected, text(h)) << c.how << " " << c.limit;
    std::vector<WORD> got = codes();
    bool maxed = std::find(got.begin(), got.end(), EN_MAXTEXT) != got.end();
    // EN_MAXTEXT must come exactly when something was left out. The limit of 5 holds the whole
    // string and gives none.
    EXPECT_EQ(c.expected != akanji, maxed) << c.how << " " << c.limit;
    DestroyWindow(h);
  }
  HWND lines = make("edit", ES_MULTILINE | ES_AUTOVSCROLL);
  SendMessageA(lines, EM_LIMITTEXT, 3, 0);
  // A limit of 3 has room for "ab" and the CR, but not for the LF, so both are left out, and the
  // letters behind them too.
  SendMessageA(lines, EM_REPLACESEL, TRUE, (LPARAM) "ab\r\ncd");
  EXPECT_EQ("ab", text(lines)) << "a line break is kept whole too";
  HWND h = make("edit", 0);
  EXPECT_EQ(30000, SendMessageA(h, EM_GETLIMITTEXT, 0, 0));
  // Zero asks for the largest limit and does not forbid input.
  SendMessageA(h, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(0x7FFFFFFE, SendMessageA(h, EM_GETLIMITTEXT, 0, 0));
  SendMessageA(h, EM_LIMITTEXT, 1, 0);
  SetWindowTextA(h, "longer than the limit");
  EXPECT_EQ("longer than the limit", text(h)) << "the program's text is not limited";
}

TEST_F(EditTest, GetTextNeverSplitsADoubleByteCharacter) {
  HWND h = make("edit", 0,
                "a\x8A\xBF"
                "b");
  struct Case {
    int size;
    std::string expected;
  } cases[] = {{1, ""},
               {2, "a"},
               {3, "a"},
               {4, "a\x8A\xBF"},
               {5,
                "a\x8A\xBF"
                "b"},
               {9,
                "a\x8A\xBF"
                "b"}};
  for (const Case& c : cases) {
    char buf[16];
    // The filler makes a terminator visible as the control's own work, since the buffer holds no
    // zero byte beforehand.
    memset(buf, 'x', sizeof buf);
    // The size counts the terminator. With 3 there is room for two bytes, the letter and half a
    // kanji, so the half is dropped and 1 is returned.
    int n = GetWindowTextA(h, buf, c.size);
    EXPECT_EQ((int)c.expected.size(), n) << c.size;
    EXPECT_EQ(c.expected, std::string(buf)) << c.size;
  }
  // The length is in bytes: one for each letter and two for the kanji.
  EXPECT_EQ(4, SendMessageA(h, WM_GETTEXTLENGTH, 0, 0));
}

TEST_F(EditTest, SelectionEndsMoveToCharacterBoundaries) {
  HWND h = make("edit", ES_MULTILINE, "a\x8A\xBF\r\nb");  // a 漢 CR LF b
  // Byte 2 lies inside the kanji and moves back to 1; byte 4 lies between CR and LF and moves back
  // to 3. Ends given in reverse are ordered, an end past the text stops at 6, and 0 with -1
  // selects everything.
  struct Case {
    long start, end;
    DWORD expected;
  } cases[] = {
      {0, -1, MAKELONG(0, 6)}, {2, 2, MAKELONG(1, 1)},  {2, 4, MAKELONG(1, 3)},
      {4, 0, MAKELONG(0, 3)},  {5, 99, MAKELONG(5, 6)}, {1, 3, MAKELONG(1, 3)},
  };
  for (const Case& c : cases) {
    SendMessageA(h, EM_SETSEL, (WPARAM)c.start, (LPARAM)c.end);
    EXPECT_EQ(c.expected, sel(h)) << c.start << "," << c.end;
  }
  SendMessageA(h, EM_SETSEL, 1, 3);
  // The selection before was 1 to 3 with its caret at 3, so that is where it collapses.
  SendMessageA(h, EM_SETSEL, (WPARAM)-1, 0);
  EXPECT_EQ(MAKELONG(3, 3), sel(h)) << "-1 drops the selection at the caret";
  DWORD start = 0, end = 0;
  // Given in reverse, the caret stands at 1 and the anchor at 3, yet EM_GETSEL reports the lower
  // position first.
  SendMessageA(h, EM_SETSEL, 3, 1);
  SendMessageA(h, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(1u, start);
  EXPECT_EQ(3u, end);
}

TEST_F(EditTest, LinesOfAMultiLineText) {
  // Each "\r\n" takes two bytes that belong to no line's length: the kanji fill 4 to 8, the empty
  // line stands at 10 and "xyz" starts at 12.
  HWND h = make("edit", ES_MULTILINE, "ab\r\n\x8A\xBF\x8E\x9A\r\n\r\nxyz");
  EXPECT_EQ(4, SendMessageA(h, EM_GETLINECOUNT, 0, 0));
  struct Line {
    int start;
    std::string text;
  } lines[] = {{0, "ab"}, {4, "\x8A\xBF\x8E\x9A"}, {10, ""}, {12, "xyz"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].start, SendMessageA(h, EM_LINEINDEX, i, 0)) << i;
    EXPECT_EQ((LRESULT)lines[i].text.size(), SendMessageA(h, EM_LINELENGTH, lines[i].start, 0)) << i;
    // The position just behind a line's last character, before its break, still belongs to that
    // line.
    EXPECT_EQ(i, SendMessageA(h, EM_LINEFROMCHAR, lines[i].start + lines[i].text.size(), 0)) << i;
    char buf[16] = {};
    *(WORD*)buf = sizeof buf;
    // EM_GETLINE reads the buffer's size from its first word and returns the number of bytes
    // copied. It adds no terminator, so the string is built from that count.
    LRESULT n = SendMessageA(h, EM_GETLINE, i, (LPARAM)buf);
    EXPECT_EQ(lines[i].text, std::string(buf, (size_t)n)) << i;
  }
  EXPECT_EQ(-1, SendMessageA(h, EM_LINEINDEX, 4, 0));
  char small[4] = {0, 0, 'x', 'x'};
  *(WORD*)small = 3;
  // The second line has four bytes. Three would split its second kanji, so two are copied and the
  // third byte of the buffer keeps its filler.
  EXPECT_EQ(2, SendMessageA(h, EM_GETLINE, 1, (LPARAM)small)) << "a buffer of 3 takes one kanji";
  EXPECT_EQ('x', small[2]) << "no terminator is written";
  // -1: the selection's lines.
  SendMessageA(h, EM_SETSEL, 6, 6);
  EXPECT_EQ(1, SendMessageA(h, EM_LINEFROMCHAR, (WPARAM)-1, 0));
  // Byte 6 is in the second line, which starts at 4 and is four bytes long.
  EXPECT_EQ(4, SendMessageA(h, EM_LINEINDEX, (WPARAM)-1, 0));
  EXPECT_EQ(4, SendMessageA(h, EM_LINELENGTH, (WPARAM)-1, 0));
  SendMessageA(h, EM_SETSEL, 1, 13);
  // The selection runs from 1 to 13: one byte stands before it on the first line, and two of "xyz"
  // stand behind it on the last.
  EXPECT_EQ(1 + 2, SendMessageA(h, EM_LINELENGTH, (WPARAM)-1, 0)) << "unselected parts of the first and last line";
  HWND single = make("edit", 0, "ab\r\ncd");
  EXPECT_EQ(1, SendMessageA(single, EM_GETLINECOUNT, 0, 0));
  // In a single-line control the break is ordinary text: two letters, two bytes of break and two
  // letters make 6.
  EXPECT_EQ(6, SendMessageA(single, EM_LINELENGTH, 0, 0));
}

TEST_F(EditTest, UndoTakesBackTheLastChangeAndThenRedoesIt) {
  HWND h = make("edit", 0, "start");
  EXPECT_FALSE(SendMessageA(h, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessageA(h, EM_GETMODIFY, 0, 0));
  SendMessageA(h, EM_SETSEL, 5, 5);
  // Four characters typed without a caret move between them join into one undo step.
  type(h, " abc");
  EXPECT_TRUE(SendMessageA(h, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessageA(h, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessageA(h, EM_UNDO, 0, 0));
  EXPECT_EQ("start", text(h)) << "typing in a row undoes at once";
  // Undoing swaps the change with its reverse, so a second undo puts " abc" back.
  EXPECT_TRUE(SendMessageA(h, EM_UNDO, 0, 0));
  EXPECT_EQ("start abc", text(h));
  key(h, VK_LEFT);
  // The arrow key closed the earlier run, so X is a step of its own and its undo leaves " abc"
  // standing.
  type(h, "X");
  SendMessageA(h, EM_UNDO, 0, 0);
  EXPECT_EQ("start abc", text(h)) << "a move ends the run";
  // FALSE for the undo argument drops the record that was there as well, so nothing older can be
  // undone after it.
  SendMessageA(h, EM_REPLACESEL, FALSE, (LPARAM) "!");
  EXPECT_FALSE(SendMessageA(h, EM_CANUNDO, 0, 0)) << "EM_REPLACESEL told not to keep undo";
  type(h, "y");
  SendMessageA(h, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageA(h, EM_UNDO, 0, 0));
  type(h, "z");
  // Setting the text clears both the undo record of "z" and the modified flag which the typing had
  // set.
  SetWindowTextA(h, "new");
  EXPECT_FALSE(SendMessageA(h, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessageA(h, EM_GETMODIFY, 0, 0)) << "text set by the program is not a modification";
  SendMessageA(h, EM_SETMODIFY, TRUE, 0);
  EXPECT_TRUE(SendMessageA(h, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, ControlKeysCopyCutPasteAndUndo) {
  HWND h = make("edit", 0, "one two");
  SendMessageA(h, EM_SETSEL, 0, 3);
  type(h, "\x03");
  EXPECT_EQ("one", clipboard_text());
  SendMessageA(h, EM_SETSEL, 4, 7);
  codes();
  type(h, "\x18");
  EXPECT_EQ("two", clipboard_text());
  EXPECT_EQ("one ", text(h));
  EXPECT_EQ((std::vector<WORD>{EN_UPDATE, EN_CHANGE}), codes());
  // Each paste is its own undo step: two of them give "one twotwo", and one undo takes back only
  // the second.
  type(h, "\x16\x16");
  EXPECT_EQ("one twotwo", text(h));
  type(h, "\x1a");
  EXPECT_EQ("one two", text(h));
  SendMessageA(h, EM_SETSEL, 2, 2);
  // With an empty selection the clipboard must keep "two" and not be emptied.
  SendMessageA(h, WM_COPY, 0, 0);
  EXPECT_EQ("two", clipboard_text()) << "nothing selected copies nothing";
  put_clipboard_text("first\r\nsecond");
  SetWindowTextA(h, "");
  // The single-line control stops at the first line break of the clipboard, while the multi-line
  // one below takes the same text whole.
  SendMessageA(h, WM_PASTE, 0, 0);
  EXPECT_EQ("first", text(h)) << "a single line takes the first line";
  HWND multi = make("edit", ES_MULTILINE);
  SendMessageA(multi, WM_PASTE, 0, 0);
  EXPECT_EQ("first\r\nsecond", text(multi));
  SendMessageA(multi, EM_SETSEL, 0, 5);
  SendMessageA(multi, WM_CLEAR, 0, 0);
  EXPECT_EQ("\r\nsecond", text(multi));
  EXPECT_EQ("first\r\nsecond", clipboard_text()) << "clear leaves the clipboard alone";
}

TEST_F(EditTest, ReadOnlyAndPasswordControlsRefuseWhatTheyMust) {
  HWND ro = make("edit", ES_READONLY, "fixed");
  put_clipboard_text("pasted");
  // With everything selected, a single accepted character, Backspace, paste or cut would change
  // the text visibly.
  SendMessageA(ro, EM_SETSEL, 0, -1);
  type(ro, "x\b\x16\x18");
  key(ro, VK_DELETE);
  EXPECT_EQ("fixed", text(ro));
  EXPECT_EQ("fixed", clipboard_text()) << "a read-only control still copies (its cut copied too)";
  SendMessageA(ro, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLongA(ro, GWL_STYLE) & ES_READONLY);
  // The whole text is still selected from before, so the letter replaces "fixed".
  type(ro, "x");
  EXPECT_EQ("x", text(ro));
  SendMessageA(ro, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongA(ro, GWL_STYLE) & ES_READONLY);

  HWND pw = make("edit", ES_PASSWORD, "secret");
  EXPECT_EQ('*', SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0));
  SendMessageA(pw, EM_SETSEL, 0, -1);
  type(pw, "\x03\x18");
  // The clipboard still holds what the read-only control put there, so neither Ctrl+C nor Ctrl+X
  // reached it.
  EXPECT_EQ("fixed", clipboard_text()) << "a password is never copied";
  EXPECT_EQ("secret", text(pw));
  SendMessageA(pw, EM_SETPASSWORDCHAR, '#', 0);
  EXPECT_EQ('#', SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0));
  // A zero mark turns the password display off and takes ES_PASSWORD out of the window's style
  // with it, which the check on GWL_STYLE confirms.
  SendMessageA(pw, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(0, SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0));
  EXPECT_FALSE(GetWindowLongA(pw, GWL_STYLE) & ES_PASSWORD);
}

TEST_F(EditTest, CaseAndNumberStylesFilterInput) {
  struct Case {
    DWORD style;
    std::string typed, expected;
  } cases[] = {
      {ES_UPPERCASE, "ab\x82\xA0z1", "AB\x82\xA0Z1"},  // the kana's trail byte 0xA0 is no letter
      {ES_LOWERCASE, "AB\x83\x41Z", "ab\x83\x41z"},    // nor is 0x41 behind a lead byte
      {ES_NUMBER, "1a2\x8A\xBF-3", "123"},
      {0, "Ab1", "Ab1"},
  };
  for (const Case& c : cases) {
    HWND h = make("edit", c.style);
    // The case styles must skip both bytes of a double-byte character. The number style drops the
    // letter, the kanji and the minus sign, and keeps only 1, 2 and 3.
    type(h, c.typed);
    EXPECT_EQ(c.expected, text(h)) << std::hex << c.style;
  }
  HWND up = make("edit", ES_UPPERCASE);
  // The style also applies to text that comes in by message, not just to typed characters.
  SendMessageA(up, EM_REPLACESEL, TRUE, (LPARAM) "mixed");
  EXPECT_EQ("MIXED", text(up));
}

TEST_F(EditTest, DialogCodeAndLineBreaksFollowTheStyle) {
  MSG enter = {nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  MSG tab = {nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  MSG letter = {nullptr, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  // What each edit control asks of a dialog: characters, arrow keys, and selecting its text when
  // it gets the focus.
  const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  struct Case {
    DWORD style;
    const MSG* msg;
    LRESULT expected;
  } cases[] = {
      {0, nullptr, base},
      {0, &enter, base},
      {ES_MULTILINE, nullptr, base | DLGC_WANTALLKEYS},
      {ES_MULTILINE, &letter, base | DLGC_WANTALLKEYS},
      {ES_MULTILINE, &enter, base},
      {ES_MULTILINE | ES_WANTRETURN, &enter, base | DLGC_WANTALLKEYS},
      {ES_MULTILINE | ES_WANTRETURN, &tab, base},
  };
  for (const Case& c : cases) {
    HWND h = make("edit", c.style);
    // The dialog passes the key it is about to handle. A multi-line control claims keys in
    // general, but leaves Enter to the dialog unless it has ES_WANTRETURN, and leaves Tab to it
    // even then.
    EXPECT_EQ(c.expected, SendMessageA(h, WM_GETDLGCODE, 0, (LPARAM)c.msg)) << std::hex << c.style;
    DestroyWindow(h);
  }
  HWND single = make("edit", 0), multi = make("edit", ES_MULTILINE);
  // The multi-line control stores either a CR or an LF as a full "\r\n" and keeps the tab; the
  // single-line one drops all three.
  for (HWND h : {single, multi}) type(h, "a\rb\nc\td");
  EXPECT_EQ("abcd", text(single));
  EXPECT_EQ("a\r\nb\r\nc\td", text(multi));
}

TEST_F(EditTest, KeysMoveOverWholeCharactersAndLines) {
  // The lines start at 0, 5 and 10, and the text ends at 11. The third Right therefore goes from 3
  // to 5, over the whole line break.
  HWND h = make("edit", ES_MULTILINE, "a\x8A\xBF\r\nxyz\r\nq");
  struct Step {
    UINT vk;
    DWORD caret;
  } steps[] = {
      {VK_RIGHT, 1}, {VK_RIGHT, 3}, {VK_RIGHT, 5}, {VK_LEFT, 3}, {VK_DOWN, 8}, {VK_END, 8},   {VK_HOME, 5},
      {VK_RIGHT, 6}, {VK_DOWN, 11}, {VK_UP, 6},    {VK_UP, 1},   {VK_UP, 1},   {VK_NEXT, 11}, {VK_PRIOR, 1},
  };
  SendMessageA(h, EM_SETSEL, 0, 0);
  // Each step starts where the last one ended. Down from 6 reaches 11, behind the only letter of
  // the last line, and Up returns to 6. Up on the first line leaves the caret at 1.
  for (const Step& s : steps) {
    key(h, s.vk);
    EXPECT_EQ(MAKELONG(s.caret, s.caret), (LONG)sel(h)) << "after key 0x" << std::hex << s.vk;
  }
  SendMessageA(h, EM_SETSEL, 1, 1);
  key(h, VK_DELETE);
  EXPECT_EQ("a\r\nxyz\r\nq", text(h)) << "Delete takes the kanji whole";
  key(h, VK_DELETE);
  EXPECT_EQ("axyz\r\nq", text(h)) << "and a line break whole";
  SendMessageA(h, EM_SETSEL, 1, 3);
  // Left only drops the selection and puts the caret at its start; it does not move one character
  // further.
  key(h, VK_LEFT);
  EXPECT_EQ(MAKELONG(1, 1), (LONG)sel(h)) << "a selection collapses to the side of the arrow";
}

TEST_F(EditTest, ShiftExtendsTheSelectionFromItsAnchor) {
  HWND h = make("edit", 0,
                "ab\x8A\xBF"
                "cd");
  SendMessageA(h, EM_SETSEL, 2, 2);
  // The test takes the control's record and calls the key handler itself, because Shift and Ctrl
  // are arguments there and need no real keyboard state.
  Edit* e = edit_of(h);
  ASSERT_TRUE(e);
  edit_key_down(*e, VK_RIGHT, true, false);
  EXPECT_EQ(MAKELONG(2, 4), (LONG)sel(h));
  edit_key_down(*e, VK_END, true, false);
  EXPECT_EQ(MAKELONG(2, 6), (LONG)sel(h));
  // The anchor is still 2 while the caret jumps to 0, so the selection turns round and covers the
  // two letters before the anchor.
  edit_key_down(*e, VK_HOME, true, false);
  EXPECT_EQ(MAKELONG(0, 2), (LONG)sel(h)) << "the anchor stays where the selection began";
  edit_key_down(*e, VK_DELETE, true, false);
  EXPECT_EQ("ab", clipboard_text()) << "Shift+Delete cuts";
  EXPECT_EQ(
      "\x8A\xBF"
      "cd",
      text(h));
  // The cut left the caret at 0, so pasting "ab" there restores the text.
  edit_key_down(*e, VK_INSERT, true, false);
  EXPECT_EQ(
      "ab\x8A\xBF"
      "cd",
      text(h))
      << "Shift+Insert pastes";
  // Ctrl+Home puts the caret and anchor at 0, and Ctrl+Shift+End extends from there over the whole
  // text.
  edit_key_down(*e, VK_HOME, false, true);
  edit_key_down(*e, VK_END, true, true);
  edit_key_down(*e, VK_INSERT, false, true);
  EXPECT_EQ(
      "ab\x8A\xBF"
      "cd",
      clipboard_text())
      << "Ctrl+Insert copies";
}

TEST_F(EditTest, ClicksPlaceTheCaretAtTheNearestCharacterBoundary) {
  const std::string line0 = "ab\x8A\xBF\x8E\x9A cd";  // "ab漢字 cd"
  HWND h = make("edit", ES_MULTILINE, (line0 + "\r\nxy").c_str(), 200, 64);
  // The control was given no font, so measuring with a null font must match its own measure, or
  // the click positions would be off.
  auto width = [](const std::string& s) { return control_text_width(nullptr, s); };
  int kanji = width("\x8A\xBF");
  int lh = control_line_height(nullptr);
  auto click = [&](UINT msg, WPARAM keys, int x, int y) { SendMessageA(h, msg, keys, MAKELONG(x, y)); };
  struct Case {
    int x, line;
    DWORD caret;
  } cases[] = {
      {0, 0, 0},
      {width("ab") + kanji / 2 - 1, 0, 2},  // left half of the kanji
      {width("ab") + kanji / 2 + 1, 0, 4},  // right half
      {1000, 0, (DWORD)line0.size()},
      {1, 1, 11},
      {1000, 5, 13},  // below the last line: the last line
  };
  for (const Case& c : cases) {
    // One pixel below the top of a row lies surely inside it. Row 5 does not exist, and
    // edit_pos_from_point clamps it to the last line, where x 1000 gives its end at 13.
    click(WM_LBUTTONDOWN, 0, c.x, c.line * lh + 1);
    EXPECT_EQ(MAKELONG(c.caret, c.caret), (LONG)sel(h)) << c.x << "," << c.line;
  }
  click(WM_LBUTTONDOWN, 0, width("a") + 1, 1);
  // The first press set caret and anchor at 1. With Shift the anchor stays there, and the point
  // just behind the first kanji gives 4.
  click(WM_LBUTTONDOWN, MK_SHIFT, width("ab") + kanji + 1, 1);
  EXPECT_EQ(MAKELONG(1, 4), (LONG)sel(h)) << "Shift extends from the anchor";
  // Dragging to the left edge takes the caret to 0, past the anchor at 1, so the ends change
  // places.
  click(WM_MOUSEMOVE, MK_LBUTTON, 0, 1);
  EXPECT_EQ(MAKELONG(0, 1), (LONG)sel(h)) << "dragging moves the caret end";
  click(WM_MOUSEMOVE, 0, 1000, 1);
  EXPECT_EQ(MAKELONG(0, 1), (LONG)sel(h)) << "without the button nothing changes";
  // The point gives byte 2, and select_word runs both ways to the blank at 6. Kanji and letters
  // count as one word, since only blanks divide it.
  click(WM_LBUTTONDBLCLK, 0, width("ab") + 1, 1);
  EXPECT_EQ(MAKELONG(0, 6), (LONG)sel(h)) << "a double click selects the word";
  click(WM_LBUTTONDBLCLK, 0, width("ab\x8A\xBF\x8E\x9A c"), 1);
  EXPECT_EQ(MAKELONG(7, 9), (LONG)sel(h));

  struct Aligned {
    DWORD style;
    int x;
    DWORD caret;
  } aligned[] = {
      {ES_RIGHT, 200 - width("abc") - 1, 0},      {ES_RIGHT, 199, 3}, {ES_CENTER, 100, 2},
      {ES_CENTER, 100 - width("abc") / 2 - 1, 0}, {ES_LEFT, 100, 3},
  };
  // The aligned text starts at edit_line_left, not at 0. A point exactly on a character's middle
  // goes to its right side, as the loop stops only for x less than left + w / 2.
  for (const Aligned& a : aligned) {
    HWND line = make("edit", ES_MULTILINE | a.style, "abc", 200, 48);
    SendMessageA(line, WM_LBUTTONDOWN, 0, MAKELONG(a.x, 1));
    EXPECT_EQ(MAKELONG(a.caret, a.caret), (LONG)sel(line)) << a.style << " at " << a.x;
  }

  HWND pw = make("edit", ES_PASSWORD, "\x8A\xBF\x8E\x9A");
  // One pixel short of two marks is the right half of the second one. The position behind it is 4,
  // as positions count bytes of the text and not marks.
  SendMessageA(pw, WM_LBUTTONDOWN, 0, MAKELONG(width("**") - 1, 1));
  EXPECT_EQ(MAKELONG(4, 4), (LONG)sel(pw)) << "a password shows one mark a character";
}

TEST_F(EditTest, ASingleLineTakesWhatFitsItsWidthUnlessItScrollsSideways) {
  auto width = [](const std::string& s) { return control_text_width(nullptr, s); };
  // Room for five letters. After "abcd" one letter's width is left, too little for the kanji but
  // enough for "e"; then "f" is refused too, which makes two EN_MAXTEXT.
  int w = width("abcd") + width("a");
  HWND fixed = make("edit", 0, "", w, 20);
  codes();
  type(fixed,
       "abcd\x8A\xBF"
       "ef");
  EXPECT_EQ("abcde", text(fixed)) << "the kanji does not fit, a letter does";
  std::vector<WORD> got = codes();
  EXPECT_EQ(2, std::count(got.begin(), got.end(), EN_MAXTEXT));
  SetWindowTextA(fixed, "a text wider than the control");
  EXPECT_EQ("a text wider than the control", text(fixed)) << "the program's text is not cut";

  HWND scrolling = make("edit", ES_AUTOHSCROLL, "", w, 20);
  const std::string long_text = "abcdefghij";
  type(scrolling, long_text);
  EXPECT_EQ(long_text, text(scrolling));
  // For a single-line control this message gives the first character shown, not a line.
  size_t first = (size_t)SendMessageA(scrolling, EM_GETFIRSTVISIBLELINE, 0, 0);
  ASSERT_GT(first, 0u);
  EXPECT_LE(width(long_text.substr(first)), w) << "the caret is shown";
  // edit_scroll_caret drops characters from the left only until the text up to the caret fits, so
  // showing one more would be too wide.
  EXPECT_GT(width(long_text.substr(first - 1)), w) << "and no more was scrolled than needed";
  SendMessageA(scrolling, WM_LBUTTONDOWN, 0, MAKELONG(1, 1));
  EXPECT_EQ(MAKELONG(first, first), (LONG)sel(scrolling)) << "clicks count from the first character shown";
  // The first character shown is never behind the caret, so going to 0 brings the view back to the
  // start.
  key(scrolling, VK_HOME);
  EXPECT_EQ(0, SendMessageA(scrolling, EM_GETFIRSTVISIBLELINE, 0, 0));
}

TEST_F(EditTest, AMultiLineTextWrapsItsWordsUnlessItScrollsSideways) {
  auto width = [](const std::string& s) { return control_text_width(nullptr, s); };
  const std::string text = "ab cd  ef \x8A\xBF\x8E\x9A\x8A\xBFxyz\r\nq";  // ab cd  ef 漢字漢xyz CR LF q
  // The first line holds "ab cd" and both blanks, up to 7, though the blanks are past the width.
  // The third ends at 16, before "xyz", because wrap_point goes back to a double-byte character
  // and does not split the word.
  HWND h = make("edit", ES_MULTILINE, text.c_str(), width("ab cd"), 200);
  std::vector<std::string> lines;
  for (int i = 0; i < SendMessageA(h, EM_GETLINECOUNT, 0, 0); ++i) {
    long start = (long)SendMessageA(h, EM_LINEINDEX, i, 0);
    lines.push_back(text.substr((size_t)start, (size_t)SendMessageA(h, EM_LINELENGTH, start, 0)));
  }
  EXPECT_EQ((std::vector<std::string>{"ab cd  ", "ef \x8A\xBF", "\x8E\x9A\x8A\xBF", "xyz", "q"}), lines)
      << "blanks stay at the end of a line; double-byte characters break anywhere";
  HWND word = make("edit", ES_MULTILINE, "abcdefg h", width("abc"), 200);
  // No blank lies within "abcdefg", so it is cut at what fits: "abc", "def" and then "g h", which
  // starts at 6.
  EXPECT_EQ(3, SendMessageA(word, EM_GETLINECOUNT, 0, 0)) << "a word wider than the line breaks between characters";
  EXPECT_EQ(6, SendMessageA(word, EM_LINEINDEX, 2, 0));
  // Byte 12 is both the end of the second line and the start of the third. edit_line_of takes the
  // last line that starts at or before the position.
  EXPECT_EQ(2, SendMessageA(h, EM_LINEFROMCHAR, 12, 0)) << "a position where a line wraps is on the next line";
  SendMessageA(h, EM_SETSEL, 8, 8);
  key(h, VK_END);
  EXPECT_EQ(MAKELONG(12, 12), (LONG)sel(h)) << "End goes to the end of the shown line";
  key(h, VK_DOWN);
  // The caret at 12 counts as the start of the third line, so Down goes to the start of the
  // fourth, at 16.
  EXPECT_EQ(MAKELONG(16, 16), (LONG)sel(h));
  HWND wide = make("edit", ES_MULTILINE | ES_AUTOHSCROLL, text.c_str(), width("ab cd"), 200);
  // Sideways scrolling turns wrapping off, so only the "\r\n" divides the text.
  EXPECT_EQ(2, SendMessageA(wide, EM_GETLINECOUNT, 0, 0));
}

TEST_F(EditTest, AMultiLineTextTakesWhatFitsItsLinesUnlessItScrollsDown) {
  auto width = [](const std::string& s) { return control_text_width(nullptr, s); };
  int two_lines = 2 * control_line_height(nullptr);
  struct Case {
    DWORD style;
    int width;
    std::string typed, expected;
    int maxed;
  } cases[] = {
      {ES_AUTOHSCROLL, 200, "a\rb\rc", "a\r\nbc", 1},
      {ES_AUTOHSCROLL | ES_AUTOVSCROLL, 200, "a\rb\rc", "a\r\nb\r\nc", 0},
      {0, width("ab"), "abcde", "abcd", 1},  // the fifth letter would wrap onto a third line
  };
  // With two lines of room the second Enter is refused and "c" lands behind "b". ES_AUTOVSCROLL
  // lifts that bound. In the narrow control four letters fill both lines, and the fifth is refused
  // though it contains no line break.
  for (const Case& c : cases) {
    HWND h = make("edit", ES_MULTILINE | c.style, "", c.width, two_lines);
    codes();
    type(h, c.typed);
    EXPECT_EQ(c.expected, text(h)) << std::hex << c.style;
    std::vector<WORD> got = codes();
    EXPECT_EQ(c.maxed, std::count(got.begin(), got.end(), EN_MAXTEXT)) << std::hex << c.style;
  }
}

TEST_F(EditTest, FocusAndScrollingOfTheLines) {
  // Every line takes three bytes with its break, so line n starts at 3 * n.
  HWND h = make("edit", ES_MULTILINE, "0\r\n1\r\n2\r\n3\r\n4\r\n5", 200, 48);  // three lines shown
  codes();
  SendMessageA(h, WM_SETFOCUS, 0, 0);
  SendMessageA(h, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ((std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}), codes());
  EXPECT_EQ(0, SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_TRUE(SendMessageA(h, EM_LINESCROLL, 0, 2));
  EXPECT_EQ(2, SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  // Six lines with three shown leave 3 as the last first line, so 2 + 10 stops there.
  SendMessageA(h, EM_LINESCROLL, 0, 10);
  EXPECT_EQ(3, SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0)) << "the last line stays at the bottom";
  SendMessageA(h, EM_LINESCROLL, 0, -10);
  EXPECT_EQ(0, SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  SendMessageA(h, EM_SETSEL, 12, 12);  // line 4
  SendMessageA(h, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(2, SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  key(h, VK_UP);
  key(h, VK_UP);
  key(h, VK_UP);
  EXPECT_EQ(1, SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0)) << "keys keep the caret shown";
  HWND single = make("edit", 0, "x");
  EXPECT_FALSE(SendMessageA(single, EM_LINESCROLL, 0, 1));
  SendMessageA(h, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(3, 5));
  EXPECT_EQ(MAKELONG(3, 5), SendMessageA(h, EM_GETMARGINS, 0, 0));
  RECT r;
  SendMessageA(h, EM_GETRECT, 0, (LPARAM)&r);
  EXPECT_EQ(3, r.left);
  // The right margin is taken from the width: 200 - 5.
  EXPECT_EQ(195, r.right);
  // A rectangle 16 high has room for one line, so from here on the first line shown must be the
  // caret's own.
  RECT narrow = {0, 0, 100, 16};
  SendMessageA(h, EM_SETRECT, 0, (LPARAM)&narrow);
  SendMessageA(h, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(1, SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0)) << "the caret's line is still shown";
  SendMessageA(h, EM_SETSEL, 15, 15);
  SendMessageA(h, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(5, SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0)) << "one line shown in the narrow rectangle";
}

}  // namespace
