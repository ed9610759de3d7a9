// The text services around SQL texts (quote doubling, search and replace,
// line-break escapes, keyword comparisons), the delimiting and double
// literal requests as the mock driver receives them, and the choice lists
// of the runtime's string table in real combo boxes.
#include <stdlib.h>

#include <string>
#include <vector>

#include "dbimock_testing.h"
#include "kvdbisql.h"

namespace {

using DbiText = MockDriver;

// Keeps null apart from an empty text: null becomes "(null)", so one string comparison covers both
// and no std::string is built from a null pointer.
std::string text_or_null(const char* s) { return s ? std::string(s) : std::string("(null)"); }

TEST_F(DbiText, QuotesAreDoubledAndEmptyTextsGiveNull) {
  DBI_TRANSACTION* t = connected();
  const std::pair<const char*, const char*> cases[] = {
      {"O'Neil", "O''Neil"}, {"''", "''''"}, {"", "(null)"}, {nullptr, "(null)"}, {"no quote", "no quote"}};
  for (const auto& [in, want] : cases) {
    // Starts as a non-null pointer that is never read, so the "(null)" rows pass only when the
    // call itself stores null.
    char* out = (char*)1;
    DBI_DoubleTheQuotes(t, in, &out);
    EXPECT_EQ(text_or_null(out), want) << text_or_null(in);
  }
  DBI_Disconnect(t);
}

TEST_F(DbiText, SearchReplacePassesOverTheSkipText) {
  DBI_TRANSACTION* t = connected();
  const std::string kanji = cp932("表a");  // a trail byte of 表 is 0x5C
  struct Case {
    const char *text, *search, *replacement, *skip, *want;
  } cases[] = {
      {"a-b-c", "-", "--", nullptr, "a--b--c"},            // longer replacement grows the text
      {"aXXbXX", "XX", "", nullptr, "ab"},                 // shorter shrinks it
      {"~~n~n", "~n", "\n", "~~", "~~n\n"},                // "~~" stands for itself
      {"abc", "", "x", nullptr, "abc"},                    // no search: a copy
      {kanji.c_str(), "\\", "/", nullptr, kanji.c_str()},  // only at character starts
  };
  // In the "~~n~n" row the first "~" does not begin "~n", so the skip text "~~" is copied whole
  // and the "n" after it stays plain; only the last "~n" becomes a line feed.
  for (const Case& c : cases) {
    char* out = nullptr;
    DBI_SearchReplace(t, c.text, c.search, c.replacement, c.skip, &out);
    EXPECT_EQ(text_or_null(out), c.want) << c.text;
  }
  // A null text has to come back as null, and the preset value shows that out is written even
  // then.
  char* out = (char*)1;
  DBI_SearchReplace(t, nullptr, "a", "b", nullptr, &out);
  EXPECT_EQ(out, nullptr);
  DBI_Disconnect(t);
}

TEST_F(DbiText, LineBreakEscapesRoundTrip) {
  DBI_TRANSACTION* t = connected();
  const std::pair<const char*, const char*> cases[] = {
      {"a\r\nb~c", "a~r~nb~~c"}, {"~n", "~~n"}, {"~\n", "~~~n"}, {"\r\r", "~r~r"}, {"~~", "~~~~"}};
  // "~\n" shows why the order of steps matters: the tilde is doubled first and the line feed
  // escaped next, giving "~~~n". On the way back "~~" is passed over as skip text while "~n" is
  // turned into a line feed, and only the last step halves the tildes.
  for (const auto& [plain, escaped] : cases) {
    char *out = nullptr, *back = nullptr;
    DBI_CtrlChars2Text(t, plain, &out);
    EXPECT_EQ(text_or_null(out), escaped);
    DBI_Text2CtrlChars(t, out, &back);
    EXPECT_EQ(text_or_null(back), plain);
  }
  DBI_Disconnect(t);
}

TEST(DbiCompare, KeywordsStandAsWholeWords) {
  // at is the byte offset of the tested position. The text's own beginning is passed as the start,
  // so offset 0 has no separator before it and a longer keyword fails there. The last two rows
  // cover a position on the NUL, which matches no single character, and an empty keyword, which
  // matches anywhere.
  struct Case {
    const char* text;
    int at;
    const char* keyword;
    int want;
  } cases[] = {
      {"SELECT a", 0, "select", 0},  // nothing before the text's start is a separator
      {" SELECT a", 1, "select", 1},
      {"x,from y", 2, "FROM", 1},
      {"x\tfrom\ny", 2, "from", 1},
      {"x from", 2, "from", 1},      // the end follows
      {"xfrom y", 1, "from", 0},     // no separator before
      {"x fromy", 2, "from", 0},     // none after
      {"x fro", 2, "from", 0},       // too short
      {"x (y", 2, "(", 1},           // one character alone
      {"x a", 2, "A", 1},
      {"x", 1, "(", 0},
      {"abc", 1, "", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DBI_DoCompare(c.text, c.text + c.at, c.keyword), c.want) << c.text << "@" << c.at;

  // want belongs to the plain comparison and skipped to the one that first steps over blanks and
  // line breaks. The two differ just in the last row, where the leading whitespace defeats the
  // plain one.
  struct First {
    const char *text, *keyword;
    int want, skipped;
  } firsts[] = {
      {"select a", "SELECT", 1, 1}, {"Select,a", "select", 1, 1}, {"select", "select", 1, 1},
      {"selectx", "select", 0, 0},  {"sel", "select", 0, 0},      {" \r\n\tselect a", "select", 0, 1},
  };
  for (const First& f : firsts) {
    EXPECT_EQ(DBI_DoCompareFirst(f.text, f.keyword), f.want) << f.text;
    EXPECT_EQ(DBI_DoCompareFirstWithSkip(f.text, f.keyword), f.skipped) << f.text;
  }
  // Filling four of the five characters leaves the last "x" and the NUL in place, which shows that
  // the call writes no terminator of its own.
  char blanks[6] = "xxxxx";
  DBI_FillBlanks(blanks, 4);
  EXPECT_STREQ(blanks, "    x");
}

TEST_F(DbiText, DelimitingAndDoubleLiteralsAskTheDriver) {
  DBI_TRANSACTION* t = connected();
  // The old content must be gone even with nodelimit set, since the buffer is emptied before that
  // flag is looked at and no request is sent.
  char buffer[16] = "stale";
  forget();
  t->nodelimit = 1;
  DBI_DelimitReservedWord(t, "order", buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(codes().empty());
  t->nodelimit = 0;
  DBI_DelimitReservedWord(t, "order", buffer);
  // Addresses are compared here, not characters: the request carries the caller's pointers
  // themselves.
  EXPECT_EQ(call(172).arga, (DWORD)(uintptr_t) "order");
  EXPECT_EQ(call(172).argc, (DWORD)(uintptr_t)buffer);
  const double value = 2.5;
  // The answer has to be set up before the request is sent. DBI_DoubleString returns 0 in any
  // case, so the literal is read from t->result.
  answer(251, 0, 0, (DWORD)(uintptr_t) "2.5");
  DBI_DoubleString(t, &value);
  EXPECT_EQ(call(251).argc, (DWORD)(uintptr_t)&value);
  EXPECT_STREQ((const char*)(uintptr_t)t->result, "2.5");
  DBI_Disconnect(t);
}

TEST(DbiChoiceLists, ListsHoldTheirStringResources) {
  struct Case {
    int list;
    std::vector<const char*> items;
  } cases[] = {
      {6604, {"Yes", "No"}},
      {6639, {"Yes", "No"}},
      {6112, {"Yes", "No"}},
      {6109, {"左", "右"}},
      {6110, {"左", "右", "中央"}},
      {6116, {"左", "右", "中央"}},
      {6113, {"すべて", "大文字", "小文字"}},
      {6902, {"string", "number", "date", "time", "datetime"}},
      {113, {"チェックボックス", "ドロップダウン ロウスクライバ", "ドロップダウン リストボックス", "エディット",
             "エディット マスク", "ラジオボタン"}},
  };
  // The lists and their item texts are allocated from this pool, so it is ended only after the
  // last list has been read.
  KVSTG_POOL* pool = kvstg_begin(0);
  for (const Case& c : cases) {
    SH_LIST* list = DBI_BuildComboList(pool, c.list);
    ASSERT_NE(list, nullptr) << c.list;
    std::vector<std::string> got, want;
    for (auto* s = (const char*)shlist_get_first(list); s; s = (const char*)shlist_get_next(list)) got.push_back(s);
    for (const char* s : c.items) want.push_back(cp932(s));
    EXPECT_EQ(got, want) << c.list;
  }
  // An id without a row gives null, not an empty list.
  EXPECT_EQ(DBI_BuildComboList(pool, 6605), nullptr);
  kvstg_end(pool);

  char* out = nullptr;
  EXPECT_EQ(DBI_DataTypeListString(6902, &out), S_OK);
  EXPECT_STREQ(out, "Count=5\tItems=string|number|date|time|datetime");
  free(out);
  // An unknown list is no error here: the call answers S_OK and sets out to null. Only a missing
  // out pointer fails.
  out = (char*)1;
  EXPECT_EQ(DBI_DataTypeListString(1, &out), S_OK);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DBI_DataTypeListString(6902, nullptr), E_FAIL);

  // The four outcomes in turn: no out pointer, an unknown list, a known list without string 21 (it
  // holds 26 to 28) which succeeds with null, and a hit that the caller must free.
  EXPECT_EQ(DBI_FindComboListString(6113, 27, nullptr), E_INVALIDARG);
  EXPECT_EQ(DBI_FindComboListString(1, 27, &out), E_FAIL);
  EXPECT_EQ(DBI_FindComboListString(6113, 21, &out), S_OK);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DBI_FindComboListString(6113, 27, &out), S_OK);
  EXPECT_EQ(std::string(out), cp932("大文字"));
  free(out);

  // List 6110 holds 23 to 25, so its third text gives 25. List 6109 stops at 24, and the same text
  // resets id to 0.
  int id = -1;
  DBI_MatchString(6110, cp932("中央").c_str(), &id);
  EXPECT_EQ(id, 25);
  DBI_MatchString(6109, cp932("中央").c_str(), &id);  // not an item of that list
  EXPECT_EQ(id, 0);
  DBI_MatchString(6604, "yes", &id);  // exact, case and all
  EXPECT_EQ(id, 0);
  EXPECT_EQ(std::string(DBI_LoadString(84)), "datetime");
}

TEST_F(DbiText, TypeStringComesFromArgumentB) {
  DBI_TRANSACTION* t = connected();
  // The data types run from 80 to 84, so 82 is the third of them, "date".
  t->argb = 82;
  DBI_GetKVTypeString(t);
  EXPECT_STREQ((const char*)(uintptr_t)t->result, "date");
  DBI_Disconnect(t);
}

class DbiCombo : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = CreateWindowExA(0, "static", "", WS_POPUP, 10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // The control id equals the list id 6604 because the combo services address the box by list id
    // within the dialog.
    combo_ = CreateWindowExA(0, "combobox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 100, dialog_, (HMENU)6604,
                             nullptr, nullptr);
  }
  // Destroying the parent destroys the child combo box with it.
  void TearDown() override { DestroyWindow(dialog_); }
  LRESULT selection() const { return SendMessageA(combo_, CB_GETCURSEL, 0, 0); }
  HWND dialog_ = nullptr, combo_ = nullptr;
};

TEST_F(DbiCombo, ItemsAreAddedFoundAndMatched) {
  int id = -1;
  DBI_MatchCombo(6604, dialog_, &id);
  EXPECT_EQ(id, 0);  // an empty combo box
  DBI_ComboList(6604, dialog_);
  ASSERT_EQ(SendMessageA(combo_, CB_GETCOUNT, 0, 0), 2);
  DBI_MatchCombo(6604, dialog_, &id);
  EXPECT_EQ(id, 0);  // nothing selected
  // String 21 is the second item of the list, hence index 1.
  DBI_FindComboString(6604, 21, dialog_);
  EXPECT_EQ(selection(), 1);
  DBI_MatchCombo(6604, dialog_, &id);
  EXPECT_EQ(id, 21);
  DBI_FindComboString(6604, 84, dialog_);  // not in the list: cleared
  EXPECT_EQ(selection(), CB_ERR);
  SendMessageA(combo_, CB_RESETCONTENT, 0, 0);
  SendMessageA(combo_, CB_ADDSTRING, 0, (LPARAM) "yESTERDAY");
  SendMessageA(combo_, CB_ADDSTRING, 0, (LPARAM) "Never");
  // Selecting "Never" first makes the move to index 0 prove that "Yes" was found in "yESTERDAY".
  SendMessageA(combo_, CB_SETCURSEL, 1, 0);
  DBI_FindComboString(6604, 20, dialog_);  // a prefix without regard to case
  EXPECT_EQ(selection(), 0);
  // Leaves "Never" as the sole item. It does not begin with "Yes", so the selection is untouched,
  // and as it is no text of list 6604 the match gives 0.
  SendMessageA(combo_, CB_DELETESTRING, 0, 0);
  SendMessageA(combo_, CB_SETCURSEL, 0, 0);
  DBI_FindComboString(6604, 20, dialog_);  // no item found: the selection stays
  EXPECT_EQ(selection(), 0);
  DBI_MatchCombo(6604, dialog_, &id);
  EXPECT_EQ(id, 0);
}

TEST_F(DbiCombo, DialogsAreCentredAndShownWithoutTheControlModule) {
  DBI_DialogBoxCenter(dialog_);
  RECT r;
  GetWindowRect(dialog_, &r);
  // Half of the fixture's 300 by 200 window is taken off the middle of the screen; the size must
  // survive the move.
  EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 150);
  EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) / 2 - 100);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_FALSE(IsWindowVisible(dialog_));
  DBI_KVC_ShowWindow(dialog_, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(dialog_));
}

// With the control module loaded, the dialog services go through it: what
// they answered, and whether the show-window call reached the module.
void call_through_control_module(HWND dialog) {
  setenv("KVPATH", DBI_KVCTL_DIR, 1);
  HMODULE module = LoadLibraryA("KVCTL70.dll");
  // Any status but 0 fails the parent's EXPECT_EXIT, so a module that cannot be loaded is not
  // passed over.
  if (!module) _exit(2);
  typedef HWND(KVAPI * Shown)(int*);
  auto shown = (Shown)(void*)GetProcAddress(module, "kvctl_shown");
  INT_PTR plain = 0, with_param = 0;
  DBI_KVC_DialogBox(nullptr, 5, dialog, nullptr, &plain);
  DBI_KVC_DialogBoxParam(nullptr, 6, dialog, nullptr, 40, &with_param);
  DBI_KVC_ShowWindow(dialog, SW_SHOWNA);
  int command = 0;
  // shown fills command, so it must run before command is compared. The window must still be
  // hidden: the fallback ShowWindow would have made it visible.
  const bool routed = shown && shown(&command) == dialog && command == SW_SHOWNA && !IsWindowVisible(dialog);
  // Goes to stderr because that is the stream EXPECT_EXIT matches against its pattern.
  fprintf(stderr, "{%d/%d/%d}\n", (int)plain, (int)with_param, routed);
  _exit(0);
}

// In a process of its own: a module once loaded stays.
TEST_F(DbiCombo, DialogsGoThroughTheControlModuleWhenItIsLoaded) {
  // The braces are escaped since the pattern is a regular expression; the final 1 is the routed
  // flag.
  EXPECT_EXIT(call_through_control_module(dialog_), ::testing::ExitedWithCode(0), "\\{1005/2046/1\\}");
}

}  // namespace
