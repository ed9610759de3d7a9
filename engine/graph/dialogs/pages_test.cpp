// The settings pages handed to a caller's sheet: the request record filled
// (start page, descriptions, titles, parameters, a working copy with sample
// data for an empty graph) and released once; the pages' shared parts:
// enabling controls, the help call with and without the help library, and
// the invalid-input message reported once with the focus back.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "box_watch.h"
#include "cp932_text.h"
#include "dialogs_local.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "graph/model/graph_fixture.h"
#include "graph_pages_fixture.h"

namespace {

using GraphPages = GraphPageFixture;

// Each case builds the pages and releases them again. It checks both results of BgrStartPage: the
// page number kept in the request and the start value stored as the second word of the text page's
// triple. A text request for element 7 gives page 4 and kTextStart[7], which is 12.
TEST_F(GraphPages, TheRequestNamesItsStartPage) {
  struct Case {
    uint32_t kind, selector;
    int32_t startPage;
    uint32_t textStart;  // the text page's parameter
  };
  // The cases that are not text requests expect 4 in the last column because the builder then
  // stores the loop index of page 4 there. Axis selector 3 and kind 7 have no start page: the
  // build still answers 0 with startPage -1, so a caller must test that field before using it as
  // an index.
  const Case cases[] = {
      {BGR_PAGE_GENERAL, 0, 0, 4}, {BGR_PAGE_AXIS, 0, 1, 4}, {BGR_PAGE_AXIS, 1, 2, 4}, {BGR_PAGE_AXIS, 2, 3, 4},
      {BGR_PAGE_AXIS, 3, -1, 4},   {BGR_PAGE_TEXT, 1, 4, 4}, {BGR_PAGE_TEXT, 2, 4, 7}, {BGR_PAGE_TEXT, 7, 4, 12},
      {BGR_PAGE_TEXT, 8, 4, 6},    {BGR_PAGE_TEXT, 9, 4, 5}, {7, 0, -1, 4},
  };
  for (const Case& c : cases) {
    BgrPageRequest r = request(c.kind, c.selector);
    ASSERT_EQ(BGR_GetPropertyPages(&r), 0) << c.kind << " " << c.selector;
    EXPECT_EQ(r.startPage, c.startPage) << c.kind << " " << c.selector;
    // lParam points into the page block, so the triple has to be read before BGR_FreePropertyPages
    // gives that block back.
    const uint32_t* triple = (const uint32_t*)r.pages[4].lParam;
    EXPECT_EQ(triple[1], c.textStart) << c.kind << " " << c.selector;
    EXPECT_EQ(BGR_FreePropertyPages(&r), 0);
  }
}

// These refusals return before anything is allocated and before a field of the request is written.
// The element range is checked first, since the selector later indexes the ten entries of
// kTextStart directly.
TEST_F(GraphPages, RefusedRequestsMakeNothing) {
  EXPECT_EQ(BGR_GetPropertyPages(nullptr), -1);
  for (uint32_t element : {0u, 10u}) {
    BgrPageRequest r = request(BGR_PAGE_TEXT, element);
    EXPECT_EQ(BGR_GetPropertyPages(&r), -1) << element;
    EXPECT_EQ(r.pageBlock, nullptr);
    EXPECT_EQ(r.workingCopy, nullptr);
  }
  BgrPageRequest none = request(BGR_PAGE_GENERAL, 0);
  none.graph = nullptr;
  EXPECT_EQ(BGR_GetPropertyPages(&none), -2);
  EXPECT_EQ(BGR_FreePropertyPages(nullptr), -1);
}

TEST_F(GraphPages, DescriptionsCarryTemplatesTitlesAndParameters) {
  BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
  ASSERT_EQ(BGR_GetPropertyPages(&r), 0);
  EXPECT_EQ(r.pageCount, 5u);
  EXPECT_EQ(r.applied, 0u);
  ASSERT_NE(r.workingCopy, nullptr);
  EXPECT_NE(r.workingCopy, graph_);
  const WORD templates[] = {1500, 1700, 1700, 1700, 1900};
  const char* titles[] = {"グラフ", "系列軸", "項目軸", "数値軸", "テキスト"};
  for (int i = 0; i < 5; i++) {
    const PROPSHEETPAGEA& page = r.pages[i];
    // The size is that of ten 4-byte fields, and 0x28 is PSP_USETITLE (0x08) with PSP_HASHELP
    // (0x20). Without the help flag the sheet would not enable its Help button for the page.
    EXPECT_EQ(page.dwSize, 40u);
    EXPECT_EQ(page.dwFlags, 0x28u);
    EXPECT_EQ(page.hInstance, GetModuleHandleA(nullptr));
    // MAKEINTRESOURCEA carries the id in the pointer value itself, so the pointer is compared as a
    // number and must never be read as a string.
    EXPECT_EQ((uintptr_t)page.pszTemplate, templates[i]);
    EXPECT_EQ(std::string(page.pszTitle), testsupport::Cp932(titles[i]));
    const uint32_t* triple = (const uint32_t*)page.lParam;
    // The pages keep the address of the request, not a copy of it. The record therefore has to
    // stay where it is until the pages are released.
    EXPECT_EQ(triple[0], (uint32_t)(uintptr_t)&r);
    EXPECT_EQ(triple[1], (uint32_t)i);
    EXPECT_EQ(triple[2], (uint32_t)(uintptr_t)r.workingCopy);
  }
  EXPECT_EQ(sizeof(PROPSHEETPAGEA), 40u);
  EXPECT_EQ(sizeof(BgrPageRequest), 48u);
  EXPECT_EQ(BGR_FreePropertyPages(&r), 0);
  // The release clears these pointers in the request, and the null pageBlock is what makes the
  // second call below answer -1 instead of freeing the same block again.
  EXPECT_EQ(r.workingCopy, nullptr);
  EXPECT_EQ(r.pageBlock, nullptr);
  // Released once: a second release has nothing to give back.
  EXPECT_EQ(BGR_FreePropertyPages(&r), -1);
}

TEST_F(GraphPages, AnEmptyGraphIsPreviewedWithSampleDataAndStaysEmpty) {
  ASSERT_EQ(graph_->MaxItemCount(), 0);
  BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
  ASSERT_EQ(BGR_GetPropertyPages(&r), 0);
  EXPECT_EQ(r.workingCopy->SeriesCount(), 3);
  EXPECT_GT(r.workingCopy->MaxItemCount(), 0);
  // The sample points go into the working copy, after the copy is made, so the caller's graph
  // still holds no series and no points.
  EXPECT_EQ(graph_->MaxItemCount(), 0);
  EXPECT_EQ(graph_->SeriesCount(), 0);
  EXPECT_EQ(BGR_FreePropertyPages(&r), 0);

  // A graph with points of its own is previewed with them.
  ASSERT_EQ(BgrFillData(graph_, true, false), 0);
  const int32_t points = graph_->MaxItemCount();
  const int32_t series = graph_->SeriesCount();
  // The same record is built a second time. That works because the release cleared its pointers
  // and the build sets the page fields and the applied flag anew.
  ASSERT_EQ(BGR_GetPropertyPages(&r), 0);
  EXPECT_EQ(r.workingCopy->MaxItemCount(), points);
  EXPECT_EQ(r.workingCopy->SeriesCount(), series);
  EXPECT_EQ(BGR_FreePropertyPages(&r), 0);
}

TEST(GraphPageControls, EnablingLeavesStaticTextsAlone) {
  HWND page = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  HWND label = CreateWindowExA(0, "Static", "label", WS_CHILD, 0, 0, 50, 10, page, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 20, 50, 10, page, nullptr, nullptr, nullptr);
  HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 40, 50, 10, page, nullptr, nullptr, nullptr);
  // The last argument reaches the callback as its lParam: 0 disables the children and 1 enables
  // them again.
  EnumChildWindows(page, BGR_EnableChildWindowProc, 0);
  EXPECT_TRUE(IsWindowEnabled(label));
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_FALSE(IsWindowEnabled(button));
  EnumChildWindows(page, BGR_EnableChildWindowProc, 1);
  EXPECT_TRUE(IsWindowEnabled(edit));
  EXPECT_TRUE(IsWindowEnabled(button));
  // EnumChildWindows stops at the first FALSE, so a skipped static text must still answer TRUE or
  // the controls after it would never be reached.
  EXPECT_EQ(BGR_EnableChildWindowProc(label, 0), TRUE);
  DestroyWindow(page);
}

// The help library is looked for where the platform's search looks; the
// stand-in records each call in the file KV_HELP_LOG names.
TEST(GraphPageHelp, HelpReachesTheLibraryOrTellsItIsMissing) {
  BGR_Init(GetModuleHandleA(nullptr));
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char dir[] = "/tmp/bgrhelpXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string log = std::string(dir) + "/help.log";
  setenv("KV_HELP_LOG", log.c_str(), 1);
  BgrPageRequest r = {};
  r.context = 42;
  {
    // The search path names the new, still empty directory, so loading fails: one message box
    // appears and the help call answers 0.
    setenv("KVPATH", dir, 1);
    rztest::BoxWatch boxes;
    EXPECT_EQ(BgrPageHelp(&r, 171), 0);
    EXPECT_EQ(boxes.count, 1);
    EXPECT_EQ(boxes.text, "Error loading KVSYS.DLL");
    EXPECT_EQ(boxes.caption, "Library Load");
    EXPECT_EQ(boxes.style & 0xF, (UINT)MB_OK);
  }
  setenv("KVPATH", KV_HELP_LIBRARY_DIR, 1);
  rztest::BoxWatch boxes;
  // The ids are sent in page order. The three axis pages share 174, which is why that line stands
  // three times in the log.
  for (uint32_t context : kBgrPageHelp) BgrPageHelp(&r, context);
  EXPECT_EQ(boxes.count, 0);
  std::ifstream in(log);
  std::stringstream seen;
  seen << in.rdbuf();
  EXPECT_EQ(seen.str(), "42 171\n42 174\n42 174\n42 174\n42 312\n");
  // A null handle shows that the help library is not left loaded after the calls.
  EXPECT_EQ(GetModuleHandleA("kvsys70j.dll"), nullptr);
  unsetenv("KVPATH");
  unsetenv("KV_HELP_LOG");
  remove(log.c_str());
  rmdir(dir);
}

// A page stand-in: fields of the given ids, reporting refused ones as the
// pages do.
LRESULT CALLBACK page_proc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  // The deferred report arrives as a command whose low word is kBgrReportInvalid and whose lparam
  // is the id of the refused field.
  if (message == WM_COMMAND && LOWORD(wparam) == kBgrReportInvalid) {
    BgrReportInvalid(page, (BgrPageData*)GetWindowLongA(page, GWL_USERDATA), (int32_t)lparam);
    return 0;
  }
  return DefWindowProcA(page, message, wparam, lparam);
}

TEST(GraphPageInput, ARefusedFieldIsReportedOnceWithItsAdviceAndKeepsTheFocus) {
  BGR_Init(GetModuleHandleA(nullptr));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = page_proc;
  wc.lpszClassName = "BgrTestPage";
  RegisterClassA(&wc);
  HWND page = CreateWindowExA(0, "BgrTestPage", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
  BgrPageData data = {};
  SetWindowLongA(page, GWL_USERDATA, (LONG)(intptr_t)&data);
  struct Field {
    int32_t id;
    const char* text;
    const char* advice;  // null: none
  };
  // The text "%s%d" has to appear in the message as typed, which shows that field contents are not
  // taken as a format. Field 1925 has no advice, so its message ends after the first sentence.
  const Field fields[] = {
      {1528, "abc", "間隔は全体に対する百分率で入力してください。"},
      {1527, "x", "重なりは全体に対する百分率で入力してください。"},
      {1619, "5", "奥行きの値は 10 と 500 の間でなければなりません。"},
      {1715, "-", "最大値は最小値より大きな有効値でなければなりません。"},
      {1716, "%s%d", "最小値は最大値より小さな有効値でなければなりません。"},
      {1925, "big", nullptr},
  };
  std::vector<HWND> edits;
  for (const Field& f : fields)
    edits.push_back(CreateWindowExA(0, "EDIT", f.text, WS_CHILD | WS_VISIBLE, 0, 0, 80, 12, page,
                                    (HMENU)(intptr_t)f.id, nullptr, nullptr));
  for (size_t i = 0; i < edits.size(); i++) {
    const Field& f = fields[i];
    std::string expected = std::string("'") + f.text + "' は無効な入力です。";
    if (f.advice) expected += std::string("\n\n") + f.advice;
    rztest::BoxWatch boxes;
    // The focus starts on the next field, wrapping from the last to the first, so finding it on
    // the refused field afterwards proves that the report moved it. In the first round it goes
    // from 1527 to 1528.
    SetFocus(edits[(i + 1) % edits.size()]);
    BgrDeferInvalid(page, &data, f.id);
    // A second refusal before the report comes gives no second box.
    BgrDeferInvalid(page, &data, fields[(i + 1) % edits.size()].id);
    EXPECT_EQ(data.pending, 1u);
    EXPECT_EQ(boxes.count, 0) << "the report waits for the message loop";
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(boxes.count, 1) << f.id;
    EXPECT_EQ(boxes.text, testsupport::Cp932(expected.c_str())) << f.id;
    EXPECT_EQ(boxes.caption, testsupport::Cp932("グラフ"));
    EXPECT_EQ(GetFocus(), edits[i]) << f.id;
    // The flag has to fall back to 0 with the report, or the refusal of the next round would be
    // swallowed as a second one.
    EXPECT_EQ(data.pending, 0u);
  }
  DestroyWindow(page);
}

}  // namespace
