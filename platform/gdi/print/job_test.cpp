// Print jobs: their ids, where the output goes, aborting them (by AbortDoc
// and by the abort procedure) and the escapes.
#include <sys/stat.h>

#include "hostfile.h"
#include "print_fixture.h"

namespace {

using kvprinttest::exists;
using kvprinttest::files_in;
using kvprinttest::printer_dc;
using kvprinttest::PrintRoot;

// Holds the pointers only, so both strings must outlive the DOCINFOA.
DOCINFOA doc(const char* name, const char* output = nullptr) { return DOCINFOA{sizeof(DOCINFOA), name, output, nullptr, 0}; }

// Prints n empty pages; the answer of EndDoc.
int print_pages(HDC dc, const DOCINFOA& di, int n) {
  // A failure returns at once and leaves a document that is still open to the caller.
  if (StartDocA(dc, &di) <= 0) return SP_ERROR;
  for (int i = 0; i < n; ++i) {
    if (StartPage(dc) <= 0) return SP_ERROR;
    if (EndPage(dc) <= 0) return SP_ERROR;
  }
  return EndDoc(dc);
}

// Seven jobs run in turn on one DC. In "../../etc/passwd" a dot followed by a dot becomes "_", the
// second dot stays and the slash becomes "_", so each "../" turns into "_._".
TEST(PrintJob, IdsCountUpAndSpoolFilesAreNamedAfterTheDocument) {
  PrintRoot root;
  HDC dc = printer_dc("KV PDF");
  const struct {
    const char* name;
    std::string file;  // before "-<id>.pdf"
  } cases[] = {
      {"report", "report"},
      {"../../etc/passwd", "_.__._etc_passwd"},
      {"C:\\tmp\\a:b", "C__tmp_a_b"},
      {"tab\there\n", "tab_here_"},
      {".hidden", "_.hidden"},
      {"", "_"},
      // A double-byte character whose trail byte is a backslash stays whole.
      {"\x95\x5c", "\xe8\xa1\xa8"},
  };
  // The counter belongs to the process and other tests may have moved it, so ids are compared with
  // the one before and not with fixed numbers.
  int last = 0;
  for (const auto& c : cases) {
    DOCINFOA di = doc(c.name);
    int id = StartDocA(dc, &di);
    EXPECT_GT(id, last) << c.name;
    last = id;
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    // With no name taken in a fresh root, the number in the file name is the job's id.
    std::string path = root.spool() + "/" + c.file + "-" + std::to_string(id) + ".pdf";
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0) << c.name << ": " << ::testing::PrintToString(files_in(root.spool()));
    // Spool files are created with mode 0600, for their owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << c.name;
  }
  EXPECT_EQ(files_in(root.spool()).size(), std::size(cases)) << "nothing written outside the spool folder";
  DeleteDC(dc);
}

TEST(PrintJob, ASpoolNameTakenIsPassedOver) {
  PrintRoot root;
  HDC dc = printer_dc("KV PDF");
  DOCINFOA di = doc("same");
  // This job only tells where the counter stands; once it is aborted, the next one gets id + 1.
  int id = StartDocA(dc, &di);
  ASSERT_GT(id, 0);
  AbortDoc(dc);
  // Names the next two jobs would take.
  mkdir(root.spool().c_str(), 0700);
  // The job with id + 1 finds two names taken and ends up in the file numbered id + 3, so the
  // number in a file name can differ from the job's id.
  for (int n : {id + 1, id + 2}) kvtest::write_file(root.spool() + "/same-" + std::to_string(n) + ".pdf", "mine");
  ASSERT_GT(print_pages(dc, di, 1), 0);
  // Exclusive creation fails on an existing file instead of truncating it, so the content must
  // still be there.
  EXPECT_EQ(kvtest::read_file(root.spool() + "/same-" + std::to_string(id + 1) + ".pdf"), "mine");
  EXPECT_TRUE(exists(root.spool() + "/same-" + std::to_string(id + 3) + ".pdf"));
  DeleteDC(dc);
}

TEST(PrintJob, TheOutputNameOrAFilePortReplacesTheSpool) {
  PrintRoot root;
  std::string out = root.path() + "/given.pdf", port_file = root.path() + "/port.pdf";
  // The third case has both names, and the output name wins. "FILE:,LPT1:" goes to the spool
  // because only the last character of the port is looked at.
  const struct {
    const char* port;
    const char* output;
    std::string want;  // "" for the spool
  } cases[] = {
      {"FILE:", out.c_str(), out},
      {port_file.c_str(), nullptr, port_file},
      {port_file.c_str(), out.c_str(), out},
      {"LPT1:", nullptr, ""},
      {"FILE:,LPT1:", nullptr, ""},
  };
  for (const auto& c : cases) {
    // The port is given when the DC is made, hence a new DC for each case.
    HDC dc = printer_dc("KV PDF", {}, c.port);
    ASSERT_GT(print_pages(dc, doc("routed", c.output), 1), 0) << c.port;
    DeleteDC(dc);
    if (c.want.empty()) {
      EXPECT_EQ(files_in(root.spool()).size(), 1u) << c.port;
      // Emptied so that the next case counts its own files only.
      for (const std::string& f : files_in(root.spool())) remove((root.spool() + "/" + f).c_str());
    } else {
      EXPECT_TRUE(exists(c.want)) << c.port;
      EXPECT_TRUE(files_in(root.spool()).empty()) << c.port;
      remove(c.want.c_str());
    }
  }
}

// Counts its calls and answers go-on until the call numbered stop_at.
struct AbortCounter {
  // Static because an abort procedure is a plain function with no argument for data of its own.
  // The tests share both numbers and set them before use.
  static int calls, stop_at;
  static BOOL CALLBACK proc(HDC, int code) {
    EXPECT_EQ(code, 0);
    // Counted before the comparison, so the first call is number 1 and a stop_at of 0 never stops
    // a job.
    return ++calls != stop_at;
  }
};
int AbortCounter::calls = 0, AbortCounter::stop_at = 0;

// For each printer, a job is ended by AbortDoc, by the abort procedure and by DeleteDC, and the
// spool folder must be empty after each.
TEST(PrintJob, AbortingLeavesNoOutput) {
  PrintRoot root;
  for (const char* printer : {"KV PDF", "KV PNG"}) {
    // AbortDoc after a page.
    HDC dc = printer_dc(printer);
    DOCINFOA di = doc("aborted");
    ASSERT_GT(StartDocA(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    // A count of 3, low byte first, then the bytes. The literal is split because "\x00abc" would
    // be read as one long hex escape.
    const char raw[] = "\x03\x00" "abc";
    EXPECT_EQ(Escape(dc, PASSTHROUGH, sizeof raw - 1, raw, nullptr), 3);
    EXPECT_EQ(files_in(root.spool()).size(), 2u) << printer << ": the document and its raw bytes";
    EXPECT_EQ(AbortDoc(dc), 1);
    EXPECT_TRUE(files_in(root.spool()).empty()) << printer;
    // abort_job has freed the job, so EndDoc finds none on the DC.
    EXPECT_EQ(EndDoc(dc), SP_ERROR) << "the job is gone";
    // The abort procedure, called in StartPage, EndPage and EndDoc.
    SetAbortProc(dc, AbortCounter::proc);
    AbortCounter::calls = 0;
    AbortCounter::stop_at = 0;
    ASSERT_GT(print_pages(dc, di, 2), 0);
    // Two pages ask twice each, in StartPage and EndPage, and EndDoc asks once more; StartDocA
    // does not ask.
    EXPECT_EQ(AbortCounter::calls, 2 * 2 + 1) << printer;
    for (const std::string& f : files_in(root.spool())) remove((root.spool() + "/" + f).c_str());
    // Answering FALSE in the second page's EndPage ends the job there.
    AbortCounter::calls = 0;
    // Calls 1 and 2 belong to the first page, 3 to the second StartPage and 4 to the second
    // EndPage.
    AbortCounter::stop_at = 4;
    ASSERT_GT(StartDocA(dc, &di), 0);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(StartPage(dc), 0);
    // The first page had already gone to the sink, yet the whole document is dropped.
    EXPECT_EQ(EndPage(dc), SP_ERROR) << printer;
    EXPECT_EQ(EndDoc(dc), SP_ERROR) << printer;
    EXPECT_TRUE(files_in(root.spool()).empty()) << printer;
    // Deleting the DC in the middle of a job aborts it as well.
    SetAbortProc(dc, nullptr);
    ASSERT_GT(StartDocA(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    DeleteDC(dc);
    EXPECT_TRUE(files_in(root.spool()).empty()) << printer;
  }
}

TEST(PrintJob, TheAbortProcedureIsAskedWhileALongPageIsDrawn) {
  PrintRoot root;
  // In the last case call 1 is StartPage's and calls 2 and 3 come while the lines are drawn. The
  // third answers FALSE, and EndPage and EndDoc then find no job and do not ask again, so the
  // count stays at 3.
  const struct {
    int lines;    // drawing calls on the page
    int stop_at;  // the call of the abort procedure that answers FALSE, 0: none
    int calls;    // the calls it gets
    bool printed;
  } cases[] = {
      {10, 0, 3, true},        // StartPage, EndPage, EndDoc
      {2500, 0, 3 + 2, true},  // and twice as the page is drawn
      {2500, 3, 3, false},     // the second time ends the job in the page
  };
  for (const char* printer : {"KV PDF", "KV PNG"})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(printer) + " " + std::to_string(c.lines) + " lines, stop at " + std::to_string(c.stop_at));
      HDC dc = printer_dc(printer);
      SetAbortProc(dc, AbortCounter::proc);
      AbortCounter::calls = 0;
      AbortCounter::stop_at = c.stop_at;
      DOCINFOA di = doc("long");
      ASSERT_GT(StartDocA(dc, &di), 0);
      ASSERT_GT(StartPage(dc), 0);
      // A zigzag between x 0 and 1000, one row further down with each line. The loop runs on even
      // when the job is aborted halfway.
      for (int i = 0; i < c.lines; ++i) LineTo(dc, i % 2 ? 0 : 1000, i);
      EXPECT_EQ(EndPage(dc) > 0, c.printed);
      EXPECT_EQ(EndDoc(dc) > 0, c.printed);
      EXPECT_EQ(AbortCounter::calls, c.calls);
      EXPECT_EQ(files_in(root.spool()).size(), c.printed ? 1u : 0u);
      for (const std::string& f : files_in(root.spool())) remove((root.spool() + "/" + f).c_str());
      DeleteDC(dc);
    }
}

TEST(PrintJob, ADocumentWithoutPagesLeavesNoFile) {
  PrintRoot root;
  for (const char* printer : {"KV PDF", "KV PNG"}) {
    HDC dc = printer_dc(printer);
    // EndDoc reports success although there is nothing to keep.
    EXPECT_EQ(print_pages(dc, doc("empty"), 0), 1) << printer;
    EXPECT_TRUE(files_in(root.spool()).empty()) << printer;
    DeleteDC(dc);
  }
}

TEST(PrintJob, PagesAndDocumentsNestOnlyOneWay) {
  PrintRoot root;
  HDC dc = printer_dc("KV PNG");
  DOCINFOA di = doc("order");
  DOCINFOA short_info = di;
  // Smaller than DOCINFOA, so StartDocA refuses it before reading the names.
  short_info.cbSize = 12;
  EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document";
  EXPECT_EQ(StartDocA(dc, &short_info), SP_ERROR);
  EXPECT_EQ(StartDocA(dc, nullptr), SP_ERROR);
  ASSERT_GT(StartDocA(dc, &di), 0);
  // The refusal must leave the open document as it was, since the calls below go on with it.
  EXPECT_EQ(StartDocA(dc, &di), SP_ERROR) << "one document at a time";
  EXPECT_EQ(EndPage(dc), SP_ERROR) << "no page";
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(StartPage(dc), SP_ERROR) << "one page at a time";
  // The open page is ended and not cancelled, so it reaches the file counted below.
  EXPECT_GT(EndDoc(dc), 0) << "ends the open page too";
  EXPECT_EQ(files_in(root.spool()).size(), 1u);
  // A memory DC is not found among the printer DCs, so it can have no job.
  HDC mem = CreateCompatibleDC(nullptr);
  EXPECT_EQ(StartDocA(mem, &di), SP_ERROR) << "no printer's DC";
  DeleteDC(mem);
  DeleteDC(dc);
}

TEST(PrintJob, EscapesAnswerForWhatTheyDo) {
  PrintRoot root;
  std::string out = root.path() + "/escapes.pdf";
  HDC dc = printer_dc("KV PDF");
  DOCINFOA di = doc("escapes", out.c_str());
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  // QUERYESCSUPPORT takes the escape's number as its input and answers 1 or 0.
  const struct {
    int escape, supported;
  } asked[] = {{QUERYESCSUPPORT, 1}, {PASSTHROUGH, 1}, {DRAWPATTERNRECT, 1}, {1 /* NEWFRAME */, 0}, {4096, 0}};
  for (const auto& a : asked)
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof(int), (LPCSTR)&a.escape, nullptr), a.supported) << a.escape;
  // Each starts with its 16-bit count, low byte first. The second holds a zero byte, which must
  // not end the data; the third claims 9 bytes and brings 2.
  const char first[] = "\x02\x00" "\x1b@", second[] = "\x04\x00" "A\0BC", lying[] = "\x09\x00" "ab";
  EXPECT_EQ(Escape(dc, PASSTHROUGH, sizeof first - 1, first, nullptr), 2);
  EXPECT_EQ(Escape(dc, PASSTHROUGH, sizeof second - 1, second, nullptr), 4);
  EXPECT_EQ(Escape(dc, PASSTHROUGH, sizeof lying - 1, lying, nullptr), 0) << "a count beyond the input";
  EXPECT_EQ(Escape(dc, 4096, 0, nullptr, nullptr), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  // Both writes stand in one file, in order, and the refused one added nothing. The length of 6 is
  // given because the zero byte would otherwise cut the string short.
  EXPECT_EQ(kvtest::read_file(out + ".raw"), std::string("\x1b@A\0BC", 6));
  HDC mem = CreateCompatibleDC(nullptr);
  int q = QUERYESCSUPPORT;
  // Off a printer DC even the question about QUERYESCSUPPORT itself is answered with 0.
  EXPECT_EQ(Escape(mem, QUERYESCSUPPORT, sizeof q, (LPCSTR)&q, nullptr), 0);
  DeleteDC(mem);
  DeleteDC(dc);
}

}  // namespace
