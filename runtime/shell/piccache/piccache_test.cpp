// The picture cache: stock names, special names and files loaded once per
// session and counted; brushes and fonts; colours; the stock tables and the
// placeholder pictures of the runtime library's resources.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bitmap_pixels.h"
#include "bmp_file_fixture.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/api/fnrtctx.h"
#include "kvimagelist.h"
#include "kvstg.h"
#include "shlist.h"
#include "shwinui.h"
#include "windows.h"
#include "../../../tools/testsupport/gdi_png.h"

namespace {

// A path is no stock name, so load_cursor reads the file and enters the handle as unshared. The
// cases use it where a handle must be destroyed together with its entry.
const std::string kCursorFile = KV_SOURCE_DIR "/testdata/hand.cur";

// A session whose window-layer context loads from this program, which
// carries the runtime library's resources.
struct Session {
  obThis C{};
  FN_RTCONTEXT rt{};
  Session() {
    // The destructor ends this pool again. The cache keeps its blocks there, so everything cached
    // has to go first.
    rt.pool = kvstg_begin(0);
    // A null module name means the running program, so loads by resource id find the pictures
    // linked into the test.
    rt.library_instance = GetModuleHandleA(nullptr);
    // LoadIconA gives shared system icons, which are not to be destroyed; the destructor therefore
    // frees the cache and the pool but neither icon.
    rt.large_icon = LoadIconA(nullptr, IDI_APPLICATION);
    rt.small_icon = LoadIconA(nullptr, IDI_WINLOGO);
    C.window_context = &rt;
  }
  // What a case leaves cached goes, as at the end of a session.
  ~Session() {
    // The order matters: freeing the cache walks entries that live in the pool, and after
    // kvstg_end those blocks are gone.
    FN_ResCacheFree(&C);
    kvstg_end(rt.pool);
  }
  // Looking an entry up adds no holder, so asking for the count does not change it. A name without
  // an entry counts as 0.
  int references(int32_t kind, const char* name) {
    FN_RESCACHE_ENTRY* e = FN_ResCacheFind(&C, kind, name);
    return e ? e->references : 0;
  }
};

// GetIconInfo fails on a destroyed handle, which makes it the test of life here; it takes cursors
// as well as icons. On success it hands out new bitmaps that belong to the caller, so they are
// deleted, and the colour one is null for a monochrome picture.
bool icon_alive(HICON h) {
  ICONINFO info{};
  if (!GetIconInfo(h, &info)) return false;
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return true;
}

// Runs a table of cases, each on a session of its own, so that a case starts with an empty cache.
// An ASSERT that fails inside a case leaves that lambda alone, and the later cases still run.
TEST(PictureCache, EdgeCases) {
  struct Case {
    const char* what;
    std::function<void(Session&)> check;
  } cases[] = {
      {"a stock bitmap twice is one handle of two holders; the last release deletes it and the cache",
       [](Session& s) {
         HBITMAP a = FN_ResCreateBitmap(&s.C, nullptr, "Save!");
         ASSERT_NE(nullptr, a);
         // LoadBitmapA makes a new handle at each call, so getting the same one again shows that
         // the second request was answered by the cache.
         EXPECT_EQ(a, FN_ResCreateBitmap(&s.C, nullptr, "Save!"));
         EXPECT_EQ(2, s.references(FN_RES_BITMAP, "Save!"));
         EXPECT_EQ(1, FN_ResRelease(&s.C, a));
         // One holder is left after the first release, so the bitmap must still be a live GDI
         // object; GetObjectType gives 0 once it is deleted.
         EXPECT_EQ(OBJ_BITMAP, GetObjectType(a));
         EXPECT_EQ(1, FN_ResRelease(&s.C, a));
         EXPECT_EQ(0u, GetObjectType(a)) << "deleted";
         EXPECT_EQ(nullptr, s.rt.picture_cache);
         // FN_ImageListAddPicture relies on this 0: it tells a bitmap the cache does not know,
         // which the function then deletes itself.
         EXPECT_EQ(0, FN_ResRelease(&s.C, a)) << "no longer known";
       }},
      {"names are keys exactly: upper and lower case are two entries of one picture",
       [](Session& s) {
         // The stock lookup ignores case but the cache key does not. Both names reach the same
         // resource id, yet the second misses the cache and loads a handle of its own.
         HBITMAP a = FN_ResCreateBitmap(&s.C, nullptr, "Save!"), b = FN_ResCreateBitmap(&s.C, nullptr, "save!");
         ASSERT_NE(nullptr, b);
         EXPECT_NE(a, b);
         EXPECT_EQ(1, s.references(FN_RES_BITMAP, "save!"));
         EXPECT_EQ(nullptr, FN_ResCacheFind(&s.C, FN_RES_BITMAP3D, "Save!")) << "another kind";
       }},
      {"the application's icons are the session's, loaded from nothing; none! is no icon",
       [](Session& s) {
         EXPECT_EQ(s.rt.large_icon, FN_ResCacheIcon(&s.C, nullptr, "application!"));
         // This name is matched in any case too, but load_icon takes it for the large icon alone;
         // "application!" serves both sizes.
         EXPECT_EQ(s.rt.large_icon, FN_ResCacheIcon(&s.C, nullptr, "AppIcon!"));
         EXPECT_EQ(s.rt.small_icon, FN_ResCacheSmallIcon(&s.C, nullptr, "application!"));
         EXPECT_EQ(nullptr, FN_ResCacheIcon(&s.C, nullptr, "none!"));
         // load_icon answers with a null handle, and cached returns before it would add an entry.
         EXPECT_EQ(nullptr, FN_ResCacheFind(&s.C, FN_RES_ICON, "none!"));
       }},
      {"a file's cursor goes with its last release; a stock cursor and the application icon stay",
       [](Session& s) {
         HCURSOR file = FN_ResCacheCursor(&s.C, nullptr, kCursorFile.c_str());
         ASSERT_NE(nullptr, file);
         EXPECT_EQ(0, FN_ResCacheFind(&s.C, FN_RES_CURSOR, kCursorFile.c_str())->shared);
         HCURSOR arrow = FN_ResCacheCursor(&s.C, nullptr, "Arrow!");
         // The arrow's id lies in the system range, 32512 to 32651, so load_cursor passes a null
         // instance. The system then gives its one shared handle, the same as the direct call.
         EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
         HICON app = FN_ResCacheIcon(&s.C, nullptr, "application!");
         EXPECT_EQ(1, FN_ResRelease(&s.C, file));
         EXPECT_FALSE(icon_alive((HICON)file)) << "destroyed";
         EXPECT_EQ(1, FN_ResRelease(&s.C, arrow));
         EXPECT_EQ(nullptr, FN_ResCacheFind(&s.C, FN_RES_CURSOR, "Arrow!"));
         EXPECT_EQ(arrow, LoadCursorA(nullptr, IDC_ARROW));
         EXPECT_EQ(1, FN_ResRelease(&s.C, app));
         // The entry was made with shared set, so its last release drops the entry and leaves the
         // session's icon alive.
         EXPECT_TRUE(icon_alive(app));
         EXPECT_EQ(nullptr, s.rt.picture_cache);
       }},
      {"the stock tables: no name beyond the last; a stock name in any case",
       [](Session&) {
         // With 431 rows the last index is 430, so 431 is the first one out of range.
         EXPECT_EQ(nullptr, FN_ResGetBitmapName(431));
         EXPECT_EQ(nullptr, FN_ResGetBitmapName(-1));
         EXPECT_STREQ("Custom096!", FN_ResGetBitmapName(430));
         int32_t count = 0;
         const FN_RESTABLE_ENTRY* bitmaps = FN_ResGetBitmapTable(&count);
         int32_t save = 0;
         // The id is first found by an exact comparison, independently of the lookup, and then
         // compared with what the lookup gives for other spellings.
         for (int32_t i = 0; i < count; ++i)
           if (!strcmp(bitmaps[i].name, "Save!")) save = bitmaps[i].id;
         EXPECT_NE(0, save);
         EXPECT_EQ(save, FN_ResGetBitmapID("save!"));
         EXPECT_EQ(save, FN_ResGetBitmapID("SAVE!"));
         // The exclamation mark is part of the name, so without it nothing matches.
         EXPECT_EQ(0, FN_ResGetBitmapID("Save"));
         EXPECT_EQ(32515, FN_ResGetIconID("warning!"));
         EXPECT_EQ(301, FN_ResGetCursorID("hyperlink!"));
       }},
      {"colours: bit 27 names a system colour by its low bits; bit 30 wins over every other",
       [](Session&) {
         // The low four bits are the system colour's index: 0x08000005 & 0xF is 5.
         EXPECT_EQ(GetSysColor(5), FN_ResolveColor(0x08000000u | 5));
         // The flags are tested in the order 30, 25, 28, 26, 27. This value and the next three
         // each set one flag together with all those tested after it, so swapping two tests in
         // FN_ResolveColor would show here.
         EXPECT_EQ(GetSysColor(COLOR_WINDOW), FN_ResolveColor(0x40000000u | 0x0E000000u | 0x10000000u | 3));
         EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), FN_ResolveColor(0x02000000u | 0x1C000000u));
         EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), FN_ResolveColor(0x10000000u | 0x0C000000u));
         EXPECT_EQ(GetSysColor(COLOR_BTNFACE), FN_ResolveColor(0x04000000u | 0x08000000u));
         // Bit 29 is tested nowhere in FN_ResolveColor and falls away with the mask 0xFFFFFF.
         EXPECT_EQ(RGB(1, 2, 3), FN_ResolveColor(0x20000000u | RGB(1, 2, 3))) << "transparent is ignored";
       }},
      {"a face name ending in a character set's suffix makes a font of that set",
       [](Session& s) {
         // The last two faces keep DEFAULT_CHARSET, which is 1: " CYR" is nothing but a suffix,
         // and charset_of_face wants at least one character before it, while "Arial" has no suffix
         // at all.
         struct Face {
           const char* face;
           int charset;
         } faces[] = {{"Arial CYR", 204}, {"Arial ce", 238}, {"Times Greek", 161}, {"Courier TUR", 162},
                      {" CYR", 1}, {"Arial", 1}};
         HDC screen = GetDC(nullptr);
         const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
         ReleaseDC(nullptr, screen);
         for (const Face& f : faces) {
           LOGFONTA lf{};
           lf.lfHeight = -12;
           lf.lfCharSet = DEFAULT_CHARSET;
           strcpy(lf.lfFaceName, f.face);
           HFONT font = FN_ResCacheFont(&s.C, &lf);
           ASSERT_NE(nullptr, font) << f.face;
           // FN_ResCacheFont writes the character set into the caller's structure, so a caller
           // that uses the description again finds it changed.
           EXPECT_EQ(f.charset, lf.lfCharSet) << f.face << ": the description itself";
           LOGFONTA made{};
           GetObjectA(font, sizeof made, &made);
           EXPECT_EQ(f.charset, made.lfCharSet) << f.face;
           // At 96 dots per inch 12 points become 12 * 96 / 72 = 16. The positive height goes to
           // the font alone; the conversion works on a copy, so the caller's height stays -12.
           EXPECT_EQ(12 * dpi / 72, made.lfHeight) << f.face << ": points as pixels";
           EXPECT_EQ(-12, lf.lfHeight);
         }
         // The entry for "Arial CYR" was stored after its character set had become 204. A
         // description that already says 204 therefore hits it and becomes the second holder.
         LOGFONTA again{};
         again.lfHeight = -12;
         again.lfCharSet = 204;
         strcpy(again.lfFaceName, "Arial CYR");
         EXPECT_NE(nullptr, FN_ResCacheFont(&s.C, &again));
         EXPECT_EQ(2, FN_ResCacheFind(&s.C, FN_RES_FONT, &again)->references) << "the key holds the set made";
       }},
      {"brushes: hollow, hatched and solid, one entry per value",
       [](Session& s) {
         // The colour bits do not affect a hollow brush but are still part of the key, as the
         // whole value is.
         HBRUSH hollow = FN_ResCacheBrush(&s.C, 0x20000000u | 0x123456);
         EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), hollow);
         // The high byte is the hatch style plus one, because 0 there means solid. HS_CROSS is 4,
         // so the byte is 5 and the brush gets 5 - 1 = 4 again.
         HBRUSH hatch = FN_ResCacheBrush(&s.C, (HS_CROSS + 1u) << 24 | RGB(0, 0, 255));
         LOGBRUSH lb{};
         GetObjectA(hatch, sizeof lb, &lb);
         EXPECT_EQ((UINT)BS_HATCHED, lb.lbStyle);
         EXPECT_EQ((ULONG_PTR)HS_CROSS, lb.lbHatch);
         EXPECT_EQ(RGB(0, 0, 255), lb.lbColor);
         // A brush's value is passed as the key pointer itself, so 0 arrives as a null key. It
         // must still be found as the entry of the solid black brush.
         HBRUSH black = FN_ResCacheBrush(&s.C, 0);
         GetObjectA(black, sizeof lb, &lb);
         EXPECT_EQ((UINT)BS_SOLID, lb.lbStyle);
         EXPECT_EQ(black, FN_ResCacheBrush(&s.C, 0)) << "the value 0 is a key too";
         EXPECT_EQ(1, FN_ResRelease(&s.C, hatch));
         EXPECT_EQ(0u, GetObjectType(hatch));
         EXPECT_EQ(1, FN_ResRelease(&s.C, hollow));
         // The hollow brush is entered as unshared like the other brushes; it lives on because
         // DeleteObject does not destroy stock objects.
         EXPECT_EQ((DWORD)OBJ_BRUSH, GetObjectType(hollow)) << "a stock brush outlives its entry";
       }},
      {"special and stock icons and cursors are shared; unknown names load nothing and make no entry",
       [](Session& s) {
         // Both names are compared before the stock table is asked, and they load from the runtime
         // library with the ids 300 and 301.
         EXPECT_NE(nullptr, FN_ResCacheCursor(&s.C, nullptr, "nosymbol!"));
         EXPECT_NE(nullptr, FN_ResCacheCursor(&s.C, nullptr, "HyperLink!"));
         HICON exclamation = FN_ResCacheIcon(&s.C, nullptr, "Exclamation!");
         EXPECT_EQ(LoadIconA(nullptr, IDI_EXCLAMATION), exclamation);
         HICON window = FN_ResCacheIcon(&s.C, nullptr, "Window!");
         ASSERT_NE(nullptr, window);
         EXPECT_EQ(1, FN_ResCacheFind(&s.C, FN_RES_ICON, "Window!")->shared);
         // The small icon is a kind of its own, so this is a second entry beside the large one,
         // loaded by LoadImageA at the small icon metrics.
         HICON small = FN_ResCacheSmallIcon(&s.C, nullptr, "Window!");
         ICONINFO info{};
         ASSERT_TRUE(GetIconInfo(small, &info));
         BITMAP bm{};
         GetObjectA(info.hbmColor, sizeof bm, &bm);
         EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), bm.bmWidth);
         DeleteObject(info.hbmColor);
         DeleteObject(info.hbmMask);
         // The name ends like a stock name but has no id, so load_icon goes on to look for a file
         // and finds none.
         EXPECT_EQ(nullptr, FN_ResCacheIcon(&s.C, nullptr, "NoSuchIcon!"));
         EXPECT_EQ(nullptr, FN_ResCreateBitmap(&s.C, nullptr, "missing.bmp"));
         EXPECT_EQ(nullptr, FN_ResCacheCursor(&s.C, nullptr, ""));
         EXPECT_EQ(nullptr, FN_ResCacheFind(&s.C, FN_RES_ICON, "NoSuchIcon!"));
         EXPECT_EQ(0, FN_ResRelease(&s.C, (void*)&s));
       }},
  };
  // The trace adds the case's description to its failures. The session is made inside the loop, so
  // whatever a case leaves cached is freed before the next one starts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    c.check(s);
  }
}

// The colour of a pixel of an image list's image drawn on a canvas of
// colour back.
COLORREF drawn_pixel(void* list, int index, COLORREF back, int x, int y) {
  HDC screen = GetDC(nullptr);
  // The canvas is made compatible with the screen, not with the memory DC: a new memory DC holds a
  // monochrome bitmap, and a canvas made from it would lose the colours.
  HBITMAP canvas = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  RECT all{0, 0, 32, 32};
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  // Masked pixels are left undrawn, so a result equal to back means that the pixel was masked out.
  KVImageList_Draw((KVIMAGELIST*)list, index, dc, 0, 0, KVILD_TRANSPARENT);
  const COLORREF c = GetPixel(dc, x, y);
  // The canvas has to leave the DC before it is deleted, since a bitmap still selected cannot be
  // deleted; the pixel is read before either step.
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  return c;
}

// The end of the session destroys what is still cached, however many hold
// it, and leaves no block of the cache in the pool.
TEST(PictureCache, TheSessionsEndDestroysEveryHandleStillHeld) {
  Session s;
  KVSTG_STAT before{}, after{};
  // Counted after the session is set up but before the first entry, so that the difference at the
  // end is the cache's alone.
  kvstg_stat(s.rt.pool, &before);
  HBRUSH brush = FN_ResCacheBrush(&s.C, 0x00112233);
  ASSERT_NE(brush, nullptr);
  // The brush now has two holders, and FN_ResCacheFree must destroy it although neither has
  // released it.
  EXPECT_EQ(FN_ResCacheBrush(&s.C, 0x00112233), brush);
  LOGFONTA face{};
  face.lfHeight = -12;
  strcpy(face.lfFaceName, "Arial");
  HFONT font = FN_ResCacheFont(&s.C, &face);
  ASSERT_NE(font, nullptr);
  HCURSOR cursor = FN_ResCacheCursor(&s.C, nullptr, kCursorFile.c_str());
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
  FN_ResCacheFree(&s.C);
  EXPECT_EQ(s.rt.picture_cache, nullptr);
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_EQ(GetObjectType(font), 0u);
  EXPECT_FALSE(icon_alive((HICON)cursor));
  kvstg_stat(s.rt.pool, &after);
  // The font's and the cursor's keys are copies, so they have to be given back along with the
  // entries for the counts to agree.
  EXPECT_EQ(after.blocks_in_use, before.blocks_in_use);
  // An empty cache ends as well.
  FN_ResCacheFree(&s.C);
}

// Adds stock pictures of each sort to one list and tells them apart by their drawn pixels. The
// answers are one-based: the first picture gives 1 while its index in the list is 0, and a failure
// gives -1.
TEST(PictureCache, ImageListsTakeNamedBitmapsIconsAndCursors) {
  Session s;
  const COLORREF back = RGB(0, 128, 0);
  // With no list given, a width or height of 0 is replaced by the picture's own size, and the list
  // is made in that size.
  int32_t width = 0, height = 0;
  // Bit 29 asks for the bitmap's own transparent colour. A stock bitmap is cached with 0 there, so
  // black is the key and its black frame is masked out.
  uint32_t mask = FN_COLOR_TRANSPARENT;
  void* list = nullptr;
  EXPECT_EQ(1, FN_ImageListAddPicture(&s.C, nullptr, 0, nullptr, "Save!", &width, &height, &mask, nullptr, &list,
                                      nullptr));
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(16, width) << "the bitmap's own size";
  EXPECT_EQ(16, height);
  EXPECT_EQ(back, drawn_pixel(list, 0, back, 0, 0)) << "the bitmap's own transparent colour (none: black) masked";
  EXPECT_NE(back, drawn_pixel(list, 0, back, 8, 3));
  EXPECT_EQ(nullptr, s.rt.picture_cache) << "the bitmap went back to the cache";
  // Without bit 29 the colour itself is the key, here white, and the picture added is a copy from
  // osStretchedBitmap even when the size already fits.
  uint32_t white = 0xFFFFFF;
  EXPECT_EQ(2, FN_ImageListAddPicture(&s.C, nullptr, 0, nullptr, "Save!", &width, &height, &white, list, nullptr,
                                      nullptr));
  EXPECT_EQ(RGB(0, 0, 0), drawn_pixel(list, 1, back, 0, 0)) << "another mask colour keeps the frame";
  // No bitmap has this name, so picture_of goes on to the icons. An icon brings its own mask and
  // the mask colour is not used, which is why its black frame is still drawn.
  EXPECT_EQ(3, FN_ImageListAddPicture(&s.C, nullptr, 0, nullptr, "Window!", &width, &height, &mask, list, nullptr,
                                      nullptr));
  EXPECT_EQ(4, FN_ImageListAddPicture(&s.C, nullptr, 0, nullptr, "HyperLink!", &width, &height, &mask, list, nullptr,
                                      nullptr)) << "neither bitmap nor icon: the cursor";
  EXPECT_EQ(RGB(0, 0, 0), drawn_pixel(list, 2, back, 0, 0)) << "the icon's frame";
  EXPECT_EQ(RGB(0, 0, 0), drawn_pixel(list, 3, back, 0, 0)) << "the cursor's frame";
  EXPECT_NE(back, drawn_pixel(list, 3, back, 3, 3));
  EXPECT_NE(drawn_pixel(list, 2, back, 3, 3), drawn_pixel(list, 3, back, 3, 3)) << "each its own picture";
  EXPECT_EQ(nullptr, s.rt.picture_cache);
  EXPECT_EQ(-1, FN_ImageListAddPicture(&s.C, nullptr, 0, nullptr, "Nothing!", &width, &height, &mask, list, nullptr,
                                       nullptr));
  // The list was handed to the caller, so the test destroys it; the session knows nothing of it.
  KVImageList_Destroy((KVIMAGELIST*)list);
  // Without a list and a size, an icon makes a list of the small icon size.
  width = height = 0;
  list = nullptr;
  EXPECT_EQ(1, FN_ImageListAddPicture(&s.C, nullptr, 0, nullptr, "Window!", &width, &height, &mask, nullptr, &list,
                                      nullptr));
  // When both sizes are 0, picture_of tries the small icon first, and its metrics become the size
  // of the list.
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), width);
  KVImageList_Destroy((KVIMAGELIST*)list);

  HBITMAP a = FN_ResCreateBitmapFromIcon(&s.C, nullptr, "Window!", 0);
  ASSERT_NE(nullptr, a);
  BITMAP bm{};
  GetObjectA(a, sizeof bm, &bm);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), bm.bmWidth);
  // The result is entered under the 3-D bitmap kind with the icon's name, so FN_ResCreateBitmap3D
  // would find it there without loading anything.
  EXPECT_EQ(1, s.references(FN_RES_BITMAP3D, "Window!"));
  EXPECT_EQ(nullptr, FN_ResCacheFind(&s.C, FN_RES_SMALLICON, "Window!")) << "the icon released";
  // The function does not look for an earlier result before it draws, so a second call gives a
  // second bitmap under the same name.
  HBITMAP b = FN_ResCreateBitmapFromIcon(&s.C, nullptr, "Window!", 0);
  EXPECT_NE(a, b) << "always a new entry";
  EXPECT_EQ(nullptr, FN_ResCreateBitmapFromIcon(&s.C, nullptr, "none!", 0));
}

// A 3-D bitmap follows new 3-D colours once for all its holders, from the
// colours of its loading or of its last change: a second call, for a
// second holder, maps nothing, and one loaded after the change is in the
// new colours already. The cache's other bitmaps are the cache's and are
// left as they are; a bitmap of no entry is the caller's.
TEST(PictureCache, ThreeDBitmapsFollowNewColoursOnceForAllHolders) {
  Session s;
  ThreeDColoursKept kept;
  // Two files with the same pixels are needed because a second request for one name would be a
  // cache hit and would not load in the new colours.
  const TestFile before_file = test_file("piccache_greys_before.bmp"), after_file = test_file("piccache_greys_after.bmp");
  for (const TestFile* f : {&before_file, &after_file})
    write_bmp(*f, 6, 2, [](int x, int) {
      // Columns 0 and 1 are dark grey, 2 and 3 light grey, and the last two a colour that is
      // neither.
      return x < 2 ? RGB(0x80, 0x80, 0x80) : x < 4 ? RGB(0xC0, 0xC0, 0xC0) : RGB(0x12, 0x34, 0x56);
    });
  HBITMAP shared = FN_ResCreateBitmap3D(&s.C, nullptr, before_file.c_str());
  ASSERT_NE(nullptr, shared);
  ASSERT_EQ(shared, FN_ResCreateBitmap3D(&s.C, nullptr, before_file.c_str()));
  HBITMAP plain = FN_ResCreateBitmap(&s.C, nullptr, before_file.c_str());
  ASSERT_NE(nullptr, plain);
  // Taken before the colours change, to show later that the plain bitmap was left alone.
  const std::vector<uint32_t> plain_pixels = bitmap_pixels(plain);
  const COLORREF* old = kept.before;
  // The new colours are chosen so that mapping twice shows. A pixel of old[1] becomes old[0]; if
  // it were mapped again, old[0] would become dark blue.
  const COLORREF now[3] = {RGB(0, 0, 0x80), old[0], old[2]};
  // A copy mapped exactly once by hand gives the expected pixels. The last check makes sure that
  // the mapping changes something, as the comparisons below would otherwise prove nothing.
  HBITMAP once = bitmap_copy(shared);
  ASSERT_EQ(1, shBitmapColorMap(s.rt.pool, nullptr, once, old, now, 3));
  ASSERT_NE(bitmap_pixels(once), bitmap_pixels(shared));

  ASSERT_TRUE(ThreeDColoursKept::set(now));
  for (int holder = 0; holder < 2; ++holder) {
    SCOPED_TRACE(holder ? "the second holder" : "the first holder");
    EXPECT_EQ(1, FN_ResRecolor3D(&s.C, shared));
    EXPECT_EQ(bitmap_pixels(once), bitmap_pixels(shared)) << "mapped once";
  }
  // The answer 1 says that the cache knows the bitmap, not that it was recoloured.
  EXPECT_EQ(1, FN_ResRecolor3D(&s.C, plain)) << "the cache's";
  EXPECT_EQ(plain_pixels, bitmap_pixels(plain)) << "not a 3-D picture";
  HBITMAP later = FN_ResCreateBitmap3D(&s.C, nullptr, after_file.c_str());
  ASSERT_NE(nullptr, later);
  const std::vector<uint32_t> loaded = bitmap_pixels(later);
  EXPECT_EQ(1, FN_ResRecolor3D(&s.C, later));
  EXPECT_EQ(loaded, bitmap_pixels(later)) << "loaded in the new colours";
  EXPECT_EQ(0, FN_ResRecolor3D(&s.C, once)) << "not the cache's";
  EXPECT_EQ(0, FN_ResRecolor3D(&s.C, nullptr));
  // The copy has no entry, so the session's end would not delete it.
  DeleteObject(once);
}

// The stock pictures as this program's resources (the runtime library's)
// hold: 431 bitmaps, 34 icons, 15 cursors, the fixed ids kept.
TEST(PictureCache, StockTablesKeepTheirSizesAndFixedIds) {
  int32_t bitmaps = 0, icons = 0, cursors = 0;
  const FN_RESTABLE_ENTRY* b = FN_ResGetBitmapTable(&bitmaps);
  FN_ResGetIconTable(&icons);
  FN_ResGetCursorTable(&cursors);
  EXPECT_EQ(431, bitmaps);
  EXPECT_EQ(34, icons);
  EXPECT_EQ(15, cursors);
  struct Fixed {
    const char* name;
    int32_t id;
  } fixed[] = {{"NotFound!", 2568},  {"Application!", 2668}, {"Menu!", 2670},
               {"Rowscriber!", 2672}, {"Structure!", 2674},  {"Custom096!", 2600}};
  for (const Fixed& f : fixed) EXPECT_EQ(f.id, FN_ResGetBitmapID(f.name)) << f.name;
  // insert reports false for an id already in the set, so two bitmaps with one id fail here under
  // the second one's name.
  std::set<int32_t> ids;
  for (int32_t i = 0; i < bitmaps; ++i) {
    EXPECT_TRUE(ids.insert(b[i].id).second) << b[i].name;
    EXPECT_GE(b[i].id, 1010);
    // Ids up to 2884 stay below 4096 and so fit the twelve bits that the placeholder pictures
    // show.
    EXPECT_LE(b[i].id, 2884);
  }
  EXPECT_STREQ("NotFound!", FN_ResGetBitmapName(0));
  // This cursor name shares the arrow's system id. Both ids here lie in the range that load_cursor
  // takes from the system instead of the runtime library.
  EXPECT_EQ(32512, FN_ResGetCursorID("Icon!"));
  EXPECT_EQ(32646, FN_ResGetCursorID("Size!"));
}

// Every stock picture of the runtime library (bitmaps, then its own icons
// and cursors, "nosymbol!" among them) drawn in rows of 16 x 16 tiles,
// saved as a PNG and read back by PIL: each tile shows its id in the middle
// row's twelve bits, and NotFound! is a red cross on white.
TEST(PictureCache, TheStockPicturesAreDistinctPlaceholders) {
  struct Tile {
    std::string name;
    UINT type;
    int32_t id;
  };
  std::vector<Tile> tiles;
  int32_t count = 0;
  const FN_RESTABLE_ENTRY* table = FN_ResGetBitmapTable(&count);
  for (int32_t i = 0; i < count; ++i) tiles.push_back({table[i].name, IMAGE_BITMAP, table[i].id});
  const FN_RESTABLE_ENTRY* icons = FN_ResGetIconTable(&count);
  // Ids from 32512 up are the system's icons and not resources of this program, so they get no
  // tile.
  for (int32_t i = 0; i < count; ++i)
    if (icons[i].id < 32512) tiles.push_back({icons[i].name, IMAGE_ICON, icons[i].id});
  // These three are added by hand, since the loaders match the two names before they ask the
  // tables. An icon and a cursor may both have the id 300, as they are different resource types.
  tiles.push_back({"nosymbol! icon", IMAGE_ICON, 300});
  tiles.push_back({"nosymbol! cursor", IMAGE_CURSOR, 300});
  tiles.push_back({"HyperLink! cursor", IMAGE_CURSOR, 301});
  // The row count is rounded up, so 25 tiles would take (25 + 23) / 24 = 2 rows.
  const int per_row = 24, n = (int)tiles.size(), rows = (n + per_row - 1) / per_row, w = per_row * 16, h = rows * 16;
  BITMAPINFO bi{};
  // The negative height makes the rows run from the top down, so the pixels can be saved in memory
  // order; at 32 bits a row needs no padding.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP surface = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(nullptr, surface);
  HDC dc = CreateCompatibleDC(nullptr), mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  for (int i = 0; i < n; ++i) {
    const Tile& t = tiles[i];
    const int x = i % per_row * 16, y = i / per_row * 16;
    // Size 0 loads a bitmap at its own size, while icons and cursors are asked for at 16. Nothing
    // is loaded as shared, so every image is destroyed after it is drawn.
    HANDLE image = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(t.id), t.type, t.type == IMAGE_BITMAP ? 0 : 16,
                              t.type == IMAGE_BITMAP ? 0 : 16, 0);
    ASSERT_NE(nullptr, image) << t.name;
    if (t.type == IMAGE_BITMAP) {
      HGDIOBJ was = SelectObject(mem, image);
      BitBlt(dc, x, y, 16, 16, mem, 0, 0, SRCCOPY);
      SelectObject(mem, was);
      DeleteObject(image);
    } else {
      EXPECT_TRUE(DrawIconEx(dc, x, y, (HICON)image, 16, 16, 0, nullptr, DI_NORMAL)) << t.name;
      DestroyIcon((HICON)image);
    }
  }
  SelectObject(dc, old);
  DeleteDC(mem);
  DeleteDC(dc);
  const char* keep = getenv("KV_GDI_PNG_DIR");
  const std::string path = std::string(keep ? keep : getenv("KVROOT")) + "/stock_pictures.png";
  ASSERT_TRUE(save_png(path, (const uint32_t*)bits, w, h, w)) << path;
  // The pixels belong to the section and go with it, so this has to follow the saving.
  DeleteObject(surface);

  FILE* p = popen(("/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/pil_pixels.py '" + path + "'").c_str(), "r");
  ASSERT_NE(nullptr, p);
  // The script's output is read as width and height first, then one hexadecimal value per pixel,
  // row by row.
  int pw = 0, ph = 0;
  ASSERT_EQ(2, fscanf(p, "%d %d", &pw, &ph));
  ASSERT_EQ(w, pw);
  ASSERT_EQ(h, ph);
  std::vector<unsigned> px((size_t)w * h);
  for (unsigned& v : px) ASSERT_EQ(1, fscanf(p, "%x", &v));
  pclose(p);
  // Turns a tile and a position in it into an index: tile 25 is in row 1, column 1, so with a
  // width of 384 its pixel (2, 8) is at (16 + 8) * 384 + 16 + 2 = 9234.
  auto at = [&](int tile, int x, int y) { return px[(size_t)(tile / per_row * 16 + y) * w + tile % per_row * 16 + x]; };
  for (int i = 0; i < n; ++i) {
    const Tile& t = tiles[i];
    EXPECT_EQ(0u, at(i, 0, 0)) << t.name << ": the black frame";
    // This picture carries a cross instead of its id, so its tile skips the reading of bits below.
    if (t.name == "NotFound!") {
      EXPECT_EQ(0xff0000u, at(i, 4, 4)) << "the red cross";
      EXPECT_EQ(0xff0000u, at(i, 11, 4));
      EXPECT_EQ(0xffffffu, at(i, 8, 3)) << "on white";
      continue;
    }
    // The bits stand at x 2 to 13 of row 8, highest first, with black for 1. The id 300 is
    // 000100101100 in binary, so its black pixels are at x 5, 8, 10 and 11.
    int32_t id = 0;
    for (int bit = 0; bit < 12; ++bit) {
      const unsigned v = at(i, 2 + bit, 8);
      EXPECT_TRUE(v == 0 || v == 0xffffff) << t.name << " bit " << bit;
      id = id << 1 | (v == 0);
    }
    EXPECT_EQ(t.id & 0xFFF, id) << t.name;
  }
}

}  // namespace
