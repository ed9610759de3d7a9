// The print job read back from the PDF it writes: every row once and in
// order, headers and footers on each sheet, ranges, parity, skipped pages,
// copies, newspaper columns, pages across, the runtime's own job, the ink
// at the margins, and the ways a job ends early.
#include <gtest/gtest.h>
#include <glob.h>

#include <string>
#include <vector>

#include "print_fixture.h"
#include "present/api/rzpaint.h"
#include "print_local.h"
#include "prprint.h"

namespace {

using printtest::PrintTest;
using printtest::Seen;

constexpr int16_t kStart = 0x913, kPage = 0x914, kEnd = 0x915;

// The rows each page text shows, by their numbers, in order.
std::vector<int> rows_in(const std::string& text) {
  std::vector<int> rows;
  for (size_t at = 0; (at = text.find("row", at)) != std::string::npos; at += 3) rows.push_back(atoi(text.c_str() + at + 3));
  return rows;
}

std::vector<int> pages_seen(const std::vector<Seen>& seen) {
  std::vector<int> pages;
  for (const Seen& s : seen) pages.push_back(s.a);
  return pages;
}

class Job : public PrintTest {};

TEST_F(Job, EveryRowOnceInOrderUnderTheHeaderAndOverTheFooterOfEachSheet) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(120)));
  EXPECT_EQ(print(), 0);
  const int pages = printtest::pdf_pages(path_);
  ASSERT_GE(pages, 2);
  const std::vector<std::string> texts = printtest::pdf_page_texts(path_);
  ASSERT_EQ(static_cast<int>(texts.size()), pages);
  std::vector<int> all;
  for (const std::string& t : texts) {
    EXPECT_NE(t.find("HEAD"), std::string::npos);
    EXPECT_NE(t.find("FOOT"), std::string::npos);
    for (int r : rows_in(t)) all.push_back(r);
  }
  std::vector<int> want;
  for (int r = 0; r < 120; ++r) want.push_back(r);
  EXPECT_EQ(all, want);
  // A page holds what fits between header and footer: 62 printer pixels a
  // row at 300 dpi.
  const int per_page = static_cast<int>(rows_in(texts[0]).size());
  EXPECT_EQ(per_page, (3408 - 2 * 62) / 62);
  ASSERT_EQ(seen(kStart).size(), 1u);
  EXPECT_EQ(seen(kStart)[0].a, pages);
  std::vector<int> order;
  for (int p = 1; p <= pages; ++p) order.push_back(p);
  EXPECT_EQ(pages_seen(seen(kPage)), order);
  ASSERT_EQ(seen(kEnd).size(), 1u);
  EXPECT_EQ(seen(kEnd)[0].a, pages) << "sheets printed";
  // The control is back on the screen.
  EXPECT_FALSE(in()->state1 & RZ_SF1_PRINTER_DC);
  EXPECT_EQ(in()->client_width, 600);
  EXPECT_EQ(in()->device_dpi_y, 96);
  EXPECT_TRUE(IsWindowEnabled(window()));
  EXPECT_EQ(in()->print_snapshot, nullptr);
}

TEST_F(Job, RangesWithEvenPagesOnly) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(600)));
  modify("rowscriber.print.page.range='2,5,8-10' rowscriber.print.page.rangeinclude=1");
  EXPECT_EQ(print(), 0);
  EXPECT_EQ(pages_seen(seen(kPage)), (std::vector<int>{2, 8, 10}));
  ASSERT_EQ(printtest::pdf_pages(path_), 3);
  const std::vector<std::string> texts = printtest::pdf_page_texts(path_);
  const int per_page = (3408 - 2 * 62) / 62;
  const int firsts[] = {per_page * 1, per_page * 7, per_page * 9};
  for (int i = 0; i < 3; ++i) {
    ASSERT_FALSE(rows_in(texts[i]).empty());
    EXPECT_EQ(rows_in(texts[i])[0], firsts[i]);
  }
  EXPECT_EQ(seen(kEnd)[0].a, 3);
}

TEST_F(Job, ARangeTextWithAnErrorPrintsThePagesReadBeforeIt) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(200)));
  modify("rowscriber.print.page.range='3,x' rowscriber.print.page.rangeinclude=2");
  EXPECT_EQ(print(), 0);
  EXPECT_EQ(pages_seen(seen(kPage)), (std::vector<int>{3}));
  EXPECT_EQ(printtest::pdf_pages(path_), 1);
}

TEST_F(Job, APageTheHostSkipsIsLeftOutAndNotCounted) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(120)));
  on_notify = [](const Seen& s) -> uint32_t { return s.code == kPage && s.a == 2 ? 1 : 0; };
  EXPECT_EQ(print(), 0);
  const int pages = seen(kStart)[0].a;
  ASSERT_EQ(pages, 3);
  EXPECT_EQ(printtest::pdf_pages(path_), 2);
  EXPECT_EQ(seen(kEnd)[0].a, 2);
  const std::vector<std::string> texts = printtest::pdf_page_texts(path_);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(rows_in(texts[0])[0], 0);
  EXPECT_EQ(rows_in(texts[1])[0], 2 * ((3408 - 2 * 62) / 62));
}

TEST_F(Job, CollatedCopiesPrintTheDocumentOverAndTellTheCopyInTheCancelDialog) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(120)));
  modify("rowscriber.print.copies=3 rowscriber.print.collate=yes");
  std::vector<std::string> dialog_texts;
  on_notify = [&](const Seen& s) -> uint32_t {
    if (s.code != kPage) return 0;
    HWND dialog = rzprint::job_state().dialog.load();
    char text[128] = "";
    if (dialog) GetDlgItemTextA(dialog, 132, text, sizeof text);
    dialog_texts.push_back(text);
    return 0;
  };
  EXPECT_EQ(print(), 0);
  std::vector<Seen> pages = seen(kPage);
  ASSERT_EQ(pages.size(), 9u);
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].a, static_cast<int>(i % 3) + 1);
    EXPECT_EQ(pages[i].b, static_cast<int>(i / 3) + 1) << "the copy number";
  }
  EXPECT_EQ(printtest::pdf_pages(path_), 9);
  // At each page the dialog still tells the page before it.
  EXPECT_EQ(dialog_texts[4], printtest::cp932("1 / 3 ページを準備中。 2 をコピー。"));
  EXPECT_EQ(rzprint::job_state().dialog.load(), nullptr) << "the dialog goes with the job";
}

TEST_F(Job, UncollatedCopiesAreTheDriversAndThePagesPrintOnce) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(120)));
  modify("rowscriber.print.copies=3 rowscriber.print.collate=no");
  std::string dialog_text;
  on_notify = [&](const Seen& s) -> uint32_t {
    HWND dialog = rzprint::job_state().dialog.load();
    char text[128] = "";
    if (dialog && s.code == kPage && s.a == 2) GetDlgItemTextA(dialog, 132, text, sizeof text), dialog_text = text;
    return 0;
  };
  EXPECT_EQ(print(), 0);
  EXPECT_EQ(pages_seen(seen(kPage)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(dialog_text, printtest::cp932("1 / 3 ページを準備中"));
}

TEST_F(Job, NoUserPromptPrintsWithoutTheCancelDialog) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(30)));
  modify("rowscriber.nouserprompt=yes");
  bool dialog = false;
  on_notify = [&](const Seen&) -> uint32_t {
    dialog = dialog || rzprint::job_state().dialog.load() != nullptr;
    return 0;
  };
  EXPECT_EQ(print(), 0);
  EXPECT_FALSE(dialog);
  EXPECT_EQ(printtest::pdf_pages(path_), 1);
}

TEST_F(Job, NewspaperColumnsPutTwoPagesSideBySideOnASheet) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(120)));
  modify("rowscriber.print.columns=2 rowscriber.print.columns.width=350");
  EXPECT_EQ(print(), 0);
  EXPECT_EQ(seen(kStart)[0].a, 2) << "three pages in two sheets";
  ASSERT_EQ(printtest::pdf_pages(path_), 2);
  const int per_page = (3408 - 2 * 62) / 62;
  // Side by side: the first rows of both columns share a line.
  const std::string layout = printtest::pdf_text(path_, "-layout");
  bool shared = false;
  size_t from = 0;
  for (size_t at; (at = layout.find('\n', from)) != std::string::npos; from = at + 1) {
    const std::string line = layout.substr(from, at - from);
    if (line.find("row0 ") != std::string::npos || line.find("row0\t") != std::string::npos)
      shared = line.find("row" + std::to_string(per_page)) != std::string::npos;
  }
  EXPECT_TRUE(shared) << layout.substr(0, 400);
  std::vector<int> all;
  for (const std::string& t : printtest::pdf_page_texts(path_))
    for (int r : rows_in(t)) all.push_back(r);
  EXPECT_EQ(all.size(), 120u);
}

TEST_F(Job, AReportWiderThanThePagePrintsEachPageAcrossSheets) {
  const std::string far =
      "text(band=detail text=\"FAR\" x=\"900\" y=\"2\" width=\"60\" height=\"16\" font.face=\"Arial\" "
      "font.height=\"-10\" background.mode=\"1\" color=\"0\")\r\n";
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(30, "", far)));
  EXPECT_EQ(print(), 0);
  ASSERT_EQ(printtest::pdf_pages(path_), 2);
  const std::vector<std::string> texts = printtest::pdf_page_texts(path_);
  EXPECT_NE(texts[0].find("row0"), std::string::npos);
  EXPECT_EQ(texts[0].find("FAR"), std::string::npos);
  EXPECT_NE(texts[1].find("FAR"), std::string::npos) << "the right part on the second sheet";
  EXPECT_EQ(texts[1].find("row0"), std::string::npos);
  EXPECT_EQ(seen(kEnd)[0].a, 2);
}

TEST_F(Job, TheFirstRowsInkSitsAtTheMarginsLessTheBorder) {
  const struct {
    int width;             // of the rectangle, screen pixels
    const char* margins;   // in screen pixels
    int left, top, inked;  // the sheet's pixels at 300 dpi
  } cases[] = {
      // One inch left, half an inch top: the border is inside the margin.
      {10, "rowscriber.print.margin.left=96 rowscriber.print.margin.top=48", 300, 150, 31},
      // A negative right margin: a 5-inch wide area from the left margin.
      {1000, "rowscriber.print.margin.left=96 rowscriber.print.margin.right=-480", 300, 50, 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.margins);
    const std::string mark = "rectangle(band=detail x=\"0\" y=\"0\" width=\"" + std::to_string(c.width) +
                             "\" height=\"10\" brush.hatch=\"6\" brush.color=\"0\" pen.style=\"5\" pen.width=\"1\" "
                             "pen.color=\"0\" background.mode=\"1\")\r\n";
    // No header, footer or column text: the rectangle is the only ink.
    std::string source = printtest::report(1, "", mark, 0, 0);
    const std::string noise[] = {"text(band=header text=\"HEAD\"", "text(band=footer text=\"FOOT\"",
                                 "column(band=detail"};
    for (const std::string& n : noise) {
      const size_t at = source.find(n);
      ASSERT_NE(at, std::string::npos);
      source.erase(at, source.find("\r\n", at) + 2 - at);
    }
    ASSERT_NO_FATAL_FAILURE(open(source));
    modify(c.margins);
    EXPECT_EQ(print(), 0);
    const std::string png = dir_ + "/ink";
    kvtest::CommandOutput("pdftoppm -r 300 -f 1 -l 1 -png -singlefile '" + path_ + "' '" + png + "'");
    const std::string box = kvtest::CommandOutput("/usr/bin/python3 " + std::string(KV_SOURCE_DIR) + "/ink_box.py '" +
                                                  png + ".png'");
    int left = -1, top = -1, right = -1, bottom = -1;
    ASSERT_EQ(sscanf(box.c_str(), "%d %d %d %d", &left, &top, &right, &bottom), 4) << box;
    EXPECT_NEAR(left, c.left, 1);
    EXPECT_NEAR(top, c.top, 1);
    EXPECT_NEAR(right - left + 1, c.inked, 1);
  }
}

TEST_F(Job, AScriptsJobTakesThePagesIntoItsDocument) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(30)));
  HGLOBAL job = PRP_StartPrint(nullptr, "scriptjob", nullptr);
  ASSERT_TRUE(job);
  HDC dc = PRP_GetDC(job);
  ASSERT_TRUE(dc);
  HDC other = CreateDCA("kvpdf", "KV PDF", nullptr, nullptr);
  const uint32_t handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(job));
  EXPECT_EQ(print(handle, other), -1) << "a context not of the job";
  DeleteDC(other);
  EXPECT_TRUE(seen(kStart).empty());
  const int mode = SetMapMode(dc, MM_LOENGLISH);
  on_notify = [&](const Seen& s) -> uint32_t {
    // The host finds its own context as it left it.
    if (s.code == kPage) {
      EXPECT_EQ(GetMapMode(dc), MM_LOENGLISH);
    }
    return 0;
  };
  EXPECT_EQ(print(handle, dc), 0);
  EXPECT_EQ(GetMapMode(dc), MM_LOENGLISH) << "the context's state is the caller's again";
  SetMapMode(dc, mode);
  EXPECT_TRUE(rzprint::job_state().dialog.load() == nullptr);
  EXPECT_EQ(PRP_EndPrint(job), 0);
  EXPECT_FALSE(printtest::exists(path_)) << "the job's document, not the print file";
  glob_t g{};
  ASSERT_EQ(glob((dir_ + "/spool/scriptjob*.pdf").c_str(), 0, nullptr, &g), 0);
  const std::string spooled = g.gl_pathv[0];
  globfree(&g);
  EXPECT_NE(printtest::pdf_text(spooled).find("row29"), std::string::npos);
  EXPECT_EQ(seen(kPage).size(), 1u);
}

// The print message's forms: 0 without a context prints the engine's own
// document with the cancel dialog; 1 without one (the script's print
// without the dialog) the same document with no dialog.
TEST_F(Job, WithoutAContextTheFlagOnlyChoosesTheCancelDialog) {
  struct Case {
    uint32_t flag;
    bool dialog;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.flag);
    seen_.clear();
    ASSERT_NO_FATAL_FAILURE(open(printtest::report(30), "flag" + std::to_string(c.flag)));
    bool dialog_seen = false;
    on_notify = [&](const Seen& s) -> uint32_t {
      if (s.code == kPage) dialog_seen = rzprint::job_state().dialog.load() != nullptr;
      return 0;
    };
    EXPECT_EQ(print(c.flag, nullptr), 0);
    EXPECT_EQ(dialog_seen, c.dialog);
    EXPECT_EQ(printtest::pdf_pages(path_), 1);
    EXPECT_NE(printtest::pdf_text(path_).find("row29"), std::string::npos);
  }
}

TEST_F(Job, PrintCancelOnAControlThatIsNotPrintingAnswersMinusOne) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(3)));
  EXPECT_EQ(rzSendMessage(window(), RZ_PM_PRINTCANCEL, 0, 0), -1);
}

// Ways out of a running job: each answers -1, leaves no file, releases the
// job so that the next print runs, and the control (when it lives) shows
// the screen again.
TEST_F(Job, EarlyEndsLeaveNoFileAndTheNextJobRuns) {
  enum Way { kCancel, kSecondPrint, kDestroy, kQuit, kDialogButton };
  for (Way way : {kCancel, kSecondPrint, kDestroy, kQuit, kDialogButton}) {
    SCOPED_TRACE(way);
    seen_.clear();
    ASSERT_NO_FATAL_FAILURE(open(printtest::report(120), "early" + std::to_string(way)));
    LRESULT second = 0;
    on_notify = [&](const Seen& s) -> uint32_t {
      if (s.code != kPage || s.a != 2) return 0;
      switch (way) {
        case kCancel:
          EXPECT_EQ(rzSendMessage(window(), RZ_PM_PRINTCANCEL, 0, 0), 1);
          break;
        case kSecondPrint: {
          second = print();
          painttest::Painted other(printtest::report(2), 200, 100);
          second += 10 * rzPrint(other.in(), 0, nullptr);
          break;
        }
        case kDestroy:
          DestroyWindow(window());
          break;
        case kQuit:
          PostQuitMessage(7);
          break;
        case kDialogButton: {
          // The cancel dialog's one button, pressed.
          HWND dialog = rzprint::job_state().dialog.load();
          EXPECT_TRUE(dialog);
          if (dialog) SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
          EXPECT_FALSE(IsWindow(dialog));
          break;
        }
      }
      return 0;
    };
    const bool destroyed = way == kDestroy;
    HWND w = window();
    const LRESULT answer = print();
    if (way == kSecondPrint) {
      EXPECT_EQ(answer, 0) << "the running job goes on";
      EXPECT_EQ(second, -11) << "both refused while it runs";
      EXPECT_TRUE(printtest::exists(path_));
    } else {
      EXPECT_EQ(answer, -1);
      EXPECT_FALSE(printtest::exists(path_)) << "no document";
      EXPECT_LE(seen(kPage).size(), 2u);
    }
    if (way == kQuit) {
      MSG m;
      EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is posted again";
    }
    EXPECT_FALSE(rzprint::job_state().running.load());
    EXPECT_EQ(rzprint::job_state().dialog.load(), nullptr);
    if (destroyed) {
      EXPECT_FALSE(IsWindow(w));
    } else {
      EXPECT_FALSE(in()->state1 & RZ_SF1_PRINTER_DC);
      EXPECT_TRUE(IsWindowEnabled(window()));
    }
    // The next job runs and paints again.
    on_notify = nullptr;
    ASSERT_NO_FATAL_FAILURE(open(printtest::report(5), "after" + std::to_string(way)));
    EXPECT_EQ(print(), 0);
    EXPECT_EQ(printtest::pdf_pages(path_), 1);
  }
}

}  // namespace

namespace {

// The rich-text presentation prints through its own library: the job
// only hands it the printer's context and, for a context given, marks that
// the library prints on it.
TEST_F(Job, TheRichTextPresentationIsHandedThePrintersContext) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(3)));
  in()->presentation_style = RZ_STYLE_RICHTEXT;
  const int32_t own = rzPrint(in(), 0, nullptr);
  ASSERT_NE(own, -1);
  HDC dc = reinterpret_cast<HDC>(static_cast<uintptr_t>(static_cast<uint32_t>(own)));
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER) << "the engine's own printer context";
  EXPECT_FALSE(in()->state3 & RZ_SF3_RICHTEXT_PRINTING);
  DeleteDC(dc);
  HGLOBAL job = PRP_StartPrint(nullptr, "richtext", nullptr);
  ASSERT_TRUE(job);
  HDC given = PRP_GetDC(job);
  EXPECT_EQ(rzPrint(in(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(job)), given),
            static_cast<int32_t>(reinterpret_cast<uintptr_t>(given)));
  EXPECT_TRUE(in()->state3 & RZ_SF3_RICHTEXT_PRINTING);
  EXPECT_EQ(rzPrint(in(), 0, nullptr), -1) << "while the library prints, a call without a context";
  EXPECT_FALSE(rzprint::job_state().running.load());
  in()->state3 &= ~RZ_SF3_RICHTEXT_PRINTING;
  in()->presentation_style = 0;
  PRP_CancelPrint(job);
  EXPECT_TRUE(seen(kStart).empty());
}

}  // namespace

namespace {

// A row taller than the page goes on over further sheets of the same
// logical page.
TEST_F(Job, ARowTallerThanThePageGoesOnOverMoreSheets) {
  std::string source = printtest::report(2, "",
                                         "text(band=detail text=\"LOW\" x=\"10\" y=\"1150\" width=\"60\" height=\"16\" "
                                         "font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\")\r\n");
  const size_t at = source.find("detail(height=20)");
  ASSERT_NE(at, std::string::npos);
  source.replace(at, 17, "detail(height=1200)");
  ASSERT_NO_FATAL_FAILURE(open(source));
  EXPECT_EQ(print(), 0);
  EXPECT_EQ(seen(kStart)[0].a, 2) << "a logical page a row";
  ASSERT_EQ(printtest::pdf_pages(path_), 4);
  const std::vector<std::string> texts = printtest::pdf_page_texts(path_);
  EXPECT_NE(texts[0].find("row0"), std::string::npos);
  EXPECT_NE(texts[1].find("LOW"), std::string::npos) << "the row's lower part on the next sheet";
  EXPECT_NE(texts[2].find("row1"), std::string::npos);
  EXPECT_EQ(seen(kEnd)[0].a, 4);
}

}  // namespace

namespace {

// Printing from a preview that fits the sheet into the window leaves the
// preview at the zoom it had: the fit is taken against the window again,
// not against the printer's page.
TEST_F(Job, APreviewThatFitsTheWindowKeepsItsZoomAfterPrinting) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(120)));
  modify("rowscriber.print.preview=yes rowscriber.print.preview.zoom=-1");
  const int16_t zoom = in()->preview_zoom;
  const int32_t page_height = in()->page_height;
  ASSERT_GT(zoom, 0);
  ASSERT_LT(zoom, 100) << "a Letter sheet fits a 600 x 400 window below 100 %";
  EXPECT_EQ(print(), 0);
  EXPECT_TRUE(in()->state1 & RZ_SF1_PRINT_PREVIEW);
  EXPECT_EQ(in()->preview_zoom, zoom);
  EXPECT_EQ(in()->page_height, page_height);
  EXPECT_EQ(in()->client_height, 400);
  EXPECT_TRUE(in()->state1 & RZ_SF1_PREVIEW_FITS) << "still fitting";
}

}  // namespace

namespace {

// Groups of seven rows, each closed by a trailer that counts its rows:
// every trailer prints once, after its group's last row, on that row's
// sheet, also where a group runs over the foot of a sheet.
TEST_F(Job, EachGroupsTrailerPrintsAfterItsLastRow) {
  const std::string font = " font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\"";
  std::string data;
  const int rows = 300, size = 7;
  for (int r = 0; r < rows; ++r) data += (r ? ", " : "") + std::string("\"row") + std::to_string(r) + "\", " + std::to_string(r / size);
  const std::string source =
      painttest::head() + "header(height=20)\r\nsummary(height=0)\r\nfooter(height=20)\r\ndetail(height=20)\r\n"
      "table(column=(type=char(10) name=t dbname=\"t\") column=(type=long name=g dbname=\"g\"))\r\n"
      "group(level=1 header.height=0 trailer.height=20 by=(\"g\"))\r\n"
      "column(band=detail id=1 x=\"10\" y=\"2\" width=\"200\" height=\"16\"" + font + ")\r\n"
      "compute(band=trailer.1 name=n x=\"10\" y=\"2\" width=\"200\" height=\"16\" "
      "expression=\"'end' + string(g) + ':' + string(count(t for group 1))\"" + font + ")\r\n"
      "data(" + data + ")\r\n";
  ASSERT_NO_FATAL_FAILURE(open(source));
  EXPECT_EQ(print(), 0);
  const std::vector<std::string> texts = printtest::pdf_page_texts(path_);
  ASSERT_GE(texts.size(), 2u);
  // The document's words in order: "rowN" and "endG:C".
  std::vector<std::string> got, want;
  for (const std::string& t : texts)
    for (size_t at = 0; at < t.size();) {
      const size_t end = t.find_first_of(" \n", at);
      const std::string word = t.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (word.rfind("row", 0) == 0 || word.rfind("end", 0) == 0) got.push_back(word);
      if (end == std::string::npos) break;
      at = end + 1;
    }
  for (int r = 0; r < rows; ++r) {
    want.push_back("row" + std::to_string(r));
    if (r % size == size - 1 || r == rows - 1)
      want.push_back("end" + std::to_string(r / size) + ":" + std::to_string(r % size + 1));
  }
  EXPECT_EQ(got, want);
}

}  // namespace

namespace {

// The grid lines go to the printer as pattern rectangles when it draws
// them and no foreground layer is to lie over them.
TEST_F(Job, GridLinesAreThePrintersPatternRectanglesWithoutAForegroundLayer) {
  const std::string foreground =
      "text(band=foreground text=\"OVER\" x=\"10\" y=\"2\" width=\"60\" height=\"16\")\r\n";
  const struct {
    const char* what;
    bool foreground, printer, want;
  } cases[] = {
      {"the PDF printer", false, true, true},
      {"under a foreground layer", true, true, false},
      {"a device without the escape", false, false, false},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(open(printtest::report(3, "", c.foreground ? foreground : "")));
    HDC dc = c.printer ? rzPrinterInfo(in(), 0) : CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr) << c.what;
    EXPECT_EQ(rzprint::pattern_rects(in(), dc), c.want) << c.what;
    DeleteDC(dc);
  }
}

}  // namespace

namespace {

// A grid's lines are the only ink of its sheet: drawn as the printer's
// pattern rectangles, or with the pen under a foreground layer, they cover
// the same pixels (to the pixel the pen's line may darken beside).
TEST_F(Job, PrintedGridLinesCoverTheSamePixelsEitherWay) {
  std::string boxes[2];
  for (int over = 0; over < 2; ++over) {
    std::string data;
    for (int r = 0; r < 6; ++r) data += r ? ", \"\", \"\"" : "\"\", \"\"";
    const std::string source =
        "release 7;\r\nrowscriber(units=1 processing=1 grid.lines=0)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
        "footer(height=0)\r\ndetail(height=20)\r\n"
        "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\"))\r\n"
        "text(name=a_t band=header x=\"2\" y=\"2\" height=\"16\" width=\"60\" text=\"\")\r\n"
        "text(name=b_t band=header x=\"64\" y=\"2\" height=\"16\" width=\"60\" text=\"\")\r\n"
        "column(name=a band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" background.mode=\"1\")\r\n"
        "column(name=b band=detail id=2 x=\"64\" y=\"2\" height=\"16\" width=\"60\" background.mode=\"1\")\r\n" +
        std::string(over ? "text(band=foreground x=\"200\" y=\"2\" height=\"16\" width=\"60\" text=\"\" "
                           "background.mode=\"1\")\r\n"
                         : "") +
        "data(" + data + ")\r\n";
    ASSERT_NO_FATAL_FAILURE(open(source, over ? "over" : "plain"));
    EXPECT_EQ(print(), 0);
    const std::string png = dir_ + "/grid" + std::to_string(over);
    kvtest::CommandOutput("pdftoppm -r 300 -f 1 -l 1 -png -singlefile '" + path_ + "' '" + png + "'");
    boxes[over] = kvtest::CommandOutput("/usr/bin/python3 " + std::string(KV_SOURCE_DIR) + "/ink_box.py '" + png +
                                        ".png'");
  }
  int box[2][4] = {};
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(sscanf(boxes[i].c_str(), "%d %d %d %d", &box[i][0], &box[i][1], &box[i][2], &box[i][3]), 4) << boxes[i];
  EXPECT_GT(box[0][2] - box[0][0], 100) << "the lines across both columns";
  // A pen's line may darken one more pixel than the rectangle.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(box[0][k], box[1][k], 1) << boxes[0] << " / " << boxes[1];
}

}  // namespace

namespace {

// The pump of the painting, while a page prints, takes messages as the
// job does: a WM_QUIT cancels the job and stays for the application's
// loop with its exit code; a key meant for the cancel dialog reaches it as
// a dialog key, and Esc cancels.
TEST_F(Job, ThePaintersPumpCancelsOnQuitAndGivesTheCancelDialogItsKeys) {
  for (const bool quit : {true, false}) {
    SCOPED_TRACE(quit ? "WM_QUIT" : "Esc in the cancel dialog");
    ASSERT_NO_FATAL_FAILURE(open(printtest::report(120)));
    int pumped = -1, flag = -1;
    HWND dialog = nullptr;
    on_notify = [&](const Seen& s) -> uint32_t {
      if (s.code != kPage || pumped >= 0) return 0;
      dialog = rzprint::job_state().dialog.load();
      if (quit) PostQuitMessage(7);
      else if (dialog) PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
      pumped = rzPumpMessages(in());
      flag = rzPrintCancelFlag();
      return 0;
    };
    ASSERT_EQ(print(), -1);
    EXPECT_EQ(pumped, 1);
    EXPECT_EQ(flag, 1) << "the job's cancel flag";
    EXPECT_FALSE(printtest::exists(path_));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    MSG m;
    if (quit) {
      ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
      EXPECT_EQ(m.wParam, 7u);
    }
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "one WM_QUIT";
  }
}

}  // namespace
