// Pictures of files, image lists and transparent drawing, drawn onto a
// memory bitmap and read back pixel by pixel.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fake_session.h"
#include "kvimagelist.h"
#include "kvstg.h"
#include "lmi.h"
#include "lmlib.h"
#include "ospicture.h"

namespace {

// kBack is the ground that shows wherever nothing was drawn; kKey is the colour the tests name as
// transparent.
const COLORREF kBack = RGB(0, 128, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kKey = RGB(255, 0, 255);

std::string testdata(const char* name) { return std::string(KV_SOURCE_DIR "/testdata/") + name; }

// A bitmap of the screen's format, every pixel from colour(x, y).
template <class F>
HBITMAP painted(int width, int height, F colour) {
  HDC screen = GetDC(nullptr);
  // The screen's DC is used because a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would lose the colours.
  HBITMAP b = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(dc, x, y, colour(x, y));
  // The bitmap has to leave the DC before it is handed out, since a bitmap can be selected into
  // only one DC at a time.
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
    // The old bitmap goes back first: GDI does not delete a bitmap that is still selected.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // Called between the cases of a table, so that pixels left by one case cannot satisfy the next.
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
      // '~' is kBack inverted: 255 less each part of (0, 128, 0) gives (255, 127, 255). A '?'
      // stands for a colour none of the tests expects.
      out += c == kBack ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : c == RGB(0, 255, 0) ? 'g'
             : c == RGB(255, 127, 255) ? '~' : c == kKey ? 'm' : '?';
    }
    return out;
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Measures an icon or cursor by its mask, which is there even when the colour bitmap is not.
// GetIconInfo makes new bitmaps that the caller owns, so both are deleted here; a failure gives 0
// x 0.
SIZE icon_size(HICON h) {
  ICONINFO info{};
  if (!GetIconInfo(h, &info)) return SIZE{0, 0};
  BITMAP bm{};
  GetObjectA(info.hbmMask, sizeof bm, &bm);
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  // Without a colour bitmap the mask holds the AND and XOR halves one above the other, so a
  // 32-high icon has a 64-high mask. The handle is only compared with null here, which is fine
  // after its deletion.
  return SIZE{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
}

// Frees what a record filled by osLoadPicture holds.
void release(OS_IMAGE* r) {
  // The pool is read from the record itself, so the record is reset only after the last block is
  // freed. Records made by osImageCreate go to osImageDestroy instead.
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
  // With testdata in front, the empty name becomes the path of the directory itself; the truly
  // empty name is tried after the loop. The icon file exists but must not load as a picture.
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
    // 0 takes osLoadIcon, which is given no size and is expected to yield 32; any other value is
    // asked of osLoadIconEx as both width and height.
    int cx;
    int size;  // 0: none
  } cases[] = {{0, 32}, {16, 16}, {20, 0}};
  for (const Case& c : cases) {
    HICON icon = c.cx ? osLoadIconEx(pool, nullptr, nullptr, testdata("two_sizes.ico").c_str(), 0, nullptr, c.cx, c.cx)
                      : osLoadIcon(pool, nullptr, nullptr, testdata("two_sizes.ico").c_str(), 0, nullptr);
    // For 20 the loader must return null, not a scaled copy of another size; a null icon counts as
    // 0 in the comparison.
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
  // A failed ASSERT leaves only this helper, not the test that called it, so the caller still runs
  // on with whatever was written.
  ASSERT_EQ(0, LMI_CreateLibrary(pool, path.c_str(), "pictures"));
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, lib);
  for (const auto& [name, data] : entries) {
    ASSERT_EQ(0, LMI_OpenEntry(lib, name.c_str(), LM_ENTRY_WRITE, nullptr)) << name;
    ASSERT_EQ((int)data.size(), LMI_WriteEntry(lib, data.data(), (DWORD)data.size())) << name;
    // Each entry is closed before the next is opened, as the library handle carries the open
    // entry.
    ASSERT_EQ(0, LMI_CloseEntry(lib));
  }
  LMI_CloseLibrary(lib);
}

// A file that cannot be opened gives an empty string and no failure, which is why a caller checks
// for emptiness.
std::string file_bytes(const char* name) {
  std::string bytes;
  FILE* f = fopen(testdata(name).c_str(), "rb");
  // c is an int so that a byte of 0xFF stays distinct from EOF.
  for (int c; f && (c = fgetc(f)) != EOF;) bytes += (char)c;
  if (f) fclose(f);
  return bytes;
}

TEST_F(Canvas, PicturesLoadFromTheFirstLibraryThatHoldsThem) {
  const std::string bmp = file_bytes("red_blue.bmp");
  ASSERT_FALSE(bmp.empty());
  KVSTG_POOL* pool = kvstg_begin(0);
  const std::string root = getenv("KVROOT"), empty = root + "/empty.kvl", pictures = root + "/pictures.kvl";
  make_library(pool, empty, {{"other.bmp", bmp}});
  // The 20 bytes of broken.bmp hold the 14-byte file header and just 6 bytes of the header after
  // it, so the entry is found but cannot be decoded.
  make_library(pool, pictures,
               {{"lib_only.bmp", bmp}, {"broken.bmp", bmp.substr(0, 20)}, {"hand.cur", file_bytes("quadrants.cur")},
                {"two.ico", file_bytes("two_sizes.ico")}});
  // The first library lacks lib_only.bmp, so finding it proves that the search goes on to the
  // second.
  char* list[] = {(char*)empty.c_str(), (char*)pictures.c_str(), nullptr};
  struct Case {
    const char* name;
    char** libraries;
    int width;  // 0: nothing loads
  } cases[] = {{"lib_only.bmp", list, 2}, {"lib_only.bmp", nullptr, 0}, {"broken.bmp", list, 0},
               {"missing.bmp", list, 0}, {"other.bmp", list + 1, 0}};
  // The last case starts the list at its second library: other.bmp, kept only in the first, must
  // then stay unfound. The case with no list shows that lib_only.bmp does not come from a file.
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
    // Red then blue shows that the pixels came through in order, which the width alone would not.
    EXPECT_EQ(kRed, GetPixel(mem, 0, 0));
    EXPECT_EQ(kBlue, GetPixel(mem, 1, 0));
    SelectObject(mem, old);
    DeleteDC(mem);
    release(&info);
  }
  // A library entry's bytes that are no picture fall back to the file.
  const std::string file = testdata("red_blue.bmp");
  // The name passed is the file's full path while a library list is given too; the load still has
  // to succeed from disk.
  char* broken[] = {(char*)pictures.c_str(), nullptr};
  OS_IMAGE info{};
  EXPECT_NE(0, osLoadPicture(pool, nullptr, dc_, file.c_str(), &info, broken, 0, 0, 0, nullptr));
  release(&info);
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
// The pointers returned lead into a static vector and the strings of g_session_libraries, so they
// hold until the next call or a change of those strings.
const char* const* KVAPI session_libraries(obThis*, int* count) {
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
  // The application's list names only app, a library that is in none of the lists the cases pass,
  // so a hit on app.bmp can come only from the session.
  g_session_libraries = {app};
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
  // With two libraries the session's list takes over: app.bmp loads although neither of the two
  // holds it, and other.bmp fails although the second does. With a single library that one alone
  // counts. The last case asks for other.bmp again after a different library has been used.
  for (const Case& c : cases) {
    OS_IMAGE info{};
    const int32_t loaded = osLoadPicture(pool, nullptr, dc_, c.name, &info, c.libraries, 0, 0, 0, session.ctx());
    EXPECT_EQ(c.loads, loaded != 0) << c.name << " " << c.libraries[0];
    if (loaded) release(&info);
  }
  // The session stops before its list source is removed and the pool that its libraries were made
  // with ends.
  LMI_StopRuntimeSession(session.ctx(), 1);
  LMI_SetLibraryListSource(nullptr);
  kvstg_end(pool);
}

TEST_F(Canvas, ImageListsKeepMaskedImagesAndIcons) {
  KVIMAGELIST* list = KVImageList_Create(4, 4, KVILC_MASK | KVILC_COLOR24, 1, 1);
  ASSERT_NE(nullptr, list);
  // Two images: red with a key-coloured left column, blue with a key top row.
  HBITMAP two = painted(8, 4, [](int x, int y) { return x < 4 ? (x == 0 ? kKey : kRed) : (y == 0 ? kKey : kBlue); });
  // The 8-wide bitmap is cut into two images of the list's width 4, and the index of the first is
  // returned: 0 here, then 2 for the second call.
  EXPECT_EQ(0, KVImageList_AddMasked(list, two, kKey));
  EXPECT_EQ(2, KVImageList_AddMasked(list, two, RGB(1, 2, 3))) << "nothing masked, and the list grew";
  DeleteObject(two);
  struct Case {
    int index;
    const char* top;  // row 0 at x = 0..3
    const char* next; // row 1
  } cases[] = {{0, ".rrr", ".rrr"}, {1, "....", "bbbb"}, {2, "mrrr", "mrrr"}, {3, "mmmm", "bbbb"}};
  // Images 0 and 1 let the canvas through where the key was; images 2 and 3 were added with a
  // colour the bitmap lacks, so their key pixels are drawn as 'm'.
  for (const Case& c : cases) {
    clear();
    EXPECT_NE(0, KVImageList_Draw(list, c.index, dc_, 0, 0, KVILD_TRANSPARENT)) << c.index;
    EXPECT_EQ(c.top, row(0, 0, 4)) << c.index;
    EXPECT_EQ(c.next, row(1, 0, 4)) << c.index;
  }
  // The four images have the indices 0 to 3, so 4 is the first one out of range.
  EXPECT_EQ(0, KVImageList_Draw(list, 4, dc_, 0, 0, 0));
  // Removing image 0 moves the others down by one: the old image 1 answers to 0, and with three
  // left index 3 is refused.
  EXPECT_EQ(1, KVImageList_Remove(list, 0));
  clear();
  KVImageList_Draw(list, 0, dc_, 0, 0, 0);
  EXPECT_EQ("bbbb", row(1, 0, 4)) << "the next image moved up";
  EXPECT_EQ("....", row(0, 0, 4));
  EXPECT_EQ(0, KVImageList_Draw(list, 3, dc_, 0, 0, 0));
  // An icon at the list's size, its transparent and inverting parts kept.
  KVIMAGELIST* icons = KVImageList_Create(16, 16, KVILC_MASK, 1, 1);
  HICON icon = (HICON)LoadImageA(nullptr, testdata("two_sizes.ico").c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE);
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(0, KVImageList_ReplaceIcon(icons, -1, icon));
  EXPECT_EQ(-1, KVImageList_ReplaceIcon(icons, 0, icon)) << "only appending";
  clear();
  KVImageList_Draw(icons, 0, dc_, 0, 0, KVILD_NORMAL);
  // One pixel is read from each quarter of the 16 x 16 icon; row takes y first, so row(4, 12, 1)
  // is the upper right one.
  EXPECT_EQ("r", row(4, 4, 1));
  EXPECT_EQ("b", row(4, 12, 1));
  EXPECT_EQ(".", row(12, 4, 1)) << "transparent";
  const COLORREF inverted = GetPixel(dc_, 12, 12);
  EXPECT_EQ(RGB(255, 127, 255), inverted) << "inverting";
  int32_t w = 0, h = 0;
  EXPECT_EQ(1, KVImageList_GetIconSize(icons, &w, &h));
  EXPECT_EQ(16, w);
  EXPECT_EQ(16, h);
  DestroyIcon(icon);
  // The index -1 empties the whole list, after which even image 0 cannot be drawn.
  EXPECT_EQ(1, KVImageList_Remove(icons, -1));
  EXPECT_EQ(0, KVImageList_Draw(icons, 0, dc_, 0, 0, 0));
  EXPECT_EQ(1, KVImageList_Destroy(icons));
  EXPECT_EQ(1, KVImageList_Destroy(list));
  EXPECT_EQ(nullptr, KVImageList_Create(0, 4, 0, 1, 1));
}

// The colours of n pixels of a window from (x, y) rightwards, named as the
// canvas names them.
std::string window_row(HWND w, int x, int y, int n) {
  // The window DC has its origin at the window's corner; for the borderless popup used here that
  // is also the corner of the client area.
  HDC dc = GetWindowDC(w);
  std::string out;
  for (int i = 0; i < n; ++i) {
    const COLORREF c = GetPixel(dc, x + i, y);
    out += c == kBack ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : '?';
  }
  ReleaseDC(w, dc);
  return out;
}

TEST(DragImage, ShowsMovesAndHidesOverAWindowAndTakesACursorImage) {
  HWND w = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, 10, 10, 40, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, w);
  HDC dc = GetWindowDC(w);
  RECT all{0, 0, 40, 40};
  HBRUSH back = CreateSolidBrush(kBack);
  FillRect(dc, &all, back);
  DeleteObject(back);
  ReleaseDC(w, dc);
  // A 4 x 4 red image whose left column is transparent; the hot spot (1, 0).
  KVIMAGELIST* list = KVImageList_Create(4, 4, KVILC_MASK, 1, 1);
  HBITMAP red = painted(4, 4, [](int x, int) { return x == 0 ? kKey : kRed; });
  ASSERT_EQ(0, KVImageList_AddMasked(list, red, kKey));
  DeleteObject(red);
  // Entering needs a drag that has begun, and beginning one needs a valid index: the list holds
  // one image, so index 1 is refused before 0 is taken.
  EXPECT_EQ(0, KVImageList_DragEnter(w, 5, 5)) << "no drag yet";
  EXPECT_EQ(nullptr, KVImageList_GetDragImage(nullptr, nullptr));
  EXPECT_EQ(0, KVImageList_BeginDrag(list, 1, 1, 0));
  ASSERT_EQ(1, KVImageList_BeginDrag(list, 0, 1, 0));
  KVImageList_Destroy(list);  // the drag keeps its own copy
  struct Step {
    const char* what;
    std::function<void()> act;
    int y;
    const char* row;  // window pixels 0..11 of row y
  } steps[] = {
      {"entered: the hot spot at (5, 5)", [&] { KVImageList_DragEnter(w, 5, 5); }, 5, ".....rrr...."},
      {"moved: the old place restored", [] { KVImageList_DragMove(8, 5); }, 5, "........rrr."},
      {"left: nothing shows", [&] { KVImageList_DragLeave(w); }, 5, "............"},
      {"moved while hidden: still nothing", [] { KVImageList_DragMove(2, 5); }, 5, "............"},
      {"entered again where it was moved", [&] { KVImageList_DragEnter(w, 2, 5); }, 5, "..rrr......."},
  };
  // The steps depend on their order, each starting from the drag state the last one left. At (5,
  // 5) the hot spot (1, 0) puts the image's left edge at 4; that column is transparent, so red
  // shows at 5 to 7.
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(s.row, window_row(w, 0, s.y, 12)) << s.what;
  }
  POINT at{}, hot{};
  ASSERT_NE(nullptr, KVImageList_GetDragImage(&at, &hot));
  // The position reported is that of the last entry, (2, 5), not the image's corner.
  EXPECT_EQ(2, at.x);
  EXPECT_EQ(1, hot.x);
  // A 2 x 2 blue cursor image with its hot spot (1, 1) on the drag image's:
  // the drag image grows up by one row, its hot spot with it.
  KVIMAGELIST* cursor = KVImageList_Create(2, 2, KVILC_MASK, 1, 1);
  HBITMAP blue = painted(2, 2, [](int, int) { return kBlue; });
  // The blue image has no pixel of the key colour, so it is added wholly opaque.
  KVImageList_AddMasked(cursor, blue, kKey);
  DeleteObject(blue);
  EXPECT_EQ(1, KVImageList_SetDragCursorImage(cursor, 0, 1, 1));
  KVImageList_Destroy(cursor);
  KVIMAGELIST* merged = KVImageList_GetDragImage(&at, &hot);
  int32_t mw = 0, mh = 0;
  KVImageList_GetIconSize(merged, &mw, &mh);
  // The cursor's hot spot (1, 1) laid on the drag's (1, 0) puts its corner at (0, -1): the width
  // stays 4, the height becomes 5 and the hot spot moves down to (1, 1).
  EXPECT_EQ(4, mw);
  EXPECT_EQ(5, mh);
  EXPECT_EQ(1, hot.x);
  EXPECT_EQ(1, hot.y);
  // At (2, 5) the merged image has its corner at (1, 4). Row 4 holds just the cursor's two blue
  // pixels; in row 5 they cover columns 1 and 2 and leave red at 3 and 4.
  EXPECT_EQ(".bbrr.......", window_row(w, 0, 5, 12)) << "shown again merged";
  EXPECT_EQ(".bb.........", window_row(w, 0, 4, 12));
  EXPECT_EQ(1, KVImageList_EndDrag());
  EXPECT_EQ("............", window_row(w, 0, 5, 12)) << "ended: restored";
  EXPECT_EQ("............", window_row(w, 0, 4, 12));
  EXPECT_EQ(nullptr, KVImageList_GetDragImage(nullptr, nullptr));
  // The first call ended the drag, so a second one has nothing to end and returns 0.
  EXPECT_EQ(0, KVImageList_EndDrag());
  DestroyWindow(w);
}

TEST_F(Canvas, ImagesDrawAtTheirSizeWithTheirTransparentColourLeftOut) {
  HBITMAP keyed = painted(3, 1, [](int x, int) { return x == 1 ? kKey : kRed; });
  EXPECT_NE(0, osDrawTransparentBitmap(dc_, keyed, 2, 0, kKey));
  // Drawn at x = 2, the three pixels fall on 2, 3 and 4, and the key-coloured middle one leaves
  // the ground visible at 3.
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
  // The picture is 2 pixels wide: asked for 4, each pixel is doubled to "rrbb"; at its natural
  // size the 4 is ignored. A size of 0 draws nothing, yet the draw call still reports success.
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
    // Starting from 7 shows that the timer call writes 0 itself when the picture has no frames to
    // play.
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
