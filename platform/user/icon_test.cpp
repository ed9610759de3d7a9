// Icons and cursors: loading from a module's groups (the nearest image,
// shared handles), making them from masks, taking them apart, drawing them
// with their masks, and freeing them.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "icon_record.h"
#include "kvplat_picture.h"
#include "libloaderapi.h"
#include "state_dir.h"
#include "winerror.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

// Checks icons, cursors and bitmaps by drawing them and reading the pixels back. The fixture gives
// each test a fresh 40 x 40 surface of one background colour, and quarters and top_row turn
// sampled pixels into letters, so that an expectation is a short string such as "kw.~.". Mask
// drawings combine with what is already there, so clear has to run between two of them on the same
// spot. Beside the pixels, icon_record shows a handle's record, which is null once the handle is
// freed. The expected strings depend on the pictures in the test program's resources and test
// files, so changing a picture means changing them too.
const COLORREF kBack = RGB(64, 128, 192), kInverted = RGB(191, 127, 63);
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kMagenta = RGB(255, 0, 255);

// A memory DC on a 40 x 40 bitmap of kBack.
class IconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    // Made from the screen's DC because a new memory DC holds a 1 x 1 monochrome bitmap, and a
    // bitmap compatible with that would have no colours.
    bitmap_ = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    clear();
  }
  void TearDown() override {
    // The bitmap has to leave the DC before it is deleted, so the one the DC was created with goes
    // back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  void clear() {
    HBRUSH back = CreateSolidBrush(kBack);
    RECT all{0, 0, 40, 40};
    // FillRect takes the brush as an argument and leaves nothing selected, so the brush can be
    // deleted straight after.
    FillRect(dc_, &all, back);
    DeleteObject(back);
  }
  // The colours at the middles of the four quarters of a size x size square
  // at (x, y) and just beyond its corner.
  std::string quarters(int size, int x = 0, int y = 0) {
    // For size 16 at (0, 0) the samples are (4, 4), (12, 4), (4, 12), (12, 12) and (16, 16): top
    // left, top right, bottom left, bottom right, outside. The fifth is the first pixel past the
    // picture, so a '.' there shows that the drawing did not spill over. The square and that pixel
    // must lie within the 40 x 40 bitmap.
    const int a = size / 4, b = size * 3 / 4;
    std::string out;
    for (POINT p : {POINT{x + a, y + a}, POINT{x + b, y + a}, POINT{x + a, y + b}, POINT{x + b, y + b},
                    POINT{x + size, y + size}})
      out += name(GetPixel(dc_, p.x, p.y));
    return out;
  }
  // Matches exact colours only. The '~' is kBack with each channel inverted: 255 - 64 = 191, 255 -
  // 128 = 127, 255 - 192 = 63.
  static char name(COLORREF c) {
    struct Named {
      COLORREF colour;
      char name;
    } names[] = {{kBack, '.'}, {kInverted, '~'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}, {kBlack, 'k'}, {kWhite, 'w'}, {kMagenta, 'm'}};
    for (const Named& n : names)
      if (n.colour == c) return n.name;
    // Also the answer for CLR_INVALID, which GetPixel gives outside the bitmap. No expected string
    // contains it, so an unforeseen colour fails the comparison.
    return '?';
  }
  // The named colours of a bitmap's top row.
  static std::string top_row(HBITMAP b) {
    HDC mem = CreateCompatibleDC(nullptr);
    // A bitmap can be in only one DC at a time, so callers must have taken b out of any other DC
    // before asking for its row.
    HGDIOBJ old = SelectObject(mem, b);
    std::string row;
    for (int x = 0; x < bitmap_size(b).cx; ++x) row += name(GetPixel(mem, x, 0));
    SelectObject(mem, old);
    DeleteDC(mem);
    return row;
  }
  static SIZE bitmap_size(HBITMAP b) {
    // Zeroed so that a handle GetObjectA cannot read gives 0 x 0 and not whatever was on the
    // stack.
    BITMAP bm{};
    GetObjectA(b, sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The tests look up icon groups 20 and "NAMED", cursor group 21 and bitmap 22 in the running
// program. The handle adds no reference, so there is nothing to release.
HINSTANCE self() { return GetModuleHandleA(nullptr); }

}  // namespace

// Each row loads an icon, checks its size and hot spot, draws it and destroys it. The choice is by
// distance in width plus height: for 20 x 20 the 32 image is 12 + 12 = 24 away and the 16 image 4
// + 4 = 8, so the red one is stretched; for 28 x 28 the distances are 8 and 24, so the green one
// is shrunk.
TEST_F(IconTest, LoadImagePicksTheNearestImageOfTheGroup) {
  // The group holds 32 x 32 (green) first, then 16 x 16 (red).
  struct Case {
    LPCSTR name;
    int cx, cy;
    UINT load;
    // Kept apart from cx and cy because those may be 0, where the size comes from the first entry,
    // the system metric or the other side.
    int size;  // of the loaded icon
    const char* drawn;
  } cases[] = {
      {MAKEINTRESOURCEA(20), 16, 16, 0, 16, "rb.~."},
      {MAKEINTRESOURCEA(20), GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0, 16, "rb.~."},
      {MAKEINTRESOURCEA(20), 32, 32, 0, 32, "gb.~."},
      {MAKEINTRESOURCEA(20), 0, 0, 0, 32, "gb.~."},  // the first entry's size
      {MAKEINTRESOURCEA(20), 0, 0, LR_DEFAULTSIZE, 32, "gb.~."},
      {MAKEINTRESOURCEA(20), 20, 20, 0, 20, "rb.~."},  // the 16 stretched
      {MAKEINTRESOURCEA(20), 28, 28, 0, 28, "gb.~."},  // the 32 shrunk
      {MAKEINTRESOURCEA(20), 16, 0, 0, 16, "rb.~."},   // one side: a square
      {"NAMED", 16, 16, 0, 16, "rb.~."},
  };
  for (const Case& c : cases) {
    clear();
    HICON h = (HICON)LoadImageA(self(), c.name, IMAGE_ICON, c.cx, c.cy, c.load);
    ASSERT_NE(nullptr, h) << c.cx << " " << GetLastError();
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(h, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(c.size, bitmap_size(info.hbmColor).cx) << c.cx;
    // The mask's height is what tells the two layouts apart: a colour icon's mask is as tall as
    // the icon, a monochrome one would be twice that.
    EXPECT_EQ(c.size, bitmap_size(info.hbmMask).cy) << c.cx;
    EXPECT_EQ((DWORD)c.size / 2, info.xHotspot) << "an icon's hot spot is its centre";
    // GetIconInfo hands out bitmaps that belong to the caller, so every successful call in these
    // tests is followed by deleting them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // Zero sizes without DI_DEFAULTSIZE draw at the record's own width and height, which is why
    // quarters can sample at c.size.
    EXPECT_TRUE(DrawIconEx(dc_, 0, 0, h, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(c.drawn, quarters(c.size)) << c.cx;
    EXPECT_EQ(icon_record(h)->width, c.size);
    // None of the rows passes LR_SHARED, so destroying really ends the record.
    EXPECT_TRUE(DestroyIcon(h));
    EXPECT_EQ(nullptr, icon_record(h)) << "freed";
  }
  // In order: an id with no resource, an icon group asked for as a cursor, a cursor group asked
  // for as an icon, and a type that LoadImageA's switch does not handle.
  struct Bad {
    LPCSTR name;
    UINT type;
    UINT load;
  } bad[] = {{MAKEINTRESOURCEA(99), IMAGE_ICON, 0},
             {MAKEINTRESOURCEA(20), IMAGE_CURSOR, 0},
             {MAKEINTRESOURCEA(21), IMAGE_ICON, 0},
             {MAKEINTRESOURCEA(20), 7, 0}};
  for (const Bad& b : bad) EXPECT_EQ(nullptr, LoadImageA(self(), b.name, b.type, 0, 0, b.load)) << b.type;
}

// Without a colour bitmap the picture lives in the mask alone: 32 rows of AND bits, then 32 rows
// of XOR bits, hence a 32 x 64 bitmap for a 32 x 32 cursor.
TEST_F(IconTest, AMonochromeCursorKeepsItsHotSpotAndBothMasksInOne) {
  HCURSOR c = LoadCursorA(self(), MAKEINTRESOURCEA(21));
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(c, LoadCursorA(self(), MAKEINTRESOURCEA(21))) << "shared";
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(c, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(5u, info.xHotspot);
  EXPECT_EQ(7u, info.yHotspot);
  EXPECT_EQ(nullptr, info.hbmColor);
  SIZE mask = bitmap_size(info.hbmMask);
  EXPECT_EQ(32, mask.cx);
  EXPECT_EQ(64, mask.cy) << "the AND mask above the XOR one";
  DeleteObject(info.hbmMask);
  // Black, white, the background and the background inverted.
  EXPECT_TRUE(DrawIconEx(dc_, 0, 0, c, 0, 0, 0, nullptr, DI_NORMAL));
  // By quarter the AND bits are 0 0 1 1 and the XOR bits 0 1 0 1. AND 0 blacks out the background
  // before the XOR, giving black and white; AND 1 keeps it, so XOR 0 leaves it and XOR 1 inverts
  // it.
  EXPECT_EQ("kw.~.", quarters(32));
  clear();
  EXPECT_TRUE(DrawIconEx(dc_, 0, 0, c, 0, 0, 0, nullptr, DI_MASK));
  // With a single flag the plane is copied and not combined, so the background disappears and bits
  // 0 and 1 come out black and white.
  EXPECT_EQ("kkww.", quarters(32)) << "the AND mask alone";
  clear();
  EXPECT_TRUE(DrawIconEx(dc_, 0, 0, c, 0, 0, 0, nullptr, DI_IMAGE));
  // DrawIconEx takes this plane from row 32 of the mask bitmap; reading from row 0 would give
  // "kkww." again.
  EXPECT_EQ("kwkw.", quarters(32)) << "the XOR mask alone";
  // Destroying reports success but leaves the record, because other callers may hold the same
  // handle.
  EXPECT_TRUE(DestroyCursor(c)) << "a shared cursor stays";
  EXPECT_NE(nullptr, icon_record(c));
}

TEST_F(IconTest, CreateIconIndirectCopiesTheMasksAndDrawIconUsesTheDefaultSize) {
  // 4 x 4: opaque red top half; the bottom half transparent over black on
  // the left and inverting over white on the right.
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  // Created without bits, so its contents are undefined until the two fills below have set every
  // pixel.
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, color);
  RECT top{0, 0, 4, 2}, bottom_left{0, 2, 2, 4}, bottom_right{2, 2, 4, 4};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(mem, &top, red);
  DeleteObject(red);
  FillRect(mem, &bottom_left, (HBRUSH)GetStockObject(BLACK_BRUSH));
  FillRect(mem, &bottom_right, (HBRUSH)GetStockObject(WHITE_BRUSH));
  // Selecting the mask also takes the colour bitmap out of the DC; both must be out of it before
  // CreateIconIndirect is given them.
  SelectObject(mem, mask);
  RECT all{0, 0, 4, 4}, bottom{0, 2, 4, 4};
  FillRect(mem, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  FillRect(mem, &bottom, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SelectObject(mem, old);
  DeleteDC(mem);
  // The hot spot given here is (0, 0), yet 2 is read back below: for an icon it is ignored and the
  // centre, 4 / 2, reported.
  ICONINFO made{TRUE, 0, 0, mask, color};
  HICON h = CreateIconIndirect(&made);
  ASSERT_NE(nullptr, h);
  // The originals go before anything is drawn, so the drawings that follow can only come from
  // bitmaps the icon owns.
  DeleteObject(mask);
  DeleteObject(color);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(h, &info));
  EXPECT_EQ(2u, info.xHotspot);
  EXPECT_NE(nullptr, info.hbmColor);
  EXPECT_EQ(4, bitmap_size(info.hbmColor).cx);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  struct Case {
    int cx;
    UINT flags;
    int size;  // drawn
    const char* drawn;
  } cases[] = {
      {0, DI_NORMAL, 4, "rr.~."},
      {8, DI_NORMAL, 8, "rr.~."},
      {0, DI_NORMAL | DI_DEFAULTSIZE, 32, "rr.~."},
  };
  for (const Case& c : cases) {
    clear();
    // Drawn at (2, 3) and not at the origin, so that a mix-up of xLeft and yTop shows. At size 32
    // the outside sample is (34, 35), still on the surface.
    EXPECT_TRUE(DrawIconEx(dc_, 2, 3, h, c.cx, c.cx, 0, nullptr, c.flags));
    EXPECT_EQ(c.drawn, quarters(c.size, 2, 3)) << c.cx;
  }
  clear();
  EXPECT_TRUE(DrawIcon(dc_, 2, 3, h));
  EXPECT_EQ("rr.~.", quarters(32, 2, 3)) << "DrawIcon draws at the icon metrics";
  clear();
  HBRUSH green = CreateSolidBrush(kGreen);
  EXPECT_TRUE(DrawIconEx(dc_, 0, 0, h, 0, 0, 0, green, DI_NORMAL));
  // The brush replaces the background within the 4 x 4 box only: bottom left keeps green, bottom
  // right inverts (0, 255, 0) to (255, 0, 255), and the pixel beyond the box is still the old
  // background.
  EXPECT_EQ("rrgm.", quarters(4)) << "drawn on the brush: green kept, green inverted";
  DeleteObject(green);
  // Flags 0 name neither the mask nor the image, so there is nothing to draw and the call is
  // refused.
  EXPECT_FALSE(DrawIconEx(dc_, 0, 0, h, 0, 0, 0, nullptr, 0));
  EXPECT_TRUE(DestroyIcon(h));
  // Cleared so that the code read below can only come from the second DestroyIcon.
  SetLastError(0);
  EXPECT_FALSE(DestroyIcon(h));
  EXPECT_EQ((DWORD)ERROR_INVALID_CURSOR_HANDLE, GetLastError());
  EXPECT_FALSE(DrawIconEx(dc_, 0, 0, h, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(GetIconInfo(h, &info));
  ICONINFO no_mask{TRUE, 0, 0, nullptr, nullptr};
  EXPECT_EQ(nullptr, CreateIconIndirect(&no_mask));
}

// Shared handles are kept until the process ends, so nothing loaded in this test is destroyed.
TEST_F(IconTest, LoadIconSharesTheSystemsAndAModulesIcons) {
  LPCSTR ids[] = {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_WINLOGO};
  for (LPCSTR id : ids) {
    HICON h = LoadIconA(nullptr, id);
    ASSERT_NE(nullptr, h) << (ULONG_PTR)id;
    EXPECT_EQ(h, LoadIconA(nullptr, id));
    EXPECT_TRUE(icon_record(h)->icon);
    // Icon and cursor ids overlap, for example IDI_APPLICATION and IDC_ARROW are both 32512, so a
    // lookup by number alone would return the wrong kind.
    EXPECT_NE((HCURSOR)h, LoadCursorA(nullptr, id)) << "not the cursor of the same number";
  }
  HICON own = LoadIconA(self(), MAKEINTRESOURCEA(20));
  ASSERT_NE(nullptr, own);
  EXPECT_EQ(own, LoadIconA(self(), MAKEINTRESOURCEA(20)));
  EXPECT_EQ(32, icon_record(own)->width) << "the default size";
  // Shared handles are keyed by module, kind and the id of the chosen image. Asking for 32 chooses
  // the image LoadIconA chose and finds its handle; asking for 16 chooses the other image, hence a
  // second handle.
  EXPECT_EQ(own, LoadImageA(self(), MAKEINTRESOURCEA(20), IMAGE_ICON, 32, 32, LR_SHARED)) << "the same image";
  EXPECT_NE(own, LoadImageA(self(), MAKEINTRESOURCEA(20), IMAGE_ICON, 16, 16, LR_SHARED)) << "another image";
  EXPECT_EQ(nullptr, LoadIconA(self(), MAKEINTRESOURCEA(99)));
  // With a null module only the system's icons are searched, and 1 is none of them.
  EXPECT_EQ(nullptr, LoadIconA(nullptr, MAKEINTRESOURCEA(1)));
}

// Bitmap 22 is 2 x 1, red then blue. A side given as 0 keeps its own length, so (0, 3) gives 2 x
// 3, while (4, 2) doubles each pixel to "rrbb".
TEST_F(IconTest, LoadImageLoadsBitmapsAtTheirSizeOrStretched) {
  struct Case {
    int cx, cy;
    int width, height;
    const char* row;  // the colours of the top row
  } cases[] = {{0, 0, 2, 1, "rb"}, {4, 2, 4, 2, "rrbb"}, {0, 3, 2, 3, "rb"}};
  for (const Case& c : cases) {
    HBITMAP b = (HBITMAP)LoadImageA(self(), MAKEINTRESOURCEA(22), IMAGE_BITMAP, c.cx, c.cy, 0);
    ASSERT_NE(nullptr, b) << c.cx;
    SIZE s = bitmap_size(b);
    EXPECT_EQ(c.width, s.cx);
    EXPECT_EQ(c.height, s.cy);
    EXPECT_EQ(c.row, top_row(b)) << c.cx;
    // Bitmaps are not shared as icons can be: each load makes one that the caller deletes.
    DeleteObject(b);
  }
}

// The resource files of the tests' own module, read as files.
std::string testdata(const char* name) { return std::string(KV_USER_TESTDATA "/") + name; }

// A file in the directory holding the first size bytes of a test file, or
// those bytes with one changed (at >= 0).
std::string damaged(const std::string& dir, const char* name, size_t size, long at = -1, char value = 0) {
  std::string bytes;
  FILE* in = fopen(testdata(name).c_str(), "rb");
  // c is an int so that a byte 0xFF stays distinct from EOF; as a char the two could be confused
  // and the copy would end early.
  for (int c; in && (c = fgetc(in)) != EOF;) bytes += (char)c;
  if (in) fclose(in);
  // The min keeps resize from padding with zeros when size is larger than the file.
  bytes.resize(std::min(size, bytes.size()));
  if (at >= 0 && (size_t)at < bytes.size()) bytes[at] = value;
  std::string path = dir + "/damaged_" + name;
  FILE* out = fopen(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), out);
  fclose(out);
  return path;
}

TEST_F(IconTest, FilesLoadAsTheirResourcesDo) {
  std::string dir;  // where the damaged copies go
  // An ASSERT failing inside a helper only leaves the helper; the macro makes it end this test
  // too, so that no file is written under an empty directory name.
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  struct Case {
    const char* file;
    UINT type;
    int cx;
    int size;            // of the loaded image
    const char* drawn;   // quarters, or the bitmap's top row
    DWORD hotspot_x;
  } cases[] = {
      {"two_sizes.ico", IMAGE_ICON, 16, 16, "rb.~.", 8},
      {"two_sizes.ico", IMAGE_ICON, 0, 32, "gb.~.", 16},  // the first entry's size
      {"two_sizes.ico", IMAGE_ICON, 20, 20, "rb.~.", 10},  // the 16 stretched
      {"quadrants.cur", IMAGE_CURSOR, 0, 32, "kw.~.", 5},
      {"red_blue.bmp", IMAGE_BITMAP, 0, 2, "rb", 0},
      {"red_blue.bmp", IMAGE_BITMAP, 4, 4, "rrbb", 0},
  };
  for (const Case& c : cases) {
    clear();
    // The module is null because the name is a path, and cx serves for both sides.
    HANDLE h = LoadImageA(nullptr, testdata(c.file).c_str(), c.type, c.cx, c.cx, LR_LOADFROMFILE);
    ASSERT_NE(nullptr, h) << c.file << " " << c.cx << " " << GetLastError();
    // A bitmap has no record and no mask, so it is judged by its top row, deleted with
    // DeleteObject and spared the icon checks below.
    if (c.type == IMAGE_BITMAP) {
      EXPECT_EQ(c.size, bitmap_size((HBITMAP)h).cx) << c.cx;
      EXPECT_EQ(c.drawn, top_row((HBITMAP)h)) << c.cx;
      EXPECT_TRUE(DeleteObject(h));
      continue;
    }
    // r points into the live record, so everything read through it comes before DestroyIcon.
    const IconRecord* r = icon_record((HICON)h);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(c.size, r->width) << c.file << " " << c.cx;
    // Hot spots scale with the image: 8 in the 16 x 16 picture becomes 8 * 20 / 16 = 10 when it is
    // stretched to 20.
    EXPECT_EQ(c.hotspot_x, r->hotspot_x) << c.file;
    EXPECT_EQ(c.type == IMAGE_ICON, (bool)r->icon);
    EXPECT_TRUE(DrawIconEx(dc_, 0, 0, (HICON)h, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(c.drawn, quarters(c.size)) << c.file << " " << c.cx;
    EXPECT_TRUE(DestroyIcon((HICON)h));
    EXPECT_EQ(nullptr, icon_record((HICON)h)) << "a file's image is never shared";
  }
  HANDLE again = LoadImageA(nullptr, testdata("quadrants.cur").c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_SHARED);
  EXPECT_TRUE(DestroyCursor((HCURSOR)again));
  EXPECT_EQ(nullptr, icon_record((HICON)again)) << "not even with LR_SHARED";
  // Files that are not what they are read as, cut short, or point beyond their end.
  struct Bad {
    std::string path;
    UINT type;
  } bad[] = {
      {testdata("missing.ico"), IMAGE_ICON},
      {testdata("two_sizes.ico"), IMAGE_CURSOR},
      {testdata("quadrants.cur"), IMAGE_ICON},
      {testdata("two_sizes.ico"), IMAGE_BITMAP},
      {testdata("red_blue.bmp"), IMAGE_ICON},
      {damaged(dir, "two_sizes.ico", 5), IMAGE_ICON},
      {damaged(dir, "two_sizes.ico", 40), IMAGE_ICON},
      {damaged(dir, "two_sizes.ico", 4096, 4, 0), IMAGE_ICON},       // no entries
      {damaged(dir, "two_sizes.ico", 4096, 21, 0x7f), IMAGE_ICON},  // the first image's offset far out
      {damaged(dir, "quadrants.cur", 100), IMAGE_CURSOR},
      {damaged(dir, "red_blue.bmp", 13), IMAGE_BITMAP},
      {damaged(dir, "red_blue.bmp", 4096, 13, 0x7f), IMAGE_BITMAP},  // the bits far out
      {damaged(dir, "red_blue.bmp", 4096, 10, 0), IMAGE_BITMAP},     // the bits inside the header
  };
  for (const Bad& b : bad) {
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadImageA(nullptr, b.path.c_str(), b.type, 0, 0, LR_LOADFROMFILE)) << b.path << " " << b.type;
  }
  // A null path is turned down by LoadImageA before any file is opened.
  EXPECT_EQ(nullptr, LoadImageA(nullptr, nullptr, IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

// Goes through the functions that take a file's bytes from memory, so no path or module is
// involved.
TEST_F(IconTest, FileBytesMakeThePicturesTheFilesDo) {
  auto bytes = [](const char* name) {
    std::string b;
    FILE* f = fopen(testdata(name).c_str(), "rb");
    for (int c; f && (c = fgetc(f)) != EOF;) b += (char)c;
    if (f) fclose(f);
    return b;
  };
  const std::string bmp = bytes("red_blue.bmp"), ico = bytes("two_sizes.ico"), cur = bytes("quadrants.cur");
  HBITMAP b = kvplat_bitmap_of_bmp((const BYTE*)bmp.data(), (DWORD)bmp.size());
  ASSERT_NE(nullptr, b);
  EXPECT_EQ("rb", top_row(b));
  DeleteObject(b);
  struct Case {
    // A reference, so the strings must outlive the table; they are locals declared above it.
    const std::string& data;
    BOOL icon;
    int cx;
    // In the row with cx 0 for the .ico this is the icon metric, since kvplat_icon_of_ico loads
    // with LR_DEFAULTSIZE; LoadImageA without that flag takes the first entry's size. The last two
    // rows ask for the wrong kind of file.
    int size;  // 0: nothing made
  } cases[] = {{ico, TRUE, 16, 16}, {ico, TRUE, 0, GetSystemMetrics(SM_CXICON)}, {cur, FALSE, 0, 32},
               {ico, FALSE, 0, 0}, {bmp, TRUE, 0, 0}};
  for (const Case& c : cases) {
    HICON h = kvplat_icon_of_ico((const BYTE*)c.data.data(), (DWORD)c.data.size(), c.icon, c.cx, c.cx);
    EXPECT_EQ(c.size != 0, h != nullptr) << c.cx;
    if (!h) continue;
    EXPECT_EQ(c.size, icon_record(h)->width);
    EXPECT_FALSE(icon_record(h)->shared);
    EXPECT_TRUE(DestroyIcon(h));
  }
  // Cut short; the 16 x 16 image is the file's last.
  for (size_t cut : {(size_t)0, (size_t)5, (size_t)40, ico.size() - 1})
    EXPECT_EQ(nullptr, kvplat_icon_of_ico((const BYTE*)ico.data(), (DWORD)cut, TRUE, 16, 16)) << cut;
  // A single missing byte is enough to be refused, and so is a null pointer with a size that is
  // not 0.
  EXPECT_EQ(nullptr, kvplat_bitmap_of_bmp((const BYTE*)bmp.data(), (DWORD)bmp.size() - 1));
  EXPECT_EQ(nullptr, kvplat_bitmap_of_bmp(nullptr, 10));
}

TEST_F(IconTest, CopyIconGivesAnIconOfItsOwn) {
  HICON shared = LoadIconA(self(), MAKEINTRESOURCEA(20));
  HCURSOR cursor = LoadCursorA(self(), MAKEINTRESOURCEA(21));
  // One of each layout: the icon has a colour bitmap beside its mask, the cursor keeps both planes
  // in the mask.
  for (HICON from : {shared, (HICON)cursor}) {
    HICON copy = CopyIcon(from);
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(from, copy);
    const IconRecord* a = icon_record(from);
    const IconRecord* b = icon_record(copy);
    EXPECT_EQ(a->icon, b->icon);
    EXPECT_EQ(a->width, b->width);
    EXPECT_EQ(a->hotspot_x, b->hotspot_x);
    // Were the mask the same bitmap, destroying the copy further down would take the original's
    // picture with it.
    EXPECT_NE(a->mask, b->mask) << "bitmaps of its own";
    clear();
    DrawIconEx(dc_, 0, 0, from, 0, 0, 0, nullptr, DI_NORMAL);
    const std::string original = quarters(32);
    clear();
    DrawIconEx(dc_, 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL);
    // Both pictures are drawn on a fresh background, so equal letters mean that the copy holds the
    // same mask and image.
    EXPECT_EQ(original, quarters(32));
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_EQ(nullptr, icon_record(copy)) << "the copy of a shared image is not shared";
    EXPECT_NE(nullptr, icon_record(from));
  }
  // The address of a local variable stands for a value that is no icon handle.
  EXPECT_EQ(nullptr, CopyIcon((HICON)&shared));
  EXPECT_NE(nullptr, CopyIcon(LoadCursorA(nullptr, IDC_ARROW))) << "a system cursor too";
}

TEST_F(IconTest, ANullModuleLoadsTheSystemBitmaps) {
  // The combo arrow is monochrome: copied onto colour it takes the text
  // colour for the arrow and the background colour around it.
  HBITMAP arrow = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_COMBO));
  ASSERT_NE(nullptr, arrow);
  BITMAP bm{};
  ASSERT_EQ((int)sizeof bm, GetObjectA(arrow, sizeof bm, &bm));
  EXPECT_EQ(1, bm.bmBitsPixel);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, arrow);
  // A monochrome source gives its 0 bits the target's text colour and its 1 bits the background
  // colour, so the arrow is made of 0 bits.
  SetTextColor(dc_, kRed);
  SetBkColor(dc_, kWhite);
  ASSERT_TRUE(BitBlt(dc_, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY));
  SelectObject(mem, old);
  std::string rows;
  // Both loops run one past the edge, so the 7 x 4 arrow gives 5 rows of 8 letters; the dots in
  // the last column and row show that the copy stopped at its edges.
  for (int y = 0; y <= bm.bmHeight; ++y, rows += '|')
    for (int x = 0; x <= bm.bmWidth; ++x) rows += name(GetPixel(dc_, x, y));
  EXPECT_EQ("rrrrrrr.|wrrrrrw.|wwrrrww.|wwwrwww.|........|", rows) << "a triangle pointing down, 7 x 4";
  HBITMAP again = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_COMBO));
  // The first bitmap is still alive here, so a different handle proves that a second one was made.
  EXPECT_NE(arrow, again) << "every call makes a bitmap the caller deletes";
  EXPECT_TRUE(DeleteObject(again));
  EXPECT_TRUE(DeleteObject(arrow));

  // The size grip is the one DrawFrameControl draws, in the screen's format.
  HBITMAP grip = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_BTSIZE));
  ASSERT_NE(nullptr, grip);
  ASSERT_EQ((int)sizeof bm, GetObjectA(grip, sizeof bm, &bm));
  EXPECT_EQ(13, bm.bmWidth);
  EXPECT_EQ(13, bm.bmHeight);
  EXPECT_EQ(32, bm.bmBitsPixel);
  // Starts at x = 20, clear of the arrow at the left, and ends at 33 of the 40 pixels; the
  // comparison below adds the same 20.
  RECT drawn = {20, 0, 33, 13};
  ASSERT_TRUE(DrawFrameControl(dc_, &drawn, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
  old = SelectObject(mem, grip);
  int differ = 0, shadow = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      differ += GetPixel(mem, x, y) != GetPixel(dc_, 20 + x, y);
      shadow += GetPixel(mem, x, y) == GetSysColor(COLOR_BTNSHADOW);
    }
  SelectObject(mem, old);
  EXPECT_EQ(0, differ);
  // Guards the comparison above it, which two equally blank pictures would also pass.
  EXPECT_LT(0, shadow) << "the ridges are drawn";
  EXPECT_TRUE(DeleteObject(grip));
  DeleteDC(mem);

  EXPECT_EQ(nullptr, LoadBitmapA(nullptr, MAKEINTRESOURCEA(32000))) << "no system bitmap, none of the program's";
  HBITMAP own = LoadBitmapA(self(), MAKEINTRESOURCEA(22));
  EXPECT_NE(nullptr, own) << "a module's own bitmaps still load";
  DeleteObject(own);
}

// Planes of 16 x 16 pixels, rows of 2 bytes, whose quarters are the
// planes' bits: left half and right half of the top and bottom halves.
std::vector<BYTE> quarter_plane(bool top_left, bool top_right, bool bottom_left, bool bottom_right) {
  // Two bytes a row, zeroed. Byte 2 * y holds pixels 0 to 7 and byte 2 * y + 1 pixels 8 to 15, so
  // 0xFF sets a whole half row; row 3 is bytes 6 and 7.
  std::vector<BYTE> plane(2 * 16);
  for (int y = 0; y < 16; ++y) {
    plane[2 * y] = (y < 8 ? top_left : bottom_left) ? 0xFF : 0;
    plane[2 * y + 1] = (y < 8 ? top_right : bottom_right) ? 0xFF : 0;
  }
  return plane;
}

TEST_F(IconTest, IconsAndCursorsOfDevicePlanesDrawTheirMasks) {
  // AND 0 0 1 1 and XOR 0 1 0 1: black, white, the background, inverted.
  const std::vector<BYTE> and_plane = quarter_plane(false, false, true, true);
  const std::vector<BYTE> xor_mono = quarter_plane(false, true, false, true);
  HCURSOR cursor = CreateCursor(nullptr, 3, 4, 16, 16, and_plane.data(), xor_mono.data());
  ASSERT_NE(nullptr, cursor);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(3u, info.xHotspot);
  EXPECT_EQ(4u, info.yHotspot);
  EXPECT_EQ(nullptr, info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_TRUE(DrawIconEx(dc_, 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ("kw.~.", quarters(16));
  DestroyCursor(cursor);
  // A colour icon of 32-bit pixels: red, green, and under the AND mask blue
  // and black, which leave the background inverted and as it is.
  std::vector<uint32_t> colour(16 * 16);
  // Pixels are 0xRRGGBB: red and green on top, black and white below. The lower AND bits are 1, so
  // black leaves the background there and white inverts it.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) colour[16 * y + x] = y < 8 ? (x < 8 ? 0xFF0000 : 0x00FF00) : (x < 8 ? 0x000000 : 0xFFFFFF);
  HICON icon = CreateIcon(nullptr, 16, 16, 1, 32, and_plane.data(), (const BYTE*)colour.data());
  ASSERT_NE(nullptr, icon);
  clear();
  EXPECT_TRUE(DrawIconEx(dc_, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ("rg.~.", quarters(16));
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  // CreateIcon takes no hot spot, so the centre, 16 / 2, is reported.
  EXPECT_EQ(8u, info.xHotspot);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  DestroyIcon(icon);
  // A monochrome icon keeps both planes in its mask.
  icon = CreateIcon(nullptr, 16, 16, 1, 1, and_plane.data(), xor_mono.data());
  ASSERT_NE(nullptr, icon);
  clear();
  EXPECT_TRUE(DrawIconEx(dc_, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ("kw.~.", quarters(16));
  DestroyIcon(icon);
  struct Bad {
    const char* what;
    int width, planes, bpp, hot;
    bool and_bits;
  } bad[] = {{"width 0", 0, 1, 1, 0, true}, {"no AND plane", 16, 1, 1, 0, false}, {"8 bits a pixel", 16, 1, 8, 0, true},
             {"a hot spot left of the cursor", 16, 1, 1, -1, true}};
  for (const Bad& b : bad) {
    // CreateIcon has no hot spot to refuse, so the row that is bad only in that is skipped here.
    if (!b.hot) {
      EXPECT_EQ(nullptr, CreateIcon(nullptr, b.width, 16, (BYTE)b.planes, (BYTE)b.bpp, b.and_bits ? and_plane.data() : nullptr,
                                    (const BYTE*)colour.data()))
          << b.what;
    }
    // CreateCursor has no colour depth, so the 8-bit row is skipped. The zero width and the
    // missing AND plane are tried on both functions.
    if (b.bpp == 1) {
      EXPECT_EQ(nullptr, CreateCursor(nullptr, b.hot, 0, b.width, 16, b.and_bits ? and_plane.data() : nullptr,
                                      xor_mono.data()))
          << b.what;
    }
  }
}

TEST_F(IconTest, TheCheckBoxBitmapHoldsTwelveMarksInTheirStates) {
  HBITMAP boxes = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES));
  ASSERT_NE(nullptr, boxes);
  BITMAP bm{};
  ASSERT_EQ((int)sizeof bm, GetObjectA(boxes, sizeof bm, &bm));
  // Four columns (clear, checked, pushed, pushed and checked) by three rows (check box, radio
  // button, third state), each cell 13 x 13.
  EXPECT_EQ(4 * 13, bm.bmWidth);
  EXPECT_EQ(3 * 13, bm.bmHeight);
  // Each cell against the mark drawn on its own on button face in the
  // state it stands for.
  static const struct {
    int column, row;
    UINT state;
  } kCells[] = {
      {0, 0, DFCS_BUTTONCHECK},
      {1, 0, DFCS_BUTTONCHECK | DFCS_CHECKED},
      {2, 0, DFCS_BUTTONCHECK | DFCS_PUSHED},
      {3, 0, DFCS_BUTTONCHECK | DFCS_PUSHED | DFCS_CHECKED},
      {0, 1, DFCS_BUTTONRADIO},
      {1, 1, DFCS_BUTTONRADIO | DFCS_CHECKED},
      {2, 1, DFCS_BUTTONRADIO | DFCS_PUSHED},
      {3, 1, DFCS_BUTTONRADIO | DFCS_PUSHED | DFCS_CHECKED},
      {0, 2, DFCS_BUTTON3STATE},
      {1, 2, DFCS_BUTTON3STATE | DFCS_CHECKED},
      {2, 2, DFCS_BUTTON3STATE | DFCS_PUSHED},
      {3, 2, DFCS_BUTTON3STATE | DFCS_PUSHED | DFCS_CHECKED},
  };
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, boxes);
  std::string cells[12];
  for (int k = 0; k < 12; ++k) {
    RECT r = {0, 0, 13, 13};
    // Covers the previous cell's mark and gives button face to whatever the next mark leaves
    // unpainted, such as the corners around a round one.
    FillRect(dc_, &r, GetSysColorBrush(COLOR_BTNFACE));
    ASSERT_TRUE(DrawFrameControl(dc_, &r, DFC_BUTTON, kCells[k].state));
    int differ = 0;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        // Cell 6, in column 2 and row 1, starts at (26, 13) of the bitmap.
        COLORREF c = GetPixel(mem, kCells[k].column * 13 + x, kCells[k].row * 13 + y);
        differ += c != GetPixel(dc_, x, y);
        // The comma keeps neighbouring numbers apart, so that 1 then 23 and 12 then 3 do not make
        // the same string.
        cells[k] += std::to_string(c) + ",";
      }
    EXPECT_EQ(0, differ) << "cell " << kCells[k].column << ", " << kCells[k].row;
  }
  // Only a clear third-state box looks like a clear check box.
  for (int k = 1; k < 12; ++k) {
    // Index 8 is column 0 of the third row, the clear third-state box. The other cells are
    // compared with cell 0 only, not with each other.
    if (k == 8) continue;
    EXPECT_NE(cells[0], cells[k]) << "cell " << k << " shows a state of its own";
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(boxes));
}

// Each scroll arrow is the frame control of its direction and state, the
// size of a vertical scroll bar's arrow; no two of the eight look alike.
TEST_F(IconTest, TheScrollArrowBitmapsAreTheFrameControlsOfTheirDirection) {
  static const struct {
    int id;
    UINT state;
  } kArrows[] = {
      {OBM_UPARROW, DFCS_SCROLLUP},      {OBM_DNARROW, DFCS_SCROLLDOWN},
      {OBM_LFARROW, DFCS_SCROLLLEFT},    {OBM_RGARROW, DFCS_SCROLLRIGHT},
      {OBM_UPARROWD, DFCS_SCROLLUP | DFCS_PUSHED},   {OBM_DNARROWD, DFCS_SCROLLDOWN | DFCS_PUSHED},
      {OBM_LFARROWD, DFCS_SCROLLLEFT | DFCS_PUSHED}, {OBM_RGARROWD, DFCS_SCROLLRIGHT | DFCS_PUSHED},
  };
  // Used for the left and right arrows too. Both metrics must fit the 40 x 40 surface, because
  // GetPixel outside it gives CLR_INVALID and no match.
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYVSCROLL);
  HDC mem = CreateCompatibleDC(nullptr);
  std::vector<std::string> looks;
  for (const auto& a : kArrows) {
    // Adds the bitmap's id to any failure in this round, which the messages below do not name.
    SCOPED_TRACE(a.id);
    HBITMAP arrow = LoadBitmapA(nullptr, MAKEINTRESOURCEA(a.id));
    ASSERT_NE(nullptr, arrow);
    BITMAP bm{};
    ASSERT_EQ((int)sizeof bm, GetObjectA(arrow, sizeof bm, &bm));
    EXPECT_EQ(cx, bm.bmWidth);
    EXPECT_EQ(cy, bm.bmHeight);
    RECT r = {0, 0, cx, cy};
    ASSERT_TRUE(DrawFrameControl(dc_, &r, DFC_SCROLL, a.state));
    HGDIOBJ old = SelectObject(mem, arrow);
    int differ = 0;
    std::string look;
    for (int y = 0; y < cy; ++y)
      for (int x = 0; x < cx; ++x) {
        differ += GetPixel(mem, x, y) != GetPixel(dc_, x, y);
        look += std::to_string(GetPixel(mem, x, y)) + ",";
      }
    // Taken out of the DC in each round, because the arrow is deleted before the next one is
    // selected.
    SelectObject(mem, old);
    EXPECT_EQ(0, differ);
    // Each arrow is compared with those before it and only then added, which covers all 28 pairs;
    // added first, it would be compared with itself and fail.
    for (const std::string& seen : looks) EXPECT_NE(seen, look);
    looks.push_back(look);
    EXPECT_TRUE(DeleteObject(arrow));
  }
  DeleteDC(mem);
}
