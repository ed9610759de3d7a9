// The device context of the current printer: the profile's default printer,
// a new one on each call, none without a default printer.
#include <stdio.h>

#include <string>

#include "core/api/rzdrawing.h"
#include "drawing_fixture.h"
#include "state_dir.h"

namespace {

// The first bytes of the file a one-page job on the DC writes.
std::string printed_magic(HDC dc, const std::string& out) {
  DOCINFOA di{sizeof di, "probe", out.c_str(), nullptr, 0};
  if (StartDocA(dc, &di) <= 0 || StartPage(dc) <= 0 || EndPage(dc) <= 0 || EndDoc(dc) <= 0) return "<not printed>";
  char head[4] = {};
  FILE* f = fopen(out.c_str(), "rb");
  if (!f) return "<no file>";
  size_t n = fread(head, 1, sizeof head, f);
  fclose(f);
  return std::string(head, n);
}

TEST(PrinterInfo, ADeviceContextOfTheDefaultPrinter) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  RZ_INSTANCE in{};
  const struct {
    const char* device;
    const char* magic;
  } cases[] = {{"KV PNG,kvpng,FILE:", "\x89PNG"}, {"KV PDF,kvpdf,FILE:", "%PDF"}};
  int n = 0;
  for (const auto& c : cases) {
    // Opening a printer writes the machine's printers into the profile first.
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterA((LPSTR) "KV PDF", &h, nullptr));
    ClosePrinter(h);
    ASSERT_TRUE(WriteProfileStringA("windows", "device", c.device));
    HDC dc = rzPrinterInfo(&in, 0);
    ASSERT_NE(dc, nullptr) << c.device;
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER) << c.device;
    HDC again = rzPrinterInfo(&in, 0);
    EXPECT_NE(again, dc) << "the caller's own";
    DeleteDC(again);
    EXPECT_EQ(printed_magic(dc, dir + "/page" + std::to_string(++n)), c.magic) << c.device;
    EXPECT_TRUE(DeleteDC(dc));
  }
}

TEST(PrinterInfo, NoneWithoutADefaultPrinter) {
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterA((LPSTR) "KV PDF", &h, nullptr));
  ClosePrinter(h);
  for (const char* device : {",kvpng,FILE:", "KV Nowhere,kvnone,FILE:"}) {
    ASSERT_TRUE(WriteProfileStringA("windows", "device", device));
    RZ_INSTANCE in{};
    EXPECT_EQ(rzPrinterInfo(&in, 0), nullptr) << device;
  }
  WriteProfileStringA("windows", "device", "KV PDF,kvpdf,FILE:");
}

}  // namespace
