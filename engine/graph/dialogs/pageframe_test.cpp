// The frame of a settings page: its data from start to end, the applied
// bookkeeping, the help notification and the deferred report, and the live
// preview painting the working copy.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "box_watch.h"
#include "dialogs_local.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "graph/model/graph_fixture.h"

namespace {

// What the sheet stand-in heard.
struct Heard {
  int unchanged = 0;
  // The page named by the latest message, taken from its wparam.
  HWND page = nullptr;
  int callbacks = 0;
  uint32_t argument = 0;
} g_heard;

// Stands in for the property sheet: it records PSM_UNCHANGED and leaves everything else to the
// default procedure.
LRESULT CALLBACK sheet_proc(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == PSM_UNCHANGED) {
    g_heard.unchanged++;
    g_heard.page = (HWND)wparam;
    return 0;
  }
  return DefWindowProcA(sheet, message, wparam, lparam);
}

LRESULT CALLBACK page_proc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(page, message, wparam, lparam);
}

void KVAPI on_applied(uint32_t argument) {
  g_heard.callbacks++;
  g_heard.argument = argument;
}

// Two plain windows replace the real dialog: a page that is a child of a sheet, so messages the
// frame sends to the page's parent arrive in sheet_proc. The request supplies the pages and the
// working copy.
class PageFrame : public GraphFixture {
 protected:
  static void SetUpTestSuite() {
    // This function hides the one of the base class, which therefore has to be called by name.
    GraphFixture::SetUpTestSuite();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = sheet_proc;
    wc.lpszClassName = "BgrTestSheet";
    RegisterClassA(&wc);
    wc.lpfnWndProc = page_proc;
    // The extra bytes of a dialog window include the slot where the frame keeps its data; an
    // ordinary window class has none.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = "BgrTestPageFrame";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    GraphFixture::SetUp();
    // The record is global and would otherwise carry counts over from the test before.
    g_heard = Heard{};
    graph_ = make(300, 200);
    ASSERT_NE(graph_, nullptr);
    request_.graph = graph_;
    request_.context = 42;
    request_.kind = BGR_PAGE_GENERAL;
    request_.onApplied = on_applied;
    request_.callbackArgument = 77;
    // Fills in the pages and the working copy that the tests take from the request.
    ASSERT_EQ(BGR_GetPropertyPages(&request_), 0);
    sheet_ = CreateWindowExA(0, "BgrTestSheet", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    page_ = CreateWindowExA(0, "BgrTestPageFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, sheet_, nullptr,
                            nullptr, nullptr);
  }
  void TearDown() override {
    // The page goes with its parent. The windows end before the property pages and the graph they
    // refer to are released.
    DestroyWindow(sheet_);
    BGR_FreePropertyPages(&request_);
    GraphFixture::TearDown();
  }
  BgrGraph* graph_ = nullptr;
  BgrPageRequest request_ = {};
  HWND sheet_ = nullptr, page_ = nullptr;
};

TEST_F(PageFrame, APageKeepsItsDataFromStartToEnd) {
  EXPECT_EQ(BgrPageDataOf(page_), nullptr);
  BgrPageData* data = BgrPageInit(page_, &request_.pages[2], sizeof(BgrPageData));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(BgrPageDataOf(page_), data);
  EXPECT_EQ(data->request, &request_);
  EXPECT_EQ(data->workingCopy, request_.workingCopy);
  // BgrPageInit does not set this field, so the check shows that the memory arrives zeroed.
  EXPECT_EQ(data->pending, 0u);
  BgrPageDestroy(page_);
  EXPECT_EQ(BgrPageDataOf(page_), nullptr);

  // A description without a working copy starts no page.
  PROPSHEETPAGEA bare = request_.pages[0];
  // The words are the request, the page's parameter and the working copy; the last one is 0, so
  // the page must be refused although its request is good.
  uint32_t triple[3] = {(uint32_t)(uintptr_t)&request_, 0, 0};
  bare.lParam = (LPARAM)triple;
  EXPECT_EQ(BgrPageInit(page_, &bare, sizeof(BgrPageData)), nullptr);
  EXPECT_EQ(BgrPageDataOf(page_), nullptr);
  // A missing description ends the same way as one without a copy.
  EXPECT_EQ(BgrPageInit(page_, nullptr, sizeof(BgrPageData)), nullptr);
}

TEST_F(PageFrame, AnAppliedPageIsToldToTheRequestTheCallerAndTheSheet) {
  BgrPageData* data = BgrPageInit(page_, &request_.pages[0], sizeof(BgrPageData));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(request_.applied, 0u);
  BgrPageApplied(page_, data);
  EXPECT_EQ(request_.applied, 1u);
  EXPECT_EQ(g_heard.callbacks, 1);
  EXPECT_EQ(g_heard.argument, 77u);
  EXPECT_EQ(g_heard.unchanged, 1);
  EXPECT_EQ(g_heard.page, page_);
  // Without a callback only the request and the sheet hear it.
  request_.onApplied = nullptr;
  // The second run raises the sheet's count to 2 while the callback count stays at 1.
  BgrPageApplied(page_, data);
  EXPECT_EQ(g_heard.callbacks, 1);
  EXPECT_EQ(g_heard.unchanged, 2);
  BgrPageDestroy(page_);
}

TEST_F(PageFrame, HelpAndTheDeferredReportAreAnsweredAlike) {
  // A writable array, because mkdtemp replaces the six X characters in place.
  char dir[] = "/tmp/bgrframeXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string log = std::string(dir) + "/help.log";
  setenv("KV_HELP_LOG", log.c_str(), 1);
  setenv("KVPATH", KV_HELP_LIBRARY_DIR, 1);
  NMHDR help = {};
  help.hwndFrom = sheet_;
  help.code = (UINT)PSN_HELP;
  EXPECT_FALSE(BgrPageCommonMessage(page_, WM_NOTIFY, 0, (LPARAM)&help, 174)) << "no page data yet";
  BgrPageData* data = BgrPageInit(page_, &request_.pages[1], sizeof(BgrPageData));
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(BgrPageCommonMessage(page_, WM_NOTIFY, 0, (LPARAM)&help, 174));
  NMHDR other = help;
  // A notification that the frame leaves to the page itself, sent with the same header otherwise.
  other.code = (UINT)PSN_APPLY;
  EXPECT_FALSE(BgrPageCommonMessage(page_, WM_NOTIFY, 0, (LPARAM)&other, 174));
  std::ifstream in(log);
  std::stringstream seen;
  seen << in.rdbuf();
  // Exactly one line: the request's context 42 and the help number 174. The call before the page
  // had data and the Apply notification have added nothing.
  EXPECT_EQ(seen.str(), "42 174\n");

  HWND gap = CreateWindowExA(0, "EDIT", "abc", WS_CHILD | WS_VISIBLE, 0, 0, 60, 12, page_, (HMENU)(intptr_t)1528,
                             nullptr, nullptr);
  // Set by hand, as BgrDeferInvalid would have left it when posting the report; the report must
  // clear it so that a later refusal can be shown.
  data->pending = 1;
  rztest::BoxWatch boxes;
  EXPECT_TRUE(BgrPageCommonMessage(page_, WM_COMMAND, MAKEWPARAM(kBgrReportInvalid, 0), 1528, 174));
  EXPECT_EQ(boxes.count, 1);
  // After the message box the focus returns to the refused field, found by the identifier 1528 in
  // the lparam.
  EXPECT_EQ(GetFocus(), gap);
  EXPECT_EQ(data->pending, 0u);
  // A command from an ordinary control is not the frame's business and is passed back.
  EXPECT_FALSE(BgrPageCommonMessage(page_, WM_COMMAND, MAKEWPARAM(1529, 0), 0, 174));
  BgrPageDestroy(page_);
  // The environment belongs to the whole process, so the variables are removed for the tests that
  // follow.
  unsetenv("KVPATH");
  unsetenv("KV_HELP_LOG");
  remove(log.c_str());
  rmdir(dir);
}

TEST_F(PageFrame, ThePreviewPaintsTheWorkingCopyAndGivesTheControlBack) {
  HWND preview = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 180, 120, page_,
                                 (HMENU)(intptr_t)1547, nullptr, nullptr);
  // Kept to prove at the end that the control has got its own procedure back.
  const LONG own = GetWindowLongA(preview, GWL_WNDPROC);
  // Without page data the preview answers 0 and paints nothing.
  EXPECT_EQ(GraphWindowProc(preview, WM_GETTEXTLENGTH, 0, 0), 0);
  BgrPageData* data = BgrPageInit(page_, &request_.pages[0], sizeof(BgrPageData));
  ASSERT_NE(data, nullptr);
  BgrSubclassPreview(page_, data, 1547, GraphWindowProc);
  EXPECT_NE(GetWindowLongA(preview, GWL_WNDPROC), own);
  BgrGraph* copy = request_.workingCopy;
  // No bitmap exists yet, so one found after the update must come from the paint.
  ASSERT_EQ(copy->bitmap, nullptr);
  InvalidateRect(preview, nullptr, FALSE);
  // Sends WM_PAINT at once instead of waiting for a message loop, which this test does not run.
  UpdateWindow(preview);
  EXPECT_NE(copy->bitmap, nullptr) << "the working copy was drawn";
  // The control has no border, so its client area equals the 180 by 120 it was created with.
  EXPECT_EQ(copy->width, 180);
  EXPECT_EQ(copy->height, 120);
  EXPECT_EQ(graph_->bitmap, nullptr) << "the edited graph is not";
  // Other messages reach the control's own procedure.
  SetWindowTextA(preview, "four");
  // The length of "four" comes from the control's own procedure, reached through the one that
  // replaced it.
  EXPECT_EQ(SendMessageA(preview, WM_GETTEXTLENGTH, 0, 0), 4);
  BgrPageDestroy(page_);
  EXPECT_EQ(GetWindowLongA(preview, GWL_WNDPROC), own);
}

}  // namespace
