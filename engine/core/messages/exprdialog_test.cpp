// The expression dialog run by the modal responder over a compiled control:
// its lists, insertion with the placeholder selected, Verify and OK with
// their messages, Cancel, and the exports with their answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/api/rzexprdialog.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "exprdialog.h"
#include "kvplat_base.h"
#include "kvplat_responder.h"
#include "kvrzentries.h"
#include "listbox_items.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace {

std::string cp932(const char* utf8) {
  char out[512];
  int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return std::string(out, n > 0 && out[n - 1] == 0 ? n - 1 : n);
}

// Columns of every kind the column list sorts out: a blob, a computed
// column and one left out of the fetched columns (both marked by the
// fixture), and one whose name does not begin with a letter (renamed by
// the fixture).
const char kSource[] =
    "release 7; table(column=(type=char(10) name=dept dbname=\"dept\") "
    "column=(type=number name=salary dbname=\"salary\") "
    "column=(type=blob name=photo dbname=\"photo\") "
    "column=(type=number name=calc dbname=\"calc\") "
    "column=(type=long name=gone dbname=\"gone\") "
    "column=(type=char(4) name=code dbname=\"code\"))";

HWND control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

std::string edit_text(HWND dialog) {
  char text[512] = "";
  GetDlgItemTextA(dialog, RZ_EXPR_EDIT, text, sizeof text);
  return text;
}

// The selected part of the edit control.
std::string selection(HWND dialog) {
  DWORD from = 0, to = 0;
  SendMessageA(control(dialog, RZ_EXPR_EDIT), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
               reinterpret_cast<LPARAM>(&to));
  return edit_text(dialog).substr(from, to - from);
}

// Selects the item of the list as a user's click does: the selection, then
// the notification to the dialog.
void choose(HWND dialog, int id, const char* item) {
  HWND list = control(dialog, id);
  LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
  ASSERT_GE(index, 0) << item;
  SendMessageA(list, LB_SETCURSEL, index, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void type(HWND dialog, const char* text) {
  SetDlgItemTextA(dialog, RZ_EXPR_EDIT, text);
  int end = static_cast<int>(strlen(text));
  SendMessageA(control(dialog, RZ_EXPR_EDIT), EM_SETSEL, end, end);
}

// One step of the user at the dialog: it may look at and change the dialog
// and answers what the modal loop does next.
using Step = std::function<int(HWND dialog, LONG_PTR* value)>;

Step click(int id) {
  return [id](HWND, LONG_PTR* value) {
    *value = id;
    return KVPLAT_MODAL_CLICK;
  };
}

Step look(std::function<void(HWND)> at) {
  return [at](HWND dialog, LONG_PTR*) {
    at(dialog);
    return KVPLAT_MODAL_RUN;
  };
}

class ExprDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    compiled_ = rzCompile(kSource, nullptr, nullptr, 0);
    ASSERT_NE(compiled_, nullptr);
    RZ_ROW_STORE* store = compiled_->row_store;
    ASSERT_EQ(store->cellCount, 7);
    store->column[4].compute.text = compute_;
    store->column[5].flags |= RZ_COL_NOT_WRITTEN;
    store->column[6].name = kvstg_strdup(compiled_->pool, "_code", nullptr);
    window_ = rzCreateWindow(nullptr, "control", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, compiled_);
    ASSERT_NE(window_, nullptr);
    kvplat_set_modal_responder(&ExprDialog::modal, this);
    kvplat_set_responder(&ExprDialog::box, this);
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    kvplat_set_responder(nullptr, nullptr);
    // Every step was taken: no dialog ended before the script did.
    EXPECT_EQ(next_, steps_.size());
    if (compiled_) compiled_->row_store->column[4].compute.text = nullptr;
    // The window's end releases the instance it was made over.
    if (window_)
      DestroyWindow(window_);
    else
      rzFree(compiled_);
  }

  // Answers the dialog's loop with the steps in turn; a dialog still open
  // after the last one is cancelled.
  static int CALLBACK modal(const KVPLAT_MODAL* loop, LONG_PTR* value, void* self) {
    auto* t = static_cast<ExprDialog*>(self);
    if (loop->kind != KVPLAT_MODAL_DIALOG || !GetDlgItem(loop->hwnd, RZ_EXPR_EDIT)) return KVPLAT_MODAL_PASS;
    if (t->next_ >= t->steps_.size()) return KVPLAT_MODAL_CANCEL;
    t->dialog_ = loop->hwnd;
    return t->steps_[t->next_++](loop->hwnd, value);
  }
  // Every message box, as caption and text, answered with OK.
  static int CALLBACK box(LPCSTR caption, LPCSTR text, UINT type, void* self) {
    auto* t = static_cast<ExprDialog*>(self);
    t->boxes_.push_back(std::string(caption ? caption : "") + "|" + text);
    t->box_styles_.push_back(type);
    return IDOK;
  }

  RZ_INSTANCE* compiled_ = nullptr;
  char compute_[6] = "1 + 1";
  HWND window_ = nullptr;
  HWND dialog_ = nullptr;
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::vector<std::string> boxes_;
  std::vector<UINT> box_styles_;
};

const std::string kTitle = cp932("ロウスクライバ");

TEST_F(ExprDialog, ListsTheColumnsThatHoldValuesAndThePrototypesInTableOrder) {
  std::vector<std::string> columns, functions;
  std::string caption;
  steps_ = {look([&](HWND d) {
              columns = items(control(d, RZ_EXPR_COLUMNS));
              functions = items(control(d, RZ_EXPR_FUNCTIONS));
              char text[64] = "";
              GetWindowTextA(d, text, sizeof text);
              caption = text;
            }),
            click(IDCANCEL)};
  char* text = nullptr;
  EXPECT_EQ(rzExprEditDialog(compiled_, nullptr, "Edit", &text, 0), 0);
  EXPECT_EQ(columns, (std::vector<std::string>{"dept", "salary", "_code"}));
  ASSERT_EQ(functions.size(), static_cast<size_t>(RZ_FUNCTION_PROTOTYPES));
  EXPECT_EQ(functions[0], "abs( x )");
  EXPECT_EQ(functions[2], "avg( #x for all )");
  EXPECT_EQ(functions[102], "year( d )");
  EXPECT_EQ(caption, "Edit");
}

TEST_F(ExprDialog, InsertionReplacesTheSelectionAndSelectsThePlaceholder) {
  // The edit's text and its selected part after each step.
  using Seen = std::pair<std::string, std::string>;
  std::vector<Seen> seen;
  auto record = [&](HWND d) { seen.push_back({edit_text(d), selection(d)}); };
  steps_ = {look([&](HWND d) {
              type(d, "salary");
              SendMessageA(d, WM_COMMAND, MAKEWPARAM(RZ_EXPR_PLUS, BN_CLICKED), 0);
              record(d);
              choose(d, RZ_EXPR_FUNCTIONS, "avg( #x for all )");
              record(d);
              // The placeholder is replaced by the column chosen next.
              choose(d, RZ_EXPR_COLUMNS, "salary");
              record(d);
              EXPECT_EQ(SendMessageA(control(d, RZ_EXPR_COLUMNS), LB_GETCURSEL, 0, 0), LB_ERR);
              EXPECT_EQ(SendMessageA(control(d, RZ_EXPR_FUNCTIONS), LB_GETCURSEL, 0, 0), LB_ERR);
              type(d, "");
              choose(d, RZ_EXPR_COLUMNS, "_code");
              record(d);
              SendMessageA(control(d, RZ_EXPR_EDIT), EM_SETSEL, 4, 4);
              SendMessageA(d, WM_COMMAND, MAKEWPARAM(RZ_EXPR_TIMES, BN_CLICKED), 0);
              choose(d, RZ_EXPR_FUNCTIONS, "abs( x )");
              record(d);
              for (int id = RZ_EXPR_PLUS; id <= RZ_EXPR_CLOSE; ++id)
                SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
              record(d);
            }),
            click(IDCANCEL)};
  char* text = nullptr;
  EXPECT_EQ(rzExprEditDialog(compiled_, nullptr, nullptr, &text, 0), 0);
  EXPECT_EQ(seen, (std::vector<Seen>{
                      {"salary + ", ""},
                      {"salary + avg( #x for all )", "#x"},
                      {"salary + avg(  salary  for all )", ""},
                      // A name that does not begin with a letter goes in as
                      // the column's number, a placeholder itself.
                      {" #6 ", "#6"},
                      {" #6  * abs( x )", " x "},
                      // The first button's text replaces the placeholder.
                      {" #6  * abs( +  -  (  *  /  ) )", ""},
                  }));
  EXPECT_EQ(text, nullptr);
}

TEST_F(ExprDialog, CancelLeavesTheCallersText) {
  std::string initial, caption;
  steps_ = {look([&](HWND d) {
              initial = edit_text(d);
              char text[64] = "";
              GetWindowTextA(d, text, sizeof text);
              caption = text;
              type(d, "dept");
            }),
            click(IDCANCEL)};
  char given[] = "salary";
  char* text = given;
  EXPECT_EQ(rzExprDialog(window_, nullptr, 0, &text, 0), -9);
  EXPECT_EQ(initial, "salary");
  // The exports give no title: the template's stays.
  EXPECT_EQ(caption, cp932("式の変更"));
  EXPECT_EQ(text, given);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ExprDialog, BlanksAreRefusedWithMessage152UnlessAnEmptyTextIsAllowed) {
  // Refused: the message, then the dialog stays open for Cancel.
  steps_ = {look([](HWND d) { type(d, "   "); }), click(IDOK), click(IDCANCEL)};
  char given[] = "dept";
  char* text = given;
  EXPECT_EQ(rzExprDialog(window_, nullptr, 0, &text, 0), -9);
  EXPECT_EQ(text, given);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], kTitle + "|" + cp932("NULL 式は適切ではありません。"));
  EXPECT_EQ(box_styles_[0] & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));

  // Allowed: Verify says it passes, OK accepts no text.
  boxes_.clear();
  next_ = 0;
  steps_ = {look([](HWND d) { type(d, " \r\n "); }), click(RZ_EXPR_VERIFY), click(IDOK)};
  EXPECT_EQ(rzExprDialog(window_, nullptr, 0, &text, 1), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(boxes_, (std::vector<std::string>{kTitle + "|" + cp932("正しい式です。")}));
}

// The text of a message box as the responder saw it.
std::string box_text(const std::string& box) { return box.substr(box.find('|') + 1); }

TEST_F(ExprDialog, OkAcceptsOnlyATextThatParses) {
  std::vector<std::string> after_bad;
  steps_ = {look([](HWND d) { type(d, "salary +"); }), click(IDOK),
            // Still open, the text as typed.
            look([&](HWND d) {
              after_bad.push_back(edit_text(d));
              type(d, "dept + 'x'");
            }),
            click(IDOK)};
  char given[] = "dept";
  char* text = given;
  EXPECT_EQ(rzExprDialog(window_, nullptr, 0, &text, 0), 0);
  EXPECT_EQ(after_bad, (std::vector<std::string>{"salary +"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(box_text(boxes_[0]), cp932("式は適切ではありません。"));
  ASSERT_NE(text, given);
  EXPECT_STREQ(text, "dept + 'x'");
}

TEST_F(ExprDialog, VerifyShowsMessage151ForAnExpressionThatParses) {
  steps_ = {look([](HWND d) { type(d, "salary * 2"); }), click(RZ_EXPR_VERIFY), click(IDCANCEL)};
  char* text = nullptr;
  EXPECT_EQ(rzExprDialog(window_, nullptr, 0, &text, 0), -9);
  EXPECT_EQ(boxes_, (std::vector<std::string>{kTitle + "|" + cp932("正しい式です。")}));
  EXPECT_EQ(text, nullptr);
}

TEST_F(ExprDialog, AValidationRuleMustBeBoolean) {
  steps_ = {look([](HWND d) { type(d, "salary * 2"); }), click(RZ_EXPR_VERIFY),
            look([](HWND d) { type(d, "salary > 2"); }), click(IDOK)};
  char* text = nullptr;
  EXPECT_EQ(rzValidationExprDialog(window_, nullptr, 0, &text, 0), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(box_text(boxes_[0]), cp932("TRUE/FALSE 式が期待されています。"));
  EXPECT_STREQ(text, "salary > 2");
}

TEST_F(ExprDialog, ValidateAnswersByWhetherTheTextParses) {
  struct Case {
    const char* text;
    int32_t answer;
    size_t boxes;
  } cases[] = {{"salary * 2", 0, 0}, {"dept = 'x'", 0, 0}, {"   ", -7, 0}, {"", -7, 0}, {"salary +", -7, 1},
               {"nosuch + 1", -7, 1}};
  for (const Case& c : cases) {
    boxes_.clear();
    EXPECT_EQ(rzExprValidate(window_, c.text), c.answer) << c.text;
    EXPECT_EQ(boxes_.size(), c.boxes) << c.text;
  }
}

TEST_F(ExprDialog, MessagesTakeTheControlsMessageTitle) {
  compiled_->message_title = kvstg_strdup(compiled_->pool, "Payroll", nullptr);
  steps_ = {look([](HWND d) { type(d, ""); }), click(IDOK), click(IDCANCEL)};
  char* text = nullptr;
  EXPECT_EQ(rzValidationExprDialog(window_, nullptr, 0, &text, 0), -9);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Payroll|" + cp932("NULL 式は適切ではありません。")}));
}

TEST_F(ExprDialog, TheDialogKeepsItsContextAsAPropertyUntilItEnds) {
  HANDLE during = nullptr;
  steps_ = {look([&](HWND d) { during = GetPropA(d, "CMPDILOG"); }), click(IDCANCEL)};
  char* text = nullptr;
  EXPECT_EQ(rzExprEditDialog(compiled_, nullptr, nullptr, &text, 0), 0);
  ASSERT_NE(during, nullptr);
  EXPECT_EQ(GetPropA(dialog_, "CMPDILOG"), nullptr);
}

TEST_F(ExprDialog, TheDialogAndItsTextsAreLightGrey) {
  std::vector<bool> grey;
  steps_ = {look([&](HWND d) {
              HDC dc = GetDC(d);
              for (UINT message : {WM_CTLCOLORDLG, WM_CTLCOLORSTATIC}) {
                SetBkColor(dc, 0);
                LRESULT brush = SendMessageA(d, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(d));
                grey.push_back(brush == reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH)) &&
                               GetBkColor(dc) == 0xC0C0C0);
              }
              ReleaseDC(d, dc);
            }),
            click(IDCANCEL)};
  char* text = nullptr;
  rzExprEditDialog(compiled_, nullptr, nullptr, &text, 0);
  EXPECT_EQ(grey, (std::vector<bool>{true, true}));
}

TEST_F(ExprDialog, NoDialogWithoutAUserInterfaceOrAnInstance) {
  char* text = nullptr;
  EXPECT_EQ(rzExprDialog(nullptr, nullptr, 0, &text, 0), -5);
  EXPECT_EQ(rzValidationExprDialog(window_, nullptr, 0, nullptr, 0), -5);
  EXPECT_EQ(rzExprValidate(nullptr, "1"), -5);
  EXPECT_EQ(rzExprValidate(window_, nullptr), -5);
  compiled_->state2 |= RZ_SF2_NO_USER_INTERFACE;
  EXPECT_EQ(rzExprEditDialog(compiled_, nullptr, nullptr, &text, 0), 0);
  EXPECT_EQ(rzExprDialog(window_, nullptr, 0, &text, 0), -9);
  EXPECT_EQ(next_, 0u);
}

TEST(ExprPlaceholder, RunsFromTheHashOrBetweenTheParentheses) {
  struct Case {
    const char* text;
    const char* placeholder;  // null: none
  } cases[] = {
      {" + ", nullptr},
      {" ( ", nullptr},
      {" ) ", nullptr},
      {"avg( #x for all )", "#x"},
      {"large( #x, #x, n for all )", "#x"},
      {"f(#x)", "#x"},
      {"#", nullptr},
      {"abs( x )", " x "},
      {"mid( s, start, len )", " s, start, len "},
      {"today()", nullptr},
      {"bitmap ( s )", " s "},
  };
  for (const Case& c : cases) {
    int from = -1, to = -1;
    int found = rzExprPlaceholder(c.text, &from, &to);
    EXPECT_EQ(found != 0, c.placeholder != nullptr) << c.text;
    if (found && c.placeholder) {
      EXPECT_EQ(std::string(c.text + from, to - from), c.placeholder) << c.text;
    }
  }
}

}  // namespace
