// The rules of picture loading, drawing, printing and capture, each table
// over small pictures made here: names and their kinds, the bitmap reader's
// size rules, palettes, metafile sizes (checked against PIL's reading of the
// placeable header), window captures against the platform's screenshot,
// and icon and cursor refusals with their messages.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "kvplat_base.h"
#include "kvplat_display.h"
#include "kvplat_responder.h"
#include "kvplat_screenshot.h"
#include "kvstg.h"
#include "controls/api/ospicture.h"

namespace {

// Stores the low 16 bits of v at offset at, low byte first, and drops the higher bits. A negative
// coordinate cast to uint32_t thus keeps its two's complement form: -50 becomes CE FF. The string
// must already reach past at + 1.
void put16(std::string& s, size_t at, uint32_t v) {
  s[at] = (char)v, s[at + 1] = (char)(v >> 8);
}
// Stores the low half first, so the whole value is little-endian: 0x9AC6CDD7 becomes the bytes D7
// CD C6 9A.
void put32(std::string& s, size_t at, uint32_t v) {
  put16(s, at, v & 0xFFFF);
  put16(s, at + 2, v >> 16);
}

// A 24-bit BMP file of width x height whose pixel (x, y) is colour(x, y).
template <class F>
std::string bmp24(int width, int height, F colour) {
  // Rows are padded to a multiple of 4 bytes: 4 pixels take 12 bytes and need no padding, while 3
  // pixels take 9 and are padded to 12.
  const int stride = (width * 3 + 3) / 4 * 4;
  // The string starts zeroed, so the fields not set below (compression, image size, colours used)
  // and the row padding stay 0.
  std::string s(54 + (size_t)stride * height, '\0');
  s[0] = 'B', s[1] = 'M';
  put32(s, 2, (uint32_t)s.size());
  // The pixels follow the 14-byte file header and the 40-byte info header, hence offset 54.
  put32(s, 10, 54);
  put32(s, 14, 40);
  put32(s, 18, (uint32_t)width);
  put32(s, 22, (uint32_t)height);
  put16(s, 26, 1);
  put16(s, 28, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);
      // A positive height means rows stored bottom up, so y = 0 lands in the last stored row: in a
      // 4 x 2 picture it starts at 54 + 12 = 66.
      const size_t at = 54 + (size_t)(height - 1 - y) * stride + (size_t)x * 3;
      // The file keeps each pixel as blue, green, red, the reverse of the byte order of a
      // COLORREF.
      s[at] = (char)GetBValue(c), s[at + 1] = (char)GetGValue(c), s[at + 2] = (char)GetRValue(c);
    }
  return s;
}

// The four colours must stay distinct and come back exactly from GetPixel, because row() tells
// them apart by equality.
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kKey = RGB(255, 0, 255), kBack = RGB(0, 128, 0);

// Red left half, blue right half.
std::string halves(int width = 4, int height = 2) {
  // The split is at width / 2, so the default picture has rows of two red and two blue pixels, and
  // a stretched or shifted drawing shows in the position of the edge.
  return bmp24(width, height, [width](int x, int) { return x < width / 2 ? kRed : kBlue; });
}

// Gives each test a storage pool for its records, a folder for its files and a 40 x 40 canvas
// filled with kBack. Tests destroy their records themselves, before TearDown ends the pool.
class PictureRules : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    // KVROOT must be set in the environment, since a std::string cannot be built from a null
    // pointer.
    dir_ = std::string(getenv("KVROOT")) + "/picture_rules";
    mkdir_();
    canvas_dc_ = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    // The bitmap is made compatible with the screen and not with canvas_dc_: a new memory DC holds
    // a 1 x 1 monochrome bitmap, and a bitmap compatible with that would lose the colours.
    canvas_ = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(canvas_dc_, canvas_);
    clear();
  }
  void TearDown() override {
    // The canvas has to leave the DC before it is deleted, so the bitmap the DC started with goes
    // back in first.
    SelectObject(canvas_dc_, old_);
    DeleteObject(canvas_);
    DeleteDC(canvas_dc_);
    kvstg_end(pool_);
  }
  void mkdir_() { (void)system(("mkdir -p " + dir_).c_str()); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned. Binary mode keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  void clear() {
    RECT all{0, 0, 40, 40};
    HBRUSH b = CreateSolidBrush(kBack);
    FillRect(canvas_dc_, &all, b);
    DeleteObject(b);
  }
  // n pixels of row y from x0 of the canvas: r, b, m, . (background), ?.
  std::string row(int y, int x0, int n) {
    // Turns pixels into letters so that a failed comparison prints a readable picture of the row;
    // a '?' marks a colour that none of the tests' pictures should give, such as a blend from
    // stretching.
    std::string out;
    for (int x = x0; x < x0 + n; ++x) {
      const COLORREF c = GetPixel(canvas_dc_, x, y);
      out += c == kBack ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : c == kKey ? 'm' : '?';
    }
    return out;
  }
  OS_IMAGE_DESC desc(const char* name, uint32_t flags = OS_IMAGE_NATURAL_SIZE, int width = 0, int height = 0) {
    // Zeroing leaves the resolver and the transparent colour empty for the tests that do not set
    // them. The name is kept as a pointer, so the caller's string must live as long as the
    // description is used.
    OS_IMAGE_DESC d{};
    d.pool = pool_;
    d.dc = canvas_dc_;
    d.name = name;
    d.flags = flags;
    d.width = width;
    d.height = height;
    return d;
  }
  KVSTG_POOL* pool_ = nullptr;
  std::string dir_;
  HDC canvas_dc_ = nullptr;
  HBITMAP canvas_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(PictureRules, NamesChooseTheReaderAndTrailingBlanksAreDropped) {
  const std::string bmp = halves();
  // The same bitmap bytes go under each name, so the extension is the one thing that differs
  // between these files.
  for (const char* name : {"a.BMP", "b.Rle", "c", "d.jpeg", "e.JPG", "f.gif", "g.wmf"}) write(name, bmp);
  struct Case {
    std::string name;
    bool loads;
  } cases[] = {
      {dir_ + "/a.BMP", true},
      {dir_ + "/b.Rle", true},
      {dir_ + "/c", true},
      // A reader of another kind that fails falls back to the bitmap reader.
      {dir_ + "/d.jpeg", true},
      {dir_ + "/e.JPG", true},
      {dir_ + "/f.gif", true},
      {dir_ + "/g.wmf", true},
      {dir_ + "/a.BMP   ", true},
      {"   ", false},
      {" " + dir_ + "/a.BMP", false},
      {"", false},
      {dir_ + "/missing.bmp", false},
  };
  // A leading blank belongs to the name and makes the load fail, while trailing blanks are dropped
  // and the file is found.
  for (const Case& c : cases) {
    OS_IMAGE_DESC d = desc(c.name.c_str());
    OS_IMAGE* image = osImageCreate(&d);
    EXPECT_EQ(c.loads, image != nullptr) << "'" << c.name << "'";
    if (!image) continue;
    EXPECT_EQ(4, image->width) << c.name;
    // Even the files named as JPEG, GIF or metafile end up as raster records, which shows that the
    // bitmap reader took over.
    EXPECT_EQ(OS_IMAGE_KIND_RASTER, image->kind) << c.name;
    osImageDestroy(image);
  }
}

// The bitmap reader's size rules: from a file (stored sizes shorter than
// the rows are accepted exactly) and from memory (the block must hold what
// its header names).
TEST_F(PictureRules, BitmapSizesFollowTheFileSizeField) {
  const std::string whole = halves(4, 2);  // rows of 12 bytes, 24 bytes of pixels
  // Cuts the file to keep bytes and then writes size into the file size field at offset 2, so the
  // stated and the real length vary independently.
  auto with_size = [&](uint32_t size, size_t keep) {
    std::string s = whole.substr(0, keep);
    put32(s, 2, size);
    return s;
  };
  // The whole file has 54 + 24 = 78 bytes. With 66 stated and 66 present it loads although one of
  // its two rows is missing; with 67 stated and 66 present it fails.
  struct Case {
    const char* what;
    std::string bytes;
    bool from_file, from_memory;
  } cases[] = {
      {"whole", whole, true, true},
      {"file size below the bits offset: the computed size", with_size(10, whole.size()), true, true},
      {"file size below the offset, rows cut short", with_size(10, whole.size() - 1), false, false},
      {"cut short at exactly the file size", with_size(54 + 12, 54 + 12), true, true},
      {"cut short of the file size", with_size(54 + 13, 54 + 12), false, false},
      {"header block cut short", whole.substr(0, 40), false, false},
      {"no signature", "XM" + whole.substr(2), false, false},
      {"file header only", whole.substr(0, 14), false, false},
  };
  for (const Case& c : cases) {
    const std::string path = write("sizes.bmp", c.bytes);
    OS_IMAGE_DESC d = desc(path.c_str());
    OS_IMAGE* file = osImageCreate(&d);
    EXPECT_EQ(c.from_file, file != nullptr) << c.what;
    if (file) {
      EXPECT_EQ(2, file->natural_height) << c.what;
      // bmp24 leaves the stored image size at 0, so 24 has to be worked out as 2 rows of 12 bytes.
      // It stays 24 even when the file holds a single row.
      EXPECT_EQ(24u, file->dib_header->biSizeImage) << c.what << ": the computed size";
    }
    // This runs for the failing cases too, so osImageDestroy has to accept null.
    osImageDestroy(file);
    OS_IMAGE* memory = osImageCreateMemory(&d, c.bytes.data(), (uint32_t)c.bytes.size());
    EXPECT_EQ(c.from_memory, memory != nullptr) << c.what;
    osImageDestroy(memory);
  }
}

// Headers that must hold together: header block, bit fields and colour
// table inside the block, colour counts within the bit count, sizes below
// 256 MiB, counted in 64 bits.
TEST_F(PictureRules, BitmapHeadersThatDoNotHoldTogetherFail) {
  const std::string good = halves(4, 2);
  // Changes one field of a picture that otherwise loads, so a refusal can be traced to that field.
  // The bit count and planes need the 2-byte form, because 4 bytes at 28 would also overwrite the
  // compression at 30, and 4 bytes at 26 the bit count.
  auto changed = [&](size_t at, uint32_t v, int bytes = 4) {
    std::string s = good;
    if (bytes == 4)
      put32(s, at, v);
    else
      put16(s, at, v);
    return s;
  };
  // Some of the numbers: 200 colours need a table of 800 bytes in a 78-byte file; a width of
  // 0x10000000 gives over 1.6 billion bytes for two rows; 0x7FFFFFFF x 24 bits is about 51.5
  // billion, which wraps in 32-bit arithmetic.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"info header size 64", changed(14, 64)},
      {"bits offset inside the info header", changed(10, 40)},
      {"bits offset beyond 64 KiB", changed(10, 0x10036)},
      {"bit count 7", changed(28, 7, 2)},
      {"colours used beyond the block", changed(46, 200)},
      {"width 0", changed(18, 0)},
      {"height 0", changed(22, 0)},
      {"width x height past 256 MiB", changed(18, 0x10000000)},
      {"width x bits overflowing 32 bits", changed(18, 0x7FFFFFFF)},
      {"compression 4", changed(30, 4)},
      {"run-length encoding of 24 bits", changed(30, 1)},
      {"two planes", changed(26, 2, 2)},
  };
  for (const Case& c : cases) {
    OS_IMAGE_DESC d = desc(nullptr);
    // The memory load comes first, while the description still has no name; the same bytes are
    // then written out and read by name, so both ways have to refuse them.
    OS_IMAGE* memory = osImageCreateMemory(&d, c.bytes.data(), (uint32_t)c.bytes.size());
    EXPECT_EQ(nullptr, memory) << c.what;
    osImageDestroy(memory);
    const std::string path = write("bad.bmp", c.bytes);
    d.name = path.c_str();
    OS_IMAGE* file = osImageCreate(&d);
    EXPECT_EQ(nullptr, file) << c.what;
    osImageDestroy(file);
  }
  // A negative height is a top-down picture of that many rows.
  std::string top_down = changed(22, (uint32_t)-2);
  OS_IMAGE_DESC d = desc(nullptr);
  OS_IMAGE* image = osImageCreateMemory(&d, top_down.data(), (uint32_t)top_down.size());
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(2, image->natural_height);
  osImageDestroy(image);
}

TEST_F(PictureRules, PalettesFollowTheBitCount) {
  std::string b16 = halves(), b32 = halves(), b8 = halves();
  // The same header with 16 and 32 bits a pixel (pixel data long enough for both).
  b16 += std::string(64, '\0');
  // The header still says 4 x 2 pixels. At 16 bits that needs 2 rows of 8 bytes, at 32 bits 2 rows
  // of 16, and the 64 bytes added cover both.
  put16(b16, 28, 16);
  b32 += std::string(64, '\0');
  put16(b32, 28, 32);
  // 8 bits a pixel with 3 colours used.
  b8.insert(54, std::string(12, '\x40'));
  // Three colours of 4 bytes each were inserted at 54, so the pixels now begin at 66 and the
  // offset must move with them.
  put32(b8, 10, 54 + 12);
  put16(b8, 28, 8);
  put32(b8, 46, 3);
  struct Case {
    const char* what;
    std::string bytes;
    int entries;  // 0: no palette
  } cases[] = {{"24 bits: the fixed palette", halves(), 256},
               {"16 bits", b16, 0},
               {"32 bits", b32, 0},
               {"8 bits, 3 colours used", b8, 3}};
  for (const Case& c : cases) {
    OS_IMAGE_DESC d = desc(nullptr);
    OS_IMAGE* image = osImageCreateMemory(&d, c.bytes.data(), (uint32_t)c.bytes.size());
    ASSERT_NE(nullptr, image) << c.what;
    // For a palette GetObject fills in one WORD, the number of entries. It stays 0 when the record
    // has no palette, which is what the table expects for 16 and 32 bits.
    WORD entries = 0;
    if (image->palette) GetObjectA(image->palette, sizeof entries, &entries);
    EXPECT_EQ(c.entries, entries) << c.what;
    // Selecting the record's palette answers the one it replaces.
    HPALETTE before = osImagePalette(image, canvas_dc_, 0);
    EXPECT_EQ(c.entries != 0, before != nullptr) << c.what;
    // Putting the earlier palette back answers the one it replaces, which proves the record's
    // palette was really selected. It also takes that palette out of the DC before the record is
    // destroyed.
    if (before) {
      EXPECT_EQ(image->palette, SelectPalette(canvas_dc_, before, TRUE)) << c.what;
    }
    // The fixed palette splits the index into 3 bits of red, 3 of green and 2 of blue: 77 = 5 + 1
    // x 8 + 1 x 64 gives red 160, green 32 and blue 64.
    if (c.entries == 256) {
      PALETTEENTRY e{};
      GetPaletteEntries(image->palette, 77, 1, &e);
      EXPECT_EQ(5 * 32, e.peRed);     // 77 mod 8
      EXPECT_EQ(1 * 32, e.peGreen);   // (77 / 8) mod 8
      EXPECT_EQ(1 * 64, e.peBlue);    // 77 / 64
    }
    osImageDestroy(image);
  }
}

TEST_F(PictureRules, RecordsDrawInTheirSizeAndPrintFromTheirDib) {
  const std::string path = write("halves.bmp", halves());
  // With the natural size flag the 9 x 9 asked for is ignored and the 4 pixels appear unstretched;
  // without it the halves fill the width, so a width of 6 gives three red and three blue.
  struct Case {
    const char* what;
    uint32_t flags;
    int width, height;
    bool memory;
    const char* drawn;  // row 0 from x 0
    int printed;
  } cases[] = {
      {"natural size", OS_IMAGE_NATURAL_SIZE, 9, 9, false, "rrbb....", 1},
      {"stretched to 8 x 2", 0, 8, 2, false, "rrrrbbbb", 1},
      {"without its DIB it draws but does not print", OS_IMAGE_NO_DIB, 8, 2, false, "rrrrbbbb", 0},
      {"from memory, already of the drawing size", 0, 6, 2, true, "rrrbbb..", 1},
  };
  const std::string bytes = halves();
  for (const Case& c : cases) {
    OS_IMAGE_DESC d = desc(path.c_str(), c.flags, c.width, c.height);
    OS_IMAGE* image = c.memory ? osImageCreateMemory(&d, bytes.data(), (uint32_t)bytes.size()) : osImageCreate(&d);
    ASSERT_NE(nullptr, image) << c.what;
    // A record read from memory is scaled while loading: the bitmap itself already has the drawing
    // width, 6 instead of 4.
    if (c.memory) {
      BITMAP bm{};
      GetObjectA(image->bitmap, sizeof bm, &bm);
      EXPECT_EQ(c.width, bm.bmWidth) << c.what;
    }
    clear();
    EXPECT_EQ(1, osImageDraw(image, canvas_dc_, 0, 0)) << c.what;
    EXPECT_EQ(c.drawn, row(0, 0, 8)) << c.what;
    // The picture drawn at row 0 is two rows high and covers row 1 as well, so without this second
    // clear the check of the printed row could pass on pixels left by osImageDraw.
    clear();
    EXPECT_EQ(c.printed, osImagePrint(image, canvas_dc_, 0, 1)) << c.what;
    if (c.printed) {
      EXPECT_EQ(c.drawn, row(1, 0, 8)) << c.what << ": printed";
    }
    osImageDestroy(image);
  }
  // Null records are refused with 0.
  EXPECT_EQ(0, osImageDraw(nullptr, canvas_dc_, 0, 0));
  EXPECT_EQ(0, osImagePrint(nullptr, canvas_dc_, 0, 0));
}

// Both ways: through a mask, and on a display whose driver leaves the
// background colour out of blits itself; the pixels are the same, and the
// DC's background mode and colour are as they were.
TEST_F(PictureRules, TransparentRecordsLeaveTheirColourOutEvenStretched) {
  // The pixels are red, kKey, blue, blue. Drawn 4 wide this gives "r.bb", and 8 wide the gap
  // doubles along with its neighbours: "rr..bbbb".
  const std::string path = write("keyed.bmp", bmp24(4, 1, [](int x, int) { return x == 1 ? kKey : x < 2 ? kRed : kBlue; }));
  struct Case {
    int width;
    const char* drawn;
  } cases[] = {{4, "r.bb...."}, {8, "rr..bbbb"}};
  for (const Case& c : cases) {
    // Holds the pixels of both ways, indexed by the device flag (FALSE is 0, TRUE is 1), for the
    // comparison after the loop.
    std::vector<COLORREF> shown[2];
    for (BOOL device : {FALSE, TRUE}) {
      SCOPED_TRACE(std::string(device ? "the device's way, " : "through a mask, ") + std::to_string(c.width));
      // Set before the record is created, so that loading and drawing both see the same kind of
      // display.
      kvplat_set_display_transparent(device);
      OS_IMAGE_DESC d = desc(path.c_str(), OS_IMAGE_TRANSPARENT, c.width, 1);
      d.transparent = kKey;
      OS_IMAGE* image = osImageCreate(&d);
      ASSERT_NE(nullptr, image);
      clear();
      // Blue is also a colour of the picture, so leaving out the DC's own background colour
      // instead of kKey would show as missing blue pixels. It is also the value that must be back
      // in place after the draw.
      SetBkColor(canvas_dc_, kBlue);
      EXPECT_EQ(1, osImageDraw(image, canvas_dc_, 0, 0));
      EXPECT_EQ(c.drawn, row(0, 0, 8));
      EXPECT_EQ(OPAQUE, GetBkMode(canvas_dc_));
      EXPECT_EQ(kBlue, GetBkColor(canvas_dc_));
      // Reads 10 x 3 pixels, more than the picture's 8 x 1 at most, so that stray pixels beside or
      // below it count as a difference too.
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) shown[device].push_back(GetPixel(canvas_dc_, x, y));
      osImageDestroy(image);
    }
    // The setting belongs to the platform and not to this fixture, so it is put back for the tests
    // that follow.
    kvplat_set_display_transparent(FALSE);
    EXPECT_EQ(shown[0], shown[1]) << c.width;
  }
}

// A resolver object that answers one path for every name, or fails.
struct Resolver : OS_IMAGE_RESOLVER {
  // The path given as the answer; an empty one makes resolve fail.
  std::string path;
  // Counts each call, failed ones included, which lets a test prove that the resolver was left
  // alone.
  int asked = 0;
  // The caller knows only the base object, so self is cast back to the Resolver that contains it.
  // Answers 0 with the path in buffer, or -1 when there is no path or the buffer is not the
  // expected 260 characters.
  static int32_t KVAPI resolve(OS_IMAGE_RESOLVER* self, const char* name, char* buffer, int32_t length) {
    auto* r = static_cast<Resolver*>(self);
    ++r->asked;
    if (r->path.empty() || length != 260) return -1;
    snprintf(buffer, (size_t)length, "%s", r->path.c_str());
    return 0;
  }
};
// One table serves each Resolver, since resolve reaches its state through self.
const OS_IMAGE_RESOLVER_VTBL kResolverVtbl{&Resolver::resolve};

TEST_F(PictureRules, TheResolversPathIsTriedWhenTheNameDoesNotLoad) {
  const std::string path = write("resolved.bmp", halves());
  struct Case {
    const char* name;
    std::string answer;
    bool loads;
    // The number of resolver calls expected: one after the name fails to load, none when the name
    // loads by itself.
    int asked;
  } cases[] = {{"missing.bmp", path, true, 1}, {"missing.bmp", "", false, 1}, {path.c_str(), "", true, 0}};
  for (const Case& c : cases) {
    Resolver r;
    r.vtbl = &kResolverVtbl;
    r.path = c.answer;
    OS_IMAGE_DESC d = desc(c.name);
    // The description holds a plain pointer to r, which therefore has to outlive the osImageCreate
    // call.
    d.resolver = &r;
    OS_IMAGE* image = osImageCreate(&d);
    EXPECT_EQ(c.loads, image != nullptr) << c.name << " -> " << c.answer;
    EXPECT_EQ(c.asked, r.asked) << c.name;
    osImageDestroy(image);
  }
}

TEST_F(PictureRules, AMetafileReferenceContextMakesTheBitmapOnTheScreen) {
  const std::string path = write("for_meta.bmp", halves());
  // A null name records the metafile in memory, so no file is left behind.
  HDC meta = CreateMetaFileA(nullptr);
  // Makes sure the context really reports itself as a metafile; otherwise the rest would test an
  // ordinary DC.
  ASSERT_EQ(DT_METAFILE, GetDeviceCaps(meta, TECHNOLOGY));
  OS_IMAGE_DESC d = desc(path.c_str());
  d.dc = meta;
  OS_IMAGE* image = osImageCreate(&d);
  ASSERT_NE(nullptr, image);
  // A metafile context records calls and has no pixels to read, so the bitmap is looked at through
  // a memory DC of its own.
  HDC m = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(m, image->bitmap);
  EXPECT_EQ(kRed, GetPixel(m, 0, 0));
  EXPECT_EQ(kBlue, GetPixel(m, 3, 1));
  SelectObject(m, old);
  DeleteDC(m);
  osImageDestroy(image);
  // CloseMetaFile ends the context and answers the metafile handle, which must then be deleted
  // separately.
  DeleteMetaFile(CloseMetaFile(meta));
}

// A placeable metafile file of a red rectangle: the 22-byte header with the
// bounding box and units per inch, then the recorded metafile (type 1 or
// the type given).
std::string placeable(int left, int top, int right, int bottom, int inch, int type = 1) {
  HDC rec = CreateMetaFileA(nullptr);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(rec, red);
  // Without a pen no outline is drawn, and GDI makes the rectangle one unit smaller each way; the
  // + 1 on the right and bottom makes up for that.
  SelectObject(rec, GetStockObject(NULL_PEN));
  Rectangle(rec, left, top, right + 1, bottom + 1);
  SelectObject(rec, old);
  DeleteObject(red);
  HMETAFILE mf = CloseMetaFile(rec);
  // The first call, without a buffer, answers the size needed; the second fills the string.
  const UINT n = GetMetaFileBitsEx(mf, 0, nullptr);
  std::string bits(n, '\0');
  GetMetaFileBitsEx(mf, n, bits.data());
  DeleteMetaFile(mf);
  // The type is the first word of the metafile's own header. A 3 here takes the path for types
  // other than 1 and 2, where the reader sets no size.
  put16(bits, 0, (uint32_t)type);
  // The words not set below, the checksum at 20 among them, stay 0. The metafile readers copy them
  // without checking, so such a file still loads.
  std::string head(22, '\0');
  put32(head, 0, 0x9AC6CDD7);
  put16(head, 6, (uint32_t)left);
  put16(head, 8, (uint32_t)top);
  put16(head, 10, (uint32_t)right);
  put16(head, 12, (uint32_t)bottom);
  put16(head, 14, (uint32_t)inch);
  return head + bits;
}

// PIL's bounding box and units per inch of a placeable metafile file.
bool pil_wmf(const std::string& path, int box[4], int* inch) {
  // The script prints the four corners and the units per inch as five numbers. If Python or PIL
  // fails it prints fewer, and the error text is discarded.
  const std::string cmd = "/usr/bin/python3 -c \"from PIL import Image\nimport sys\nim=Image.open(sys.argv[1])\n"
                          "print(*im.info['wmf_bbox'], im._inch)\" " + path + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  // Fewer than five numbers read means PIL could not open the file, and the function answers
  // false.
  const int got = fscanf(p, "%d %d %d %d %d", &box[0], &box[1], &box[2], &box[3], inch);
  pclose(p);
  return got == 5;
}

TEST_F(PictureRules, MetafileSizesComeFromTheBoundingBoxAtTheContextsResolution) {
  // The size is box units x 96 / units per inch, taking the context at 96 pixels per inch. The box
  // from -50 to 46 is 96 units wide, and at 48 units per inch this gives 192 pixels.
  struct Case {
    const char* what;
    std::string bytes;
    int width, height;  // natural size
  } cases[] = {
      {"1440 x 720 at 1440 a inch", placeable(0, 0, 1440, 720, 1440), 96, 48},
      {"a box from (100, 100)", placeable(100, 100, 300, 300, 96), 200, 200},
      {"a box of negative corners", placeable(-50, -30, 46, 66, 48), 192, 192},
      {"type 3: no natural size", placeable(0, 0, 1440, 720, 1440, 3), 0, 0},
      {"0 units a inch: no natural size", placeable(0, 0, 1440, 720, 0), 0, 0},
  };
  // PIL is an optional second opinion: without it the table's own numbers still decide.
  const bool have_pil = system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0;
  for (const Case& c : cases) {
    const std::string path = write("size.wmf", c.bytes);
    OS_IMAGE_DESC d = desc(path.c_str());
    OS_IMAGE* image = osImageCreate(&d);
    ASSERT_NE(nullptr, image) << c.what;
    EXPECT_EQ(OS_IMAGE_KIND_METAFILE, image->kind) << c.what;
    EXPECT_NE(0u, image->flags & OS_IMAGE_METAFILE) << c.what;
    EXPECT_EQ(c.width, image->natural_width) << c.what;
    EXPECT_EQ(c.height, image->natural_height) << c.what;
    int box[4], inch = 0;
    // The cases without a natural size are left out, because there is nothing to compare and 0
    // units per inch cannot be divided by.
    if (have_pil && c.width) {
      ASSERT_TRUE(pil_wmf(path, box, &inch)) << c.what;
      EXPECT_EQ(MulDiv(abs(box[2] - box[0]), 96, inch), image->natural_width) << c.what << ": PIL's box";
      EXPECT_EQ(MulDiv(abs(box[3] - box[1]), 96, inch), image->natural_height) << c.what << ": PIL's box";
    }
    // From memory it loads the same way.
    OS_IMAGE* memory = osImageCreateMemory(&d, c.bytes.data(), (uint32_t)c.bytes.size());
    ASSERT_NE(nullptr, memory) << c.what;
    EXPECT_EQ(c.width, memory->natural_width) << c.what;
    osImageDestroy(memory);
    osImageDestroy(image);
  }
  // A plain metafile loads from a file only, at 200 x 200.
  const std::string plain = placeable(0, 0, 10, 10, 96).substr(22);
  const std::string path = write("plain.wmf", plain);
  OS_IMAGE_DESC d = desc(path.c_str());
  OS_IMAGE* image = osImageCreate(&d);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(200, image->natural_width);
  EXPECT_EQ(OS_IMAGE_KIND_METAFILE, image->kind);
  osImageDestroy(image);
  // The memory reader insists on the placeable key in the first four bytes, so the same plain
  // bytes are refused there.
  EXPECT_EQ(nullptr, osImageCreateMemory(&d, plain.data(), (uint32_t)plain.size()));
  // Metafile sizes beyond the file or block fail.
  std::string longer = placeable(0, 0, 10, 10, 96);
  // Offset 6 of the metafile header, after the 22 placeable bytes, holds its size in 16-bit words:
  // 0x100000 words claim 2 MiB, far more than the data has.
  put32(longer, 22 + 6, 0x100000);
  EXPECT_EQ(nullptr, osImageCreateMemory(&d, longer.data(), (uint32_t)longer.size()));
  const std::string long_path = write("long.wmf", longer);
  d.name = long_path.c_str();
  image = osImageCreate(&d);
  // After the metafile reader refuses, the file may still be tried as a bitmap, so a raster record
  // is accepted here and a metafile one is not.
  EXPECT_TRUE(!image || image->kind == OS_IMAGE_KIND_RASTER) << "no metafile of a size beyond the file";
  osImageDestroy(image);
}

TEST_F(PictureRules, PlacedMetafilesMapTheirBoxOntoTheTarget) {
  // Box (100, 100)-(300, 300): the window extent 400 x 400 from (100, 100)
  // onto 20 x 20 shows the red square in the top left quarter.
  const std::string bytes = placeable(100, 100, 300, 300, 96);
  // Without the natural size flag the metafile fills the 20 x 20 asked for. kv_meta_play takes the
  // extent from the sum of the absolute corners, 100 + 300 = 400, which is why the 200-unit box
  // covers just half of the target.
  OS_IMAGE_DESC d = desc(nullptr, 0, 20, 20);
  OS_IMAGE* image = osImageCreateMemory(&d, bytes.data(), (uint32_t)bytes.size());
  ASSERT_NE(nullptr, image);
  clear();
  // Drawing a metafile answers 0 where a bitmap answers 1, so success has to be read from the
  // pixels below.
  EXPECT_EQ(0, osImageDraw(image, canvas_dc_, 10, 10));
  // Its 200 units of 400 take 10 of the 20 pixels (less a pixel of rounding).
  const std::string r = row(15, 9, 21);
  EXPECT_EQ(".rrrrrrrrr", r.substr(0, 10)) << r;
  EXPECT_EQ("..........", r.substr(11)) << r;
  // Row 25 lies below the middle of the target at row 20, where the red square has ended.
  EXPECT_EQ("...........", row(25, 9, 11));
  EXPECT_EQ(0, osImagePrint(image, canvas_dc_, 10, 10));
  // Enumerated record by record, the metafile plays the same square.
  clear();
  // Sets by hand the same mapping that kv_meta_play sets for this box and target, since
  // EnumMetaFile uses the DC as it stands.
  SetMapMode(canvas_dc_, MM_ANISOTROPIC);
  SetWindowOrgEx(canvas_dc_, 100, 100, nullptr);
  SetWindowExtEx(canvas_dc_, 400, 400, nullptr);
  SetViewportOrgEx(canvas_dc_, 10, 10, nullptr);
  SetViewportExtEx(canvas_dc_, 20, 20, nullptr);
  // osImageMetaEnumProc plays each record and answers 1, which keeps the enumeration going to the
  // end.
  EXPECT_TRUE(EnumMetaFile(canvas_dc_, image->metafile->metafile, osImageMetaEnumProc, 0));
  // GetPixel takes logical coordinates, so row() would read the wrong places under the old
  // mapping. MM_TEXT resets the extents but not the origins, which are cleared separately.
  SetMapMode(canvas_dc_, MM_TEXT);
  SetWindowOrgEx(canvas_dc_, 0, 0, nullptr);
  SetViewportOrgEx(canvas_dc_, 0, 0, nullptr);
  EXPECT_EQ(r, row(15, 9, 21));
  osImageDestroy(image);
}

TEST_F(PictureRules, CapturesTakeWhatTheScreenShowsOfTheWindow) {
  // The window begins 20 pixels left of and 10 above the screen, so 40 x 30 of its 60 x 40 pixels
  // are visible.
  HWND w = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, -20, -10, 60, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, w);
  // Settles any pending paint first, so that it cannot cover the pixels set below.
  UpdateWindow(w);
  HDC dc = GetWindowDC(w);
  // Each colour encodes its own position, so a shifted capture cannot match. The largest values,
  // 59 x 4 = 236 and 39 x 6 = 234, still fit in a byte.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) SetPixel(dc, x, y, RGB(x * 4, y * 6, 100));
  ReleaseDC(w, dc);
  OS_IMAGE_DESC d = desc(nullptr, 0, 5, 5);
  OS_IMAGE* image = osImageCreateWindow(&d, w);
  ASSERT_NE(nullptr, image);
  ASSERT_NE(nullptr, image->bitmap);
  EXPECT_EQ(5, image->width) << "the drawing size stays the description's";
  EXPECT_EQ(40, image->natural_width);
  EXPECT_EQ(30, image->natural_height);
  // The platform's own picture of the screen is the reference; it belongs to the test, which
  // deletes it below.
  HBITMAP screen = kvplat_screen_bitmap(nullptr);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HGDIOBJ old_a = SelectObject(a, image->bitmap), old_b = SelectObject(b, screen);
  // Differences are counted, so a wrong capture gives one failure and not up to 1200.
  int wrong = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) wrong += GetPixel(a, x, y) != GetPixel(b, x, y);
  EXPECT_EQ(0, wrong);
  EXPECT_EQ(RGB(80, 60, 100), GetPixel(a, 0, 0)) << "the window's pixel (20, 10)";
  // The desktop's context (window, cache, locked-update flags) reads the same pixels.
  HDC desktop = GetDCEx(nullptr, nullptr, 0x403);
  EXPECT_EQ(RGB(80, 60, 100), GetPixel(desktop, 0, 0));
  // Screen pixel (39, 29) is the window's last one, (59, 39), so both ends of the visible part are
  // checked.
  EXPECT_EQ(RGB(80 + 39 * 4, 60 + 29 * 6, 100), GetPixel(desktop, 39, 29));
  ReleaseDC(nullptr, desktop);
  // The bitmaps leave the DCs before these are deleted; image->bitmap is still needed by its
  // record, and screen must be free before DeleteObject.
  SelectObject(a, old_a);
  SelectObject(b, old_b);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(screen);
  // The DIB prints the same pixels.
  ASSERT_NE(nullptr, image->dib_header);
  EXPECT_EQ(24, image->dib_header->biBitCount);
  // Raises the drawing size from 5 x 5 to the captured size, so that printing is one to one and
  // single pixels can be compared.
  image->width = 40, image->height = 30;
  clear();
  EXPECT_EQ(1, osImagePrint(image, canvas_dc_, 0, 0));
  EXPECT_EQ(RGB(80, 60, 100), GetPixel(canvas_dc_, 0, 0));
  EXPECT_EQ(RGB(80 + 39 * 4, 60 + 29 * 6, 100), GetPixel(canvas_dc_, 39, 29));
  osImageDestroy(image);
  // An invisible window gives a record without bitmap; none, the screen.
  ShowWindow(w, SW_HIDE);
  image = osImageCreateWindow(&d, w);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(nullptr, image->bitmap);
  // A record without a bitmap has nothing to print and answers 0.
  EXPECT_EQ(0, osImagePrint(image, canvas_dc_, 0, 0));
  osImageDestroy(image);
  image = osImageCreateWindow(&d, nullptr);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), image->natural_width);
  osImageDestroy(image);
  DestroyWindow(w);
}

// The message boxes shown: their texts and icon kinds.
struct Box {
  std::string text;
  UINT icon;
};
// Global because the responder is a plain function that captures nothing. It must be emptied
// before each load whose boxes are counted.
std::vector<Box> g_boxes;
// Takes the place of the user: it notes the box and answers IDOK at once, so a message box cannot
// hold up the test. The mask 0xF0 keeps the icon bits of the type and drops the button and default
// flags.
int CALLBACK record_box(LPCSTR, LPCSTR text, UINT type, void*) {
  g_boxes.push_back(Box{text ? text : "", type & 0xF0});
  return IDOK;
}

// An icon or cursor file (type 1 or 2) of one 1-bit entry of size x size.
std::string icon_file(int type, int size, bool png = false) {
  // Rows of 1-bit pixels are padded to 32 bits: sizes 16 and 32 both take 4 bytes a row.
  const int stride = 4 * ((size + 31) / 32);
  // Holds a 40-byte header, two colours of 4 bytes, and two bit masks of the same size. For size
  // 32 that is 40 + 8 + 2 x 128 = 304 bytes.
  std::string image(40 + 8 + 2 * (size_t)stride * size, '\0');
  put32(image, 0, 40);
  put32(image, 4, (uint32_t)size);
  // The height in an icon's header counts both masks, hence twice the size.
  put32(image, 8, 2 * (uint32_t)size);
  put16(image, 12, 1);
  put16(image, 14, 1);
  // Makes the second colour white; the first stays black from the zeroed string.
  image[40 + 4] = image[40 + 5] = image[40 + 6] = '\xff';
  // Overwrites the first 8 bytes, the header size and the width, with the PNG signature. What
  // follows is no PNG data, so the signature alone marks the entry.
  if (png) image.replace(0, 8, "\x89PNG\r\n\x1a\n", 8);
  std::string head(6 + 16, '\0');
  put16(head, 2, (uint32_t)type);
  put16(head, 4, 1);
  head[6] = head[7] = (char)size;
  put32(head, 6 + 8, (uint32_t)image.size());
  // The image follows the 6-byte directory and its single 16-byte entry, at 22.
  put32(head, 6 + 12, 22);
  return head + image;
}

TEST_F(PictureRules, IconsAndCursorsThatDoNotLoadSayWhyWhenAsked) {
  kvplat_set_responder(record_box, nullptr);
  std::string beyond = icon_file(1, 32);
  put16(beyond, 4, 100);  // a hundred entries in a file of one
  std::string outside = icon_file(1, 32);
  // The entry now claims 100000 bytes, while the file has 22 + 304 = 326.
  put32(outside, 6 + 8, 100000);
  struct Case {
    const char* what;
    std::string bytes;  // empty: no such file
    bool cursor;
    int text;  // the string resource the box shows, formatted with the name; 0: it loads
  } cases[] = {
      {"an icon", icon_file(1, 32), false, 0},
      {"a cursor", icon_file(2, 32), true, 0},
      {"no icon file", "", false, 1},
      {"no cursor file", "", true, 3},
      {"an icon of 5 bytes", "\0\0\1\0\1", false, 1},
      {"entries beyond the data", beyond, false, 1},
      {"a cursor file read as an icon", icon_file(2, 32), false, 2},
      {"an icon of another size", icon_file(1, 16), false, 2},
      {"a cursor of 16 x 16 on a system of 32 x 32", icon_file(2, 16), true, 4},
      {"an icon file read as a cursor", icon_file(1, 32), true, 4},
      {"a PNG entry", icon_file(1, 32, true), false, 2},
      {"an image outside the data", outside, false, 2},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ + "/icon_case";
    // The cases share one path, so the file of the case before must go, or "no such file" would
    // find it.
    if (c.bytes.empty())
      remove(path.c_str());
    else
      write("icon_case", c.bytes);
    // Each case loads silently and then with messages: the result must be the same, and a box may
    // appear only when asked for.
    for (int show : {0, 1}) {
      g_boxes.clear();
      HICON h = c.cursor ? osLoadCursor(pool_, nullptr, nullptr, path.c_str(), show, nullptr)
                         : osLoadIcon(pool_, nullptr, nullptr, path.c_str(), show, nullptr);
      EXPECT_EQ(c.text == 0, h != nullptr) << c.what;
      if (h) DestroyIcon(h);
      EXPECT_EQ(show && c.text ? 1u : 0u, g_boxes.size()) << c.what << " show " << show;
      if (g_boxes.size() != 1) continue;
      char format[256] = "", text[600] = "";
      // The expected text comes from the string resources of the running module, so the test
      // program has to carry them; each is a format that takes the name.
      ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), (UINT)c.text, format, sizeof format), 0) << c.text;
      snprintf(text, sizeof text, format, path.c_str());
      EXPECT_EQ(text, g_boxes[0].text) << c.what;
      // Files that are no proper icon or cursor show the stop icon.
      const bool not_proper = c.text == 2 || c.text == 4;
      EXPECT_EQ(not_proper ? (UINT)MB_ICONSTOP : (UINT)MB_ICONEXCLAMATION, g_boxes[0].icon) << c.what;
    }
  }
  // The responder stays in place beyond this fixture, so it is taken out for later tests.
  kvplat_set_responder(nullptr, nullptr);
}

TEST_F(PictureRules, AnimatedCursorsLoadTheirFirstFrameWhateverTheCaseOfTheirName) {
  const std::string frame = icon_file(2, 32);
  // Builds a RIFF chunk: a 4-character id, the data's length, the data. Odd data gets a zero byte
  // after it that the length does not count.
  auto chunk = [](const char* id, const std::string& data) {
    std::string c = std::string(id, 4) + std::string(4, '\0') + data;
    put32(c, 4, (uint32_t)data.size());
    if (data.size() % 2) c += '\0';
    return c;
  };
  // Two frames of the same cursor file inside a "fram" list.
  const std::string list = chunk("LIST", "fram" + chunk("icon", frame) + chunk("icon", frame));
  std::string riff = chunk("RIFF", "ACON" + chunk("anih", std::string(36, '\0')) + list);
  const std::string path = write("moving.ANI", riff);
  HCURSOR c = osLoadCursor(pool_, nullptr, nullptr, path.c_str(), 1, nullptr);
  ASSERT_NE(nullptr, c);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(c, &info));
  // A false fIcon says that the handle is a cursor and not an icon.
  EXPECT_FALSE(info.fIcon);
  // GetIconInfo hands out copies of the bitmaps, which the caller has to delete; a monochrome
  // cursor has no colour bitmap.
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DestroyCursor(c);
  // The platform's loader takes a cursor file as it is, and makes nothing of a bitmap file.
  HCURSOR plain = LoadCursorFromFileA(write("plain.cur", frame).c_str());
  EXPECT_NE(nullptr, plain);
  DestroyCursor(plain);
  EXPECT_EQ(nullptr, LoadCursorFromFileA(write("plain.bmp", halves()).c_str()));
  // A frame list that runs past the file gives nothing.
  put32(riff, 4 + 4 + 4 + 8 + 36 + 4, 1000);
  const std::string broken = write("broken.ani", riff);
  EXPECT_EQ(nullptr, osLoadCursor(pool_, nullptr, nullptr, broken.c_str(), 0, nullptr));
}

// Takes the platform's own bitmap as the measure, a grid of 4 columns and 3 rows, so that no cell
// size is fixed in the test.
TEST(CheckBoxCells, MeasureACellOfTheSystemsCheckBoxes) {
  HBITMAP grid = LoadBitmapA(nullptr, MAKEINTRESOURCEA(32759));
  if (!grid) GTEST_SKIP() << "the platform has no check-box bitmap";
  BITMAP bm{};
  GetObjectA(grid, sizeof bm, &bm);
  DeleteObject(grid);
  // Either pointer may be null, or both; each size is then asked for alone, height first and width
  // second.
  osLoadCheckBoxBitmapSize(nullptr, nullptr);
  int16_t h = 0, w = 0;
  osLoadCheckBoxBitmapSize(&h, nullptr);
  osLoadCheckBoxBitmapSize(nullptr, &w);
  EXPECT_EQ(bm.bmWidth / 4, w);
  EXPECT_EQ(bm.bmHeight / 3, h);
  // The bitmap made must be a single cell, as wide as the measured width and not as the grid.
  HBITMAP cell = osLoadCheckBoxBitmap(2u << 16 | 1, RGB(1, 2, 3), 0);
  ASSERT_NE(nullptr, cell);
  GetObjectA(cell, sizeof bm, &bm);
  EXPECT_EQ(w, bm.bmWidth);
  DeleteObject(cell);
}

}  // namespace
