// Keystrokes typed into fields through the injection API: the text and
// caret they leave, the beeps of refused keys, and what the parent is told.
#include <functional>
#include <thread>

#include "kvefield_fixture.h"
#include "winctl.h"

namespace {

using EditMaskKeys = FieldTest;

// Drives fields by injected keys, mouse clicks and clipboard content, then compares the text, the
// caret and the beeps with what the masks call for. Two tables of Typing rows go through run, the
// number cases through in_number, and the other tests set up their own windows. Caret positions
// are byte offsets, which matters for the era names. Beeps and codes add up across steps, so tests
// compare beeps with an earlier reading and clear the codes before the part they look at.
struct Typing {
  int type;
  const char* mask;
  const char* shown;  // set as the field's text first (null: the empty value)
  int at;             // caret before typing
  const char* typed;
  const char* after;
  int caret;
  int beeps;
};

void run(FieldTest& t, HWND w, const Typing& c);

// A refused key costs one beep and leaves text and caret as they were: in "05:00" a 2 at the first
// place would make the hour 25, in "12/05/04" a 5 at 1 would make month 15. A digit too large for
// a tens place is taken as the units instead, so 9 in an empty "HH:MM" gives "09:00".
TEST_F(EditMaskKeys, TypedCharactersFollowThePlaceholderRules) {
  // Typing a literal moves the caret behind it: "-" at 0 in "###-####" goes to 4. The third digit
  // passes the dash too, so "123" also ends at 4. In "04/01/04" a 3 at the day gives 30, as April
  // has no 31st, and the 1 that follows is refused.
  const Typing cases[] = {
      {KVE_STRING, "###-####", nullptr, 0, "123", "123-    ", 4, 0},
      {KVE_STRING, "###-####", nullptr, 0, "-", "   -    ", 4, 0},
      {KVE_STRING, "###-####", nullptr, 0, "a", "   -    ", 0, 1},
      {KVE_STRING, "!!^^", nullptr, 0, "abCD", "ABcd", 4, 0},
      {KVE_STRING, "AA", nullptr, 0, "a%", "a", 1, 1},
      // The minutes' tens place takes 7 as 07, the caret on the 7.
      {KVE_TIME, "HH:MM", nullptr, 3, "7", "00:07", 4, 0},
      {KVE_TIME, "HH:MM", "05:00", 0, "2", "05:00", 0, 1},
      {KVE_TIME, "HH:MM", "05:00", 0, "1", "15:00", 1, 0},
      {KVE_TIME, "HH:MM", "20:00", 1, "4", "20:00", 1, 1},
      {KVE_TIME, "HH:MM", nullptr, 0, "9", "09:00", 1, 0},
      {KVE_TIME, "HH:MM AM/PM", "05:00 AM", 0, "0", "05:00 AM", 1, 0},
      {KVE_TIME, "HH:MM AM/PM", "05:00 AM", 0, "1", "05:00 AM", 0, 1},
      {KVE_TIME, "HH:MM AM/PM", "05:00 AM", 6, "P", "05:00 PM", 8, 0},
      // February 29 stays only in a leap year.
      {KVE_DATE, "MM/DD/YY", "02/29/04", 7, "5", "02/29/04", 7, 1},
      {KVE_DATE, "MM/DD/YY", "02/29/04", 7, "8", "02/29/08", 8, 0},
      // A month tens digit above 1 is written as 0 and the digit, the caret
      // on the digit.
      {KVE_DATE, "MM/DD/YY", nullptr, 0, "3", "03/00/00", 1, 0},
      {KVE_DATE, "MM/DD/YY", "12/05/04", 1, "5", "12/05/04", 1, 1},
      {KVE_DATE, "MM/DD/YY", "02/05/04", 3, "3", "02/05/04", 3, 1},
      {KVE_DATE, "MM/DD/YY", "04/01/04", 3, "31", "04/30/04", 4, 1},
      {KVE_DATE, "MM/DD/YY", nullptr, 0, "x", "00/00/00", 0, 1},
      {KVE_DATE, "JJJ/YY", "001/03", 0, "4", "041/03", 1, 0},
      // Month names: the first name that begins with the letters typed, the
      // rest of it written; a month shorter than the day gives way.
      {KVE_DATE, "MMM DD YYYY", nullptr, 0, "m", "MAR 00 0000", 1, 0},
      {KVE_DATE, "MMM DD YYYY", nullptr, 0, "ma", "MAR 00 0000", 2, 0},
      {KVE_DATE, "MMM DD YYYY", nullptr, 0, "may", "MAY 00 0000", 4, 0},
      {KVE_DATE, "MMM DD YYYY", "JAN 31 2004", 0, "ju", "JUL 31 2004", 2, 0},
      {KVE_DATE, "MMM DD YYYY", "JAN 31 2004", 0, "q", "JAN 31 2004", 0, 1},
  };
  for (const Typing& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " typed " + c.typed);
    HWND w = field(c.type, c.mask);
    run(*this, w, c);
    DestroyWindow(w);
  }
}

void run(FieldTest& t, HWND w, const Typing& c) {
  if (c.shown) KVE_FmtSetDataString(w, c.shown);
  t.focus(w);
  // Value and focus come before the caret, so that neither can move it afterwards.
  FieldTest::put_caret(w, c.at);
  int before = FieldTest::beeps();
  FieldTest::type(c.typed);
  EXPECT_EQ(c.after, FieldTest::text(w));
  EXPECT_EQ(c.caret, FieldTest::caret(w));
  EXPECT_EQ(c.beeps, FieldTest::beeps() - before);
}

TEST_F(EditMaskKeys, EveryReplacementIsToldToTheParentAroundIt) {
  HWND w = field(KVE_STRING, "###-####");
  focus(w);
  put_caret(w, 0);
  codes().clear();
  type("123");
  // One replacement per digit; the caret's step over the dash is not one.
  EXPECT_EQ(3, replacements());
  ASSERT_FALSE(codes().empty());
  EXPECT_EQ(0x0400, codes().front());
  EXPECT_EQ(0x0300, codes().back());
}

TEST_F(EditMaskKeys, ADoubleByteCharacterIsTypedWhole) {
  HWND w = field(KVE_STRING, "XX");
  HWND other = field(KVE_STRING, "XX");
  focus(w);
  codes().clear();
  type("\x82\xA0");
  EXPECT_EQ("\x82\xA0", text(w));
  EXPECT_EQ(1, replacements());
  // A lead byte typed into one field and its trail byte into another of the
  // same thread are combined.
  SendMessageA(w, WM_CHAR, 0x82, 0);
  focus(other);
  // The trail byte completes the lead byte sent to the first field, although the window and the
  // focus have changed.
  SendMessageA(other, WM_CHAR, 0xA2, 0);
  EXPECT_EQ("\x82\xA2", text(other));
}

// Each name is two characters of two bytes, so in "GGNN/MM/DD" the year starts at 4, the month at
// 7 and the day at 10, and the text ends at 12.
#define HEISEI "\x95\xBD\x90\xAC"
#define SHOWA "\x8F\xBA\x98\x61"
#define TAISHO "\x91\xE5\x90\xB3"

// An edit has to leave a date that the era contains. Showa 64 ends on January 7, so at 11 a 7 is
// taken but an 8 refused, and so is month 02. Taisho takes year 11 but not 21. One letter is
// enough for a name: "h" writes it whole and puts the caret on the year.
TEST_F(EditMaskKeys, EraPartsKeepTheDateInsideTheEra) {
  const Typing cases[] = {
      {KVE_DATE, "GGNN/MM/DD", nullptr, 0, "h", HEISEI "01/00/00", 4, 0},
      {KVE_DATE, "GGNN/MM/DD", nullptr, 0, "hx", HEISEI "01/00/00", 4, 1},
      {KVE_DATE, "GGNN/MM/DD", HEISEI "02/03/01", 4, "0", HEISEI "02/03/01", 5, 0},
      {KVE_DATE, "GGNN/MM/DD", HEISEI "02/03/01", 5, "0", HEISEI "02/03/01", 5, 1},  // era year 0
      {KVE_DATE, "GGNN/MM/DD", TAISHO "01/07/30", 4, "2", TAISHO "01/07/30", 4, 1},   // 21 years
      {KVE_DATE, "GGNN/MM/DD", TAISHO "01/07/30", 4, "1", TAISHO "11/07/30", 5, 0},
      {KVE_DATE, "GGNN/MM/DD", SHOWA "64/01/05", 8, "2", SHOWA "64/01/05", 8, 1},     // past the era's end
      {KVE_DATE, "GGNN/MM/DD", SHOWA "64/01/05", 11, "8", SHOWA "64/01/05", 11, 1},
      {KVE_DATE, "GGNN/MM/DD", SHOWA "64/01/05", 11, "7", SHOWA "64/01/07", 12, 0},
      // The second position takes the name's second character.
      {KVE_DATE, "GGNN/MM/DD", SHOWA "64/01/05", 2, "\x98\x61", SHOWA "64/01/05", 4, 0},
      {KVE_DATE, "GGNN/MM/DD", SHOWA "64/01/05", 2, "\x90\xAC", SHOWA "64/01/05", 2, 1},
  };
  for (const Typing& c : cases) {
    SCOPED_TRACE(std::string("at ") + std::to_string(c.at) + " typed " + c.typed);
    HWND w = field(c.type, c.mask);
    run(*this, w, c);
    DestroyWindow(w);
  }
}

TEST_F(EditMaskKeys, AYearDigitIsTakenWhenTheTextReadsAsNoDate) {
  HWND w = field(KVE_DATE, "MM/DD/YY");
  // Set directly, this text lacks its last digit and does not read as a date. The 5 is therefore
  // accepted although "02/29/05" does not exist, while the same key is refused when the field
  // holds "02/29/04".
  SetWindowTextA(w, "02/29/0");
  focus(w);
  put_caret(w, 7);
  int before = beeps();
  type("5");
  EXPECT_EQ("02/29/05", text(w));
  EXPECT_EQ(before, beeps());
}

TEST_F(EditMaskKeys, APendingLeadByteBelongsToItsThread) {
  HWND w = field(KVE_STRING, "XX");
  // The thread makes its own pool and window, because a window belongs to the thread that created
  // it. It leaves a lead byte pending, and the 0xA2 sent later from the main thread must not join
  // it.
  std::thread other([] {
    KVSTG_POOL* pool = kvstg_begin(0);
    KVE_CREATE c = {pool, nullptr, 0, "XX", KVE_STRING, nullptr, nullptr, 0, nullptr, 0};
    HWND theirs = CreateWindowExA(0, "KVEDIT70", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, KVSHR_Instance, &c);
    SendMessageA(theirs, WM_CHAR, 0x82, 0);
    DestroyWindow(theirs);
    kvstg_end(pool);
  });
  // Joined before the next byte is sent, so the lead byte is surely in by then.
  other.join();
  focus(w);
  SendMessageA(w, WM_CHAR, 0xA2, 0);
  EXPECT_EQ("\xA2", text(w)) << "the trail byte stands alone";
}

// Steps go on from the text and caret the one before left. Back at 4 in "01/25/04" zeroes the 2
// and stops at 3; the second Back just moves onto the slash at 2. Delete on a literal differs by
// type: a date hops over it and zeroes the next digit, a string stays as it is.
TEST_F(EditMaskKeys, BackspaceAndDeleteTurnCharactersBackToTheirBlankForm) {
  struct Step {
    UINT vk;
    const char* after;
    int caret;
  };
  struct Case {
    int type;
    const char* mask;
    const char* shown;
    int at;
    std::vector<Step> steps;
  } cases[] = {
      // The digit before the caret becomes 0, the caret on it; over a literal
      // the caret only moves onto it.
      {KVE_DATE, "MM/DD/YY", "01/25/04", 4, {{VK_BACK, "01/05/04", 3}, {VK_BACK, "01/05/04", 2}}},
      {KVE_DATE, "MM/DD/YY", "01/25/04", 3, {{VK_DELETE, "01/05/04", 4}}},
      {KVE_DATE, "MM/DD/YY", "01/25/04", 2, {{VK_DELETE, "01/05/04", 4}}},
      {KVE_STRING, "###-####", "1234567", 2, {{VK_BACK, "1 3-4567", 1}}},
      {KVE_STRING, "###-####", "1234567", 4, {{VK_DELETE, "123- 567", 5}}},
      {KVE_STRING, "###-####", "1234567", 3, {{VK_DELETE, "123-4567", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.shown);
    HWND w = field(c.type, c.mask);
    KVE_FmtSetDataString(w, c.shown);
    focus(w);
    put_caret(w, c.at);
    for (const Step& s : c.steps) {
      key(s.vk);
      EXPECT_EQ(s.after, text(w));
      EXPECT_EQ(s.caret, caret(w));
    }
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000) << "the Shift the rules set is reset";
    DestroyWindow(w);
  }
}

TEST_F(EditMaskKeys, AWholeSelectionDeletedShowsTheEmptyMask) {
  HWND w = field(KVE_DATE, "(MM/DD/YY)");
  KVE_FmtSetDataString(w, "(01/25/04)");
  focus(w);
  // From 0 to -1 selects the whole text, so Delete sets the empty value instead of blanking a
  // part.
  SendMessageA(w, EM_SETSEL, 0, -1);
  key(VK_DELETE);
  EXPECT_EQ("(00/00/00)", text(w));
  EXPECT_EQ(1, caret(w));
}

// The steps share one caret and depend on their order. Right from 2 lands on 4, over the slash at
// 3, and Left comes back the same way. The last Left still reaches 0, before the bracket, where
// Home does not go.
TEST_F(EditMaskKeys, HomeAndTheArrowsStepOverLiterals) {
  HWND w = field(KVE_DATE, "(MM/DD/YY)");
  KVE_FmtSetDataString(w, "(01/25/04)");
  focus(w);
  struct Step {
    UINT vk;
    int caret;
  } steps[] = {{VK_END, 10}, {VK_HOME, 1}, {VK_RIGHT, 2}, {VK_RIGHT, 4}, {VK_LEFT, 2}, {VK_LEFT, 1}, {VK_LEFT, 0}};
  for (const Step& s : steps) {
    key(s.vk);
    EXPECT_EQ(s.caret, caret(w)) << s.vk;
  }
}

TEST_F(EditMaskKeys, TabAndEscapeDoNothingInTheField) {
  HWND w = field(KVE_STRING, "###");
  KVE_FmtSetDataString(w, "12");
  focus(w);
  put_caret(w, 1);
  int before = beeps();
  for (UINT vk : {VK_TAB, VK_ESCAPE}) key(vk);
  EXPECT_EQ("12", text(w));
  EXPECT_EQ(1, caret(w));
  EXPECT_EQ(before, beeps());
}

// A number field showing the value, the caret placed, the keys given; the
// text and caret they leave.
void in_number(FieldTest& t, const char* mask, double value, int at, const std::function<void()>& keys,
               const char* after, int caret) {
  HWND w = t.field(KVE_NUMBER, mask);
  KVE_FmtSetData(w, &value);
  t.focus(w);
  FieldTest::put_caret(w, at);
  keys();
  EXPECT_EQ(after, FieldTest::text(w));
  EXPECT_EQ(caret, FieldTest::caret(w));
  DestroyWindow(w);
}

// The mask has room for four integer digits. A 5 at 0 is inserted into "12.00", but "1,234.00" is
// full, so there it replaces the 1 and the caret passes the comma to 2. A point typed at 3 keeps
// the "12" before the caret. Decimals are overwritten: 7 at 3 turns "12.00" into "12.70".
TEST_F(EditMaskKeys, NumbersInsertIntoTheIntegerPartUntilItIsFull) {
  struct Case {
    double value;
    int at;
    const char* typed;
    const char* after;
    int caret;
  } cases[] = {
      {12, 0, "5", "512.00", 1},
      {1234, 0, "5", "5,234.00", 2},
      // The decimal separator typed in the integer part cuts it there.
      {1234, 3, ".", "12.00", 3},
      {12, 3, "7", "12.70", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    in_number(*this, "#,##0.00", c.value, c.at, [&] { type(c.typed); }, c.after, c.caret);
  }
}

// Integer digits close up and the separators are set anew: "1,234.00" without its 4 is "123.00".
// Delete at 1 stands on the comma and takes the 2 behind it. Decimals under "0" become 0 in place,
// so Delete at 3 turns "12.34" into "12.04".
TEST_F(EditMaskKeys, DeletingInNumbersRemovesIntegerDigitsAndZeroesDecimals) {
  struct Case {
    const char* mask;
    double value;
    int at;
    UINT vk;
    const char* after;
    int caret;
  } cases[] = {
      {"#,##0.00", 1234, 0, VK_DELETE, "234.00", 0},
      {"#,##0.00", 1234, 1, VK_DELETE, "134.00", 1},  // the thousands separator goes too
      {"#,##0.00", 1234, 5, VK_BACK, "123.00", 3},
      {"#,##0.00", 12.34, 3, VK_DELETE, "12.04", 4},
      {"#,##0.00", 12.34, 5, VK_BACK, "12.30", 4},
      {"0.0#", 1.25, 3, VK_DELETE, "1.2", 3},  // under "#" the decimal goes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.value) + " at " + std::to_string(c.at));
    in_number(*this, c.mask, c.value, c.at, [&] { key(c.vk); }, c.after, c.caret);
  }
}

TEST_F(EditMaskKeys, AutoSkipTellsTheParentWhenTheLastPlaceIsTyped) {
  HWND w = field(KVE_NUMBER, "000.00", KVE_CREATE_AUTOSKIP);
  focus(w);
  put_caret(w, 5);
  codes().clear();
  type("7");
  EXPECT_EQ("000.07", text(w));
  EXPECT_NE(codes().end(), std::find(codes().begin(), codes().end(), 0x0903));
  // Cleared again, or the code from the first field would still be found below.
  codes().clear();
  HWND plain = field(KVE_NUMBER, "000.00");
  focus(plain);
  put_caret(plain, 5);
  type("7");
  EXPECT_EQ(codes().end(), std::find(codes().begin(), codes().end(), 0x0903));
}

std::string clipboard_text() {
  std::string out;
  // A text of its own, so that a clipboard that would not open is not mistaken for an empty one.
  if (!OpenClipboard(nullptr)) return "<closed>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    out = (const char*)GlobalLock(h);
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

void put_clipboard(const char* text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  strcpy((char*)GlobalLock(h), text);
  GlobalUnlock(h);
  // From here on the system owns the block, so it is not freed in this function.
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

TEST_F(EditMaskKeys, ClipboardKeysCopyTheWholeTextAndPasteAFirstLine) {
  HWND w = field(KVE_STRING, "!!!-###");
  KVE_FmtSetDataString(w, "ab1234");
  focus(w);
  put_caret(w, 2);
  // Nothing is selected, so the copy takes the whole displayed text, dash and capitals included.
  with_control('C');
  EXPECT_EQ("AB1-234", clipboard_text());

  HWND n = field(KVE_NUMBER, "#,##0.00");
  focus(n);
  // What follows the line break is dropped, and the mask turns the remaining "12.5" into "12.50".
  put_clipboard("12.5\r\nsecond line");
  with_control('V');
  EXPECT_EQ("12.50", text(n));
  char* got = (char*)KVE_FmtGetData(n);
  EXPECT_STREQ("12.50", got);
  kvstg_fee(pool_, got);
  // Cut takes the selection out to the clipboard and leaves its blank form.
  HWND d = field(KVE_DATE, "MM/DD/YY");
  KVE_FmtSetDataString(d, "01/25/04");
  focus(d);
  SendMessageA(d, EM_SETSEL, 3, 5);
  // Reset so that the modify flag checked below can come just from the cut.
  SendMessageA(d, EM_SETMODIFY, FALSE, 0);
  with_control('X');
  EXPECT_EQ("25", clipboard_text());
  EXPECT_EQ("01/00/04", text(d));
  EXPECT_TRUE(SendMessageA(d, EM_GETMODIFY, 0, 0));
  // Shift+Insert pastes as Ctrl+V does.
  put_clipboard("03/04/05");
  // Shift is pressed as input of its own and released after the key, as later keys would otherwise
  // see it held down.
  kvplat_input_key(VK_SHIFT, TRUE);
  key(VK_INSERT);
  kvplat_input_key(VK_SHIFT, FALSE);
  pump();
  EXPECT_EQ("03/04/05", text(d));
  focus(n);
  // An invalid number beeps and changes nothing.
  put_clipboard("twelve");
  int before = beeps();
  with_control('V');
  EXPECT_EQ("12.50", text(n));
  EXPECT_EQ(before + 1, beeps());
}

// Clicks at the left edge of a character of the field's text.
void click_at_char(HWND w, int index) {
  HDC dc = GetDC(w);
  // Measured in the control's own font, since a DC from GetDC starts with a default font whose
  // widths may differ.
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(w, WM_GETFONT, 0, 0));
  char buffer[64];
  GetWindowTextA(w, buffer, sizeof buffer);
  SIZE extent = {};
  GetTextExtentPoint32A(dc, buffer, index, &extent);
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  // Left margin plus the width of the characters before index, plus 1 to land inside the character
  // itself. The point is converted below because the mouse input is given in screen coordinates.
  POINT p = {(LONG)LOWORD(SendMessageA(w, EM_GETMARGINS, 0, 0)) + extent.cx + 1, 5};
  ClientToScreen(w, &p);
  kvplat_input_mouse_move(p.x, p.y);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  FieldTest::pump();
}

TEST_F(EditMaskKeys, AClickOnALiteralMovesTheCaretToANearPlaceholder) {
  HWND w = field(KVE_DATE, "(MM/DD/YY)");
  KVE_FmtSetDataString(w, "(01/25/04)");
  focus(w);
  click_at_char(w, 3);
  EXPECT_EQ(4, caret(w)) << "from the / to the next digit";
  click_at_char(w, 0);
  EXPECT_EQ(0, caret(w)) << "a literal before every placeholder keeps the caret";
  click_at_char(w, 2);
  EXPECT_EQ(2, caret(w)) << "on a placeholder it stays";
}

TEST_F(EditMaskKeys, ASettingsChangeMovesEveryFieldToTheNewSeparator) {
  HWND a = field(KVE_NUMBER, "#,##0.00");
  HWND b = field(KVE_NUMBER, "#,##0.00");
  double v = 1234.5;
  intl_keys_.push_back("sDecimal");
  intl_keys_.push_back("sThousand");
  WriteProfileStringA("intl", "sDecimal", ",");
  WriteProfileStringA("intl", "sThousand", ".");
  // Sent to one field, yet both are expected to change, so the separators are not kept per field.
  // The profile has to be written before this message announces it.
  SendMessageA(a, WM_WININICHANGE, 0, (LPARAM) "intl");
  KVE_FmtSetData(a, &v);
  KVE_FmtSetData(b, &v);
  EXPECT_EQ("1.234,50", text(a));
  EXPECT_EQ("1.234,50", text(b));
  char* got = (char*)KVE_FmtGetData(b);
  // The data string has the new decimal separator but, unlike the display, no thousands separator.
  EXPECT_STREQ("1234,50", got);
  kvstg_fee(pool_, got);
}

}  // namespace
