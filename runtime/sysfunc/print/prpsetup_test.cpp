// The printer setup dialog answered by a stand-in user: its list of
// printers and ports, OK, Cancel, and the session's settings that Setup
// makes and choosing another printer frees. The dialog leaves the virtual
// PDF printer chosen, as the tests after it expect.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kvplat_responder.h"
#include "prp_test.h"
#include "prpjob.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"
#include "windows.h"

namespace {

// What the stand-in user does in the setup dialog: the line to select
// (none: leave the selection), whether to press Setup first, and the
// button that ends it; the property sheet Setup shows is answered with
// sheet.
struct User {
  explicit User(std::string line, bool press_setup = false, int end_with = IDOK, int sheet_answer = IDOK)
      : select(std::move(line)), setup(press_setup), end(end_with), sheet(sheet_answer) {}
  std::string select;
  bool setup;
  int end;
  int sheet;
  // Seen: the lines of the list and the line selected when it opened.
  std::vector<std::string> lines;
  std::string opened_at;
  int step = 0;
};

std::string line_at(HWND list, LRESULT i) {
  std::string t((size_t)SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0) + 1, '\0');
  t.resize((size_t)SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)t.data()));
  return t;
}

int CALLBACK answer(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  auto* u = static_cast<User*>(ctx);
  if (loop->kind != KVPLAT_MODAL_DIALOG) return KVPLAT_MODAL_PASS;
  HWND list = GetDlgItem(loop->hwnd, 100);
  if (!list) {  // the printer's property sheet
    *value = u->sheet;
    return KVPLAT_MODAL_END;
  }
  if (u->step++ == 0) {
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) u->lines.push_back(line_at(list, i));
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    u->opened_at = at < 0 ? "none" : line_at(list, at);
    if (!u->select.empty())
      SendMessageA(list, LB_SETCURSEL, (WPARAM)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)u->select.c_str()), 0);
    if (u->setup) {
      *value = 101;
      return KVPLAT_MODAL_CLICK;
    }
  }
  *value = u->end;
  return KVPLAT_MODAL_CLICK;
}

class PrinterSetupTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    WriteProfileStringA("devices", nullptr, nullptr);
    ASSERT_TRUE(WriteProfileStringA("devices", "KV PDF", "kvpdf,FILE:"));
    ASSERT_TRUE(WriteProfileStringA("devices", "KV PNG", "kvpng,FILE:,LPT1:"));
    std::string pdf = "KV PDF";
    ASSERT_EQ(1, PRP_SetPrinter(pdf.data()));
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    std::string pdf = "KV PDF";
    PRP_SetPrinter(pdf.data());
    HandlerTest::TearDown();
  }
  int run(User& u) {
    kvplat_set_modal_responder(answer, &u);
    return PRP_PrinterSetup(nullptr, ctx_);
  }
};

TEST_F(PrinterSetupTest, TheListHasAPrinterOnEachPortAndOkChoosesOne) {
  const struct {
    const char* select;
    int end;
    const char* after;
  } cases[] = {
      {"KV PNG on LPT1:", IDOK, "KV PNG,kvpng,LPT1:"},
      {"KV PDF on FILE:", IDCANCEL, "KV PNG,kvpng,LPT1:"},
      {"", IDOK, "KV PNG,kvpng,LPT1:"},
      {"KV PDF on FILE:", IDOK, "KV PDF,kvpdf,FILE:"},
  };
  std::string at = "KV PDF on FILE:";
  for (const auto& c : cases) {
    User u{c.select, false, c.end};
    EXPECT_EQ(0, run(u)) << c.select;
    const std::vector<std::string> want = {"KV PDF on FILE:", "KV PNG on FILE:", "KV PNG on LPT1:"};
    EXPECT_EQ(want, u.lines);
    EXPECT_EQ(at, u.opened_at) << "the current printer is selected";
    EXPECT_EQ(c.after, prptest::current_printer()) << c.select;
    at = std::string(c.after) == "KV PNG,kvpng,LPT1:" ? "KV PNG on LPT1:" : "KV PDF on FILE:";
  }
}

TEST_F(PrinterSetupTest, SetupKeepsSettingsThatAnotherPrinterFrees) {
  const DWORD before = bytes_in_use();
  User cancelled{"KV PDF on FILE:", true, IDCANCEL, IDCANCEL};
  run(cancelled);
  EXPECT_EQ(nullptr, prp::session_settings(ctx_, "KV PDF")) << "a cancelled sheet keeps none";
  EXPECT_EQ(before, bytes_in_use());
  User same{"KV PDF on FILE:", true, IDOK};
  run(same);
  const DEVMODEA* kept = prp::session_settings(ctx_, "KV PDF");
  ASSERT_NE(nullptr, kept);
  EXPECT_STREQ("KV PDF", (const char*)kept->dmDeviceName);
  // A job of the printer starts from them.
  HGLOBAL job = PRP_StartPrint(nullptr, "set_up", ctx_);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(0, PRP_EndPrint(job));
  User again{"KV PDF on FILE:", false, IDOK};
  run(again);
  EXPECT_EQ(kept, prp::session_settings(ctx_, "KV PDF")) << "the same printer keeps them";
  User other{"KV PNG on FILE:", false, IDOK};
  run(other);
  EXPECT_EQ(nullptr, prp::session_settings(ctx_, "KV PDF"));
  EXPECT_EQ(nullptr, prp::session_settings(ctx_, "KV PNG"));
  EXPECT_EQ(before, bytes_in_use()) << "freed";
}

TEST_F(PrinterSetupTest, PrintSetupNeedsTheFrameWindowOfAnOpenObject) {
  User u{"KV PNG on FILE:", false, IDOK};
  kvplat_set_modal_responder(answer, &u);
  EXPECT_EQ(-1, int_of(fnPrintSetup, {}));
  EXPECT_EQ(0, u.step) << "no dialog";
  EXPECT_EQ("KV PDF,kvpdf,FILE:", prptest::current_printer());
}

}  // namespace
