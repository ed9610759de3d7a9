// The filter dialog run by the modal responder over a control: its column
// list, insertion, Verify with its messages, OK and Cancel, and the filter
// it sets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kvplat_responder.h"
#include "rows/api/rzfilter.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;
using rowstest::Cp932;
using rowstest::Source;

std::vector<std::string> items(HWND list) {
  std::vector<std::string> out;
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[256] = "";
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

std::string edit_text(HWND dialog) {
  char text[512] = "";
  GetDlgItemTextA(dialog, RZ_FILTER_EDIT, text, sizeof text);
  return text;
}

// WM_SETTEXT leaves the caret at the start of an edit, so it is moved behind the text; whatever is
// inserted next is then appended, not put in front.
void type(HWND dialog, const char* text) {
  SetDlgItemTextA(dialog, RZ_FILTER_EDIT, text);
  int end = static_cast<int>(strlen(text));
  SendMessageA(GetDlgItem(dialog, RZ_FILTER_EDIT), EM_SETSEL, end, end);
}

// LB_SETCURSEL sends no notification to the parent, so LBN_SELCHANGE is sent by hand; without it
// command() would never run the insertion. The item must match as a whole, searched from the top
// of the list.
void choose(HWND dialog, int id, const std::string& item) {
  HWND list = GetDlgItem(dialog, id);
  LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(item.c_str()));
  ASSERT_GE(index, 0) << item;
  SendMessageA(list, LB_SETCURSEL, index, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

using Step = std::function<int(HWND dialog, LONG_PTR* value)>;
// The id travels back through *value, and the return code tells the modal loop to click that
// control.
Step click(int id) {
  return [id](HWND, LONG_PTR* value) {
    *value = id;
    return KVPLAT_MODAL_CLICK;
  };
}
// Runs a function on the open dialog, then lets the loop go on to the next step.
Step look(std::function<void(HWND)> at) {
  return [at](HWND dialog, LONG_PTR*) {
    at(dialog);
    return KVPLAT_MODAL_RUN;
  };
}

// A blob before a column without a name (shown by its database name's
// tail), and a column left out of the fetched ones.
const std::string kSource =
    Source("column=(type=char(10) name=dept dbname=\"dept\") column=(type=blob name=photo dbname=\"photo\") "
           "column=(type=number dbname=\"emp.salary\") column=(type=long name=gone dbname=\"gone\")",
           "\"a\", 10, 1, \"b\", 20, 2, \"c\", 30, 3");

// Plays steps_ against the dialog, one per call of modal(), while box() records the message boxes.
// Steps must be set before rzSetFilter is called with a null text, since that call returns only
// when the dialog has ended.
class FilterDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    control_ = std::make_unique<Control>(kSource);
    ASSERT_NE(control_->window, nullptr) << control_->compiled.error;
    // Column 4 is "gone"; with this flag fill_columns skips it. The list is filled at
    // WM_INITDIALOG, so the flag has to be set before a dialog opens.
    control_->store()->column[4].flags |= RZ_COL_NOT_WRITTEN;
    kvplat_set_modal_responder(&FilterDialog::modal, this);
    kvplat_set_responder(&FilterDialog::box, this);
  }
  void TearDown() override {
    // Both responders hold this fixture's pointer, so they are removed before it is destroyed.
    kvplat_set_modal_responder(nullptr, nullptr);
    kvplat_set_responder(nullptr, nullptr);
    // A dialog that ended early would leave steps unplayed.
    EXPECT_EQ(next_, steps_.size());
  }
  static int CALLBACK modal(const KVPLAT_MODAL* loop, LONG_PTR* value, void* self) {
    auto* t = static_cast<FilterDialog*>(self);
    // Loops other than the filter dialog's are passed on and use up no step.
    if (loop->kind != KVPLAT_MODAL_DIALOG || !GetDlgItem(loop->hwnd, RZ_FILTER_EDIT)) return KVPLAT_MODAL_PASS;
    // With the script used up the dialog is cancelled, so a missing click cannot leave it open.
    if (t->next_ >= t->steps_.size()) return KVPLAT_MODAL_CANCEL;
    return t->steps_[t->next_++](loop->hwnd, value);
  }
  static int CALLBACK box(LPCSTR caption, LPCSTR text, UINT, void* self) {
    static_cast<FilterDialog*>(self)->boxes_.push_back(std::string(caption ? caption : "") + "|" + text);
    return IDOK;
  }
  std::unique_ptr<Control> control_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::vector<std::string> boxes_;
};

const std::string kTitle = Cp932("ロウスクライバ");

TEST_F(FilterDialog, OffersTheColumnsAndInsertsThemWithTheCurrentFilter) {
  std::vector<std::string> columns;
  std::string preset, after;
  bool help_shown = true;
  ASSERT_EQ(rzSetFilter(control_->in(), "dept = 'a'"), 0);
  steps_ = {look([&](HWND d) {
              preset = edit_text(d);
              columns = items(GetDlgItem(d, RZ_FILTER_COLUMNS));
              help_shown = IsWindowVisible(GetDlgItem(d, RZ_FILTER_HELP));
              // The preset filter is cleared, so the edit ends up holding just the insertions
              // below.
              type(d, "");
              choose(d, RZ_FILTER_COLUMNS, "#3=salary");
              SendMessageA(d, WM_COMMAND, MAKEWPARAM(RZ_FILTER_GREATER_EQUAL, BN_CLICKED), 0);
              SendMessageA(GetDlgItem(d, RZ_FILTER_EDIT), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("20"));
              SendMessageA(d, WM_COMMAND, MAKEWPARAM(RZ_FILTER_OPEN, BN_CLICKED), 0);
              choose(d, RZ_FILTER_COLUMNS, "dept");
              // The pieces are " #3 ", " >= ", "20", " ( " and " dept ", each with its own blanks,
              // hence the double spaces. "#3=salary" begins with no letter, so its number is
              // inserted.
              after = edit_text(d);
            }),
            click(IDCANCEL)};
  // Cancel yields no text, which leaves the earlier filter in place.
  EXPECT_EQ(rzSetFilter(control_->in(), nullptr), -1);
  EXPECT_EQ(preset, "dept = 'a'");
  EXPECT_EQ(columns, (std::vector<std::string>{"dept", "#3=salary"}));
  EXPECT_FALSE(help_shown);
  // The nameless column goes in by its column number, not its list place.
  EXPECT_EQ(after, " #3  >= 20 (  dept ");
  EXPECT_STREQ(control_->store()->filter->source, "dept = 'a'");
}

TEST_F(FilterDialog, VerifyReportsAndOkSetsTheFilter) {
  std::vector<std::string> after_bad;
  // OK on a bad text shows the error and keeps the dialog open, so the following step still finds
  // it.
  steps_ = {look([](HWND d) { type(d, "#3 +"); }), click(RZ_FILTER_VERIFY), click(IDOK),
            look([&](HWND d) {
              after_bad.push_back(edit_text(d));
              type(d, "#3 >= 20");
            }),
            click(RZ_FILTER_VERIFY), click(IDOK)};
  EXPECT_EQ(rzSetFilter(control_->in(), nullptr), 0);
  EXPECT_EQ(after_bad, (std::vector<std::string>{"#3 +"}));
  // OK on a valid text shows no box, so the second OK adds none.
  ASSERT_EQ(boxes_.size(), 3u);
  // Two failures (Verify, OK) with the parser's text, then the valid text.
  EXPECT_EQ(boxes_[0], boxes_[1]);
  EXPECT_EQ(boxes_[0].substr(0, kTitle.size() + 1), kTitle + "|");
  EXPECT_GT(boxes_[0].size(), kTitle.size() + 1);
  EXPECT_EQ(boxes_[2], kTitle + "|" + Cp932("正しいフィルタ式です。"));
  ASSERT_NE(control_->store()->filter, nullptr);
  EXPECT_STREQ(control_->store()->filter->source, "#3 >= 20");
  // Column 3 holds 10, 20 and 30; just row "a" fails >= 20 and moves.
  EXPECT_EQ(rzFilterApply(control_->in(), 0, 0), 1);
  EXPECT_EQ(control_->Texts(), (rowstest::Texts{"b", "c"}));
}

TEST_F(FilterDialog, BlanksRemoveTheFilter) {
  ASSERT_EQ(rzSetFilter(control_->in(), "#3 > 10"), 0);
  ASSERT_EQ(rzFilterApply(control_->in(), 0, 0), 1);
  steps_ = {look([](HWND d) { type(d, "  \r\n "); }), click(IDOK)};
  // Blanks come back as an empty text, not as null, which is how OK differs from Cancel here.
  EXPECT_EQ(rzSetFilter(control_->in(), nullptr), 0);
  EXPECT_EQ(control_->store()->filter, nullptr);
  EXPECT_EQ(rzFilterApply(control_->in(), 0, 0), 0);
  EXPECT_EQ(control_->store()->primaryCount, 3);
  // Blank text skips the parser, so no error can be shown.
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
