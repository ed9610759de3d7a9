// The print functions over the virtual PDF printer, read back by poppler's
// pdftotext and pdfinfo: a report of two pages, the spacing factor, the
// bytes sent, null arguments, foreign job numbers, cancelling and the
// refusal of sessions protected against printing.
#include <string.h>

#include <sstream>
#include <vector>

#include "bmp_file_fixture.h"
#include "shell/objcontrols/opened_window_fixture.h"
#include "globalmem.h"
#include "hostfile.h"
#include "prp_test.h"
#include "sysfunc/api/prphooks.h"
#include "prprint.h"
#include "core/api/rtvmstate.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"
#include "wingdi.h"
#include "winspool.h"

namespace {

using prptest::output_of;
using prptest::pdf_field;
using prptest::spooled;

class PrintFunctionTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    prptest::use_pdf_printer();
  }
  // Only the type of the answer is checked here. A failed open also gives a long, 0 or -1, so
  // callers must rule out both values before using the number as a job.
  int32_t open(const char* name) {
    OT_STACK_NODE r = call(fnPrintOpen, {stringv(name)});
    EXPECT_EQ(OT_LONG, r.item.type);
    return (int32_t)r.item.value;
  }
  // The node carries the bit pattern of the float, so 1.5f travels as 0x3FC00000. A plain
  // conversion to an integer would send 1 instead, and memcpy avoids reading a float through a
  // pointer of another type.
  static OT_DATA_NODE real(float f) {
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return OT_DATA_NODE{bits, 0x0900, OT_REAL};
  }
  static OT_DATA_NODE boolean(bool b) { return OT_DATA_NODE{b ? 1u : 0u, 0x0500, OT_BOOLEAN}; }
  // The step through uint32_t stops sign extension: a job number of -2 becomes the handle
  // 0xFFFFFFFE, not a 64-bit value with all its upper bits set.
  static HGLOBAL job(int32_t number) { return (HGLOBAL)(uintptr_t)(uint32_t)number; }
};

// The words of pdftotext -bbox with their left edges in points.
std::vector<std::pair<std::string, double>> words_of(const std::string& pdf) {
  std::vector<std::pair<std::string, double>> words;
  // The quotes keep a path with spaces together as one argument of the shell command.
  std::istringstream in(output_of("pdftotext -bbox '" + pdf + "' -"));
  for (std::string line; std::getline(in, line);) {
    size_t at = line.find("<word xMin=\"");
    if (at == std::string::npos) continue;
    // The searched text is 12 characters long, so atof begins at the first digit of the coordinate
    // and stops at the closing quote.
    const double x = atof(line.c_str() + at + 12);
    // The word stands between the end of the opening tag and the closing tag: with > at 70 and
    // </word> at 72, one character is taken from 71.
    size_t open = line.find('>', at), close = line.find("</word>", at);
    words.emplace_back(line.substr(open + 1, close - open - 1), x);
  }
  return words;
}

TEST_F(PrintFunctionTest, AReportOfTwoPagesReadsBackInOrder) {
  const int32_t j = open("Report");
  // The test ends here without a job, because all the calls below need one.
  ASSERT_TRUE(j != 0 && j != -1) << j;
  const OT_DATA_NODE jl = longv(j);
  // The font gets number 1 within this job, and PrintSetFont selects it by that number, so the
  // definition has to come first.
  EXPECT_EQ(1, int_of(fnPrintDefineFont, {jl, i(1), stringv("Arial"), i(-12), i(400), i(0), i(2), boolean(false),
                                          boolean(false)}));
  // A positive answer means success here; it need not be 1 as with the other calls.
  EXPECT_GT(int_of(fnPrintSetFont, {jl, i(1)}), 0);
  EXPECT_EQ(1, int_of(fnPrint, {jl, stringv("a\tb")}));
  EXPECT_EQ(1, int_of(fnPrint, {jl, i(500), stringv("x")}));
  // A number after the text says where the next print begins, so PrintX reads 3000 whatever the
  // width of "left".
  EXPECT_EQ(1, int_of(fnPrint, {jl, stringv("left"), i(3000)}));
  EXPECT_EQ(3000, int_of(fnPrintX, {jl}));
  EXPECT_EQ(1, int_of(fnPrint, {jl, i(0), stringv("right"), i(0)}));
  // PrintText does not answer 1 but the x position behind its text: the start of 1000 plus the
  // width of "placed" in the current font. The width is asked from the job itself, so no font
  // metrics are fixed in the test.
  const int16_t after = int_of(fnPrintText, {jl, stringv("placed"), i(1000), i(2000)});
  EXPECT_EQ(1000 + PRP_GetStringWidth(job(j), "placed"), after);
  EXPECT_EQ(2000, int_of(fnPrintY, {jl}));
  EXPECT_EQ(1, int_of(fnPrintLine, {jl, i(0), i(2500), i(4000), i(2500), i(10)}));
  EXPECT_EQ(1, int_of(fnPrintRect, {jl, i(0), i(3000), i(1000), i(500), i(0)}));
  EXPECT_EQ(1, int_of(fnPrintOval, {jl, i(2000), i(3000), i(1000), i(500), i(2)}));
  EXPECT_EQ(1, int_of(fnPrintRoundRect, {jl, i(4000), i(3000), i(1000), i(500), i(100), i(100), i(0)}));
  EXPECT_EQ(1, int_of(fnPrintPage, {jl}));
  // A new page puts the vertical position back to the top; before PrintPage it stood at 2000 or
  // lower on the page.
  EXPECT_EQ(0, int_of(fnPrintY, {jl}));
  EXPECT_EQ(1, int_of(fnPrint, {jl, stringv("second")}));
  EXPECT_EQ(1, int_of(fnPrintClose, {jl}));
  EXPECT_EQ(-1, int_of(fnPrintClose, {jl})) << "a closed job";

  auto files = spooled("Report");
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ("2", pdf_field(files[0], "Pages"));
  const std::string text = output_of("pdftotext -layout '" + files[0] + "' -");
  // pdftotext ends each page with a form feed, so the first one parts page one from page two.
  const size_t page = text.find('\f');
  ASSERT_NE(std::string::npos, page) << text;
  const std::string first = text.substr(0, page), second = text.substr(page);
  size_t at = 0;
  // Each search starts where the previous word was found, which makes the order of the words part
  // of the test. Once a word is missing, the position is npos and the words after it fail too.
  for (const char* w : {"a", "b", "x", "left", "right", "placed"}) {
    at = first.find(w, at);
    EXPECT_NE(std::string::npos, at) << w << " in " << first;
  }
  EXPECT_NE(std::string::npos, second.find("second"));
  // Text printed after PrintPage must not show up on the page before it.
  EXPECT_EQ(std::string::npos, first.find("second"));
  // "x" stands half an inch right of the printable area's left edge.
  HGLOBAL probe = PRP_StartPrint(nullptr, "probe", nullptr);
  // This second job serves only to read the printer's margins and resolution. It is cancelled, not
  // closed, so it leaves no document of its own.
  ASSERT_NE(probe, nullptr);
  HDC dc = PRP_GetDC(probe);
  // The unprintable margin is given in printer pixels and turned into points, 72 to the inch. With
  // a margin of 150 pixels at 600 pixels an inch, left is 18 and "x" is expected at 54.
  const double left = GetDeviceCaps(dc, PHYSICALOFFSETX) * 72.0 / GetDeviceCaps(dc, LOGPIXELSX);
  PRP_CancelPrint(probe);
  bool seen = false;
  for (const auto& [word, x] : words_of(files[0]))
    if (word == "x") {
      // The 500 passed to Print are thousandths of an inch, which makes 36 points. The tolerance
      // allows for rounding to whole printer pixels.
      EXPECT_NEAR(left + 36.0, x, 0.5);
      seen = true;
    }
  // Without this check the test would also pass if "x" were not found at all.
  EXPECT_TRUE(seen);
}

TEST_F(PrintFunctionTest, TheSpacingFactorIsASingleRealTruncated) {
  const int32_t j = open("spacing");
  ASSERT_TRUE(j != 0 && j != -1) << j;
  // The spacing is ten times the factor with the fraction cut off, worked out more finely than in
  // single precision. 0.7f is really 0.69999999, so the product 6.9999999 gives 6; rounded to a
  // float first, it would give 7. 1.3f likewise lies just below 1.3 and gives 12, while 1.2f lies
  // just above 1.2 and gives 12 as well.
  const struct {
    float factor;
    int32_t spacing;
  } cases[] = {{1.5f, 15}, {0.05f, 0}, {0.7f, 6}, {1.3f, 12}, {1.2f, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(1, int_of(fnPrintSetSpacing, {longv(j), real(c.factor)})) << c.factor;
    // The spacing is read from the print layer as value 2 of the job, since the handler's own
    // answer tells only success.
    EXPECT_EQ(c.spacing, PRP_GetValue(job(j), 2)) << c.factor;
  }
  EXPECT_EQ(1, int_of(fnPrintClose, {longv(j)}));
}

TEST_F(PrintFunctionTest, SentTextReachesTheSideFileWithItsZeroCharacter) {
  const int32_t j = open("sent");
  ASSERT_TRUE(j != 0 && j != -1) << j;
  // The third argument is the code of the character to be sent as a zero byte. 126 is the tilde,
  // so the bytes 1B 7E 45 go out as 1B 00 45. The next call leaves the argument out, and its tilde
  // is sent unchanged.
  EXPECT_EQ(1, int_of(fnPrintSend, {longv(j), stringv("\x1b~E"), i(126)}));
  EXPECT_EQ(1, int_of(fnPrintSend, {longv(j), stringv("~")}));
  EXPECT_EQ(-1, int_of(fnPrintSend, {longv(j), stringv("")}));
  EXPECT_EQ(1, int_of(fnPrintClose, {longv(j)}));
  auto files = spooled("sent", ".pdf.raw");
  ASSERT_EQ(1u, files.size());
  // The length of 4 is given because the expected bytes contain a zero, which would otherwise end
  // the string after its first character.
  EXPECT_EQ(std::string("\x1b\0E~", 4), kvtest::read_file(files[0]));
}

TEST_F(PrintFunctionTest, NullArgumentsGiveNullResultsAndNoJob) {
  OT_STACK_NODE r = call(fnPrintOpen, {nullv(OT_STRING)});
  EXPECT_EQ(OT_LONG, r.item.type);
  EXPECT_TRUE(is_null(r));
  EXPECT_TRUE(spooled("Korvanthemis").empty());
  const int32_t j = open("nulls");
  ASSERT_TRUE(j != 0 && j != -1) << j;
  // Each case has a single null argument, in different places and in different forms of the calls,
  // so no other argument can be the cause of the null result.
  const struct {
    Handler h;
    std::vector<OT_DATA_NODE> args;
  } cases[] = {
      {fnPrint, {longv(j), nullv(OT_STRING)}},
      {fnPrint, {nullv(OT_LONG), stringv("t")}},
      {fnPrint, {longv(j), i(5), stringv("t"), nullv(OT_INTEGER)}},
      {fnPrintText, {longv(j), stringv("t"), nullv(OT_INTEGER), i(0)}},
      {fnPrintSetSpacing, {longv(j), nullv(OT_REAL)}},
      {fnPrintLine, {longv(j), i(0), i(0), i(1), nullv(OT_INTEGER), i(0)}},
      {fnPrintClose, {nullv(OT_LONG)}},
  };
  for (const auto& c : cases) {
    // The flag starts as false for each case, so a null result of an earlier case cannot count for
    // a later one.
    bool null = false;
    EXPECT_EQ(0, int_of(c.h, c.args, &null));
    EXPECT_TRUE(null);
  }
  EXPECT_EQ(0, PRP_PrintX(job(j))) << "nothing printed";
  // The job is still open although PrintClose was called above with a null number, so closing it
  // now succeeds.
  EXPECT_EQ(1, int_of(fnPrintClose, {longv(j)}));
}

// A stand-in window system: no object windows, a record of what is sent
// to the controls of a class, one Rowscriber object (77) with a control
// window, and a record of what goes to the engine.
std::vector<std::pair<uint32_t, UINT>> g_sent;
// All four parts of the message are kept, since the job number and the device context travel in
// its two parameters.
struct EngineMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
// The hooks are plain functions with no room for a test's own data, so the records are globals,
// and a test clears the one it reads before it starts.
std::vector<EngineMessage> g_engine;
// No window stands behind this handle; it is only handed through and compared.
const HWND kRowscriberWindow = (HWND)0x4711;
int32_t OBAPI no_object_window(obThis*, HWND) { return 0; }
void OBAPI record_send(obThis*, uint32_t class_id, UINT message, WPARAM, LPARAM) { g_sent.emplace_back(class_id, message); }
// The object is a bare number in the shape of a pointer and is never followed. Number 77 has a
// control window, any other, such as 78, has none.
HWND OBAPI rowscriber_window(obThis*, OB_OBJECT* object) { return (uintptr_t)object == 77 ? kRowscriberWindow : nullptr; }
// The answer is an odd negative number so that the test can show it does not reach the script:
// PrintRowscriber still gives 1.
LRESULT OBAPI record_engine(obThis*, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  g_engine.push_back({w, m, wp, lp});
  return -5;
}
// The functions are matched to the hooks by their position, so their order must follow the members
// of PRP_WINDOW_HOOKS.
const PRP_WINDOW_HOOKS kStandIn = {no_object_window, record_send, rowscriber_window, record_engine};

TEST_F(PrintFunctionTest, ARowscriberPrintsIntoAnOpenJobOnItsDeviceContext) {
  const PRP_WINDOW_HOOKS* before = prp_set_window_hooks(&kStandIn);
  g_engine.clear();
  const int32_t j = open("rowscriber");
  ASSERT_TRUE(j != 0 && j != -1) << j;
  const OT_DATA_NODE object{77, 0x0D00, 16494}, other{78, 0x0D00, 16494};
  EXPECT_EQ(1, int_of(fnPrintRowscriber, {longv(j), object})) << "whatever the engine answers";
  // The test stops here if nothing was recorded, because the next lines read the first entry.
  ASSERT_EQ(1u, g_engine.size());
  EXPECT_EQ(kRowscriberWindow, g_engine[0].window);
  EXPECT_EQ(1303u, g_engine[0].message);
  // The engine gets the job number without sign extension and, beside it, the job's own device
  // context to draw on.
  EXPECT_EQ((WPARAM)(uint32_t)j, g_engine[0].wparam);
  EXPECT_EQ((LPARAM)PRP_GetDC(job(j)), g_engine[0].lparam);
  EXPECT_EQ(-1, int_of(fnPrintRowscriber, {longv(j), other})) << "no control window";
  EXPECT_EQ(1, int_of(fnPrintClose, {longv(j)}));
  EXPECT_EQ(-1, int_of(fnPrintRowscriber, {longv(j), object})) << "a closed job";
  bool null = false;
  EXPECT_EQ(0, int_of(fnPrintRowscriber, {longv(j), nullv(16494)}, &null));
  EXPECT_TRUE(null);
  // The count is still one, so the calls with the wrong object, the closed job and the null object
  // ended before anything was sent.
  EXPECT_EQ(1u, g_engine.size());
  prp_set_window_hooks(before);
}

TEST_F(PrintFunctionTest, CancelStopsRowscriberPrintsEvenForAnUnknownJob) {
  const PRP_WINDOW_HOOKS* before = prp_set_window_hooks(&kStandIn);
  g_sent.clear();
  // This is a real block of global memory but not a print job, so the functions must tell the two
  // apart and answer -1. The number 12345 further down did not come from PrintOpen either.
  HGLOBAL foreign = GlobalAlloc(GHND, 64);
  const int32_t f = (int32_t)(uintptr_t)foreign;
  EXPECT_EQ(-1, int_of(fnPrintCancel, {longv(f)}));
  EXPECT_EQ(-1, int_of(fnPrintClose, {longv(f)}));
  EXPECT_EQ(-1, int_of(fnPrintX, {longv(f)}));
  EXPECT_EQ(-1, int_of(fnPrintCancel, {longv(12345)}));
  GlobalFree(foreign);
  // Two entries for four calls: both cancels send the message before or despite their -1, while
  // PrintClose and PrintX send none.
  const std::vector<std::pair<uint32_t, UINT>> want = {{16494, 1351}, {16494, 1351}};
  EXPECT_EQ(want, g_sent);
  const int32_t j = open("cancelled");
  ASSERT_TRUE(j != 0 && j != -1) << j;
  EXPECT_EQ(1, int_of(fnPrint, {longv(j), stringv("gone")}));
  EXPECT_EQ(1, int_of(fnPrintCancel, {longv(j)}));
  EXPECT_EQ(3u, g_sent.size());
  // A cancelled job leaves no document, even though text had already been printed into it.
  EXPECT_TRUE(spooled("cancelled").empty());
  prp_set_window_hooks(before);
}

TEST_F(PrintFunctionTest, OnlyThePrintingBitRefuses) {
  rt_vm_state(ctx_)->errors_absorbed = 1;
  // This value has all bits set except 0x40, and the second half of the test sets 0x40 alone.
  // Together they show that this one bit decides about printing.
  ctx_->protected_session = (int32_t)0xFFFFFFBF;
  const int32_t j = open("protected");
  EXPECT_TRUE(j != 0 && j != -1) << "a session protected in every other way prints";
  // The plus makes a plain value of the member, because EXPECT_EQ takes its arguments by
  // reference.
  EXPECT_EQ(0, +ctx_->rt_error_id);
  EXPECT_EQ(1, int_of(fnPrintClose, {longv(j)}));
  ctx_->protected_session = 0x40;
  const struct {
    Handler h;
    const char* name;
  } cases[] = {{fnPrintOpen, "PrintOpen"}, {fnPrint, "Print"}, {fnPrintText, "PrintText"},
               {fnPrintDefineFont, "PrintDefineFont"}, {fnPrintSetFont, "PrintSetFont"},
               {fnPrintSetSpacing, "PrintSetSpacing"}, {fnPrintSend, "PrintSend"}, {fnPrintLine, "PrintLine"},
               {fnPrintRect, "PrintRect"}, {fnPrintOval, "PrintOval"}, {fnPrintRoundRect, "PrintRoundRect"},
               {fnPrintClose, "PrintClose"}, {fnPrintPage, "PrintPage"}, {fnPrintX, "PrintX"},
               {fnPrintY, "PrintY"}, {fnPrintCancel, "PrintCancel"}, {fnPrintWidth, "PrintWidth"},
               {fnPrintSetup, "PrintSetup"}, {fnPrintRowscriber, "PrintRowscriber"},
               {fnPrintBitmap, "PrintBitmap"}, {fnPrintScreen, "PrintScreen"}};
  for (const auto& c : cases) {
    // The error number is cleared for each function, so that one left by the previous case cannot
    // pass for this one.
    ctx_->rt_error_id = 0;
    // All functions get the same single string, whatever arguments they normally take, since the
    // refusal must not depend on them.
    OT_STACK_NODE r = call(c.h, {stringv("refused")});
    EXPECT_EQ(20569, +ctx_->rt_error_id) << c.name;
    // A refused call gives a real 0, unlike a call with a null argument, which gives null.
    EXPECT_FALSE(is_null(r)) << c.name;
    EXPECT_EQ(0u, r.item.value) << c.name;
    const char* message = rt_vm_state(ctx_)->rt_error_text;
    ASSERT_NE(message, nullptr);
    // The name is searched with a blank on each side, because "Print" alone would also be found
    // inside "PrintOpen".
    EXPECT_NE(strstr(message, (std::string(" ") + c.name + " ").c_str()), nullptr) << message;
  }
  EXPECT_TRUE(spooled("refused").empty());
  ctx_->protected_session = 0;
  rt_vm_state(ctx_)->errors_absorbed = 0;
}


// The pictures of pdfimages -list: "width height x-ppi y-ppi" each.
std::vector<std::string> images_of(const std::string& pdf) {
  std::vector<std::string> out;
  std::istringstream in(output_of("pdfimages -list '" + pdf + "'"));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);  // the header and its rule
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::vector<std::string> w;
    for (std::string word; f >> word;) w.push_back(word);
    // Counted from 0, columns 3 and 4 hold the size in pixels and columns 12 and 13 the
    // resolution. Shorter rows are left out, so the indexes stay within the row.
    if (w.size() >= 14) out.push_back(w[3] + " " + w[4] + " " + w[12] + " " + w[13]);
  }
  return out;
}

TEST_F(PrintFunctionTest, APictureIsPrintedAtTheSizeAskedOrItsOwn) {
  obtest::Scratch scratch;
  const std::string bmp = scratch.file("tile.bmp");
  write_bmp(bmp, 30, 20, RGB(0xC0, 0x40, 0x20));
  const int32_t j = open("Pictures");
  const OT_DATA_NODE jl = longv(j);
  // 2 by 1 inches: 15 and 20 pixels an inch. Its own size at 96 pixels an
  // inch: 312 by 208 thousandths, truncated, and whole printer pixels, which
  // pdfimages rounds to 96 and 97 pixels an inch.
  EXPECT_EQ(1, int_of(fnPrintBitmap, {jl, stringv(bmp.c_str()), i(1000), i(1000), i(2000), i(1000)}));
  EXPECT_EQ(1, int_of(fnPrintBitmap, {jl, stringv(bmp.c_str()), i(1000), i(3000), i(0), i(0)}));
  // A file that does not exist gives -1 and leaves the job usable, as the later close shows.
  EXPECT_EQ(-1, int_of(fnPrintBitmap, {jl, stringv(scratch.file("none.bmp").c_str()), i(0), i(0), i(0), i(0)}));
  bool null = false;
  int_of(fnPrintBitmap, {jl, nullv(OT_STRING), i(0), i(0), i(0), i(0)}, &null);
  EXPECT_TRUE(null);
  EXPECT_EQ(1, int_of(fnPrintClose, {jl}));
  EXPECT_EQ(-1, int_of(fnPrintBitmap, {jl, stringv(bmp.c_str()), i(0), i(0), i(0), i(0)})) << "a closed job";
  auto files = spooled("Pictures");
  ASSERT_EQ(1u, files.size());
  // The pictures are listed in the order of printing, and the failed and null calls have added
  // none.
  EXPECT_EQ((std::vector<std::string>{"30 20 15 20", "30 20 96 97"}), images_of(files[0]));
  remove(files[0].c_str());
}


TEST_F(PrintFunctionTest, TheScreenIsPrintedAtItsOwnSizeOrTheSizeAsked) {
  // The window is created before the first print and destroyed only after the job is closed, so it
  // is on the screen for both pictures.
  HWND shown = CreateWindowExA(0, "static", "on the screen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  const int32_t j = open("Screen");
  const OT_DATA_NODE jl = longv(j);
  EXPECT_EQ(1, int_of(fnPrintScreen, {jl, i(500), i(500)}));
  EXPECT_EQ(1, int_of(fnPrintPage, {jl}));
  EXPECT_EQ(1, int_of(fnPrintScreen, {jl, i(0), i(0), i(2048), i(1536)}));
  bool null = false;
  int_of(fnPrintScreen, {jl, i(0), nullv(OT_INTEGER)}, &null);
  EXPECT_TRUE(null);
  EXPECT_EQ(1, int_of(fnPrintClose, {jl}));
  EXPECT_EQ(-1, int_of(fnPrintScreen, {jl, i(0), i(0)})) << "a closed job";
  DestroyWindow(shown);
  auto files = spooled("Screen");
  ASSERT_EQ(1u, files.size());
  // 1024 by 768 pixels: at 96 pixels an inch, then 2.048 by 1.536 inches.
  EXPECT_EQ((std::vector<std::string>{"1024 768 96 96", "1024 768 500 500"}), images_of(files[0]));
  remove(files[0].c_str());
}

// Print called on a window or a control: the image of the object's window.
class PrintMethodTest : public OpenedWindowTest {
 protected:
  void SetUp() override {
    OpenedWindowTest::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    prptest::use_pdf_printer();
  }
  // Print's answer called on the object; *null tells a null one.
  int32_t print_on(OB_OBJECT* on, std::vector<OT_DATA_NODE> args, bool* null = nullptr) {
    // The arguments are set first, then the object is made current just for the call. It is unset
    // right afterwards, so that it does not remain current for whatever runs next.
    ot_set_arglist(C, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(C, on);
    EXPECT_EQ(1, fnPrint(C, (uint32_t)args.size()));
    ob_unset_curr_rtinst_and_return(C);
    uint16_t group = 0;
    const OT_STACK_NODE r = *ot_get_return_value(C, &group);
    EXPECT_EQ(OT_INTEGER, r.item.type);
    if (null) *null = (r.item.flags & OT_FLAG_NULL) != 0;
    // The answer sits in the low 16 bits, and the cast brings back its sign: 0xFFFF becomes -1.
    return (int16_t)r.item.value;
  }
  static OT_DATA_NODE num(int16_t v) { return OT_DATA_NODE{(uint32_t)(uint16_t)v, 0x0900, OT_INTEGER}; }
};

// The picture of pdfimages for a window of the size on the screen printed
// the given thousandths of an inch wide and high.
std::string picture(const RECT& screen, double inches_wide, double inches_high) {
  // The resolution is pixels divided by inches, rounded: a control of 300 by 60 pixels printed 3.0
  // by 1.5 inches gives "300 60 100 40".
  const int w = screen.right - screen.left, h = screen.bottom - screen.top;
  return std::to_string(w) + " " + std::to_string(h) + " " + std::to_string((int)lround(w / inches_wide)) + " " +
         std::to_string((int)lround(h / inches_high));
}

// The window at the size of its client area in pixels of the screen, a
// control at the size asked; a null argument gives null, a closed job -1.
TEST_F(PrintMethodTest, AWindowOrAControlPrintsTheImageOfItsWindow) {
  OB_OBJECT* button = add(KV_SYSCLASS_COMMANDBUTTON, 100, 100);
  ASSERT_NE(button, nullptr);
  open();
  // The job is started in the print layer with this context, and its handle is then wrapped in a
  // long, the form in which fnPrint expects a job.
  HGLOBAL job = PRP_StartPrint(nullptr, "Objects", C);
  ASSERT_NE(nullptr, job);
  const OT_DATA_NODE jl{(uint32_t)(uintptr_t)job, 0x0900, OT_LONG};
  EXPECT_EQ(1, print_on(window_, {jl, num(0), num(0)}));
  EXPECT_EQ(1, print_on(button, {jl, num(0), num(3000), num(3000), num(1500)}));
  bool null = false;
  print_on(button, {jl, num(0), OT_DATA_NODE{0, 0x0901, OT_INTEGER}}, &null);
  EXPECT_TRUE(null);
  // The rectangles are taken while the window is still open, since the expected pictures are
  // worked out from them.
  RECT window_screen, client, button_screen;
  GetWindowRect(window(), &window_screen);
  GetClientRect(window(), &client);
  GetWindowRect(hwnd(C, button), &button_screen);
  EXPECT_GE(PRP_EndPrint(job), 0);
  EXPECT_EQ(-1, print_on(window_, {jl, num(0), num(0)})) << "a closed job";
  auto files = spooled("Objects");
  ASSERT_EQ(1u, files.size());
  HDC screen = GetDC(nullptr);
  // The picture shows the whole window with its frame, but is printed as large as the client area.
  // A window 310 pixels wide with a client width of 300 at 96 pixels an inch is printed 3.125
  // inches wide, so pdfimages reports 99 pixels an inch.
  const double dpi_x = GetDeviceCaps(screen, LOGPIXELSX), dpi_y = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ((std::vector<std::string>{picture(window_screen, client.right / dpi_x, client.bottom / dpi_y),
                                      picture(button_screen, 3.0, 1.5)}),
            images_of(files[0]));
  remove(files[0].c_str());
}

}  // namespace
