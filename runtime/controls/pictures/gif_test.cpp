// The GIF reader over bytes: pixels against PIL's on files PIL (and a small
// writer for what PIL does not write) made, and the rules for odd files on
// small files built here.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decode_testing.h"
#include "gif_core.h"
#include "osgif.h"

namespace {

// Tests the GIF code at two levels: kv_gif_read alone, and osGifDecode filling records for the
// screen. GifRead gathers what the sink is handed into a Decoded, and GifRecord keeps each record
// it decodes so that TearDown can destroy it. The files come either from the Python writer, whose
// PIL reading gives the wanted pixels, or from GifBuilder, which appends blocks byte by byte so
// that a test can leave data out or put it in an odd order.
struct Decoded {
  std::vector<KV_GIF_IMAGE> images;
  int32_t result = 0;
};

// Copies the struct but not the blocks it points to. They are not freed here, so the pixels stay
// readable until TearDown ends the pool. Returning 1 lets the reader go on to the next image.
int32_t keep(void* context, KV_GIF_IMAGE* image) {
  ((std::vector<KV_GIF_IMAGE>*)context)->push_back(*image);
  return 1;
}

class GifRead : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = kvstg_begin(0); }
  void TearDown() override { kvstg_end(pool_); }
  Decoded read(const std::vector<BYTE>& data, bool every = true) {
    Decoded d;
    d.result = kv_gif_read(pool_, nullptr, data.data(), (uint32_t)data.size(), every, keep, &d.images);
    return d;
  }
  KVSTG_POOL* pool_ = nullptr;
};

// The writer runs on the first call, and later tests reuse its files and results.
const PilCases& gif_cases() {
  static PilCases cases("gif_cases.py");
  return cases;
}

// Small GIF files of a 4-colour global table whose pixels are 2-bit codes
// sent with a clear code after every two, so the code size stays 3 bits.
struct GifBuilder {
  std::vector<BYTE> b;
  GifBuilder(int width, int height, const char* version = "GIF89a") {
    b.assign(version, version + 6);
    word(width), word(height);
    // 0x81 sets the bit for a global table and the size value 1, which the reader turns into 2 <<
    // 1 = 4 colours. The two zeros fill the header up to its 13 bytes.
    b.insert(b.end(), {0x81, 0, 0});
    // Red, green, blue for each entry: index 0 is black, 1 red, 2 green and 3 blue. The expected
    // colours further down rest on this order.
    b.insert(b.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  }
  void word(int v) { b.push_back((BYTE)v), b.push_back((BYTE)(v >> 8)); }
  GifBuilder& control(int disposal, int delay, int transparent) {
    // Bit 0 says that the index byte counts, and the disposal starts at bit 2: disposal 2 with an
    // index gives 2 << 2 | 1 = 9.
    b.insert(b.end(), {'!', 0xF9, 4, (BYTE)(disposal << 2 | (transparent >= 0))});
    word(delay);
    // Without an index the byte is 0 and bit 0 above is clear, so the reader keeps the index it
    // had. The last 0 ends the extension's blocks.
    b.insert(b.end(), {(BYTE)(transparent < 0 ? 0 : transparent), 0});
    return *this;
  }
  GifBuilder& loop(int count) {
    b.insert(b.end(), {'!', 0xFF, 11});
    // After the 11-byte name comes a sub-block of 3 bytes: the value 1, which the reader checks
    // for, and the two bytes of the count.
    b.insert(b.end(), {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1});
    word(count);
    b.push_back(0);
    return *this;
  }
  // The pixels, as many as given; fewer than width x height leave rows out.
  GifBuilder& image(int left, int top, int width, int height, const std::vector<int>& px) {
    b.push_back(',');
    word(left), word(top), word(width), word(height);
    // No local colour table and no interlacing, so the global colours apply and rows come top to
    // bottom.
    b.push_back(0);
    // A minimum code size of 2 makes 4 the clear code and 5 the end code, and codes start at 3
    // bits.
    b.push_back(2);
    std::vector<BYTE> codes;
    uint32_t acc = 0;
    int n = 0;
    auto put = [&](int code) {
      acc |= (uint32_t)code << n;
      // Codes are packed from the low bit up: 4 and then 1 give 4 | 1 << 3 = 12. Fewer than 8 bits
      // are left over after each call.
      for (n += 3; n >= 8; n -= 8) codes.push_back((BYTE)acc), acc >>= 8;
    };
    for (size_t i = 0; i < px.size(); ++i) {
      // The first code after a clear adds no table entry and the second adds entry 6. A third
      // would add entry 7, and the decoder would then read 4-bit codes.
      if (i % 2 == 0) put(4);
      put(px[i]);
    }
    put(5);
    // The bits left over go out as a last byte with zeros above them; without it the end code
    // could be lost.
    if (n) codes.push_back((BYTE)acc);
    // A sub-block's length is a single byte, so longer data is split after each 255 bytes.
    for (size_t i = 0; i < codes.size(); i += 255) {
      const size_t len = std::min<size_t>(255, codes.size() - i);
      b.push_back((BYTE)len);
      b.insert(b.end(), codes.begin() + i, codes.begin() + i + len);
    }
    b.push_back(0);
    return *this;
  }
  // Appends the trailer to the builder itself, so it is meant to be called once, as the last step.
  std::vector<BYTE> done() {
    b.push_back(';');
    return b;
  }
};

// Reads the stored index, not its colour, with y counted from the top although the DIB is
// bottom-up.
int pixel_index(const KV_GIF_IMAGE& g, int x, int y) {
  const uint32_t stride = ((uint32_t)g.width + 3) & ~3u;
  return g.bits[(size_t)(g.height - 1 - y) * stride + x];
}

TEST_F(GifRead, PixelsDelaysAndLoopCountsEqualPils) {
  const PilCases& pil = gif_cases();
  ASSERT_FALSE(pil.cases.empty()) << "the PIL writer did not run";
  const char* names[] = {"plain87a",  "transparent89a", "interlaced40", "full_table_cleared", "local_tables",
                         "loop_twice", "no_loop",        "interlaced9",  "interlaced8",        "full_table_kept",
                         "long_strings"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const PilPicture& want = pil.cases.at(name);
    const Decoded got = read(pil.bytes(name, ".gif"));
    ASSERT_EQ(got.result, 1);
    ASSERT_EQ(got.images.size(), want.frames.size());
    EXPECT_EQ(got.images[0].transparent, want.transparency);
    EXPECT_EQ(got.images[0].loop_count, want.loop);
    // Rows of an interlaced image under 9 rows stay in the order they come.
    const bool file_order = std::string(name) == "interlaced8";
    // PIL sorts the 8 rows by the passes: row 0, then 4, then 2 and 6, then the odd ones. The
    // second row in the file, left at y = 1 by the reader, is therefore compared with PIL's row 4.
    const int order[8] = {0, 4, 2, 6, 1, 3, 5, 7};
    for (size_t f = 0; f < got.images.size(); ++f) {
      const KV_GIF_IMAGE& g = got.images[f];
      // The reader gives hundredths of a second and PIL milliseconds, so a delay of 7 matches a
      // duration of 70.
      EXPECT_EQ(g.delay * 10, (uint32_t)want.durations[f]) << "frame " << f;
      EXPECT_EQ(g.header->biBitCount, 8);
      int wrong = 0;
      // The reader hands over the image's own rectangle and PIL the whole canvas, so left and top
      // are added before the two are compared.
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          wrong += dib_pixel(g.header, g.bits, x, y) != want.at(f, g.left + x, file_order ? order[g.top + y] : g.top + y);
      EXPECT_EQ(wrong, 0) << "frame " << f << " of " << g.width << " x " << g.height;
    }
  }
}

TEST_F(GifRead, AStillReadTakesTheFirstImageOnly) {
  const Decoded got = read(gif_cases().bytes("loop_twice", ".gif"), false);
  EXPECT_EQ(got.result, 1);
  EXPECT_EQ(got.images.size(), 1u);
}

// A first image without a size ends the read before its raster data. A later one has its data read
// and dropped, which puts the reader at the next separator, so the last case delivers two of its
// three images.
TEST_F(GifRead, ImagesOfNoSizeFailFirstAndArePassedOverLater) {
  const std::vector<int> px{1, 2, 3, 0};
  struct Case {
    const char* what;
    std::vector<BYTE> data;
    int32_t result;
    size_t images;
  } cases[] = {
      {"zero width first", GifBuilder(2, 2).image(0, 0, 0, 2, {}).image(0, 0, 2, 2, px).done(), 0, 0},
      {"zero height first", GifBuilder(2, 2).image(0, 0, 2, 0, {}).done(), 0, 0},
      {"zero-sized second", GifBuilder(2, 2).image(0, 0, 2, 2, px).image(0, 0, 0, 0, {}).image(0, 0, 2, 2, px).done(),
       1, 2},
  };
  for (const Case& c : cases) {
    const Decoded got = read(c.data);
    EXPECT_EQ(got.result, c.result) << c.what;
    EXPECT_EQ(got.images.size(), c.images) << c.what;
  }
}

TEST_F(GifRead, FaultsBetweenBlocksFailTheRead) {
  const std::vector<int> px{1, 2, 3, 0};
  std::vector<BYTE> good = GifBuilder(2, 2).image(0, 0, 2, 2, px).done();
  ASSERT_EQ(read(good).result, 1);
  std::vector<BYTE> version = good, signature = good, stray = good, short_descriptor(good.begin(), good.begin() + 24);
  version[4] = '8';
  signature[0] = 'J';
  // Goes in just before the trailer. A read of every image meets it where a block should start and
  // fails; a read of the first image returns before it looks at that byte, so the same data gives
  // 1.
  stray.insert(stray.end() - 1, 'x');
  std::vector<BYTE> trailer_only = GifBuilder(2, 2).done();
  // The reader consumes the extension and then meets the trailer with no image delivered, which
  // counts as a failure.
  std::vector<BYTE> extension_then_trailer = GifBuilder(2, 2).control(0, 5, -1).done();
  struct Case {
    const char* what;
    const std::vector<BYTE>* data;
    bool every;
    int32_t result;
  } cases[] = {
      {"version", &version, true, 0},
      {"signature", &signature, true, 0},
      {"stray byte after the image, every image", &stray, true, 0},
      {"stray byte after the image, first image only", &stray, false, 1},
      {"short image descriptor", &short_descriptor, true, 0},
      {"no image", &trailer_only, true, 0},
      {"an extension and no image", &extension_then_trailer, true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(read(*c.data, c.every).result, c.result) << c.what;
  EXPECT_EQ(read(GifBuilder(2, 2, "GIF87a").image(0, 0, 2, 2, px).done()).result, 1);
}

TEST_F(GifRead, RowsTheDataLeavesOutHoldTheTransparentIndexOrZero) {
  // Four rows of three; the data stops after the first row.
  const std::vector<int> row{1, 2, 3};
  for (int transparent : {-1, 2}) {
    GifBuilder b(3, 4);
    if (transparent >= 0) b.control(1, 0, transparent);
    // The builder writes the end code after three pixels, so decoding stops there and rows 1 to 3
    // keep the fill that the reader put in beforehand.
    const Decoded got = read(b.image(0, 0, 3, 4, row).done());
    ASSERT_EQ(got.images.size(), 1u);
    const KV_GIF_IMAGE& g = got.images[0];
    EXPECT_EQ(g.transparent, transparent);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel_index(g, x, 0), row[x]);
    for (int y = 1; y < 4; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel_index(g, x, y), transparent < 0 ? 0 : transparent) << x << "," << y;
  }
}

TEST_F(GifRead, GraphicControlsStayInForceUntilChanged) {
  const std::vector<int> px{1, 2, 3, 0};
  GifBuilder b(2, 2);
  b.control(2, 7, 3).image(0, 0, 2, 2, px);
  b.image(0, 0, 2, 2, px);                   // still disposal 2, delay 7, index 3
  b.control(1, 9, -1).image(0, 0, 2, 2, px); // no transparency bit: index 3 stays
  const Decoded got = read(b.done());
  ASSERT_EQ(got.images.size(), 3u);
  // Disposal, delay and transparent index of each image. The third has a new disposal and delay
  // but the old index.
  const int want[3][3] = {{2, 7, 3}, {2, 7, 3}, {1, 9, 3}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got.images[i].disposal, want[i][0]) << i;
    EXPECT_EQ(got.images[i].delay, (uint32_t)want[i][1]) << i;
    EXPECT_EQ(got.images[i].transparent, want[i][2]) << i;
  }
}

}  // namespace

namespace {

// Records filled by osGifDecode for the screen.
class GifRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    screen_ = GetDC(nullptr);
  }
  // Records are destroyed first, while the pool that holds them and the screen DC still exist.
  void TearDown() override {
    for (OS_IMAGE* r : records_) osImageDestroy(r);
    ReleaseDC(nullptr, screen_);
    kvstg_end(pool_);
  }
  // The record starts out empty, so the decoder finds no frames or bitmap in it. It is put on the
  // list before the decode, so TearDown destroys it whatever the result. The transparent colour
  // matters to the decoder when flags hold OS_IMAGE_TRANSPARENT.
  OS_IMAGE* decode(const std::vector<BYTE>& data, uint32_t flags, COLORREF transparent = 0, int32_t want = 1) {
    auto* r = (OS_IMAGE*)kvstg_alc(pool_, sizeof(OS_IMAGE), nullptr);
    *r = OS_IMAGE{};
    records_.push_back(r);
    r->pool = pool_;
    r->flags = flags;
    r->transparent = transparent;
    EXPECT_EQ(osGifDecode(pool_, nullptr, screen_, data.data(), (uint32_t)data.size(), r), want);
    return r;
  }
  KVSTG_POOL* pool_ = nullptr;
  HDC screen_ = nullptr;
  std::vector<OS_IMAGE*> records_;
};

// A COLORREF has red in its low byte, so RGB(9, 8, 7) has to be turned round to become 0x090807.
uint32_t rgb_of(COLORREF c) { return (uint32_t)GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }
RGBQUAD entry(const BITMAPINFOHEADER* h, int i) { return ((const RGBQUAD*)(h + 1))[i]; }
uint32_t rgb_of(RGBQUAD q) { return (uint32_t)q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue; }

TEST_F(GifRecord, TheTransparentIndexFollowsTheDisposalAndTheRecordsColour) {
  // Pixels 1 2 / 3 0 of the colours black, red, green, blue; index 3 transparent.
  const std::vector<int> px{1, 2, 3, 0};
  const uint32_t blue = 0x0000FF, face = rgb_of(GetSysColor(COLOR_BTNFACE)), own = 0x090807;
  struct Case {
    const char* what;
    int disposal;
    bool second_image;
    uint32_t flags;        // of the record before the decode
    uint32_t want_flags;   // OS_IMAGE_TRANSPARENT after it
    uint32_t want_colour;  // the record's transparent colour after it
    uint32_t want_entry;   // the first image's entry 3
  } cases[] = {
      {"a still image sets the flag with the entry's colour", 1, false, 0, OS_IMAGE_TRANSPARENT, blue, blue},
      {"a second image clears it again", 1, true, 0, 0, blue, blue},
      {"a flag the caller set stays", 1, true, OS_IMAGE_TRANSPARENT, OS_IMAGE_TRANSPARENT, own, blue},
      {"disposal 2 paints the button face", 2, false, 0, 0, 0, face},
      {"disposal 2 paints the caller's colour", 2, false, OS_IMAGE_TRANSPARENT, OS_IMAGE_TRANSPARENT, own, own},
      {"disposal 3 as 2", 3, false, 0, 0, 0, face},
      {"disposal 4 leaves the entry", 4, false, 0, 0, 0, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GifBuilder b(2, 2);
    b.control(c.disposal, 0, 3).image(0, 0, 2, 2, px);
    if (c.second_image) b.image(0, 0, 2, 2, px);
    const COLORREF given = RGB(9, 8, 7);
    // OS_IMAGE_ANIMATE is set in each case so that a second image is read at all; it is the second
    // image that clears a flag set by the first.
    OS_IMAGE* r = decode(b.done(), c.flags | OS_IMAGE_ANIMATE, c.flags ? given : 0);
    EXPECT_EQ(r->flags & OS_IMAGE_TRANSPARENT, c.want_flags);
    // A wanted colour of 0 means that the record's colour is not checked.
    if (c.want_colour) {
      EXPECT_EQ(rgb_of(r->transparent), c.want_colour);
    }
    EXPECT_EQ(rgb_of(entry(r->dib_header, 3)), c.want_entry);
    // Element 2 is the first pixel of the second row, the one with index 3. It shows that the
    // entry was changed before the bitmap was made.
    EXPECT_EQ(bitmap_pixels(r->bitmap, 2, 2)[2], c.want_entry) << "the device bitmap shows the entry";
  }
}

TEST_F(GifRecord, LaterFramesCarryAMaskOfTheirTransparentPixelsDrawnBlack) {
  // A 20 x 3 second image: the mask's rows take two bytes a 16 pixels.
  std::vector<int> first(4, 1), second(60);
  // Every seventh pixel is transparent, and 7 does not divide 20, so the rows differ: their first
  // transparent pixels are at x = 0, 1 and 2. Rows that were swapped or shifted would be noticed.
  for (int i = 0; i < 60; ++i) second[i] = i % 7 == 0 ? 3 : 2;
  GifBuilder b(20, 3);
  // The control stands after the first image, so that one has no transparent index and leaves the
  // record's flag alone.
  b.image(0, 0, 2, 2, first).control(1, 4, 3).image(5, 1, 20, 3, second);
  b.control(2, 6, 3).image(0, 0, 2, 2, first);
  OS_IMAGE* r = decode(b.done(), OS_IMAGE_ANIMATE);
  ASSERT_NE(r->frames, nullptr);
  const OS_IMAGE_FRAME* f = r->frames;
  EXPECT_EQ(f->delay, 4u);
  EXPECT_EQ(f->left, 5);
  EXPECT_EQ(f->top, 1);
  EXPECT_EQ(rgb_of(entry(f->dib_header, 3)), 0u) << "transparent pixels are black in the frame";
  ASSERT_NE(f->mask, nullptr);
  // A set mask bit reads back as white, so white marks the transparent pixels, and the frame's own
  // bitmap must be black at the same places.
  const std::vector<uint32_t> mask = bitmap_pixels(f->mask, 20, 3), bits = bitmap_pixels(f->bitmap, 20, 3);
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(mask[i], second[i] == 3 ? 0xFFFFFFu : 0u) << i;
    EXPECT_EQ(bits[i], second[i] == 3 ? 0u : 0x00FF00u) << i;
  }
  ASSERT_NE(f->next, nullptr);
  EXPECT_EQ(f->next->mask, nullptr) << "disposal 2 draws the frame whole";
  EXPECT_EQ(f->next->next, nullptr);
}

TEST_F(GifRecord, TheFirstImageFillsTheRecordAndFramesComeOnlyWhenAsked) {
  const PilCases& pil = gif_cases();
  struct Case {
    const char* name;
    uint32_t flags;
    size_t frames;
  } cases[] = {
      {"loop_twice", 0, 0}, {"loop_twice", OS_IMAGE_ANIMATE, 2}, {"no_loop", OS_IMAGE_ANIMATE, 2},
      {"local_tables", OS_IMAGE_ANIMATE, 1}, {"transparent89a", 0, 0}, {"plain87a", OS_IMAGE_NATURAL_SIZE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PilPicture& want = pil.cases.at(c.name);
    OS_IMAGE* r = decode(pil.bytes(c.name, ".gif"), c.flags);
    EXPECT_EQ(r->natural_width, want.width);
    EXPECT_EQ(r->natural_height, want.height);
    EXPECT_EQ(r->first_delay * 10, (uint32_t)want.durations[0]);
    // The record counts the first showing too, so a file count of 2 is expected as 3; a missing
    // count gives 1 and 0 stays 0.
    EXPECT_EQ(r->loop_count, want.loop < 0 ? 1u : want.loop == 0 ? 0u : (uint32_t)want.loop + 1);
    ASSERT_NE(r->dib_header, nullptr);
    EXPECT_NE(r->palette, nullptr);
    EXPECT_EQ(bitmap_pixels(r->bitmap, want.width, want.height), want.frames[0]);
    size_t frames = 0;
    // The first image lives in the record and not in the list, so a file of three images gives 2
    // here.
    for (const OS_IMAGE_FRAME* f = r->frames; f; f = f->next) ++frames;
    EXPECT_EQ(frames, c.frames);
    // The reset is expected to succeed just for records that have frames, so a still picture must
    // be turned down.
    EXPECT_EQ(osAnimatedPictureReset(r), c.frames > 0);
  }
}

}  // namespace
