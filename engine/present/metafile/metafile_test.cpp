// The report as a metafile: every row and band in the picture, the same
// pixels as the frame paints, readers outside the platform accept both
// kinds, and the view the control showed is back afterwards.
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "command_output.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "paint_fixture.h"
#include "present/api/rzmetafile.h"
#include "present/api/rzscroll.h"

namespace {

using namespace painttest;

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

const char kFont[] = " font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\" background.mode=\"1\"";

// A red header, 20-pixel rows of one text, a green summary and a blue
// footer, each band 20 pixels; the column is 280 pixels wide.
std::string report(int rows) {
  std::string data;
  for (int r = 0; r < rows; ++r) data += (r ? ", \"" : "\"") + std::to_string(r) + "\"";
  return head() + "header(height=20 color=\"255\")\r\nsummary(height=20 color=\"65280\")\r\n"
                  "footer(height=20 color=\"16711680\")\r\ndetail(height=20)\r\n"
                  "table(column=(type=char(10) name=t dbname=\"t\"))\r\n"
                  "column(band=detail id=1 x=\"10\" y=\"2\" width=\"280\" height=\"16\" color=\"0\"" +
         std::string(kFont) + ")\r\ntext(band=summary text=\"sum\" x=\"10\" y=\"2\" width=\"60\" height=\"16\" color=\"0\"" +
         kFont + ")\r\n" + (rows ? "data(" + data + ")\r\n" : std::string());
}

// The report painted by the frame on a canvas tall enough for all of it.
std::vector<uint32_t> painted(const std::string& source, int width, int height) {
  Painted p(source, width, height);
  p.paint();
  std::vector<uint32_t> px;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px.push_back(p.at(x, y));
  return px;
}

std::vector<uint32_t> pixels(const Canvas& c, int width, int height) {
  std::vector<uint32_t> px;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px.push_back(c.at(x, y));
  return px;
}

// Where two pictures first differ, for the failure message; empty when
// they are the same.
std::string difference(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got, int width) {
  if (want.size() != got.size()) return "sizes " + std::to_string(want.size()) + " " + std::to_string(got.size());
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i]) {
      char text[80];
      snprintf(text, sizeof text, "at %d,%d: %06x, not %06x", static_cast<int>(i) % width, static_cast<int>(i) / width,
               got[i], want[i]);
      return text;
    }
  return "";
}

// The metafile's bits in a file, read by an independent reader: its exit
// status, its summary and what file(1) calls it.
struct Reader {
  int status = -1;
  std::string summary, kind;
};
Reader read_outside(const std::vector<uint8_t>& bits, const char* script, const char* suffix) {
  char dir[] = "/tmp/rzmetafileXXXXXX";
  Reader r;
  if (!mkdtemp(dir)) return r;
  const std::string path = std::string(dir) + "/picture." + suffix;
  if (FILE* f = fopen(path.c_str(), "wb")) {
    fwrite(bits.data(), 1, bits.size(), f);
    fclose(f);
  }
  std::string out = kvtest::CommandOutput(std::string("/usr/bin/python3 ") + KV_TOOLS_DIR + "/" + script + " '" +
                                          path + "'; echo \"status $?\"");
  const size_t at = out.rfind("status ");
  if (at != std::string::npos) r.status = atoi(out.c_str() + at + 7), r.summary = out.substr(0, at);
  r.kind = kvtest::CommandOutput("file -b '" + path + "'");
  unlink(path.c_str());
  rmdir(dir);
  return r;
}

std::vector<uint8_t> enhanced_bits(HENHMETAFILE emf) {
  std::vector<uint8_t> bits(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data());
  return bits;
}

std::vector<uint8_t> windows_bits(HMETAFILE mf) {
  std::vector<uint8_t> bits(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
  return bits;
}

// The METAFILEPICT block of a control, locked while it is held; its
// metafile and the block go with it.
class Picture {
 public:
  explicit Picture(HWND window, int32_t width = 0, int32_t height = 0) : block_(rzMetaFile(window, 0, width, height)) {
    if (block_) pict_ = static_cast<const METAFILEPICT*>(GlobalLock(block_));
  }
  ~Picture() {
    if (!block_) return;
    if (pict_) DeleteMetaFile(pict_->hMF);
    GlobalUnlock(block_);
    GlobalFree(block_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  HGLOBAL block() const { return block_; }
  const METAFILEPICT* operator->() const { return pict_; }
  // The extents back in screen pixels (96 an inch).
  int pixel_height() const { return static_cast<int>((pict_->yExt * 96 + 1270) / 2540); }
  // The picture played at its pixel size.
  void play(HDC dc, int width, int height) const {
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, width, height, nullptr);
    PlayMetaFile(dc, pict_->hMF);
    RestoreDC(dc, saved);
  }

 private:
  HGLOBAL block_;
  const METAFILEPICT* pict_ = nullptr;
};

// The picture's width: the column's right edge and 8 pixels.
constexpr int kPictureWidth = 290 + 8;

// Report height in pixels: header, the rows, summary and footer, with the
// pixel the layout leaves under the header.
int report_height(int rows) { return 21 + 20 * rows + 20 + 20; }

TEST(MetafileRender, TheEnhancedPictureHoldsEveryRowAsTheFramePaintsIt) {
  const int rows = 30, width = kPictureWidth;
  const std::string source = report(rows);
  Painted c(source, 300, 100);
  ASSERT_NE(c.in(), nullptr) << c.error();
  HENHMETAFILE emf = rzMetafileRender(c.window(), 1, 0, 0);
  ASSERT_TRUE(emf);
  char description[128] = {};
  // The application's name and an empty picture name.
  ASSERT_GE(GetEnhMetaFileDescriptionA(emf, sizeof description, description), 43u);
  EXPECT_EQ(std::string(description, 43), std::string("Korvanthemis Rowscriber Enhanced Metafile\0\0", 43));

  ENHMETAHEADER header{};
  ASSERT_TRUE(GetEnhMetaFileHeader(emf, sizeof header, &header));
  RECT bounds = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1, header.rclBounds.bottom + 1};
  const int height = report_height(rows);
  EXPECT_LE(bounds.bottom, height + 40) << "no more than the report's bands below the rows";
  Canvas played(width, height);
  ASSERT_TRUE(PlayEnhMetaFile(played.dc(), emf, &bounds));
  const std::vector<uint32_t> want = painted(source, width, height), got = pixels(played, width, height);
  EXPECT_EQ(difference(want, got, width), "");
  EXPECT_EQ(played.at(150, 5), kRed) << "the header";
  EXPECT_EQ(played.at(150, 21 + 20 * rows + 10), kGreen) << "the summary under the last row";

  const Reader r = read_outside(enhanced_bits(emf), "emfcheck/emfcheck.py", "emf");
  EXPECT_EQ(r.status, 0) << r.summary;
  EXPECT_NE(r.kind.find("etafile"), std::string::npos) << r.kind;
  DeleteEnhMetaFile(emf);
}

TEST(MetafileRender, TheWindowsPictureComesInAnAnisotropicBlockSizedInHundredthsOfAMillimetre) {
  const int rows = 12;
  const std::string source = report(rows);
  Painted c(source, 300, 80);
  ASSERT_NE(c.in(), nullptr) << c.error();
  Picture pict(c.window());
  ASSERT_TRUE(pict.block());
  EXPECT_EQ(GlobalSize(pict.block()), 16u);
  EXPECT_EQ(GlobalFlags(pict.block()) & GMEM_SHARE, static_cast<UINT>(GMEM_SHARE));
  ASSERT_TRUE(pict->hMF);
  EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
  // 96 pixels an inch: 2540 hundredths of a millimetre.
  const int width = kPictureWidth;
  EXPECT_NEAR(pict->xExt, width * 2540 / 96, 2);
  EXPECT_GT(pict->yExt, 0);
  const int height = pict.pixel_height();
  EXPECT_GE(height, report_height(rows));

  Canvas played(width, height);
  pict.play(played.dc(), width, height);
  const std::vector<uint32_t> want = painted(source, width, height), got = pixels(played, width, height);
  EXPECT_EQ(difference(want, got, width), "");

  const Reader r = read_outside(windows_bits(pict->hMF), "wmfcheck/wmfcheck.py", "wmf");
  EXPECT_EQ(r.status, 0) << r.summary;
  EXPECT_NE(r.kind.find("etafile"), std::string::npos) << r.kind;
}

TEST(MetafileRender, WithoutRowsTheHeaderSummaryAndFooterAloneArePictured) {
  Painted c(report(0), 300, 200);
  ASSERT_NE(c.in(), nullptr) << c.error();
  ASSERT_EQ(c.in()->row_store->primaryCount, 0);
  Picture pict(c.window());
  ASSERT_TRUE(pict.block());
  const int width = kPictureWidth, height = pict.pixel_height();
  EXPECT_EQ(height, report_height(0)) << "the three bands";
  Canvas played(width, height);
  pict.play(played.dc(), width, height);
  EXPECT_EQ(played.at(150, 5), kRed);
  EXPECT_EQ(played.at(150, height - 5), kBlue);
}

TEST(MetafileRender, CallerSizesFixThePictureWhenBothAreGiven) {
  Painted c(report(40), 300, 100);
  ASSERT_NE(c.in(), nullptr) << c.error();
  struct Case {
    int32_t width, height;
    int want_width, want_height;
  };
  const int own = 21 + 40 * 20 + 40;
  const Case cases[] = {{200, 150, 200, 150}, {0, 150, kPictureWidth, own}, {200, 0, kPictureWidth, own}, {500, 2000, 500, 2000}};
  for (const Case& k : cases) {
    Picture pict(c.window(), k.width, k.height);
    ASSERT_TRUE(pict.block()) << k.width << "x" << k.height;
    EXPECT_NEAR(pict->xExt, k.want_width * 2540 / 96, 2) << k.width << "x" << k.height;
    EXPECT_GE(pict->yExt, k.want_height * 2540 / 96 - 2) << k.width << "x" << k.height;
    EXPECT_LE(pict->yExt, k.want_height * 2540 / 96 + 2) << k.width << "x" << k.height;
  }
}

TEST(MetafileRender, NoControlOrAnOversizedPictureGivesNothingAndChangesNothing) {
  HWND plain = CreateWindowExA(0, "STATIC", "plain", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(rzMetaFile(plain, 0, 0, 0));
  EXPECT_FALSE(rzMetafileRender(plain, 1, 0, 0));
  DestroyWindow(plain);

  // 1700 rows of 20 pixels pass 32767.
  Painted c(report(1700), 300, 100);
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  const struct {
    int32_t width, height;
  } sizes[] = {{0, 0}, {40000, 100}, {100, 32768}};
  for (const auto& s : sizes) {
    EXPECT_FALSE(rzMetaFile(c.window(), 0, s.width, s.height)) << s.width << "x" << s.height;
    EXPECT_FALSE(rzMetafileRender(c.window(), 1, s.width, s.height)) << s.width << "x" << s.height;
    EXPECT_EQ(in->client_height, 100);
    EXPECT_EQ(in->state3 & RZ_SF3_METAFILE, 0u);
    EXPECT_EQ(in->row_store->firstVisible, 0);
  }
  // Just under the limit the picture is made.
  HENHMETAFILE emf = rzMetafileRender(c.window(), 1, 300, 32767);
  EXPECT_TRUE(emf);
  DeleteEnhMetaFile(emf);
}

TEST(MetafileRender, AScrolledSplitViewIsPicturedFromTheFirstRowAndShownAsBeforeAfterwards) {
  Painted c(report(600), 360, 224, WS_VISIBLE | WS_VSCROLL | RZ_WS_HSCROLL_ASKED);
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  rzHSplitSet(in, 150);
  ASSERT_GT(in->split_position, 0);
  in->vscroll[0] = 21 + 20 * 500 - 21;
  rzVisibleRowsCompute(in);
  UpdateWindow(c.window());
  ASSERT_EQ(in->row_store->firstVisible, 500);
  const int16_t split = in->split_position, client_width = in->client_width, client_height = in->client_height;
  const int32_t position = in->vscroll[0], step = in->vline_step, area = in->detail_area_height;

  HENHMETAFILE emf = rzMetafileRender(c.window(), 1, 0, 0);
  ASSERT_TRUE(emf);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(emf, sizeof header, &header);
  RECT bounds = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1, header.rclBounds.bottom + 1};
  // The first row's text under the header, at the picture's top.
  const int width = kPictureWidth, height = 21 + 20 * 4;
  Canvas played(width, bounds.bottom);
  PlayEnhMetaFile(played.dc(), emf, &bounds);
  std::vector<uint32_t> want = painted(report(600), width, height + 40), got = pixels(played, width, height);
  want.resize(got.size());
  EXPECT_EQ(difference(want, got, width), "") << "the first rows, not row 500";
  DeleteEnhMetaFile(emf);

  EXPECT_EQ(in->split_position, split);
  EXPECT_EQ(in->vscroll[0], position);
  EXPECT_EQ(in->vline_step, step);
  EXPECT_EQ(in->detail_area_height, area);
  EXPECT_EQ(in->client_width, client_width);
  EXPECT_EQ(in->client_height, client_height);
  EXPECT_EQ(in->row_store->firstVisible, 500);
  EXPECT_EQ(in->state3 & RZ_SF3_METAFILE, 0u);
}

TEST(MetafileRender, APreviewingControlIsPicturedPlainAndPreviewsAgainAfterwards) {
  const std::string source = report(10);
  Painted c(source, 300, 100);
  ASSERT_NE(c.in(), nullptr) << c.error();
  rzStgFree(c.window(), rzModify(c.window(), "rowscriber.print.margin.left=40 rowscriber.print.preview=yes"));
  ASSERT_TRUE(c.in()->state1 & RZ_SF1_PRINT_PREVIEW);
  const int16_t margin = c.in()->preview_margin_left;
  const int32_t sheet = c.in()->page_width;
  ASSERT_GT(margin, 0);
  HENHMETAFILE emf = rzMetafileRender(c.window(), 1, 0, 0);
  ASSERT_TRUE(emf);
  EXPECT_TRUE(c.in()->state1 & RZ_SF1_PRINT_PREVIEW);
  EXPECT_EQ(margin, c.in()->preview_margin_left) << "the sheet is set up again";
  EXPECT_EQ(sheet, c.in()->page_width);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(emf, sizeof header, &header);
  RECT bounds = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1, header.rclBounds.bottom + 1};
  const int width = kPictureWidth, height = report_height(10);
  Canvas played(width, height);
  PlayEnhMetaFile(played.dc(), emf, &bounds);
  const std::vector<uint32_t> want = painted(source, width, height), got = pixels(played, width, height);
  EXPECT_EQ(difference(want, got, width), "");
  DeleteEnhMetaFile(emf);
}

}  // namespace
