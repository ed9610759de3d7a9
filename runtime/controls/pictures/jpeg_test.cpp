// JPEG decoding: pixels against PIL's on files PIL wrote (and one with
// restart markers written by the JPEG library's compressor, which PIL does
// not write), for true-colour, palette and 16-colour devices, and the rules
// for cut, four-component and corrupt pictures.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <jpeglib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decode_testing.h"
#include "jpeg_glue.h"
#include "kvplat_display.h"
#include "kvplat_responder.h"
#include "osjpeg.h"

namespace {

// A 40 x 33 picture of colour gradients, compressed with a restart marker
// every two MCUs.
void write_restart_picture(const std::string& dir) {
  const int w = 40, h = 33;
  std::vector<JSAMPLE> rgb((size_t)w * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Three samples a pixel, rows from the top without padding: pixel (3, 2) starts at (2 * 40 +
      // 3) * 3 = 249.
      JSAMPLE* p = &rgb[((size_t)y * w + x) * 3];
      // Red ends at 39 * 6 = 234 and green at 32 * 7 = 224, so both fit a sample; x * y reaches
      // 1248 and is wrapped by the mask.
      p[0] = (JSAMPLE)(x * 6), p[1] = (JSAMPLE)(y * 7), p[2] = (JSAMPLE)((x * y) & 255);
    }
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager goes in before jpeg_create_compress, which already reports its own failures
  // through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  FILE* f = fopen((dir + "/restart.jpg").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  jpeg_stdio_dest(&c, f);
  c.image_width = w, c.image_height = h, c.input_components = 3, c.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set above; it also resets quality and restart interval, so
  // those two are set below.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  // The default colour sampling gives 16 x 16 pixel MCUs, so the picture is 3 x 3 = 9 of them and
  // gets restart markers after the 2nd, 4th, 6th and 8th, some in the middle of an MCU row.
  c.restart_interval = 2;
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < h; ++y) {
    JSAMPROW row = &rgb[(size_t)y * w * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  // Flushes what the stdio destination still buffers, so it has to come before fclose.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  fclose(f);
}

// Built on the first call and shared by the tests after it; the callback adds restart.jpg to the
// directory it is given.
const PilCases& jpeg_cases() {
  static PilCases cases("jpeg_cases.py", [](const std::string& dir) { write_restart_picture(dir); });
  return cases;
}

// Stands in for the message box of osJpegDecode: context is the int to raise, and the text is
// dropped.
void count_report(void* context, const char*) { ++*(int*)context; }

// What one kv_jpeg_read left behind. The blocks belong to the fixture's pool, so a Dib must not be
// used after TearDown.
struct Dib {
  int32_t result = 0;
  int reports = 0;
  BITMAPINFOHEADER* header = nullptr;
  BYTE* bits = nullptr;
  uint32_t at(int x, int y) const { return dib_pixel(header, bits, x, y); }
};

// Gives each test a pool of its own; the tests free no DIB themselves, since ending the pool
// releases its blocks.
class JpegRead : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = kvstg_begin(0); }
  void TearDown() override { kvstg_end(pool_); }
  Dib read(const std::vector<BYTE>& data, KV_JPEG_DEVICE device) {
    Dib d;
    // kv_jpeg_read writes header and bits only on success, so after a failure they keep the null
    // set in Dib.
    d.result = kv_jpeg_read(pool_, nullptr, data.data(), (uint32_t)data.size(), device, count_report, &d.reports,
                            &d.header, &d.bits);
    return d;
  }
  KVSTG_POOL* pool_ = nullptr;
};

// decode() turns 2 colours into -1, so kMonochrome takes the 24-bit path like kTrueColour. The
// palette flag, not the count of 256, is what selects 8 bits and 200 colours.
const KV_JPEG_DEVICE kTrueColour{-1, 0}, kMonochrome{2, 0}, kPalette256{256, 1}, kSixteen{16, 0};

// Covers both 24-bit paths of decode(): single-scan files go through one read_lines pass, while
// the progressive one uses buffered-image mode. Neither quantises, so the pixels must match
// exactly.
TEST_F(JpegRead, TrueColourPixelsEqualPils) {
  const PilCases& pil = jpeg_cases();
  ASSERT_FALSE(pil.cases.empty()) << "the PIL writer did not run";
  for (const char* name : {"baseline420", "baseline444", "progressive", "grey", "restart"})
    for (KV_JPEG_DEVICE device : {kTrueColour, kMonochrome}) {
      SCOPED_TRACE(std::string(name) + " for " + std::to_string(device.colours) + " colours");
      const PilPicture& want = pil.cases.at(name);
      const Dib got = read(pil.bytes(name, ".jpg"), device);
      ASSERT_EQ(got.result, 1);
      EXPECT_EQ(got.reports, 0);
      EXPECT_EQ(got.header->biBitCount, 24);
      EXPECT_EQ(got.header->biClrUsed, 0u);
      ASSERT_EQ(got.header->biWidth, want.width);
      ASSERT_EQ(got.header->biHeight, want.height);
      // Differences are counted and checked once, so a bad picture gives one failure instead of
      // one for each pixel.
      int wrong = 0;
      for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) wrong += got.at(x, y) != want.at(0, x, y);
      EXPECT_EQ(wrong, 0);
    }
}

// The source manager answers a request beyond the data with an end-of-image marker, so the decode
// finishes with result 1 and no report.
TEST_F(JpegRead, APictureCutInHalfShowsItsCompleteRows) {
  const PilCases& pil = jpeg_cases();
  const PilPicture &whole = pil.cases.at("large"), &cut = pil.cases.at("half");
  // The rows PIL decodes whole from the cut file.
  int complete = 0;
  // Counts the leading rows that are equal in both PIL pictures. The height test comes first and
  // keeps the iterators inside the frames.
  while (complete < whole.height &&
         std::equal(cut.frames[0].begin() + (size_t)complete * whole.width,
                    cut.frames[0].begin() + (size_t)(complete + 1) * whole.width,
                    whole.frames[0].begin() + (size_t)complete * whole.width))
    ++complete;
  // The two bounds keep the test meaningful: there are rows to compare, and the cut did lose some.
  ASSERT_GE(complete, 8);
  ASSERT_LT(complete, whole.height);
  const Dib got = read(pil.bytes("half", ".jpg"), kTrueColour);
  ASSERT_EQ(got.result, 1);
  EXPECT_EQ(got.reports, 0) << "the end of the data is no error";
  int wrong = 0;
  for (int y = 0; y < complete; ++y)
    for (int x = 0; x < whole.width; ++x) wrong += got.at(x, y) != whole.at(0, x, y);
  EXPECT_EQ(wrong, 0) << complete << " complete rows";
}

TEST_F(JpegRead, QuantisingDevicesGetPaletteDibsNearPils) {
  const PilCases& pil = jpeg_cases();
  static const uint32_t kStandard[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  struct Case {
    const char* name;
    KV_JPEG_DEVICE device;
    int bits;
    // make_dib stores the number of colours asked for, so this stays 200 even if the library
    // settles on fewer.
    uint32_t used;
    int near;  // the largest difference of a colour component's mean over 4 x 4 pixels
  } cases[] = {
      {"baseline420", kPalette256, 8, 200, 6}, {"progressive", kPalette256, 8, 200, 6},
      {"grey", kPalette256, 8, 200, 2},        {"grey", kSixteen, 4, 16, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.bits) + " bits");
    const PilPicture& want = pil.cases.at(c.name);
    const Dib got = read(pil.bytes(c.name, ".jpg"), c.device);
    ASSERT_EQ(got.result, 1);
    EXPECT_EQ(got.header->biBitCount, c.bits);
    EXPECT_EQ(got.header->biClrUsed, c.used);
    const auto* table = (const RGBQUAD*)(got.header + 1);
    // Only the 4-bit table is fixed; the 8-bit colours depend on the picture, so the loop then
    // runs zero times.
    for (int i = 0; i < (c.bits == 4 ? 16 : 0); ++i) {
      EXPECT_EQ((uint32_t)table[i].rgbRed << 16 | table[i].rgbGreen << 8 | table[i].rgbBlue, kStandard[i]) << i;
    }
    // Dithering keeps the colours of small areas.
    int worst = 0;
    // Only whole 4 x 4 areas count: a width of 10 gives x0 = 0 and 4, and the last two columns are
    // left out.
    for (int y0 = 0; y0 + 4 <= want.height; y0 += 4)
      for (int x0 = 0; x0 + 4 <= want.width; x0 += 4)
        for (int shift : {0, 8, 16}) {
          int sum = 0;
          for (int y = y0; y < y0 + 4; ++y)
            for (int x = x0; x < x0 + 4; ++x) sum += (int)(got.at(x, y) >> shift & 255) - (int)(want.at(0, x, y) >> shift & 255);
          // The differences are summed with their signs, so a pixel 40 too bright cancels one 40
          // too dark. The division truncates: a sum of 111 gives 6 and passes a limit of 6, 112
          // gives 7 and fails.
          worst = std::max(worst, abs(sum) / 16);
        }
    EXPECT_LE(worst, c.near);
  }
}

TEST_F(JpegRead, SixteenColourDevicesShowTheStandardColoursAsThey) {
  // Blocks of the 16 standard colours, 5 pixels wide; each pixel takes the standard
  // colour nearest PIL's.
  const PilPicture& want = jpeg_cases().cases.at("standard16");
  const Dib got = read(jpeg_cases().bytes("standard16", ".jpg"), kSixteen);
  ASSERT_EQ(got.result, 1);
  ASSERT_EQ(got.header->biBitCount, 4);
  const auto* table = (const RGBQUAD*)(got.header + 1);
  auto component = [](uint32_t c, int shift) { return (int)(c >> shift & 255); };
  int wrong = 0;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      const uint32_t pil = want.at(0, x, y);
      uint32_t nearest = 0;
      // Larger than any distance, which is at most 3 * 255 = 765, so the first colour is always
      // taken.
      int best = 1 << 30;
      for (int i = 0; i < 16; ++i) {
        const uint32_t s = (uint32_t)table[i].rgbRed << 16 | table[i].rgbGreen << 8 | table[i].rgbBlue;
        int d = 0;
        for (int shift : {0, 8, 16}) d += abs(component(s, shift) - component(pil, shift));
        // The strict comparison leaves a tie with the lower table index.
        if (d < best) best = d, nearest = s;
      }
      wrong += got.at(x, y) != nearest;
    }
  EXPECT_EQ(wrong, 0);
}

// Each refusal comes from a check in the decoder itself and not from error_exit, hence no report:
// the component test, dib_fits before jpeg_start_decompress, and the zero colour count on entry.
TEST_F(JpegRead, FourComponentsHugePicturesAndDevicesWithoutColoursFailQuietly) {
  const PilCases& pil = jpeg_cases();
  const std::vector<BYTE> cmyk = pil.bytes("cmyk", ".jpg"), good = pil.bytes("baseline420", ".jpg");
  ASSERT_FALSE(cmyk.empty());
  // A progressive picture claiming 30000 x 30000 pixels, whose coefficients
  // alone would not fit in memory.
  std::vector<BYTE> huge = pil.bytes("progressive", ".jpg");
  // Looks for the progressive frame marker. Behind it come two length bytes and the precision,
  // then height at i + 5 and width at i + 7, high byte first; the loop bound keeps i + 8 inside
  // the data.
  for (size_t i = 0; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC2) {
      // 30000 is 117 * 256 + 48, so the bytes are 117 and 48. Even at 4 bits the DIB would need
      // 15000 * 30000 = 450,000,000 bytes.
      huge[i + 5] = huge[i + 7] = 30000 >> 8;
      huge[i + 6] = huge[i + 8] = 30000 & 255;
      break;
    }
  // The cast gives both list entries the same type, which the deduced initializer list needs.
  for (const std::vector<BYTE>* data : {&cmyk, (const std::vector<BYTE>*)&huge})
    for (KV_JPEG_DEVICE device : {kTrueColour, kPalette256, kSixteen}) {
      const Dib got = read(*data, device);
      EXPECT_EQ(got.result, 0);
      EXPECT_EQ(got.reports, 0);
      EXPECT_EQ(got.header, nullptr);
    }
  // A picture that decodes elsewhere, so only the device can be the cause of the refusal.
  const Dib none = read(good, KV_JPEG_DEVICE{0, 0});
  EXPECT_EQ(none.result, 0);
  EXPECT_EQ(none.reports, 0);
}

// The picture with its frame header's precision byte (behind the marker
// and the length) set to 9, which the library refuses.
std::vector<BYTE> corrupt_precision(std::vector<BYTE> data) {
  // Only the first baseline frame marker is changed, in the by-value copy; data without one comes
  // back as it was.
  for (size_t i = 0; i + 4 < data.size(); ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xC0) {
      data[i + 4] = 9;
      break;
    }
  return data;
}

TEST_F(JpegRead, TheLibrarysFatalErrorsAreReportedOnce) {
  const std::vector<BYTE> good = jpeg_cases().bytes("baseline420", ".jpg");
  ASSERT_GT(good.size(), 200u);
  // The first 20 bytes keep the start-of-image marker and so reach the library, where
  // jpeg_read_header, called with TRUE, treats input without an image as fatal.
  std::vector<BYTE> precision = corrupt_precision(good), no_frame(good.begin(), good.begin() + 20),
                    not_jpeg = good;
  // Breaks the start-of-image marker, so kv_jpeg_read returns before the library is involved and
  // nothing is reported.
  not_jpeg[1] = 0x00;
  struct Case {
    const char* what;
    const std::vector<BYTE>* data;
    int reports;
  } cases[] = {{"precision 9", &precision, 1}, {"no frame", &no_frame, 1}, {"no start-of-image marker", &not_jpeg, 0}};
  for (const Case& c : cases) {
    const Dib got = read(*c.data, kTrueColour);
    EXPECT_EQ(got.result, 0) << c.what;
    EXPECT_EQ(got.reports, c.reports) << c.what;
  }
}

// The device bitmap shows the DIB as the last pass of a multi-scan or
// quantised picture left it, a cut picture's filled rows included.
TEST(JpegPicture, TheDisplaysColoursChooseTheDibAndTheBitmapShowsIt) {
  KVSTG_POOL* pool = kvstg_begin(0);
  struct Case {
    int colours;  // the display's
    int bits;
    uint32_t used;
  } cases[] = {{256, 8, 200}, {16, 4, 16}, {0, 24, 0}};
  for (const char* name : {"baseline420", "progressive", "grey", "half"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " on a display of " + std::to_string(c.colours) + " colours");
      const std::vector<BYTE> data = jpeg_cases().bytes(name, ".jpg");
      // Set before the decode, because osJpegDecode picks the DIB format from what GetDeviceCaps
      // says of this DC.
      ASSERT_TRUE(kvplat_set_display_colours(c.colours));
      HDC screen = GetDC(nullptr);
      OS_IMAGE record{};
      record.pool = pool;
      ASSERT_EQ(osJpegDecode(pool, nullptr, screen, data.data(), (uint32_t)data.size(), &record), 1);
      ReleaseDC(nullptr, screen);
      const BITMAPINFOHEADER* h = record.dib_header;
      EXPECT_EQ(h->biBitCount, c.bits);
      EXPECT_EQ(h->biClrUsed, c.used);
      EXPECT_NE(record.palette, nullptr);
      const std::vector<uint32_t> shown = bitmap_pixels(record.bitmap, h->biWidth, h->biHeight);
      int wrong = 0;
      for (int y = 0; y < h->biHeight; ++y)
        for (int x = 0; x < h->biWidth; ++x)
          wrong += shown[(size_t)y * h->biWidth + x] != dib_pixel(h, record.dib_bits, x, y);
      EXPECT_EQ(wrong, 0);
      // A successful osJpegDecode leaves two GDI objects and two pool blocks to its caller; they
      // are released here, as every round makes a new set.
      DeleteObject(record.bitmap);
      DeleteObject(record.palette);
      kvstg_fee(pool, record.dib_bits);
      kvstg_fee(pool, record.dib_header);
    }
  // The setting outlives the test, and the next one expects exact 24-bit pixels.
  ASSERT_TRUE(kvplat_set_display_colours(0));
  kvstg_end(pool);
}

struct Boxes {
  std::vector<std::string> captions, texts;
};

// Answers a message box in the user's place and records it; a null string is kept as an empty one.
int CALLBACK record_box(LPCSTR caption, LPCSTR text, UINT, void* ctx) {
  auto* b = (Boxes*)ctx;
  b->captions.push_back(caption ? caption : "");
  b->texts.push_back(text ? text : "");
  return IDOK;
}

TEST(JpegPicture, DecodesIntoTheRecordAndShowsOneBoxForACorruptPicture) {
  KVSTG_POOL* pool = kvstg_begin(0);
  const std::vector<BYTE> good = jpeg_cases().bytes("baseline444", ".jpg");
  const PilPicture& want = jpeg_cases().cases.at("baseline444");
  HDC screen = GetDC(nullptr);
  OS_IMAGE* image = image_of_bytes(pool, screen, good, OS_IMAGE_NATURAL_SIZE);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->natural_width, want.width);
  EXPECT_EQ(image->natural_height, want.height);
  EXPECT_NE(image->palette, nullptr) << "24 bits get the fixed palette";
  EXPECT_EQ(bitmap_pixels(image->bitmap, want.width, want.height), want.frames[0]);
  osImageDestroy(image);

  Boxes boxes;
  // The responder holds a pointer to the local boxes, so it is removed again before the test ends.
  kvplat_set_responder(record_box, &boxes);
  const std::vector<BYTE> corrupt = corrupt_precision(good);
  OS_IMAGE record{};
  record.pool = pool;
  EXPECT_EQ(osJpegDecode(pool, nullptr, screen, corrupt.data(), (uint32_t)corrupt.size(), &record), 0);
  ReleaseDC(nullptr, screen);
  kvplat_set_responder(nullptr, nullptr);
  // osJpegDecode fills the record only after the bitmap exists, so a failed decode leaves it as it
  // was.
  EXPECT_EQ(record.bitmap, nullptr);
  char caption[256] = "";
  // Makes sure the string resource exists; otherwise two empty captions would compare equal below.
  ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), 778, caption, sizeof caption), 0);
  ASSERT_EQ(boxes.captions.size(), 1u);
  EXPECT_EQ(boxes.captions[0], caption);
  EXPECT_NE(boxes.texts[0].find("JPEG"), std::string::npos) << boxes.texts[0];
  kvstg_end(pool);
}

}  // namespace
