// Pictures of files written by an independent writer (testdata/
// picture_files.py, built from the formats' tables), decoded here and
// compared pixel by pixel with PIL's reading of the same files, or, for the
// run-length files, with the pixels their encoder was given.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kvplat_display.h"
#include "kvstg.h"
#include "controls/api/ospicture.h"

namespace {

struct File {
  std::string name, kind;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  std::string path;
};

// A file that cannot be opened reads as an empty string.
std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The 32-bit pixels 0x00RRGGBB of a bitmap, top row first.
std::vector<uint32_t> pixels_of(HBITMAP b, int* width = nullptr, int* height = nullptr) {
  BITMAP bm{};
  // The early return leaves width and height as the caller set them; expect_pixels starts them at
  // 0, so a null bitmap fails its size checks.
  if (!b || !GetObjectA(b, sizeof bm, &bm)) return {};
  // The negative height asks GetDIBits for the top row first. At 32 bits a pixel, rows need no
  // padding and BI_RGB has no colour table, so the bare header can stand in for a BITMAPINFO.
  BITMAPINFOHEADER h{40, bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> px((size_t)bm.bmWidth * bm.bmHeight);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, b, 0, (UINT)bm.bmHeight, px.data(), (BITMAPINFO*)&h, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared before pixels are
  // compared.
  for (uint32_t& p : px) p &= 0xFFFFFF;
  if (width) *width = bm.bmWidth;
  if (height) *height = bm.bmHeight;
  return px;
}

class PictureFiles : public ::testing::Test {
 protected:
  // Runs once for the suite. Without PIL it returns early and files_ stays empty, which SetUp
  // takes as the sign to skip each test.
  static void SetUpTestSuite() {
    if (system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) return;
    dir_ = std::string(getenv("KVROOT")) + "/picture_files";
    const std::string cmd = "mkdir -p " + dir_ + " && /usr/bin/python3 " KV_SOURCE_DIR "/testdata/picture_files.py " + dir_;
    FILE* p = popen(cmd.c_str(), "r");
    char line[512];
    // The script prints one line a file, with name, width, height and kind; the expected pixels
    // lie beside the picture under the same name with .rgba added.
    while (p && fgets(line, sizeof line, p)) {
      File f;
      std::istringstream in(line);
      in >> f.name >> f.width >> f.height >> f.kind;
      f.path = dir_ + "/" + f.name;
      const std::string raw = bytes_of(f.path + ".rgba");
      f.rgba.assign(raw.begin(), raw.end());
      files_.push_back(f);
    }
    if (p) pclose(p);
  }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so the pool is not begun. TearDown still runs after a skip,
    // which is why it tests pool_.
    if (files_.empty()) GTEST_SKIP() << "python3-pil is missing (tools/setup.sh installs it)";
    pool_ = kvstg_begin(0);
  }
  void TearDown() override {
    if (pool_) kvstg_end(pool_);
  }
  // The descriptor holds the name pointer only, so the string must outlive it; the tests pass
  // paths owned by files_.
  OS_IMAGE_DESC desc(const char* name, uint32_t flags = OS_IMAGE_NATURAL_SIZE) {
    OS_IMAGE_DESC d{};
    d.pool = pool_;
    d.name = name;
    d.flags = flags;
    return d;
  }
  // Compares the bitmap's pixels with the file's, each channel shifted
  // right by the bits a channel of the file's format lacks.
  static void expect_pixels(const File& f, HBITMAP b, int red_loss, int green_loss, int blue_loss, const char* how) {
    // A failed ASSERT returns from this function only, and the calling test goes on. The size
    // checks come first because the loop indexes both pixel arrays by the bitmap's size.
    int w = 0, h = 0;
    const std::vector<uint32_t> px = pixels_of(b, &w, &h);
    ASSERT_EQ(f.width, w) << f.name << " " << how;
    ASSERT_EQ(f.height, h) << f.name << " " << how;
    int wrong = 0;
    // Stops after three wrong pixels, so that a badly decoded picture does not flood the log.
    for (int i = 0; i < w * h && wrong < 3; ++i) {
      const uint8_t* e = &f.rgba[(size_t)i * 4];
      const uint32_t got = px[(size_t)i];
      // Both sides lose the same low bits before they are compared. With a loss of 3, 255 and 248
      // both become 31 and count as equal, while 247 becomes 30 and does not.
      const bool same = ((got >> 16 & 255) >> red_loss) == (uint32_t)(e[0] >> red_loss) &&
                        ((got >> 8 & 255) >> green_loss) == (uint32_t)(e[1] >> green_loss) &&
                        ((got & 255) >> blue_loss) == (uint32_t)(e[2] >> blue_loss);
      if (!same) {
        ++wrong;
        ADD_FAILURE() << f.name << " " << how << ": pixel (" << i % w << ", " << i / w << ") is " << std::hex << got
                      << ", expected " << (e[0] << 16 | e[1] << 8 | e[2]);
      }
    }
  }
  // Static because SetUpTestSuite fills it once, while each test gets a fixture object of its own.
  static inline std::vector<File> files_;
  static inline std::string dir_;
  KVSTG_POOL* pool_ = nullptr;
};

// Decodes each bitmap twice, from its path and from its bytes in memory, and holds both results to
// the same pixels. Files named rgb5... are compared without the low 3 bits of red and blue; green
// loses 2 bits for kind bmp565 and otherwise as many as red.
TEST_F(PictureFiles, BitmapsDecodeAsTheIndependentReaderSeesThem) {
  int seen = 0;
  for (const File& f : files_) {
    if (f.kind != "bmp" && f.kind != "bmp565" && f.kind != "rle") continue;
    ++seen;
    // 16-bit pixels hold 5 bits of red and blue and 5 or 6 of green.
    const int rb = f.name.rfind("rgb5", 0) == 0 ? 3 : 0, g = f.kind == "bmp565" ? 2 : rb;
    OS_IMAGE_DESC d = desc(f.path.c_str());
    OS_IMAGE* file = osImageCreate(&d);
    ASSERT_NE(nullptr, file) << f.name;
    expect_pixels(f, file->bitmap, rb, g, rb, "from the file");
    EXPECT_EQ(f.width, file->natural_width) << f.name;
    EXPECT_EQ(f.height, file->natural_height) << f.name;
    osImageDestroy(file);
    const std::string bytes = bytes_of(f.path);
    OS_IMAGE* memory = osImageCreateMemory(&d, bytes.data(), (uint32_t)bytes.size());
    ASSERT_NE(nullptr, memory) << f.name;
    expect_pixels(f, memory->bitmap, rb, g, rb, "from memory");
    osImageDestroy(memory);
  }
  // The exact count keeps the test from passing when the script wrote fewer files or changed their
  // kinds.
  EXPECT_EQ(13, seen);
}

// The colour image and AND mask of an icon or cursor, top row first.
struct IconPixels {
  std::vector<uint32_t> colour;  // empty for a monochrome one
  std::vector<uint32_t> mask;    // 0 or 0xFFFFFF
  std::vector<uint32_t> xor_plane;
  POINT hot{};
};
// Splits an icon into planes. With no colour bitmap, GetIconInfo gives a mask of double height,
// AND plane above XOR plane: a 32 x 32 icon has 2048 mask pixels, 1024 for each. A failed call
// returns empty planes, which the callers' size checks catch.
IconPixels icon_pixels(HICON icon) {
  IconPixels p;
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return p;
  p.hot = POINT{(LONG)info.xHotspot, (LONG)info.yHotspot};
  std::vector<uint32_t> mask = pixels_of(info.hbmMask);
  if (info.hbmColor) {
    p.colour = pixels_of(info.hbmColor);
    p.mask = mask;
  } else {
    p.mask.assign(mask.begin(), mask.begin() + mask.size() / 2);
    p.xor_plane.assign(mask.begin() + mask.size() / 2, mask.end());
  }
  // GetIconInfo makes new bitmaps for its caller, who has to delete them.
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return p;
}

TEST_F(PictureFiles, IconsAndCursorsKeepTheColoursAndMaskOfTheirEntry) {
  int seen = 0;
  for (const File& f : files_) {
    if (f.kind != "ico" && f.kind != "cur") continue;
    ++seen;
    const bool cursor = f.kind == "cur";
    // Show_errors is 0 in these calls, so a failed load returns null and opens no message box that
    // would block the run.
    HICON h = cursor ? osLoadCursor(pool_, nullptr, nullptr, f.path.c_str(), 0, nullptr)
                     : osLoadIconEx(pool_, nullptr, nullptr, f.path.c_str(), 0, nullptr, 32, 32);
    ASSERT_NE(nullptr, h) << f.name;
    const IconPixels p = icon_pixels(h);
    ASSERT_EQ((size_t)f.width * f.height, p.mask.size()) << f.name;
    const bool mono = !p.xor_plane.empty();
    int wrong = 0;
    for (size_t i = 0; i < p.mask.size() && wrong < 3; ++i) {
      const uint8_t* e = &f.rgba[i * 4];
      const uint32_t want = (uint32_t)(e[0] << 16 | e[1] << 8 | e[2]);
      const bool transparent = e[3] == 0;
      // Alpha 0 in the expected pixels must match a set mask bit. The colour is compared only
      // where the pixel is opaque.
      bool same = (p.mask[i] != 0) == transparent;
      if (!transparent) same = same && (mono ? p.xor_plane[i] == want : p.colour[i] == want);
      if (!same) {
        ++wrong;
        ADD_FAILURE() << f.name << ": pixel " << i % f.width << ", " << i / f.width << " mask " << p.mask[i]
                      << " colour " << std::hex << (mono ? p.xor_plane[i] : p.colour[i]) << " expected " << want
                      << " alpha " << (int)e[3];
      }
    }
    if (cursor) {
      EXPECT_EQ(3, p.hot.x) << f.name;
      EXPECT_EQ(9, p.hot.y) << f.name;
      DestroyCursor(h);
    } else {
      DestroyIcon(h);
      // The same file is asked for 16 x 16, which must select another directory entry; its mask
      // then has 256 pixels.
      HICON small = osLoadIconEx(pool_, nullptr, nullptr, f.path.c_str(), 0, nullptr, 16, 16);
      EXPECT_EQ(16u * 16u, icon_pixels(small).mask.size()) << f.name << ": the other entry";
      DestroyIcon(small);
    }
  }
  EXPECT_EQ(10, seen);
}

// The 256-colour display: the 200 colours of the file make the record's
// palette, which the device bitmap is made through; every pixel keeps its
// colour.
TEST_F(PictureFiles, ADisplayOf256ColoursRealisesThePictureThroughItsPalette) {
  // The colour setting outlives this call, so the test ends by setting 0 again. The screen context
  // is taken once, and its capabilities are expected to follow each later change.
  ASSERT_TRUE(kvplat_set_display_colours(256));
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(8, GetDeviceCaps(screen, BITSPIXEL));
  EXPECT_NE(0, GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
  EXPECT_EQ(256, GetDeviceCaps(screen, SIZEPALETTE));
  for (const File& f : files_) {
    if (f.name != "used200.bmp") continue;
    OS_IMAGE_DESC d = desc(f.path.c_str());
    d.dc = screen;
    OS_IMAGE* image = osImageCreate(&d);
    ASSERT_NE(nullptr, image);
    WORD entries = 0;
    // For a palette, GetObjectA writes just a WORD with the number of entries.
    GetObjectA(image->palette, sizeof entries, &entries);
    EXPECT_EQ(200, entries);
    expect_pixels(f, image->bitmap, 0, 0, 0, "on a 256-colour display");
    osImageDestroy(image);
  }
  // A capture copies the system palette of such a display.
  OS_IMAGE_DESC d = desc(nullptr, 0);
  OS_IMAGE* all = osImageCreateWindow(&d, nullptr);
  ASSERT_NE(nullptr, all);
  WORD entries = 0;
  GetObjectA(all->palette, sizeof entries, &entries);
  EXPECT_EQ(256, entries);
  // Its bitmap keeps the display's true-colour pixels.
  EXPECT_EQ(24, all->dib_header->biBitCount);
  osImageDestroy(all);
  // With 16 colours the display reports 4 bits a pixel and no palette support.
  ASSERT_TRUE(kvplat_set_display_colours(16));
  EXPECT_EQ(4, GetDeviceCaps(screen, BITSPIXEL));
  EXPECT_EQ(16, GetDeviceCaps(screen, NUMCOLORS));
  EXPECT_EQ(0, GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
  // A count of 64 is refused.
  EXPECT_FALSE(kvplat_set_display_colours(64));
  // Setting 0 returns the display to 32 bits a pixel, where NUMCOLORS is -1 because the depth is
  // above 8 bits.
  ASSERT_TRUE(kvplat_set_display_colours(0));
  EXPECT_EQ(32, GetDeviceCaps(screen, BITSPIXEL));
  EXPECT_EQ(-1, GetDeviceCaps(screen, NUMCOLORS));
  ReleaseDC(nullptr, screen);
}

}  // namespace
