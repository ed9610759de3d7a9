// A control of the rich-text presentation on the rich-text library's
// stand-in: the host window it lives in, the fields, formats and input the
// library asks the engine for, the print settings and a printed document,
// and a control destroyed while the library runs one of its steps.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command_output.h"
#include "core/api/rzinstance.h"
#include "core/api/rzunits.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "kvrznotify.h"
#include "kvrzrte.h"
#include "kvstg.h"
#include "present/api/rzedit.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"
#include "rtcstandin.h"
#include "rzcompile_fixture.h"
#include "shhash.h"
#include "state_dir.h"
#include "windows.h"

namespace {

// A letter per row: a text, a number in its own format, a date that takes
// no input, and a computed field.
const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=2 processing=7)\r\n"
    " detail(text=\"Dear\")\r\n header(text=\"\")\r\n footer(text=\"\")\r\n"
    "table(column=(type=char(10) update=yes name=a dbname=\"a\")"
    " column=(type=number update=yes name=n dbname=\"n\" initial=\"7\")"
    " column=(type=date update=yes name=d dbname=\"d\"))\r\n"
    "data(\"Ann\", 12.5, 2026-12-31, \"Bob\", 3, 2027-01-02)\r\n"
    "column(id=1 tabsequence=10 alignment=\"1\")\r\n"
    "column(id=2 format=\"#,##0.00\" tabsequence=20 lineremove=yes multiline=yes width=\"1500\")\r\n"
    "column(id=3 format=\"yyyy/mm/dd\" tabsequence=0 width.autosize=yes)\r\n"
    "compute(name=total expression=\"n * 2\" format=\"0.0\")\r\n";

// The host: every notification with its first words, answers by code, and
// what it does on one.
struct Host {
  // Row stays 0 when the control has no argument words. Text is filled only for an item change and
  // stays empty for the other codes.
  struct Notice {
    uint16_t code;
    int32_t row;
    std::string text;
  };
  std::vector<Notice> notices;
  // Return codes the host hands back, by notification code. For a code without an entry the host
  // sets no return code at all.
  std::map<uint16_t, int32_t> answers;
  // Runs last for a notification, when the notice is recorded and the answer set, so it may
  // destroy the control that sent it.
  std::function<void(uint16_t)> on_notice;
  std::function<void()> on_app;
};
// The window procedure has no pointer to the fixture, so it finds the running test's host here.
// SetUp points it at host_ and TearDown clears it once the windows are gone.
Host* g_host = nullptr;

// Plays the application's parent window. WM_APP runs the hook a test has posted for; WM_COMMAND is
// taken as a control's notification, with the code in the high word of wparam and the control in
// lparam. With no host set, both fall through to the default procedure.
LRESULT CALLBACK host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP && g_host && g_host->on_app) {
    g_host->on_app();
    return 0;
  }
  if (message != WM_COMMAND || !g_host) return DefWindowProcA(window, message, wparam, lparam);
  HWND control = reinterpret_cast<HWND>(lparam);
  Host::Notice n{HIWORD(wparam), 0, {}};
  if (const uint32_t* args = rzGetNotifyArgs(control)) {
    n.row = static_cast<int32_t>(args[0]);
    // Argument words are 32 bits wide, so the text's address is widened before it becomes a
    // pointer. The text is copied into the notice, which may outlive the control's buffer.
    if (n.code == RZ_NOTIFY_ITEMCHANGE && args[2]) n.text = reinterpret_cast<const char*>(static_cast<uintptr_t>(args[2]));
  }
  g_host->notices.push_back(n);
  auto answer = g_host->answers.find(n.code);
  // Has to come before on_notice: the hook may destroy the control, and the return code is set
  // through its window.
  if (answer != g_host->answers.end()) rzSetRC(control, answer->second);
  if (g_host->on_notice) g_host->on_notice(n.code);
  return 0;
}

// Gives each test a new parent window and a new control compiled from kSource, with two rows. The
// helpers number rows and columns from 1, as the library's callbacks do.
class RichText : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the library is loaded and the control created, and removed again in TearDown so
    // that later tests do not inherit it.
    setenv("KVPATH", KV_STANDIN_DIR, 1);
    // The runtime keeps the library loaded while rich-text controls exist.
    library_ = LoadLibraryA(RZRTE_LIBRARY);
    // A failed assertion here ends SetUp and skips the test's body, but TearDown still runs, which
    // is why it tests the handles before using them.
    ASSERT_NE(library_, nullptr);
    // A window class can be registered only once per process under one name, while SetUp runs for
    // each test; the static initializer runs the registration a single time.
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = host_proc;
      wc.lpszClassName = "richtext_test_host";
      RegisterClassA(&wc);
      return true;
    }();
    (void)registered;
    // Comes before the windows are created, so that a notification sent during creation already
    // finds the host.
    g_host = &host_;
    char error[RZ_COMPILE_ERROR_SIZE] = {};
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, error, nullptr, 0));
    ASSERT_NE(in_, nullptr) << error;
    parent_ = CreateWindowExA(0, "richtext_test_host", "host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                              nullptr, nullptr, nullptr);
    // The compiled instance goes in as the last argument and becomes the control's own. WS_VSCROLL
    // is asked for on purpose: one test checks that the style is gone from the finished window.
    control_ = rzCreateWindow(nullptr, "letters", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 600, 400, parent_,
                              reinterpret_cast<HMENU>(21), nullptr, in_);
    ASSERT_NE(control_, nullptr);
    ASSERT_EQ(rzSetEventFlags(control_, 0xFFFFFFFFu, 0xFFFFFFFFu), 0);
    first_ = rzRichTextChainColumns(in_);
  }
  // Children go before the parent, g_host stays set while the windows are destroyed, and the
  // library is released last, when no control needs it. Tests that destroy the control themselves
  // set control_ to null; IsWindow covers one that stopped before doing so.
  void TearDown() override {
    if (control_ && IsWindow(control_)) DestroyWindow(control_);
    if (parent_) DestroyWindow(parent_);
    g_host = nullptr;
    if (library_) FreeLibrary(library_);
    unsetenv("KVPATH");
  }
  // The row's fields as the library shows them; "-" for no row.
  std::string shown(int32_t row) {
    char text[RTCSA_TEXT_SIZE] = {};
    // A negative answer means that the library has no such row. With the two rows of kSource, rows
    // 0 and 3 both give "-".
    return SendMessageA(control_, RTCSA_SHOW_ROW, row, reinterpret_cast<LPARAM>(text)) < 0 ? "-" : text;
  }
  // The item (row from 1) in its field's format; "-" for null.
  std::string item(int32_t row, int16_t column) {
    char raw[128];
    // The store counts rows from 0 and columns from 1, so only the row is shifted. The raw value
    // is not used; the call just tells a null item from one with a value.
    if (rzItemGet(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY, row - 1, column, raw, sizeof raw) == RZ_ITEM_NULL)
      return "-";
    // The format is fetched as the library would fetch it and then applied by the formatting
    // callback. The column must be shown by a field, as field() answers null for any other.
    RZRTE_FIELD f{};
    rzrte_column(control_, field(column), &f);
    char* text = rzrte_format_column(control_, f.format, column, row, nullptr);
    // Copied before the text goes back to the pool. Both the text and the format are the caller's
    // to free.
    const std::string out = text ? text : "?";
    if (text) kvstg_fee(in_->pool, text);
    if (f.format) kvstg_fee(in_->pool, f.format);
    return out;
  }
  // The input record lives on this stack frame, which is enough because SendMessageA returns only
  // after the library has dealt with it. A nonzero notify has the text offered to the host first;
  // a nonzero clear empties the item first.
  LRESULT type(int32_t row, int32_t column, const char* text, int32_t notify = 0, int32_t clear = 0) {
    RTCSA_INPUT input{row, column, text, notify, clear};
    return SendMessageA(control_, RTCSA_TYPE, 0, reinterpret_cast<LPARAM>(&input));
  }
  RZ_OBJECT* field(int32_t column) {
    // The name callback searches the chain from the object it is given, so a field in front of n
    // also answers n's name for column 2. Comparing the pointer with the object's own name, not
    // the letters, picks the object that shows the column itself.
    for (RZ_OBJECT* o = first_; o; o = rzrte_next_column(o))
      if (rzrte_column_name(o, column) == o->name) return o;
    return nullptr;
  }
  // The head of the list is enough because kSource declares one computed field, total.
  RZ_OBJECT* compute() { return static_cast<RZ_OBJECT*>(in_->richtext->compute_list); }

  Host host_;
  HMODULE library_ = nullptr;
  // Not to be read once the control is destroyed; the tests that destroy it go on with the window
  // handle alone.
  RZ_INSTANCE* in_ = nullptr;
  HWND parent_ = nullptr, control_ = nullptr;
  RZ_OBJECT* first_ = nullptr;
};

// The library finds each callback by its name in the module of the host
// window's procedure.
TEST_F(RichText, EveryCallbackIsFoundByItsName) {
  HMODULE engine = nullptr;
  // The module is looked up from the address of the control's window procedure. The reference
  // count is left unchanged, so there is no handle to release.
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(GetClassLongA(control_, GCL_WNDPROC))),
                                 &engine));
  // The macro makes the exported name and the linked address from the same token, so the two
  // columns cannot drift apart. A callback added to the engine needs its own entry here.
  const struct {
    const char* name;
    const void* address;
  } callbacks[] = {
#define RZRTE_CALLBACK(name) {#name, reinterpret_cast<const void*>(&name)}
      RZRTE_CALLBACK(rzrte_WndProc), RZRTE_CALLBACK(rzrte_check_tblcol_compute),
      RZRTE_CALLBACK(rzrte_check_gobcol_update), RZRTE_CALLBACK(rzrte_column), RZRTE_CALLBACK(rzrte_column_name),
      RZRTE_CALLBACK(rzrte_column_updateable), RZRTE_CALLBACK(rzrte_compute), RZRTE_CALLBACK(rzrte_delete_row),
      RZRTE_CALLBACK(rzrte_expr_compute), RZRTE_CALLBACK(rzrte_format_column),
      RZRTE_CALLBACK(rzrte_get_initial_value), RZRTE_CALLBACK(rzrte_insert_row), RZRTE_CALLBACK(rzrte_next_column),
      RZRTE_CALLBACK(rzrte_next_compute), RZRTE_CALLBACK(rzrte_notify), RZRTE_CALLBACK(rzrte_print_info),
      RZRTE_CALLBACK(rzrte_print_info_set), RZRTE_CALLBACK(rzrte_print_info_set_margins),
      RZRTE_CALLBACK(rzrte_print_preview_set), RZRTE_CALLBACK(rzrte_printingmore_off),
      RZRTE_CALLBACK(rzrte_print_cleanup), RZRTE_CALLBACK(rzrte_retrieve_as_required),
      RZRTE_CALLBACK(rzrte_retrieve_pending), RZRTE_CALLBACK(rzrte_set_notifyarg),
      RZRTE_CALLBACK(rzrte_set_notifyarg_rzo), RZRTE_CALLBACK(rzrte_set_units), RZRTE_CALLBACK(rzrte_terminate_check),
      RZRTE_CALLBACK(rzrte_terminate_save), RZRTE_CALLBACK(rzrte_update_inputfield),
#undef RZRTE_CALLBACK
  };
  // A callback that is not exported under exactly this name gives a null address, and the failure
  // message names it.
  for (const auto& c : callbacks)
    EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(engine, c.name)), c.address) << c.name;
}

TEST_F(RichText, TheHostWindowHoldsTheInstanceAndTheLibrarysEditor) {
  char name[32] = {};
  GetClassNameA(control_, name, sizeof name);
  EXPECT_STREQ(name, "KVRTC70RZ");
  EXPECT_EQ(rzInstanceFromWindow(control_), in_);
  EXPECT_EQ(in_->window, control_);
  EXPECT_NE(GetPropA(control_, RZRTE_PROPERTY), nullptr);
  // The scroll bars are the library's to make.
  EXPECT_EQ(GetWindowLongA(control_, GWL_STYLE) & WS_VSCROLL, 0);
  // The fields by their names, computed ones too.
  ASSERT_NE(in_->name_hash, nullptr);
  // Pointers are compared, so the hash must lead to the very objects in the chains and not to
  // copies of them.
  EXPECT_EQ(shhash_search(in_->name_hash, "total"), compute());
  EXPECT_EQ(shhash_search(in_->name_hash, "n"), field(2));
}

TEST_F(RichText, TheLibraryShowsEachRowsFieldsInTheirFormats) {
  // The computed field follows the stored number, not its formatted text: 12.5 * 2 is 25, which
  // "0.0" shows as 25.0, while n itself shows as 12.50 in its own format.
  EXPECT_EQ(shown(1), "a=Ann\nn=12.50\nd=2026/12/31\ntotal=25.0\n");
  EXPECT_EQ(shown(2), "a=Bob\nn=3.00\nd=2027/01/02\ntotal=6.0\n");
  EXPECT_EQ(shown(3), "-");
  EXPECT_EQ(shown(0), "-");
}

// The callbacks' answers, one case each.
TEST_F(RichText, CallbacksAnswerAsTheLibraryExpects) {
  RZRTE_FIELD a{}, n{}, d{};
  rzrte_column(control_, field(1), &a);
  rzrte_column(control_, field(2), &n);
  rzrte_column(control_, field(3), &d);
  RZRTE_COMPUTE total{};
  rzrte_compute(control_, compute(), &total);
  // The width in kSource is in thousandths of an inch, and at 96 pixels to the inch 1500 of them
  // make 144 pixels.
  const int32_t inch = 1500 * 96 / 1000;
  // The callbacks run while this table is built, from top to bottom, so their effects on the
  // argument words are in place before the first comparison. The expected flags follow kSource:
  // alignment on column 1, lineremove and multiline on column 2, and no tab position and an
  // autosized width on column 3.
  const struct {
    const char* what;
    int64_t got, expected;
  } cases[] = {
      {"text field flags", a.flags, RZRTE_F_VISIBLE | RZRTE_F_ALIGNED | RZRTE_F_INPUT | RZRTE_F_FIXEDWIDTH},
      {"number field flags", n.flags,
       RZRTE_F_VISIBLE | RZRTE_F_INPUT | RZRTE_F_LINEREMOVE | RZRTE_F_MULTILINE | RZRTE_F_FIXEDWIDTH},
      {"date field flags (no input, autosized)", d.flags, RZRTE_F_VISIBLE},
      {"number field width in pixels", n.width, inch},
      {"number field format copied", n.format != nullptr, 1},
      {"field object", n.object == field(2), 1},
      {"computed field flags", total.flags, RZRTE_F_VISIBLE | RZRTE_F_FIXEDWIDTH},
      {"computed field object", total.object == compute(), 1},
      {"computed field format copied", total.format != nullptr, 1},
      {"input field takes input", rzrte_check_gobcol_update(field(1)), 1},
      {"date field takes none", rzrte_check_gobcol_update(field(3)), 0},
      {"column 2 updateable", rzrte_column_updateable(first_, 2), 1},
      {"column 3 not updateable", rzrte_column_updateable(first_, 3), 0},
      {"column 9 shown by none", rzrte_column_updateable(first_, 9), 0},
      {"name of column 9", rzrte_column_name(first_, 9) == nullptr, 1},
      {"stored column is not computed", rzrte_check_tblcol_compute(control_, 2), 0},
      {"no column 0", rzrte_check_tblcol_compute(control_, 0), 0},
      {"no initial value beyond the table", rzrte_get_initial_value(control_, 4) == nullptr, 1},
      {"retrieves all at once", rzrte_retrieve_as_required(control_), 0},
      {"nothing pending", rzrte_retrieve_pending(control_), 0},
      {"argument word 5", rzrte_set_notifyarg(control_, 5, 77), 1},
      {"argument word 6 refused", rzrte_set_notifyarg(control_, 6, 78), 0},
      {"argument word -1 refused", rzrte_set_notifyarg(control_, -1, 79), 0},
      {"object argument of a column no field shows", rzrte_set_notifyarg_rzo(control_, 1, first_, 9), 1},
      {"object argument word 7 refused", rzrte_set_notifyarg_rzo(control_, 7, first_, 1), 0},
      {"notify on a window of another class", rzrte_notify(parent_, RZ_NOTIFY_ITEMCHANGE), 0},
      {"argument on a window of another class", rzrte_set_notifyarg(parent_, 0, 1), 0},
      {"exit on a window of another class", rzrte_terminate_check(parent_, &a), 0},
      {"format of a row beyond the rows", rzrte_format_column(control_, n.format, 2, 3, nullptr) == nullptr, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  EXPECT_STREQ(a.name, "a");
  EXPECT_STREQ(total.name, "total");
  EXPECT_STREQ(total.expression, "n * 2");
  EXPECT_STREQ(rzrte_column_name(first_, 2), "n");
  EXPECT_STREQ(rzrte_get_initial_value(control_, 2), "7");
  EXPECT_EQ(in_->notify_args.words[5], 77);
  // Read from the instance directly, since the callback's answer of 0 would not show by itself
  // that the word was left alone.
  EXPECT_NE(in_->notify_args.words[6], 78);
  // The formats handed out are copies from the instance's pool, and the caller returns them while
  // the control and its pool still exist.
  kvstg_fee(in_->pool, a.format);
  kvstg_fee(in_->pool, n.format);
  kvstg_fee(in_->pool, d.format);
  kvstg_fee(in_->pool, total.format);
}

TEST_F(RichText, FormatColumnAnswersTheFormattersResultOrTheFormatForOthers) {
  RZRTE_FIELD n{};
  rzrte_column(control_, field(2), &n);
  // A value the formatter is not expected to give, so that the 0 checked below proves the result
  // was written.
  int32_t result = -7;
  char* text = rzrte_format_column(control_, n.format, 2, 1, &result);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "12.50");
  EXPECT_EQ(result, 0);
  kvstg_fee(in_->pool, text);
  // No format: the formatter's general form.
  text = rzrte_format_column(control_, nullptr, 1, 2, &result);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Bob");
  kvstg_fee(in_->pool, text);
  kvstg_fee(in_->pool, n.format);
}

TEST_F(RichText, UnitsFollowTheLibrarysMeasure) {
  const struct {
    int32_t measure;
    // A measure of 0 ends in centimetres just as 2540 does. The closing 1000 shows that the
    // control can be switched back to inches.
    uint16_t units, scale;
  } cases[] = {{1000, RZ_UNITS_INCH, 1000}, {2540, RZ_UNITS_CM, 2540}, {0, RZ_UNITS_CM, 2540}, {1000, RZ_UNITS_INCH, 1000}};
  for (const auto& c : cases) {
    rzrte_set_units(control_, c.measure);
    EXPECT_EQ(in_->units, c.units) << c.measure;
    EXPECT_EQ(in_->richtext->units_scale, c.scale) << c.measure;
  }
}

// Typed input: converted and checked, offered to the host when asked for,
// stored unless refused.
TEST_F(RichText, TypedInputIsCheckedOfferedAndStored) {
  host_.answers[RZ_NOTIFY_ITEMVALIDATIONERROR] = 1;  // refused without a box
  // The cases share one control, so their order matters: each starts from the items the earlier
  // ones left. "Eve" is rejected with host code 1 and leaves "Dee" with answer 0. "Flo" gets host
  // code 2 and also leaves "Dee", but the answer is 1, so an answer of 1 does not prove that the
  // text was stored.
  const struct {
    const char* what;
    int32_t row, column;
    const char* text;
    int32_t notify, clear, host;
    LRESULT answer;
    std::string item;
    int offered;
  } cases[] = {
      {"plain text", 1, 1, "Cy", 0, 0, 0, 1, "Cy", 0},
      {"a number", 2, 2, "4.25", 0, 0, 0, 1, "4.25", 0},
      {"not a number: refused, unchanged", 2, 2, "four", 0, 0, 0, -1, "4.25", 0},
      {"not a number is not offered", 2, 2, "four", 1, 0, 0, -1, "4.25", 0},
      {"offered and taken", 1, 1, "Dee", 1, 0, 0, 1, "Dee", 1},
      {"offered and rejected", 1, 1, "Eve", 1, 0, 1, 0, "Dee", 1},
      {"offered, rejected, accepted", 1, 1, "Flo", 1, 0, 2, 1, "Dee", 1},
      {"cleared first, then refused", 2, 2, "x", 0, 1, 0, -1, "-", 0},
      {"a row beyond the rows", 3, 1, "Gil", 0, 0, 0, -1, "?", 0},
      {"a column beyond the table", 1, 4, "Gil", 0, 0, 0, -1, "?", 0},
  };
  for (const auto& c : cases) {
    // Emptied for each case so that the count below covers this input alone. The answer for the
    // validation error stays as set above.
    host_.notices.clear();
    host_.answers[RZ_NOTIFY_ITEMCHANGE] = c.host;
    EXPECT_EQ(type(c.row, c.column, c.text, c.notify, c.clear), c.answer) << c.what;
    // The last two cases name a row or column that does not exist, so there is no item to read
    // back; their "?" is never compared.
    if (c.row <= 2 && c.column <= 3) {
      EXPECT_EQ(item(c.row, static_cast<int16_t>(c.column)), c.item) << c.what;
    }
    int offered = 0;
    // Other notifications, such as the one for a validation error, may be in the list too, so only
    // item changes are counted.
    for (const auto& n : host_.notices)
      if (n.code == RZ_NOTIFY_ITEMCHANGE) {
        ++offered;
        EXPECT_EQ(n.row, c.row) << c.what;
        EXPECT_EQ(n.text, c.text) << c.what;
      }
    EXPECT_EQ(offered, c.offered) << c.what;
  }
  // What the library shows follows the stored items.
  EXPECT_EQ(shown(1), "a=Dee\nn=12.50\nd=2026/12/31\ntotal=25.0\n");
}

TEST_F(RichText, RowsAreInsertedAndDeletedForTheLibrary) {
  // Row 0 appends: the answer is the new row's number, 3 after the two compiled rows.
  EXPECT_EQ(rzrte_insert_row(control_, 0), 3);
  EXPECT_EQ(in_->row_store->primaryCount, 3);
  // Any other row number inserts in front of that row, so the blank row becomes 1 and "Ann" moves
  // to 2. Deleting row 1 below brings her back to the top.
  EXPECT_EQ(rzrte_insert_row(control_, 1), 1);
  EXPECT_EQ(item(2, 1), "Ann");
  EXPECT_EQ(rzrte_delete_row(control_, 1), 1);
  // A row past the end deletes nothing but still answers 1. The count therefore goes from 2 to 3
  // and 4, back to 3 with the first deletion, and stays there.
  EXPECT_EQ(rzrte_delete_row(control_, 9), 1);
  EXPECT_EQ(in_->row_store->primaryCount, 3);
  EXPECT_EQ(item(1, 1), "Ann");
}

// Showing another control's rows, the library's row changes go to the
// owner of those rows.
TEST_F(RichText, RowsOfASharedControlChangeAtTheirOwner) {
  // The column types match those of kSource one by one, so the letters' fields can show this
  // control's rows.
  const char kGrid[] =
      "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
      "table(column=(type=char(10) update=yes name=a dbname=\"a\") column=(type=number update=yes name=n dbname=\"n\")"
      " column=(type=date update=yes name=d dbname=\"d\"))\r\n"
      "data(\"Zed\", 1, 2026-01-01)\r\n";
  char error[RZ_COMPILE_ERROR_SIZE] = {};
  auto* grid = static_cast<RZ_INSTANCE*>(rzCompile(kGrid, error, nullptr, 0));
  ASSERT_NE(grid, nullptr) << error;
  HWND owner = rzCreateWindow(nullptr, "owner", WS_CHILD, 0, 0, 200, 100, parent_, nullptr, nullptr, grid);
  ASSERT_NE(owner, nullptr);
  ASSERT_EQ(rzShareData(owner, control_), 0);
  // The callback finds the owner in the row store and sends the insertion to its window. Its
  // single row becomes two, and the sharing control must see the same count.
  EXPECT_EQ(rzrte_insert_row(control_, 0), 2);
  EXPECT_EQ(grid->row_store->primaryCount, 2);
  EXPECT_EQ(in_->row_store->primaryCount, 2);
  EXPECT_EQ(rzrte_delete_row(control_, 1), 1);
  EXPECT_EQ(grid->row_store->primaryCount, 1);
  EXPECT_EQ(in_->row_store->primaryCount, 1);
  // Deleting row 1 took "Zed" away, and what is left is the blank row inserted before. Its number
  // is null, so the total shows nothing either.
  EXPECT_EQ(shown(1), "a=\nn=\nd=\ntotal=\n");
  // The owner goes first, so TearDown then destroys a control whose rows' owner no longer exists.
  DestroyWindow(owner);
}

TEST_F(RichText, TheCurrentCellAndTheRowsShownAreTheControls) {
  // Column 0 is accepted, a column outside the table answers -2 and a row past the end answers -1.
  // A refused move leaves the cell where it was, so the last three cases all still show row 1,
  // column 3.
  const struct {
    int32_t row;
    int16_t column;
    int32_t answer;
    int32_t cell_row, cell_column;
  } cases[] = {{2, 1, 0, 2, 1}, {1, 0, 0, 1, 0}, {1, 3, 0, 1, 3}, {1, 4, -2, 1, 3}, {1, -1, -2, 1, 3}, {3, 1, -1, 1, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(rzSetCurrentRowCol(control_, c.row, c.column), c.answer) << c.row << "," << c.column;
    const LRESULT cell = SendMessageA(control_, RTCSA_CURRENT_CELL, 0, 0);
    // The library packs the cell into one answer, the row in the low word and the column in the
    // high word.
    EXPECT_EQ(LOWORD(cell), c.cell_row) << c.row << "," << c.column;
    EXPECT_EQ(HIWORD(cell), c.cell_column) << c.row << "," << c.column;
  }
  in_->row_store->flags |= RZ_STORE_RETRIEVE_AS_NEEDED;
  EXPECT_EQ(rzrte_retrieve_as_required(control_), 1);
  // The limit is at least 1: 7 is kept as it is, while 0 and -3 both give 1.
  for (const int32_t shown_rows : {7, 1, 0, -3}) {
    SendMessageA(control_, RTCSA_SET_ROWS_SHOWN, static_cast<WPARAM>(shown_rows), 0);
    EXPECT_EQ(rzRetrieveRowLimit(in_), shown_rows < 1 ? 1 : shown_rows) << shown_rows;
  }
  in_->row_store->flags &= ~RZ_STORE_RETRIEVE_AS_NEEDED;
}

TEST_F(RichText, PrintSettingsGoBothWays) {
  // Taken from the instance's pool, as it becomes one of the instance's own strings.
  in_->print.page_range = kvstg_strdup(in_->pool, "1-2", in_->sub);
  in_->print.copies = 2;
  in_->print.page_range_include = 1;
  in_->state2 |= RZ_SF2_PRINT_COLLATE;
  RZRTE_PRINT set{};
  set.document_name = "Letters";
  set.orientation = 1;
  set.paper_size = 9;
  set.paper_source = 2;
  set.prompt = 1;
  set.copies = 5;  // not taken
  rzrte_print_info_set(control_, &set);
  // Four different values, in the order left, right, top, bottom, so that two margins swapped on
  // the way would show.
  rzrte_print_info_set_margins(control_, 10, 20, 30, 40);
  in_->state3 |= RZ_SF3_RICHTEXT_PRINTING;
  RZRTE_PRINT got;
  // Filled with a pattern first, so a member the callback does not write keeps it; the entry "not
  // written" checks exactly that.
  memset(&got, 0xEE, sizeof got);
  rzrte_print_info(control_, &got);
  EXPECT_STREQ(got.page_range, "1-2");
  EXPECT_STREQ(got.document_name, "Letters");
  // Different addresses show that the instance keeps its own copy of the name instead of pointing
  // into the caller's record.
  EXPECT_NE(got.document_name, set.document_name);
  const struct {
    const char* what;
    int64_t got, expected;
  } cases[] = {
      {"left", got.margin_left, 10},     {"right", got.margin_right, 20},   {"top", got.margin_top, 30},
      {"bottom", got.margin_bottom, 40}, {"copies", got.copies, 2},         {"parity", got.parity, 1},
      {"paper size", got.paper_size, 9}, {"source", got.paper_source, 2},   {"orientation", got.orientation, 1},
      {"collate", got.collate, 1},       {"printing", got.richtext_printing, 1}, {"prompt", got.prompt, 1},
      {"no user prompt", got.no_user_prompt, 0}, {"not written", got.unused, 0xEEEEEEEEu},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  rzrte_printingmore_off(control_);
  EXPECT_EQ(in_->state3 & RZ_SF3_RICHTEXT_PRINTING, 0u);
  // Read-only is a flag of its own: the end of printing leaves it.
  in_->state3 |= RZ_SF3_READ_ONLY | RZ_SF3_RICHTEXT_PRINTING;
  rzrte_printingmore_off(control_);
  EXPECT_NE(in_->state3 & RZ_SF3_READ_ONLY, 0u);
  in_->state3 &= ~RZ_SF3_READ_ONLY;
  rzrte_print_preview_set(control_, 1);
  EXPECT_NE(in_->state1 & RZ_SF1_PRINT_PREVIEW, 0u);
  rzrte_print_preview_set(control_, 0);
  EXPECT_EQ(in_->state1 & RZ_SF1_PRINT_PREVIEW, 0u);
}

// A printer context of the platform's PDF printer writing to the file.
HDC pdf_printer(const std::string& file) { return CreateDCA("WINSPOOL", "KV PDF", file.c_str(), nullptr); }

// The library prints on the printer context the print job hands it: a page
// per row at the margins, through the print record.
TEST_F(RichText, TheLibraryPrintsTheDocumentIntoAPdf) {
  std::string dir;
  // An assertion that fails inside the helper only leaves the helper; this wrapper makes it end
  // the test as well.
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string file = dir + "/letters.pdf";
  // Sets 1000 units to the inch, which makes each margin below exactly one inch.
  rzrte_set_units(control_, 1000);
  rzrte_print_info_set_margins(control_, 1000, 1000, 1000, 1000);
  RZRTE_PRINT set{};
  set.document_name = "Letters";
  rzrte_print_info_set(control_, &set);
  // What the print job does for the rich-text presentation.
  in_->state3 |= RZ_SF3_RICHTEXT_PRINTING;
  HDC dc = pdf_printer(file);
  ASSERT_NE(dc, nullptr);
  // The answer is the number of pages, one for each of the two rows.
  EXPECT_EQ(SendMessageA(control_, RTCSA_PRINT, reinterpret_cast<WPARAM>(dc), 0), 2);
  // The printer context is closed before the tools below read the file.
  DeleteDC(dc);
  // The test only sets this flag, so finding it off shows that the print run itself cleared it.
  EXPECT_EQ(in_->state3 & RZ_SF3_RICHTEXT_PRINTING, 0u);
  const std::string info = kvtest::CommandOutput("pdfinfo '" + file + "'");
  const size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // Skips the six characters of "Pages:"; atoi passes over the blanks that follow.
  EXPECT_EQ(atoi(info.c_str() + pages + 6), 2) << info;
  EXPECT_NE(info.find("Title:           Letters"), std::string::npos) << info;
  const std::string first = kvtest::CommandOutput("pdftotext -layout -f 1 -l 1 '" + file + "' -");
  const std::string second = kvtest::CommandOutput("pdftotext -layout -f 2 -l 2 '" + file + "' -");
  for (const char* text : {"a=Ann", "n=12.50", "d=2026/12/31", "total=25.0"}) EXPECT_NE(first.find(text), std::string::npos) << first;
  for (const char* text : {"a=Bob", "n=3.00", "total=6.0"}) EXPECT_NE(second.find(text), std::string::npos) << second;
  EXPECT_EQ(first.find("Bob"), std::string::npos);
  // The text starts at the one-inch margins: 72 points in from the paper's
  // edges.
  const std::string box = kvtest::CommandOutput("pdftotext -bbox -f 1 -l 1 '" + file + "' -");
  const size_t word = box.find(">a=Ann<");
  ASSERT_NE(word, std::string::npos) << box;
  // The coordinates stand in front of the word in the same element, so the search runs backwards
  // from the word; yMin is then looked for onwards from there.
  const size_t x = box.rfind("xMin=\"", word);
  ASSERT_NE(x, std::string::npos);
  EXPECT_NEAR(atof(box.c_str() + x + 6), 72.0, 1.0);
  const size_t y = box.find("yMin=\"", x);
  ASSERT_NE(y, std::string::npos);
  EXPECT_NEAR(atof(box.c_str() + y + 6), 72.0, 2.0);
}

// The exit areas the library brackets its long operations with.
TEST_F(RichText, ExitAreasAreArmedRestoredAndClosedWithTheControl) {
  // Areas nest like brackets: a check arms one and makes it the current one, a save goes back to
  // the one before. Destroying the control marks those still armed, so they must outlive it; here
  // they live until the test ends.
  unsigned char outer[RZRTE_EXIT_AREA_SIZE] = {}, inner[RZRTE_EXIT_AREA_SIZE] = {};
  EXPECT_EQ(rzrte_terminate_check(control_, outer), 0);
  EXPECT_EQ(rzrte_terminate_check(control_, inner), 0);
  EXPECT_EQ(in_->richtext_exit, inner);
  // Checked again inside its bracket: still armed once.
  EXPECT_EQ(rzrte_terminate_check(control_, inner), 0);
  rzrte_terminate_save(control_, inner);
  EXPECT_EQ(in_->richtext_exit, outer);
  // Armed again after its save, so that the destruction below meets two nested areas and not just
  // the outer one.
  EXPECT_EQ(rzrte_terminate_check(control_, inner), 0);
  DestroyWindow(control_);
  // Both areas armed when the control went answer 1 from now on.
  EXPECT_EQ(rzrte_terminate_check(control_, outer), 1);
  EXPECT_EQ(rzrte_terminate_check(control_, inner), 1);
  EXPECT_EQ(rzrte_terminate_check(control_, inner), 1);
  // Saving an area that was closed with its control does not open it again: the next check still
  // answers 1.
  rzrte_terminate_save(control_, outer);
  EXPECT_EQ(rzrte_terminate_check(control_, outer), 1);
  // Another control's check of a fresh area is not affected.
  unsigned char fresh[RZRTE_EXIT_AREA_SIZE] = {};
  EXPECT_EQ(rzrte_terminate_check(control_, fresh), 0);
  control_ = nullptr;
}

// The host destroys the control while the library's step runs: the
// callback running then leaves only the engine's frames, the library's
// next check of its area tells it, and nothing freed is touched.
TEST_F(RichText, DestroyingTheControlMidStepIsSafe) {
  const uint16_t kCode = 0x0B00;
  // A first run with a host that does nothing shows the normal course: the step notifies once,
  // answers 0 and leaves the window standing.
  EXPECT_EQ(SendMessageA(control_, RTCSA_STEP, kCode, 0), 0);
  EXPECT_TRUE(IsWindow(control_));
  ASSERT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(host_.notices[0].code, kCode);
  host_.on_notice = [&](uint16_t code) {
    if (code == kCode) DestroyWindow(control_);
  };
  // An answer of 1 means that the library found its area closed and gave up the step.
  EXPECT_EQ(SendMessageA(control_, RTCSA_STEP, kCode, 0), 1);
  EXPECT_FALSE(IsWindow(control_));
  EXPECT_EQ(rzInstanceFromWindow(control_), nullptr);
  control_ = nullptr;
}

TEST_F(RichText, DestroyingTheControlDuringItemChangedIsSafe) {
  host_.on_notice = [&](uint16_t code) {
    if (code == RZ_NOTIFY_ITEMCHANGE) DestroyWindow(control_);
  };
  // The text was valid, but the control went during the offer, so the answer is 0, the same as for
  // a rejected item, and not the 1 of a stored one.
  EXPECT_EQ(type(1, 1, "Hal", 1), 0);
  EXPECT_FALSE(IsWindow(control_));
  control_ = nullptr;
}

TEST_F(RichText, DestroyingTheControlWhilePrintingAbandonsThePrint) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  HDC dc = pdf_printer(dir + "/gone.pdf");
  ASSERT_NE(dc, nullptr);
  // Let through between the pages.
  host_.on_app = [&] { DestroyWindow(control_); };
  // Posted, not sent: the message waits in the queue until the print run lets messages through.
  // Sent, it would destroy the control before printing had begun.
  PostMessageA(parent_, WM_APP, 0, 0);
  // An abandoned print answers -1 in place of the page count.
  EXPECT_EQ(SendMessageA(control_, RTCSA_PRINT, reinterpret_cast<WPARAM>(dc), 0), -1);
  EXPECT_FALSE(IsWindow(control_));
  // The context belongs to the test, not to the control, so it is still there to be deleted.
  DeleteDC(dc);
  control_ = nullptr;
}

}  // namespace
