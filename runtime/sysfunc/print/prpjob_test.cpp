// Print jobs on the virtual PDF printer: which handles the layer takes, the
// spooled document's name, the cursor, tab stops, line advance and page
// breaks, fonts, spacing, the bytes passed to the printer, and a job ended
// from inside one of its own calls.
#include <gtest/gtest.h>

#include <string>

#include "globalmem.h"
#include "hostfile.h"
#include "prp_test.h"
#include "prpjob.h"
#include "windows.h"

namespace {

using prptest::spooled;

class PrintJobTest : public ::testing::Test {
 protected:
  // Written anew before each test, because NoPrinterStartsNoJob leaves an entry without a port in
  // the profile.
  void SetUp() override { prptest::use_pdf_printer(); }
  // The job's record, for what the exports do not answer.
  static prp::Job* record(HGLOBAL job) { return static_cast<prp::Job*>(GlobalLock(job)); }
};

TEST_F(PrintJobTest, OnlyLiveJobsOfTheLayerAreTaken) {
  HGLOBAL job = PRP_StartPrint(nullptr, "handles", nullptr);
  ASSERT_NE(job, nullptr);
  EXPECT_NE(PRP_GetDC(job), nullptr);
  EXPECT_EQ(0, PRP_EndPrint(job));
  // The block has the size of a job record but was never entered in the table of live jobs, and
  // that table is what a call checks before it reads the record.
  HGLOBAL foreign = GlobalAlloc(GHND, sizeof(prp::Job));
  ASSERT_NE(foreign, nullptr);
  // A block laid out like a job, with a device context in its place.
  record(foreign)->dc = CreateCompatibleDC(nullptr);
  GlobalUnlock(foreign);
  // Three ways to be no live job: ended and so erased from the table, never entered in it, and
  // null.
  for (HGLOBAL bad : {job, foreign, (HGLOBAL) nullptr}) {
    EXPECT_EQ(nullptr, PRP_GetDC(bad));
    EXPECT_EQ(-1, PRP_EndPrint(bad));
    EXPECT_EQ(-1, PRP_CancelPrint(bad));
    EXPECT_EQ(-1, PRP_PrintX(bad));
    EXPECT_EQ(-1, PRP_PrintString(bad, "x"));
    EXPECT_EQ(-1, PRP_SetFont(bad, 0));
    EXPECT_EQ(-1, PRP_NewPage(bad));
    EXPECT_EQ(-1, PRP_SendToPrinter(bad, "x", -1));
    const PRP_RECT r{0, 0, 10, 10};
    EXPECT_EQ(-1, PRP_DrawRect(bad, &r, 0));
  }
  // The device context is still there to delete, since no refused call touched the block. Every
  // use of record() locks the block once more and needs its own GlobalUnlock.
  DeleteDC(record(foreign)->dc);
  GlobalUnlock(foreign);
  GlobalFree(foreign);
  EXPECT_EQ(1u, spooled("handles").size());
}

// Null and empty names take the default; a name of 100 bytes keeps its first 79, the room
// StartPrint gives it.
TEST_F(PrintJobTest, TheDocumentIsNamedAfterTheJob) {
  const std::string hundred(100, 'n');
  const struct {
    const char* name;
    std::string title;
  } cases[] = {{nullptr, "Korvanthemis"}, {"", "Korvanthemis"}, {hundred.c_str(), hundred.substr(0, 79)}};
  for (const auto& c : cases) {
    HGLOBAL job = PRP_StartPrint(nullptr, c.name, nullptr);
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(0, PRP_EndPrint(job));
    // The file name carries at most 64 bytes of the title, so the file is looked up by the shorter
    // text while the Title field must hold all 79.
    auto files = spooled(c.title.substr(0, 64));
    ASSERT_FALSE(files.empty()) << c.title;
    for (const std::string& f : files) EXPECT_EQ(c.title, prptest::pdf_field(f, "Title"));
    // The first two cases share a title; removing the files keeps the second from finding the
    // first one's document.
    for (const std::string& f : files) remove(f.c_str());
  }
}

// The entry has a device and a driver but no port, so there is no printer to make a device context
// for and the start answers null.
TEST_F(PrintJobTest, NoPrinterStartsNoJob) {
  ASSERT_TRUE(WriteProfileStringA("windows", "device", "KV PDF,kvpdf"));
  EXPECT_EQ(nullptr, PRP_StartPrint(nullptr, "none", nullptr));
}

TEST_F(PrintJobTest, TabStopsLineFeedsAndCarriageReturnsMoveTheCursor) {
  HGLOBAL job = PRP_StartPrint(nullptr, "cursor", nullptr);
  ASSERT_NE(job, nullptr);
  // The same integer arithmetic as line_advance: a height of 167 gives 12 * 16 = 192, not 200.
  const int32_t advance = 12 * (PRP_GetStringHeight(job) / 10);
  ASSERT_GT(advance, 0);
  // With a W of 140 this is 300 / 140 + 1 = 3 letters, 420 wide: past the stop at 300 and short of
  // the one at 600, where the tab must then land.
  const int32_t wide_from = 300 / PRP_GetStringWidth(job, "W") + 1;  // this many W pass 300
  const std::string wide(wide_from, 'W');
  ASSERT_LT(PRP_GetStringWidth(job, wide.c_str()), 600);
  const struct {
    std::string text;
    int32_t x, lines;  // the cursor afterwards, from the top left
  } cases[] = {
      {"a\t", 300, 0},
      {wide + "\t", 600, 0},
      {"ab\n", PRP_GetStringWidth(job, "ab"), 1},
      {"ab\r\ncd", PRP_GetStringWidth(job, "cd"), 1},
      {"ab\ncd", PRP_GetStringWidth(job, "ab") + PRP_GetStringWidth(job, "cd"), 1},
      {"a\v", PRP_GetStringWidth(job, "a"), 4},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(0, PRP_PrintString(job, "\r"));
    // PRP_PrintY counts downwards from 0, whereas the record's y goes negative, hence the plus in
    // the expectation below.
    const int32_t top = PRP_PrintY(job);
    ASSERT_EQ(0, PRP_PrintString(job, c.text.c_str()));
    EXPECT_EQ(c.x, PRP_PrintX(job)) << c.text;
    EXPECT_EQ(top + c.lines * advance, PRP_PrintY(job)) << c.text;
    // A fresh page for each case keeps the line feeds from reaching the bottom, where a page break
    // would reset the vertical position.
    ASSERT_EQ(0, PRP_NewPage(job));
  }
  // Tab widths of 0 leave no stop beyond the cursor.
  EXPECT_EQ(32, PRP_SetDefaultTab(job, 0));
  EXPECT_EQ(-1, PRP_SetDefaultTab(job, -1));
  // The refused width of -1 must have left the widths at 0, so the tab finds no stop and x stays
  // behind the letter.
  ASSERT_EQ(0, PRP_PrintString(job, "a\t"));
  EXPECT_EQ(PRP_GetStringWidth(job, "a"), PRP_PrintX(job));
  // A position left of the cursor: the distance beyond it, no move.
  EXPECT_EQ(0, PRP_Tab(job, 1000));
  EXPECT_EQ(1000, PRP_PrintX(job));
  EXPECT_EQ(400, PRP_Tab(job, 600));
  EXPECT_EQ(1000, PRP_PrintX(job));
  EXPECT_EQ(0, PRP_EndPrint(job));
}

TEST_F(PrintJobTest, ALineBelowThePageBreaksItAndKeepsX) {
  HGLOBAL job = PRP_StartPrint(nullptr, "breaks", nullptr);
  ASSERT_NE(job, nullptr);
  const int32_t height = PRP_GetValue(job, 1), font = PRP_GetStringHeight(job);
  const int32_t advance = 12 * (font / 10);
  ASSERT_GT(height, 5000);
  ASSERT_EQ(0, PRP_PrintString(job, "ab"));
  const int32_t x = PRP_PrintX(job);
  int lines = 0;
  // The cursor starts at 0, which is also the sign of a break, so the line count lets the first
  // round in.
  while (PRP_PrintY(job) > 0 || lines == 0) {
    const int32_t before = PRP_PrintY(job);
    ASSERT_EQ(0, PRP_PrintString(job, "\n"));
    ++lines;
    if (PRP_PrintY(job) == 0) {
      // The two checks pin the limit from both sides: the line after the feed would have crossed
      // the page's bottom, while the line before it still fitted.
      EXPECT_GT(before + advance + font, height) << "broke at line " << lines;
      EXPECT_LE(before + font, height);
      break;
    }
    // Stops the loop should a page break never come.
    ASSERT_LT(lines, 1000);
  }
  EXPECT_EQ(x, PRP_PrintX(job));
  ASSERT_EQ(0, PRP_PrintString(job, "cd\f"));
  EXPECT_EQ(x + PRP_GetStringWidth(job, "cd"), PRP_PrintX(job)) << "a form feed keeps x too";
  EXPECT_EQ(0, PRP_PrintY(job));
  EXPECT_EQ(0, PRP_EndPrint(job));
  auto files = spooled("breaks");
  ASSERT_EQ(1u, files.size());
  // The first page, the one begun by the overflowing line feed and the one begun by the form feed.
  EXPECT_EQ("3", prptest::pdf_field(files[0], "Pages"));
}

TEST_F(PrintJobTest, FontsSpacingAndTheirFallbacks) {
  HGLOBAL job = PRP_StartPrint(nullptr, "fonts", nullptr);
  ASSERT_NE(job, nullptr);
  const int32_t default_height = PRP_GetStringHeight(job);
  // Number 0 is the device's default font and 8 is the last slot, so neither 0 nor 9 can be
  // defined.
  EXPECT_EQ(-1, PRP_DefineFont(job, 0, "Arial", 200, 0, 0, 0, 0, 0));
  EXPECT_EQ(-1, PRP_DefineFont(job, 9, "Arial", 200, 0, 0, 0, 0, 0));
  EXPECT_EQ(1, PRP_DefineFont(job, 1, "Arial", -12, 700, 2, 2, 1, 0));
  LOGFONTA lf{};
  ASSERT_GT(GetObjectA(record(job)->fonts[1], sizeof lf, &lf), 0);
  GlobalUnlock(job);
  // 12 points are 16 pixels at 96 dpi, and 16 * 1000 / 96 is 166 in whole thousandths of an inch.
  EXPECT_EQ(-166, lf.lfHeight);
  EXPECT_EQ(700, lf.lfWeight);
  // The family sits in the upper four bits and the pitch in the lower ones: 2 and 2 make 34.
  EXPECT_EQ(2 * 16 + 2, lf.lfPitchAndFamily);
  EXPECT_EQ(1, lf.lfItalic);
  EXPECT_STRCASEEQ("Arial", lf.lfFaceName);
  EXPECT_EQ(0, PRP_GetValue(job, 3)) << "defining a font leaves the current one";
  EXPECT_EQ(default_height, PRP_GetStringHeight(job));
  const int32_t height = PRP_SetFont(job, 1);
  EXPECT_GT(height, 150);
  EXPECT_EQ(1, PRP_GetValue(job, 3));
  // Redefining the current font takes its face and puts the new one in force.
  EXPECT_EQ(1, PRP_DefineFont(job, 1, nullptr, 400, 0, 0, 0, 0, 0));
  EXPECT_GT(PRP_GetStringHeight(job), height);
  // A number outside the slots selects font 0, and the answer is the height of the font now in
  // force.
  EXPECT_EQ(default_height, PRP_SetFont(job, 9));
  EXPECT_EQ(0, PRP_GetValue(job, 3));
  EXPECT_EQ(default_height, PRP_SetFont(job, 3)) << "an undefined font";
  // Spacing: at most half a page an advance.
  const int32_t half = PRP_GetValue(job, 1) / 2, tenth = default_height / 10;
  // The largest spacing whose advance stays within half a page. With a half of 5250 and a tenth of
  // 16 that is 328, as 328 * 16 = 5248 and 329 * 16 = 5264.
  EXPECT_EQ(0, PRP_SetLineSpace(job, half / tenth));
  EXPECT_EQ(half / tenth, PRP_GetValue(job, 2));
  EXPECT_EQ(-1, PRP_SetLineSpace(job, half / tenth + 1));
  // A refused spacing does not keep the earlier value but puts back the 12 a job starts with.
  EXPECT_EQ(12, PRP_GetValue(job, 2));
  EXPECT_EQ(0, PRP_SetLineSpace(job, 0));
  ASSERT_EQ(0, PRP_PrintString(job, "a\nb"));
  EXPECT_EQ(0, PRP_PrintY(job)) << "spacing 0 advances no line";
  EXPECT_EQ(0, PRP_EndPrint(job));
}

TEST_F(PrintJobTest, BaseUnitsAreShareOfTheScreensSystemFont) {
  HGLOBAL job = PRP_StartPrint(nullptr, "base_units", nullptr);
  ASSERT_NE(job, nullptr);
  HDC screen = GetDC(nullptr);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(screen, &tm));
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The expectations below divide by a literal 96, so they hold only at this resolution.
  ASSERT_EQ(96, dpi);
  // 32 units are one average character across, 64 one character height down.
  EXPECT_EQ(tm.tmAveCharWidth * 1000 / 96, PRP_ConvertKVU(job, 32, 1));
  EXPECT_EQ(tm.tmHeight * 1000 / 96, PRP_ConvertKVU(job, 64, 2));
  // Multiplying comes before dividing: for a width of 7, 70000 / 96 is 729, while ten times the
  // rounded 72 would be 720.
  EXPECT_EQ(10 * tm.tmAveCharWidth * 1000 / 96, PRP_ConvertKVU(job, 320, 1));
  EXPECT_EQ(0, PRP_ConvertKVU(job, 0, 2));
  EXPECT_EQ(-1, PRP_ConvertKVU(job, 32, 3));
  EXPECT_EQ(0, PRP_EndPrint(job));
  // The conversion draws nothing, yet it too needs a live job.
  EXPECT_EQ(-1, PRP_ConvertKVU(job, 32, 1));
}

TEST(PrintFontHeight, PointsBecomeThousandthsOfAnInchAsTheScreenShowsThem) {
  const struct {
    int32_t points;
    int dpi;
    int32_t height;
  } cases[] = {{-12, 96, -166}, {-12, 120, -166}, {-10, 96, -135}, {-10, 120, -141}, {-1, 96, -10}};
  // Heights are rounded to whole pixels first. 10 points are 13 pixels at 96 dpi, giving 135, but
  // 17 pixels at 120 dpi, giving 141.
  for (const auto& c : cases) EXPECT_EQ(c.height, prp::points_height(c.points, c.dpi)) << c.points << " at " << c.dpi;
}

TEST_F(PrintJobTest, EscapesReachTheSideFileByteForByte) {
  HGLOBAL job = PRP_StartPrint(nullptr, "escapes", nullptr);
  ASSERT_NE(job, nullptr);
  // 126 is the code of '~', so both tildes become zero bytes; the values -1 and 0 in the next two
  // calls leave theirs as they are.
  EXPECT_EQ(0, PRP_SendToPrinter(job, "a~b~", 126));
  EXPECT_EQ(0, PRP_SendToPrinter(job, "~c", -1));
  EXPECT_EQ(0, PRP_SendToPrinter(job, "~d", 0));
  EXPECT_EQ(-1, PRP_SendToPrinter(job, "", -1));
  // One byte above the limit is refused whole, not cut; the next call sends exactly the limit.
  EXPECT_EQ(-1, PRP_SendToPrinter(job, std::string(32765, 'x').c_str(), -1));
  EXPECT_EQ(0, PRP_SendToPrinter(job, std::string(32764, 'x').c_str(), -1));
  EXPECT_EQ(0, PRP_EndPrint(job));
  auto files = spooled("escapes", ".pdf.raw");
  ASSERT_EQ(1u, files.size());
  // The explicit 8 is needed because the literal contains zero bytes, at the first of which the
  // string would otherwise end. The length bytes put before each escape do not reach the file.
  EXPECT_EQ(std::string("a\0b\0~c~d", 8) + std::string(32764, 'x'), kvtest::read_file(files[0]));
}

// A window whose message ends or cancels the job it is given while the job
// prints.
HGLOBAL g_ending = nullptr;
bool g_cancel = false;
// Both start at 1, which is neither success nor refusal, so a message that never arrived shows up
// in the checks.
int32_t g_end_answer = 1, g_inner_answer = 1;
LRESULT CALLBACK ender(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) {
    // Runs while PRP_NewPage still holds the job, so the end is only marked and answers 0; the job
    // itself ends later.
    g_end_answer = g_cancel ? PRP_CancelPrint(g_ending) : PRP_EndPrint(g_ending);
    g_inner_answer = PRP_PrintX(g_ending);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

TEST_F(PrintJobTest, AJobEndedInsideItsOwnCallEndsWhenTheCallReturns) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ender;
  wc.lpszClassName = "PrintJobEnder";
  ASSERT_NE(0, RegisterClassA(&wc));
  HWND w = CreateWindowA("PrintJobEnder", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  for (bool cancel : {false, true}) {
    const char* name = cancel ? "cancelled_inside" : "ended_inside";
    g_ending = PRP_StartPrint(w, name, nullptr);
    ASSERT_NE(g_ending, nullptr);
    EXPECT_FALSE(IsWindowEnabled(w));
    ASSERT_EQ(0, PRP_PrintString(g_ending, "first"));
    g_cancel = cancel;
    g_end_answer = g_inner_answer = 1;
    // Posted, not sent: the message must wait in the queue until the abort procedure dispatches it
    // in the middle of the page break.
    PostMessageA(w, WM_USER, 0, 0);
    EXPECT_EQ(0, PRP_NewPage(g_ending));
    EXPECT_EQ(0, g_end_answer);
    EXPECT_EQ(-1, g_inner_answer) << "a job whose end is asked takes no more calls";
    EXPECT_EQ(nullptr, PRP_GetDC(g_ending)) << "ended once the page break returned";
    EXPECT_EQ(-1, PRP_EndPrint(g_ending));
    // Ending the job, by either way, enables the parent window that the start disabled.
    EXPECT_TRUE(IsWindowEnabled(w));
    auto files = spooled(name);
    if (cancel) {
      EXPECT_TRUE(files.empty()) << "a cancelled job leaves no document";
      continue;
    }
    ASSERT_EQ(1u, files.size());
    // The page with "first" and the empty one the page break had begun before the job ended.
    EXPECT_EQ("2", prptest::pdf_field(files[0], "Pages"));
  }
  DestroyWindow(w);
  UnregisterClassA("PrintJobEnder", nullptr);
}

TEST_F(PrintJobTest, AQuitWaitingWhileTheSpoolerWorksStaysForTheThreadsLoop) {
  HGLOBAL job = PRP_StartPrint(nullptr, "quit", nullptr);
  ASSERT_NE(job, nullptr);
  // The abort procedure takes this quit from the queue, posts it again and leaves its loop at
  // once; going on would fetch the same quit forever.
  PostQuitMessage(7);
  EXPECT_EQ(0, PRP_NewPage(job));
  MSG msg;
  // Taking the quit out here also keeps it from reaching the message loops of later tests.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ((UINT)WM_QUIT, msg.message);
  EXPECT_EQ(7u, msg.wParam);
  EXPECT_EQ(0, PRP_EndPrint(job));
}

}  // namespace
