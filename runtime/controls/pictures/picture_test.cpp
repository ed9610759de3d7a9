// Pictures of files and transparent drawing, drawn onto a memory bitmap
// and read back pixel by pixel.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_session.h"
#include "kvstg.h"
#include "lmi.h"
#include "lmlib.h"
#include "controls/api/ospicture.h"

namespace {

// Exercises the picture loading and drawing functions with real GDI objects and checks the pixels,
// sizes and return values that come back. The fixture holds a small canvas, and its row method
// turns a stretch of pixels into a string, so a drawing can be compared with text such as "rrbb.".
// Free helpers make the input: painted bitmaps, the raw bytes of test files and metafiles, and
// libraries written below KVROOT that hold those bytes as entries. Each test begins its own pool,
// passes it to the loaders and ends it last, because release hands memory back to the pool named
// in the record.
const COLORREF kBack = RGB(0, 128, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kKey = RGB(255, 0, 255);

std::string testdata(const char* name) { return std::string(KV_SOURCE_DIR "/testdata/") + name; }

// A bitmap of the screen's format, every pixel from colour(x, y).
template <class F>
HBITMAP painted(int width, int height, F colour) {
  HDC screen = GetDC(nullptr);
  // The screen's DC is needed here: a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with it would have no colours.
  HBITMAP b = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(dc, x, y, colour(x, y));
  // The bitmap is taken out before the DC goes, because the caller selects it into another DC and
  // a bitmap can be in only one at a time. The caller deletes it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

// A 40 x 40 canvas of kBack; row(y, x0, n) names n colours from (x0, y).
class Canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = painted(40, 40, [](int, int) { return kBack; });
    old_ = SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // Repaints the canvas so that one case's pixels do not show in the next; SetUp does this only
  // once a test.
  void clear() {
    RECT all{0, 0, 40, 40};
    HBRUSH back = CreateSolidBrush(kBack);
    FillRect(dc_, &all, back);
    DeleteObject(back);
  }
  std::string row(int y, int x0, int n) {
    std::string out;
    for (int x = x0; x < x0 + n; ++x) {
      const COLORREF c = GetPixel(dc_, x, y);
      // A colour outside this list becomes '?', so a blended or wrong pixel shows up in the
      // failure text. '~' is a light magenta, distinct from the pure kKey, which gives 'm'.
      out += c == kBack ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : c == RGB(0, 255, 0) ? 'g'
             : c == RGB(255, 127, 255) ? '~' : c == kKey ? 'm' : '?';
    }
    return out;
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Size of an icon or cursor taken from its mask bitmap, or 0 x 0 when the handle cannot be read.
// GetIconInfo makes copies of the bitmaps, which have to be deleted here.
SIZE icon_size(HICON h) {
  ICONINFO info{};
  if (!GetIconInfo(h, &info)) return SIZE{0, 0};
  BITMAP bm{};
  GetObjectA(info.hbmMask, sizeof bm, &bm);
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  // Without a colour bitmap the mask holds the AND and XOR halves one above the other, so a 32 x
  // 32 monochrome cursor has a mask 64 high and the height is halved.
  return SIZE{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
}

// Frees what a record filled by osLoadPicture holds.
void release(OS_IMAGE* r) {
  // The GDI objects and the two pool blocks are freed separately. The record's own pool is used,
  // so this must run before that pool is ended; the record is then emptied for another load.
  if (r->bitmap) DeleteObject(r->bitmap);
  if (r->palette) DeleteObject(r->palette);
  kvstg_fee(r->pool, r->dib_bits);
  kvstg_fee(r->pool, r->dib_header);
  *r = OS_IMAGE{};
}

TEST_F(Canvas, PicturesCursorsAndIconsLoadFromFiles) {
  KVSTG_POOL* pool = kvstg_begin(0);
  OS_IMAGE info{};
  ASSERT_NE(0, osLoadPicture(pool, nullptr, dc_, testdata("red_blue.bmp").c_str(), &info, nullptr, 0, 0, 0, nullptr));
  BITMAP bm{};
  GetObjectA(info.bitmap, sizeof bm, &bm);
  EXPECT_EQ(2, bm.bmWidth);
  EXPECT_EQ(0u, info.flags & OS_IMAGE_TRANSPARENT);
  release(&info);
  // An empty name, a file that is not there and an icon file must each give 0 from the picture
  // loader.
  for (const char* name : {"", "missing.bmp", "two_sizes.ico"})
    EXPECT_EQ(0, osLoadPicture(pool, nullptr, dc_, testdata(name).c_str(), &info, nullptr, 0, 0, 0, nullptr)) << name;
  EXPECT_EQ(0, osLoadPicture(pool, nullptr, dc_, "", &info, nullptr, 0, 0, 0, nullptr));

  HCURSOR cursor = osLoadCursor(pool, nullptr, nullptr, testdata("quadrants.cur").c_str(), 0, nullptr);
  ASSERT_NE(nullptr, cursor);
  EXPECT_EQ(32, icon_size(cursor).cx);
  EXPECT_TRUE(DestroyCursor(cursor));
  EXPECT_EQ(nullptr, osLoadCursor(pool, nullptr, nullptr, testdata("two_sizes.ico").c_str(), 0, nullptr));
  // An icon is made only of an entry of exactly the size asked.
  struct Case {
    int cx;
    // Width expected of the loaded icon. The file yields 32 through osLoadIcon and 16 when 16 is
    // asked for; 20 matches no entry and is expected to give null rather than a scaled icon.
    int size;  // 0: none
  } cases[] = {{0, 32}, {16, 16}, {20, 0}};
  for (const Case& c : cases) {
    // A cx of 0 stands for the call without a size, osLoadIcon.
    HICON icon = c.cx ? osLoadIconEx(pool, nullptr, nullptr, testdata("two_sizes.ico").c_str(), 0, nullptr, c.cx, c.cx)
                      : osLoadIcon(pool, nullptr, nullptr, testdata("two_sizes.ico").c_str(), 0, nullptr);
    EXPECT_EQ(c.size, icon ? icon_size(icon).cx : 0) << c.cx;
    if (icon) {
      EXPECT_TRUE(DestroyIcon(icon));
    }
  }
  EXPECT_EQ(nullptr, osLoadIcon(pool, nullptr, nullptr, "", 0, nullptr));
  kvstg_end(pool);
}

// A library at path holding the entries {name, data}.
void make_library(KVSTG_POOL* pool, const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // The helper returns void because the ASSERT macros leave the function with a plain return.
  ASSERT_EQ(0, LMI_CreateLibrary(pool, path.c_str(), "pictures"));
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, lib);
  for (const auto& [name, data] : entries) {
    ASSERT_EQ(0, LMI_OpenEntry(lib, name.c_str(), LM_ENTRY_WRITE, nullptr)) << name;
    // LMI_WriteEntry answers with the number of bytes written, unlike the open and close calls,
    // where 0 means success. An entry is closed before the next is opened on the same handle.
    ASSERT_EQ((int)data.size(), LMI_WriteEntry(lib, data.data(), (DWORD)data.size())) << name;
    ASSERT_EQ(0, LMI_CloseEntry(lib));
  }
  LMI_CloseLibrary(lib);
}

// Reads in binary mode, so no line-end translation changes the picture data. A file that cannot be
// opened gives an empty string.
std::string file_bytes(const char* name) {
  std::string bytes;
  FILE* f = fopen(testdata(name).c_str(), "rb");
  for (int c; f && (c = fgetc(f)) != EOF;) bytes += (char)c;
  if (f) fclose(f);
  return bytes;
}

// The bytes of a recorded metafile of one rectangle; with a placeable
// header of the box (0, 0)-(96, 48) at 96 units a inch when placed.
std::string metafile_bytes(bool placed) {
  HDC rec = CreateMetaFileA(nullptr);
  Rectangle(rec, 0, 0, 96, 48);
  HMETAFILE mf = CloseMetaFile(rec);
  // The first call, with no buffer, only returns the size; the second fills the string made to
  // that size.
  std::string bits(GetMetaFileBitsEx(mf, 0, nullptr), '\0');
  GetMetaFileBitsEx(mf, (UINT)bits.size(), bits.data());
  DeleteMetaFile(mf);
  if (!placed) return bits;
  const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 96, 48, 96, 0, 0};
  uint16_t sum = 0;
  // The header's last word is the XOR of the ten words before it. Here 0xCDD7 ^ 0x9AC6 is 0x5711,
  // and folding in 96, 48 and 96 gives 0x5721. With its 2 bytes the header is 22 bytes long.
  for (uint16_t w : words) sum ^= w;
  std::string header((const char*)words, sizeof words);
  header.append((const char*)&sum, 2);
  return header + bits;
}

TEST_F(Canvas, PicturesLoadFromTheFirstLibraryThatHoldsThem) {
  const std::string bmp = file_bytes("red_blue.bmp");
  // Stops early when the test file is not readable, as the entries made from it would be empty and
  // the cases below would fail for another reason.
  ASSERT_FALSE(bmp.empty());
  KVSTG_POOL* pool = kvstg_begin(0);
  const std::string root = getenv("KVROOT"), empty = root + "/empty.kvl", pictures = root + "/pictures.kvl";
  make_library(pool, empty, {{"other.bmp", bmp}});
  make_library(pool, pictures,
               {{"lib_only.bmp", bmp}, {"broken.bmp", bmp.substr(0, 20)}, {"hand.cur", file_bytes("quadrants.cur")},
                {"two.ico", file_bytes("two_sizes.ico")}, {"plain.wmf", metafile_bytes(false)},
                {"placed.wmf", metafile_bytes(true)}});
  // The list ends with a null pointer and points into the strings above, which must outlive it.
  char* list[] = {(char*)empty.c_str(), (char*)pictures.c_str(), nullptr};
  struct Case {
    const char* name;
    char** libraries;
    // The first case is found in the second library, after the first one lacked it. "broken.bmp"
    // has only its first 20 bytes, and list + 1 skips the library that holds "other.bmp", so both
    // load nothing.
    int width;  // 0: nothing loads
  } cases[] = {{"lib_only.bmp", list, 2}, {"lib_only.bmp", nullptr, 0}, {"broken.bmp", list, 0},
               {"missing.bmp", list, 0}, {"other.bmp", list + 1, 0}};
  for (const Case& c : cases) {
    OS_IMAGE info{};
    const int32_t loaded = osLoadPicture(pool, nullptr, dc_, c.name, &info, c.libraries, 0, 0, 0, nullptr);
    EXPECT_EQ(c.width != 0, loaded != 0) << c.name;
    if (!loaded) continue;
    BITMAP bm{};
    GetObjectA(info.bitmap, sizeof bm, &bm);
    EXPECT_EQ(c.width, bm.bmWidth) << c.name;
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, info.bitmap);
    EXPECT_EQ(kRed, GetPixel(mem, 0, 0));
    EXPECT_EQ(kBlue, GetPixel(mem, 1, 0));
    // Taken out of the DC before release, which could not delete a selected bitmap.
    SelectObject(mem, old);
    DeleteDC(mem);
    release(&info);
  }
  // A library entry's bytes that are no picture fall back to the file.
  const std::string file = testdata("red_blue.bmp");
  char* broken[] = {(char*)pictures.c_str(), nullptr};
  OS_IMAGE info{};
  EXPECT_NE(0, osLoadPicture(pool, nullptr, dc_, file.c_str(), &info, broken, 0, 0, 0, nullptr));
  release(&info);
  // A placeable metafile loads from an entry, a plain one (no size of its
  // own) only from a file.
  OS_IMAGE_DESC desc{};
  desc.pool = pool;
  desc.dc = dc_;
  desc.library_list = list;
  desc.flags = OS_IMAGE_NATURAL_SIZE;
  for (const char* name : {"placed.wmf", "plain.wmf"}) {
    desc.name = name;
    OS_IMAGE* image = osImageCreate(&desc);
    // Only the placeable metafile is expected to give an image from the list.
    EXPECT_EQ(std::string(name) == "placed.wmf", image != nullptr) << name;
    if (!image) continue;
    EXPECT_EQ(OS_IMAGE_KIND_METAFILE, image->kind);
    // The header's box is 96 units wide at 96 units an inch, and the expected natural width is 96.
    EXPECT_EQ(96, image->natural_width);
    osImageDestroy(image);
  }
  // Cursors and icons kept as entries.
  HCURSOR cursor = osLoadCursor(pool, nullptr, nullptr, "hand.cur", 0, list);
  ASSERT_NE(nullptr, cursor);
  EXPECT_EQ(32, icon_size(cursor).cx);
  DestroyCursor(cursor);
  EXPECT_EQ(nullptr, osLoadCursor(pool, nullptr, nullptr, "hand.cur", 0, nullptr)) << "no list, no such file";
  EXPECT_EQ(nullptr, osLoadCursor(pool, nullptr, nullptr, "two.ico", 0, list)) << "an icon is no cursor";
  HICON icon = osLoadIconEx(pool, nullptr, nullptr, "two.ico", 0, list, 16, 16);
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(16, icon_size(icon).cx);
  DestroyIcon(icon);
  icon = osLoadIcon(pool, nullptr, nullptr, "two.ico", 0, list);
  EXPECT_EQ(32, icon_size(icon).cx) << "the system's size";
  DestroyIcon(icon);
  kvstg_end(pool);
}

// The application's library list of the session.
std::vector<std::string> g_session_libraries;
const char* const* KVAPI session_libraries(obThis*, int* count) {
  // Static, so the returned array outlives the call. Its pointers refer to the strings of
  // g_session_libraries and hold until the next call or a change of that vector. The array has no
  // null at its end; the count tells its length.
  static std::vector<const char*> names;
  names.clear();
  for (const std::string& s : g_session_libraries) names.push_back(s.c_str());
  *count = (int)names.size();
  return names.data();
}

// With a session, a list of two or more libraries is searched as the
// application's library list; a single library is opened through the
// session's cache.
TEST_F(Canvas, PicturesOfASessionAreFoundThroughItsLibraryCache) {
  const std::string bmp = file_bytes("red_blue.bmp");
  KVSTG_POOL* pool = kvstg_begin(0);
  fdtest::FakeSessionHooks hooks;
  fdtest::FakeSession session;
  session.pool = pool;
  const std::string root = getenv("KVROOT"), app = root + "/session_app.kvl", other = root + "/session_other.kvl",
                    none = root + "/session_none.kvl";
  make_library(pool, app, {{"app.bmp", bmp}});
  make_library(pool, other, {{"other.bmp", bmp}});
  make_library(pool, none, {});
  g_session_libraries = {app};
  // The source is set before the session starts and removed only after it has stopped, so it is in
  // place for the session's whole life.
  LMI_SetLibraryListSource(session_libraries);
  ASSERT_EQ(0, LMI_StartRuntimeSession(session.ctx(), 1));
  char* two[] = {(char*)none.c_str(), (char*)other.c_str(), nullptr};
  char* one_other[] = {(char*)other.c_str(), nullptr};
  char* one_none[] = {(char*)none.c_str(), nullptr};
  struct Case {
    const char* name;
    char** libraries;
    bool loads;
  } cases[] = {{"app.bmp", two, true},  {"other.bmp", two, false}, {"other.bmp", one_other, true},
               {"app.bmp", one_none, false}, {"other.bmp", one_other, true}};
  for (const Case& c : cases) {
    OS_IMAGE info{};
    const int32_t loaded = osLoadPicture(pool, nullptr, dc_, c.name, &info, c.libraries, 0, 0, 0, session.ctx());
    EXPECT_EQ(c.loads, loaded != 0) << c.name << " " << c.libraries[0];
    if (loaded) release(&info);
  }
  LMI_StopRuntimeSession(session.ctx(), 1);
  LMI_SetLibraryListSource(nullptr);
  kvstg_end(pool);
}

TEST_F(Canvas, ImagesDrawAtTheirSizeWithTheirTransparentColourLeftOut) {
  // Red, key, red drawn at x = 2 leaves x = 3 untouched, so the row from x = 1 reads ".r.r.".
  HBITMAP keyed = painted(3, 1, [](int x, int) { return x == 1 ? kKey : kRed; });
  EXPECT_NE(0, osDrawTransparentBitmap(dc_, keyed, 2, 0, kKey));
  EXPECT_EQ(".r.r.", row(0, 1, 5));
  DeleteObject(keyed);
  EXPECT_EQ(0, osDrawTransparentBitmap(dc_, nullptr, 0, 0, kKey));

  const std::string file = testdata("red_blue.bmp");
  // Without the natural-size flag the picture is drawn in the size asked,
  // nothing for none.
  struct Case {
    uint32_t flags;
    int width, height;
    const char* drawn;  // row 0 from x = 0
  } cases[] = {{OS_IMAGE_ANIMATE, 4, 2, "rrbb."},
               {OS_IMAGE_ANIMATE | OS_IMAGE_NATURAL_SIZE, 4, 2, "rb..."},
               {OS_IMAGE_ANIMATE, 0, 0, "....."}};
  KVSTG_POOL* pool = kvstg_begin(0);
  for (const Case& c : cases) {
    OS_IMAGE_DESC request{};
    request.pool = pool;
    request.dc = dc_;
    request.name = file.c_str();
    request.flags = c.flags;
    request.width = c.width;
    request.height = c.height;
    OS_IMAGE* image = osImageCreate(&request);
    ASSERT_NE(nullptr, image) << c.flags;
    clear();
    EXPECT_NE(0, osImageDraw(image, dc_, 0, 0));
    EXPECT_EQ(c.drawn, row(0, 0, 5)) << c.flags << " " << c.width;
    // Starts at a value other than 0, so the check below proves that the timer call wrote the
    // delay. For a still picture the animation calls answer 0, even with OS_IMAGE_ANIMATE set.
    int32_t delay = 7;
    EXPECT_EQ(0, osAnimatedPictureReset(image));
    EXPECT_EQ(0, osAnimatedPictureTimer(image, &delay));
    EXPECT_EQ(0, delay);
    EXPECT_EQ(0, osAnimatedPictureDraw(image, nullptr, 0, 0));
    osImageDestroy(image);
  }
  OS_IMAGE_DESC missing{};
  missing.pool = pool;
  missing.name = "missing.bmp";
  EXPECT_EQ(nullptr, osImageCreate(&missing));
  kvstg_end(pool);
}

}  // namespace
