// The file dialogs as dialogs: what the name field, the lists and the boxes
// do, the prompts, and results that never pass the caller's buffers.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comdlg_fixture.h"

namespace {

using kvtest::click;
using kvtest::look;
using kvtest::Script;
using kvtest::type;

// Pairs of a label and a pattern, each ended by a NUL; the literal's own NUL after the last \0
// ends the list. nFilterIndex counts the pairs from 1, so *.doc is 2.
constexpr char kFilter[] = "Text\0*.txt\0Documents\0*.doc\0";

struct Box {
  int answer = 0;  // 0: the box's default
  int seen = 0;
};

// ctx is the fixture's box_. Counting the calls lets a test tell a prompt that was shown from one
// that was skipped.
int CALLBACK answer_box(LPCSTR, LPCSTR, UINT, void* ctx) {
  auto* b = (Box*)ctx;
  ++b->seen;
  return b->answer;
}

class FileDialogBox : public kvtest::InFileTree {
 protected:
  void SetUp() override {
    InFileTree::SetUp();
    // The fill lets expect_guards see a write past a buffer's end. The strcpy below changes
    // file_[0] alone, so the dialog starts with an empty name.
    memset(file_, 'x', sizeof file_);
    memset(title_, 'x', sizeof title_);
    strcpy(file_, "");
    // Flags, lpstrDefExt and nFilterIndex are not set back here, so a test that calls SetUp again
    // must set those it depends on.
    ofn_.lStructSize = sizeof ofn_;
    ofn_.lpstrFilter = kFilter;
    ofn_.lpstrFile = file_;
    ofn_.nMaxFile = kMax;
    ofn_.lpstrFileTitle = title_;
    ofn_.nMaxFileTitle = kMax;
    box_ = Box{};
    kvplat_set_responder(answer_box, &box_);
  }
  void TearDown() override {
    // The responder holds the address of box_, so it is removed before the fixture goes.
    kvplat_set_responder(nullptr, nullptr);
    InFileTree::TearDown();
  }
  // Runs the dialog through the steps, then presses OK (unless press_ok is false).
  BOOL open(std::vector<kvtest::Step> steps, bool save = false, bool press_ok = true) {
    if (press_ok) steps.push_back(click(IDOK));
    Script script(std::move(steps));
    return save ? GetSaveFileNameA(&ofn_) : GetOpenFileNameA(&ofn_);
  }
  // The bytes behind the buffers the dialog was given are never written.
  void expect_guards() {
    // Counting from nMaxFile and not from kMax widens the guard when a test shortens the buffer:
    // with nMaxFile 10 it covers bytes 10 to 79.
    for (size_t i = ofn_.nMaxFile; i < sizeof file_; ++i) ASSERT_EQ(file_[i], 'x') << i;
    for (size_t i = ofn_.nMaxFileTitle; i < sizeof title_; ++i) ASSERT_EQ(title_[i], 'x') << i;
  }
  // The dialog is told of 64 bytes while the arrays have 80, which leaves 16 guard bytes behind
  // each.
  static constexpr DWORD kMax = 64;
  char file_[kMax + 16];
  char title_[kMax + 16];
  OPENFILENAMEA ofn_ = {};
  Box box_;
};

// offset and ext are indexes into file: in C:\fdlg\a.txt the name starts at 8 and the extension,
// after its dot, at 10. The multiple selection gives 8 for the first name behind the directory,
// and 0 for the extension.
TEST_F(FileDialogBox, NamesTypedIntoTheNameField) {
  const struct {
    const char* what;
    DWORD flags;
    const char* defext;
    std::vector<kvtest::Step> steps;
    const char* file;
    WORD offset, ext;
    const char* title;
    int boxes;
  } cases[] = {
      {"a name", 0, nullptr, {type(edt1, "a.txt")}, "C:\\fdlg\\a.txt", 8, 10, "a.txt", 0},
      {"a directory, then a name in it", 0, nullptr, {type(edt1, "sub"), click(IDOK), type(edt1, "new.txt")},
       "C:\\fdlg\\sub\\new.txt", 12, 16, "new.txt", 0},
      {"the default extension", 0, "txt", {type(edt1, "b")}, "C:\\fdlg\\b.txt", 8, 10, "b.txt", 0},
      {"a missing file refused", OFN_FILEMUSTEXIST, nullptr,
       {type(edt1, "zz.txt"), click(IDOK), type(edt1, "c.doc")}, "C:\\fdlg\\c.doc", 8, 10, "c.doc", 1},
      {"a missing path refused", OFN_PATHMUSTEXIST, nullptr,
       {type(edt1, "C:\\nodir\\x.txt"), click(IDOK), type(edt1, "C:\\fdlg\\sub\\x.txt")}, "C:\\fdlg\\sub\\x.txt", 12,
       14, "x.txt", 1},
      {"old-style multiple selection", OFN_ALLOWMULTISELECT, nullptr, {type(edt1, "a.txt b.txt")},
       "C:\\fdlg a.txt b.txt", 8, 0, "", 0},
  };
  for (const auto& c : cases) {
    // Each case needs fresh buffers and a fresh box count. The framework makes its own SetUp and
    // TearDown calls around the loop, so both must bear two calls in a row.
    SetUp();
    ofn_.Flags = c.flags;
    ofn_.lpstrDefExt = c.defext;
    // The fill leaves title_ without a NUL. Emptied here, it compares as "" in the
    // multiple-selection case even if the dialog does not touch it.
    title_[0] = '\0';
    EXPECT_TRUE(open(c.steps)) << c.what;
    EXPECT_STREQ(file_, c.file) << c.what;
    EXPECT_EQ(ofn_.nFileOffset, c.offset) << c.what;
    EXPECT_EQ(ofn_.nFileExtension, c.ext) << c.what;
    EXPECT_STREQ(title_, c.title) << c.what;
    EXPECT_EQ(box_.seen, c.boxes) << c.what;
    EXPECT_EQ(CommDlgExtendedError(), 0u) << c.what;
    expect_guards();
    TearDown();
  }
}

TEST_F(FileDialogBox, TheListsFollowTheFilterAndDirectory) {
  std::vector<std::string> first, typed, chosen, dirs;
  // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand. Its index counts
  // from 0: entry 1 is *.doc, which the record returns as nFilterIndex 2.
  auto choose_filter = look([](HWND dlg) {
    SendDlgItemMessageA(dlg, cmb1, CB_SETCURSEL, 1, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, cmb1));
  });
  ofn_.nFilterIndex = 1;
  // A typed pattern makes OK list the matching files again and keep the dialog open; the looks
  // after it depend on that.
  EXPECT_TRUE(open({look([&](HWND dlg) { first = kvtest::list_items(dlg, lst1), dirs = kvtest::list_items(dlg, lst2); }), type(edt1, "*.doc"),
                    click(IDOK), look([&](HWND dlg) { typed = kvtest::list_items(dlg, lst1); }), choose_filter,
                    look([&](HWND dlg) { chosen = kvtest::list_items(dlg, lst1); }), type(edt1, "c.doc")}));
  EXPECT_EQ(first, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(typed, (std::vector<std::string>{"c.doc"}));
  EXPECT_EQ(chosen, (std::vector<std::string>{"c.doc"}));
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), "[sub]"), dirs.end());
  EXPECT_EQ(ofn_.nFilterIndex, 2u);
}

TEST_F(FileDialogBox, ChoosingAListedFileFillsTheName) {
  // As with the combo box, LB_SETCURSEL alone tells the dialog nothing. Row 1 of a.txt and b.txt
  // is b.txt, and no name is typed, so the result can only come from the selection.
  auto pick = look([](HWND dlg) {
    SendDlgItemMessageA(dlg, lst1, LB_SETCURSEL, 1, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, lst1));
  });
  EXPECT_TRUE(open({pick}));
  EXPECT_STREQ(file_, "C:\\fdlg\\b.txt");
}

TEST_F(FileDialogBox, TheOverwritePromptDecides) {
  // IDNO keeps the dialog open for new.txt, which does not exist and raises no second box. IDYES
  // ends it at the first OK, with the later steps unused. Either way one box is seen.
  const struct {
    int answer;
    const char* file;
  } cases[] = {{IDNO, "C:\\fdlg\\new.txt"}, {IDYES, "C:\\fdlg\\a.txt"}};
  for (const auto& c : cases) {
    SetUp();
    box_.answer = c.answer;
    ofn_.Flags = OFN_OVERWRITEPROMPT;
    EXPECT_TRUE(open({type(edt1, "a.txt"), click(IDOK), type(edt1, "new.txt")}, true));
    EXPECT_STREQ(file_, c.file);
    EXPECT_EQ(box_.seen, 1);
    TearDown();
  }
}

TEST_F(FileDialogBox, ShortBuffersAreNeverPassed) {
  ofn_.nMaxFile = 10;  // "C:\fdlg\a.txt" needs 14
  EXPECT_FALSE(open({type(edt1, "a.txt")}));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
  // When the buffer is too small, its first two bytes carry the size needed: 13 characters and the
  // NUL make 14.
  WORD need;
  memcpy(&need, file_, sizeof need);
  EXPECT_EQ(need, 14);
  expect_guards();

  SetUp();
  // Three bytes hold "a." and the NUL. Unlike a short file buffer, a short title is cut and the
  // call still succeeds.
  ofn_.nMaxFileTitle = 3;
  EXPECT_TRUE(open({type(edt1, "a.txt")}));
  EXPECT_STREQ(title_, "a.");
  expect_guards();
}

TEST_F(FileDialogBox, CancelAndTheReadOnlyBox) {
  strcpy(file_, "keep");
  // Cancel comes before the OK that open() appends. An extended error of 0 tells a cancelled
  // dialog from a failed one.
  EXPECT_FALSE(open({type(edt1, "a.txt"), kvtest::cancel()}));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(file_, "keep");
  // With nobody to answer, Cancel is the default.
  EXPECT_FALSE(open({}, false, false));
  EXPECT_STREQ(file_, "keep");

  // OFN_READONLY goes in as the box's first state and comes out as its last, so one click clears
  // it in the second case and sets it in the third.
  const struct {
    DWORD flags;
    bool click_it;
    bool shown;
    bool checked_after;
  } cases[] = {
      {OFN_READONLY, false, true, true},
      {OFN_READONLY, true, true, false},
      {0, true, true, true},
      {OFN_HIDEREADONLY, false, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    ofn_.Flags = c.flags;
    bool shown = false;
    std::vector<kvtest::Step> steps = {look([&](HWND dlg) { shown = IsWindowVisible(GetDlgItem(dlg, chx1)); }),
                                       type(edt1, "a.txt")};
    if (c.click_it) steps.push_back(click(chx1));
    EXPECT_TRUE(open(steps));
    EXPECT_EQ(shown, c.shown) << c.flags;
    EXPECT_EQ((ofn_.Flags & OFN_READONLY) != 0, c.checked_after) << c.flags;
    TearDown();
  }
}

// The copy takes no account of nMaxFile, so the path in ctx must fit the buffer.
BOOL CALLBACK answer_file(int, LPOPENFILENAMEA ofn, void* ctx) {
  strcpy(ofn->lpstrFile, (const char*)ctx);
  return TRUE;
}

TEST_F(FileDialogBox, TheFileResponderTypesItsAnswer) {
  std::string seen;
  kvplat_set_file_dialog_responder(answer_file, (void*)"C:\\fdlg\\a.txt");
  ofn_.Flags = OFN_OVERWRITEPROMPT;
  box_.answer = IDNO;
  // Refused at the prompt, the answer stays until the dialog is cancelled.
  EXPECT_FALSE(open({look([&](HWND dlg) {
                 char buf[MAX_PATH];
                 GetDlgItemTextA(dlg, edt1, buf, sizeof buf);
                 seen = buf;
               })},
                    true, false));
  EXPECT_EQ(seen, "C:\\fdlg\\a.txt");
  EXPECT_EQ(box_.seen, 1);
  box_.answer = IDYES;
  // No steps at all: the name and its acceptance come from the responder, and IDYES lets it
  // through the prompt.
  EXPECT_TRUE(open({}, true, false));
  EXPECT_STREQ(file_, "C:\\fdlg\\a.txt");
}

}  // namespace
