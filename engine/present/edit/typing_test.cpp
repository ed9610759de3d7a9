// A user's road through the in-place edit over SQLite: a click on a cell
// puts the edit over it once the control has painted, typed text (double
// byte characters too) raises changing, Tab accepts it with itemchange and
// moves on with itemchangefocus, and the update writes what the row holds,
// as Python's sqlite3 reads it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answering_host.h"
#include "core/api/rzwindow.h"
#include "kvdbi.h"
#include "kvplat_base.h"
#include "kvplat_input.h"
#include "kvrzentries.h"
#include "kvrznotify.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "sqlite_file.h"

namespace {

// A header of 20 pixels and rows of 24; three editable columns.
const char kSource[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=20)\nsummary(height=0)\nfooter(height=0)\ndetail(height=24)\n"
    "table(column=(type=number name=id dbname=\"id\" key=yes update=yes) "
    "column=(type=char(20) name=name dbname=\"name\" update=yes) "
    "column=(type=char(20) name=note dbname=\"note\" update=yes) "
    "retrieve=\"SELECT id, name, note FROM emp\" update=\"emp\" updatewhere=0)\n"
    "column(band=detail id=1 name=id tabsequence=10 x=\"10\" y=\"2\" height=\"18\" width=\"60\")\n"
    "column(band=detail id=2 name=name tabsequence=20 x=\"80\" y=\"2\" height=\"18\" width=\"100\")\n"
    "column(band=detail id=3 name=note tabsequence=30 x=\"190\" y=\"2\" height=\"18\" width=\"100\")\n";

// One notification as the host saw it, with the text of word 2 copied
// while it was alive.
struct Heard {
  uint16_t code;
  int32_t row;      // word 0
  int32_t object;   // word 1
  std::string text;  // word 2 as a text, for the codes that pass one
};
std::vector<Heard>* g_heard = nullptr;
RZ_INSTANCE* g_in = nullptr;

LRESULT heard(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND || !g_heard || !g_in) return DefWindowProcA(window, message, wparam, lparam);
  const uint16_t code = HIWORD(wparam);
  const uint32_t* w = rzGetNotifyArgs(reinterpret_cast<HWND>(lparam));
  Heard h{code, w ? static_cast<int32_t>(w[0]) : 0, w ? static_cast<int32_t>(w[1]) : 0, {}};
  if ((code == RZ_NOTIFY_CHANGING || code == RZ_NOTIFY_ITEMCHANGE) && w && w[2])
    h.text = reinterpret_cast<const char*>(static_cast<uintptr_t>(w[2]));
  g_heard->push_back(h);
  return 0;
}

std::string utf8(const std::string& cp932) {
  char out[256];
  return kvplat_cp932_to_utf8(cp932.c_str(), -1, out, sizeof out) > 0 ? std::string(out) : std::string();
}

class Typing : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::RegisterAnsweringHost<heard>("typing_test_host");
    ASSERT_EQ(db_.python("c.execute('create table emp (id integer primary key, name text, note text)')\n"
                         "c.executemany('insert into emp values (?, ?, ?)', [(1, 'a', 'x'), (2, 'b', 'y')])\n"
                         "c.commit()"),
              "");
    char error[RZ_COMPILE_ERROR_SIZE] = {};
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, error, nullptr, 0));
    ASSERT_NE(in_, nullptr) << error;
    host_ = CreateWindowExA(0, "typing_test_host", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                            nullptr, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, host_,
                              reinterpret_cast<HMENU>(21), nullptr, in_);
    ASSERT_TRUE(host_ && control_);
    g_heard = &heard_;
    g_in = in_;
    rzSetEventFlags(control_, 0xFFFFFFFFu, 0xFFFFFFFFu);
    pool_ = kvstg_begin(0);
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &app_);
    DBI_Connect(app_, db_.path().c_str(), "", "", nullptr);
    ASSERT_EQ(+app_->error, 0) << app_->message;
    in_->row_store->transaction = app_;
    ASSERT_EQ(SendMessageA(control_, 1306, 0, 0), 2);
    SetActiveWindow(host_);
    SetFocus(control_);
    UpdateWindow(control_);
    pump();
  }
  void TearDown() override {
    g_heard = nullptr;
    g_in = nullptr;
    if (control_ && IsWindow(control_)) DestroyWindow(control_);
    if (host_) DestroyWindow(host_);
    if (app_) DBI_Disconnect(app_);
    if (pool_) kvstg_end(pool_);
  }
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // A click at a point of the control's client area (the host and the
  // control lie at the screen's origin), then the paint that places the
  // edit.
  void click(int x, int y) {
    kvplat_input_mouse_move(x, y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    pump();
    UpdateWindow(control_);
    pump();
  }
  void key(UINT vk) {
    kvplat_input_key(vk, TRUE);
    kvplat_input_key(vk, FALSE);
    pump();
  }
  std::string item(int32_t row, int16_t column) {
    char text[64] = {};
    const int got = rzItemGet(in_->row_store, in_->pool, nullptr, RZ_PRIMARY, row, column, text, sizeof text);
    return got == RZ_ITEM_NULL ? "-" : text;
  }
  const Heard* last(uint16_t code) const {
    for (auto it = heard_.rbegin(); it != heard_.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }
  size_t index_of(uint16_t code) const {
    for (size_t i = 0; i < heard_.size(); ++i)
      if (heard_[i].code == code) return i;
    return heard_.size();
  }

  kvtest::SqliteFile db_{"typing.db"};
  std::vector<Heard> heard_;
  RZ_INSTANCE* in_ = nullptr;
  HWND host_ = nullptr, control_ = nullptr;
  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* app_ = nullptr;
};

TEST_F(Typing, AClickedCellTakesTheTypedTextAndTheUpdateWritesIt) {
  // The name cell of the second row.
  click(130, 21 + 24 + 11);
  RZ_ROW_STORE* s = in_->row_store;
  ASSERT_EQ(s->currentRow, 1);
  ASSERT_GE(s->currentColumn, 0);
  ASSERT_EQ(s->tabOrder[s->currentColumn]->name, std::string("name"));
  HWND edit = in_->edit_window;
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(IsWindowVisible(edit));
  EXPECT_EQ(GetFocus(), edit);
  RECT cell;
  ASSERT_TRUE(rzCellEditRect(in_, &cell, s->currentRow, s->currentColumn));
  RECT placed;
  GetWindowRect(edit, &placed);
  MapWindowPoints(nullptr, control_, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, cell.left);
  EXPECT_EQ(placed.top, cell.top);
  EXPECT_EQ(placed.right, cell.right);
  EXPECT_EQ(placed.bottom, cell.bottom);

  // Select the old text and type over it: "山田a".
  SendMessageA(edit, EM_SETSEL, 0, -1);
  heard_.clear();
  const std::string typed = "\x8e\x52\x93\x63" "a";
  kvplat_input_text(typed.c_str());
  pump();
  const Heard* changing = last(RZ_NOTIFY_CHANGING);
  ASSERT_NE(changing, nullptr);
  EXPECT_EQ(changing->row, 2);
  EXPECT_EQ(changing->text, typed);
  EXPECT_EQ(item(1, 2), "b") << "nothing is stored while typing";

  key(VK_TAB);
  const Heard* change = last(RZ_NOTIFY_ITEMCHANGE);
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->row, 2);
  EXPECT_EQ(change->text, typed);
  EXPECT_EQ(item(1, 2), typed);
  const size_t focus = index_of(RZ_NOTIFY_ITEMCHANGEFOCUS);
  ASSERT_LT(focus, heard_.size());
  EXPECT_GT(focus, index_of(RZ_NOTIFY_ITEMCHANGE)) << "the focus moves after the item changed";
  EXPECT_EQ(s->currentRow, 1);
  EXPECT_EQ(s->tabOrder[s->currentColumn]->name, std::string("note"));

  DBI_StartTran(app_);
  ASSERT_EQ(SendMessageA(control_, 1304, 0, 0), 0);
  DBI_Commit(app_);
  EXPECT_EQ(db_.rows("select id, name, note from emp order by id"), "1|a|x\n2|" + utf8(typed) + "|y\n");
}

}  // namespace
