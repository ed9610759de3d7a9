// Image lists: their handles, growth and removal, masks and background
// colours, every drawing style pixel by pixel, icons, resources and merges.
#include <functional>
#include <string>

#include "imagelist_fixture.h"
#include "imagelist_local.h"

namespace {

using namespace ilt;

// A masked 4 x 2 list holding "rrbm|mrbb" (m transparent) and, as image 1,
// "mmgg|mmgg".
class Masked : public ListTest {
 protected:
  // The base SetUp runs first so that the blend patterns load from this program. If a later
  // assertion stops this method, TearDown still runs.
  void SetUp() override {
    ListTest::SetUp();
    // Capacity and growth are both 1, so adding two images below already has to grow the bitmaps
    // to a capacity of 2. The work cell then stands at index 2.
    list_ = KVImageList_Create(4, 2, KVILC_MASK, 1, 1);
    ASSERT_NE(nullptr, list_);
    HBITMAP two = colour_art("rrbmmmgg|mrbbmmgg");
    // The bitmap is 8 pixels wide and the list's images 4, so one call adds two images. The answer
    // is the index of the first, 0 in an empty list. Pixels of kKey become the transparent ones.
    ASSERT_EQ(0, KVImageList_AddMasked(list_, two, kKey));
    DeleteObject(two);
  }
  void TearDown() override {
    // An expectation rather than an assertion: a failure here must not skip the base TearDown,
    // which restores KVSHR_Instance. If creating the list failed, list_ is null, for which Destroy
    // also answers 1.
    EXPECT_EQ(1, KVImageList_Destroy(list_));
    ListTest::TearDown();
  }
  // What drawing does to a 4 x 2 canvas of kBack.
  std::string drawn(const std::function<void(HDC)>& draw) {
    // Each call gets a fresh canvas, so draws never pile up, and a '.' in the answer is a pixel
    // the draw left alone.
    DibCanvas c(4, 2, kBack);
    draw(c.dc);
    return c.art(legend());
  }
  // The stored pixels of cell n.
  std::string cell(int n, bool mask = false) {
    // The bitmaps are asked for through image 0, which has to exist, and the column comes from n
    // alone: n = 1 reads columns 4 to 7. So n may also be a cell past the count, such as the work
    // cell. The handles are fetched on every call because growing the list can replace the
    // bitmaps.
    KVIMAGEINFO info{};
    KVImageList_GetImageInfo(list_, 0, &info);
    return bitmap_art(mask ? info.hbmMask : info.hbmImage, RECT{4 * n, 0, 4 * n + 4, 2});
  }
  KV_IMAGELIST list_ = nullptr;
};

// The patterns load in the screen's format: their set pixels white.
TEST_F(ListTest, TheBlendPatternsAndCheckBoxesAreTheLibrarysBitmaps) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  const struct {
    int id;
    const char* art;
  } kPatterns[] = {
      {11000, "kwwwkwww|wwkwwwkw|kwwwkwww|wwkwwwkw|kwwwkwww|wwkwwwkw|kwwwkwww|wwkwwwkw"},
      {11001, "wkwkwkwk|kwkwkwkw|wkwkwkwk|kwkwkwkw|wkwkwkwk|kwkwkwkw|wkwkwkwk|kwkwkwkw"},
  };
  for (const auto& p : kPatterns) {
    HBITMAP b = LoadBitmapA(self, MAKEINTRESOURCEA(p.id));
    ASSERT_NE(nullptr, b) << p.id;
    BITMAP bm{};
    GetObjectA(b, sizeof bm, &bm);
    // The letters k and w appear only if the loaded bitmap has more than one bit a pixel;
    // bitmap_art would write a monochrome one with '#' and '.'.
    EXPECT_EQ(p.art, bitmap_art(b, RECT{0, 0, 8, 8})) << p.id;
    DeleteObject(b);
  }
  HBITMAP boxes = LoadBitmapA(self, MAKEINTRESOURCEA(5));
  ASSERT_NE(nullptr, boxes);
  BITMAP bm{};
  GetObjectA(boxes, sizeof bm, &bm);
  EXPECT_EQ(4 * 13, bm.bmWidth) << "4 cells of 13 pixels";
  EXPECT_EQ(3 * 13, bm.bmHeight) << "3 rows of 13 pixels";
  // A clear and a checked box: the mark is the difference.
  EXPECT_NE(bitmap_art(boxes, RECT{0, 0, 13, 13}), bitmap_art(boxes, RECT{13, 0, 26, 13}));
  DeleteObject(boxes);
}

TEST_F(ListTest, ListsAreKnownOnlyWhileTheyLive) {
  const struct {
    int width, height;
    bool made;
  } kSizes[] = {{0, 4, false}, {4, 0, false}, {-1, 4, false}, {4, -3, false}, {1, 1, true}};
  for (const auto& s : kSizes) {
    KV_IMAGELIST l = KVImageList_Create(s.width, s.height, KVILC_MASK, 1, 1);
    EXPECT_EQ(s.made, l != nullptr) << s.width << " x " << s.height;
    // Four of the five sizes give a null handle, which Destroy accepts, so made and refused lists
    // take the same path.
    KVImageList_Destroy(l);
  }
  // A record that looks like a list, signature and all, is none: lists are
  // known by the registry, not by their memory. A destroyed list is none.
  KVIMAGELIST lookalike{};
  lookalike.signature = kvil::kSignature;
  lookalike.width = lookalike.height = 4;
  // With a count of 1, index 0 is in range, so the index gives no reason to refuse a call. The
  // destroyed list gets an image before it goes for the same reason.
  lookalike.count = 1;
  KV_IMAGELIST gone = KVImageList_Create(4, 4, KVILC_MASK, 1, 1);
  HBITMAP one = colour_art("rrrr|rrrr|rrrr|rrrr");
  ASSERT_EQ(0, KVImageList_Add(gone, one, nullptr));
  // A live list with one image, so that in the Merge calls below the other argument is the only
  // possible cause of a null answer.
  KV_IMAGELIST real = KVImageList_Create(4, 4, KVILC_MASK, 1, 1);
  ASSERT_EQ(0, KVImageList_Add(real, one, nullptr));
  ASSERT_EQ(1, KVImageList_Destroy(gone));
  DibCanvas c(4, 4);
  KVIMAGEINFO info{};
  int32_t w = 0, h = 0;
  for (KV_IMAGELIST l : {(KV_IMAGELIST) nullptr, &lookalike, gone}) {
    EXPECT_EQ(0, KVImageList_GetImageCount(l));
    // Calls that answer an index report failure as -1, since 0 is the first image. Those that
    // answer success report 0, those that answer a handle null, and the colour calls KVCLR_NONE.
    EXPECT_EQ(-1, KVImageList_Add(l, one, nullptr));
    EXPECT_EQ(-1, KVImageList_AddMasked(l, one, kKey));
    EXPECT_EQ(0, KVImageList_Replace(l, 0, one, nullptr));
    EXPECT_EQ(-1, KVImageList_ReplaceIcon(l, -1, LoadIconA(nullptr, IDI_APPLICATION)));
    EXPECT_EQ(KVCLR_NONE, KVImageList_SetBkColor(l, kRed));
    EXPECT_EQ(KVCLR_NONE, KVImageList_GetBkColor(l));
    EXPECT_EQ(0, KVImageList_SetOverlayImage(l, 0, 1));
    EXPECT_EQ(0, KVImageList_Draw(l, 0, c.dc, 0, 0, 0));
    EXPECT_EQ(0, KVImageList_DrawEx(l, 0, c.dc, 0, 0, 0, 0, KVCLR_NONE, KVCLR_NONE, 0));
    EXPECT_EQ(0, KVImageList_Remove(l, -1));
    EXPECT_EQ(nullptr, KVImageList_GetIcon(l, 0, 0));
    EXPECT_EQ(0, KVImageList_GetIconSize(l, &w, &h));
    EXPECT_EQ(0, KVImageList_SetIconSize(l, 8, 8));
    EXPECT_EQ(0, KVImageList_GetImageInfo(l, 0, &info));
    EXPECT_EQ(nullptr, KVImageList_Merge(l, 0, real, 0, 0, 0));
    EXPECT_EQ(nullptr, KVImageList_Merge(real, 0, l, 0, 0, 0));
    EXPECT_EQ(0, KVImageList_BeginDrag(l, 0, 0, 0));
  }
  // 16 is the whole 4 x 4 canvas, which starts out white.
  EXPECT_EQ(c.count(kWhite), 16) << "nothing drawn";
  EXPECT_EQ(1, KVImageList_Destroy(nullptr));
  EXPECT_EQ(0, KVImageList_Destroy(&lookalike));
  EXPECT_EQ(1, KVImageList_Destroy(real));
  DeleteObject(one);
}

TEST_F(ListTest, AddingGrowsTheBitmapsAndRemovingShiftsOrDropsImages) {
  // Images of 2 x 1 without a mask, with room for one and a growth of one.
  KV_IMAGELIST l = KVImageList_Create(2, 1, 0, 1, 1);
  ASSERT_NE(nullptr, l);
  KVIMAGEINFO info{};
  // Gives the capacity, a colon and the pixels of the counted images. The bitmap holds one cell
  // more than the capacity, hence the minus one: 8 pixels are 4 cells of 2, a capacity of 3. It
  // needs at least one image, because GetImageInfo answers 0 for an empty list.
  auto cells = [&] {
    KVImageList_GetImageInfo(l, 0, &info);
    BITMAP bm{};
    GetObjectA(info.hbmImage, sizeof bm, &bm);
    return std::to_string(bm.bmWidth / 2 - 1) + ":" + bitmap_art(info.hbmImage, RECT{0, 0, 2 * KVImageList_GetImageCount(l), 1});
  };
  HBITMAP three = colour_art("rrbbgg"), one = colour_art("ll"), odd = colour_art("www");
  // Three images at once into room for one grow the capacity to three, not
  // to two; the answer is the old count.
  EXPECT_EQ(0, KVImageList_Add(l, three, nullptr));
  EXPECT_EQ("3:rrbbgg", cells());
  EXPECT_EQ(3, KVImageList_Add(l, one, nullptr));
  EXPECT_EQ("4:rrbbggll", cells()) << "one more grows by the growth";
  EXPECT_EQ(4, KVImageList_Add(l, odd, nullptr)) << "a bitmap 1.5 images wide adds one";
  EXPECT_EQ(5, KVImageList_GetImageCount(l));
  const struct {
    int32_t index;
    int32_t answer;
    const char* after;
  } kRemovals[] = {
      {5, 0, "rrbbggllww"},    // no such image
      {-2, 0, "rrbbggllww"},   // nor this
      {1, 1, "rrggllww"},      // the later images move left
      {3, 1, "rrggll"},        // the last only lowers the count
  };
  // The cases run in order on one list, each starting from what the one before left. Five images
  // become four after index 1 goes, and index 3 is then the last.
  for (const auto& r : kRemovals) {
    EXPECT_EQ(r.answer, KVImageList_Remove(l, r.index)) << r.index;
    // Dropping two characters removes the capacity and its colon, which works as long as the
    // capacity has one digit; here it is 5.
    EXPECT_EQ(r.after, cells().substr(2)) << r.index;
  }
  // Removing every image leaves the bitmap as it was.
  KVImageList_GetImageInfo(l, 0, &info);
  // The handle is kept so that the check after the next add can tell whether the same bitmap is
  // still in use.
  HBITMAP before = info.hbmImage;
  EXPECT_EQ(1, KVImageList_Remove(l, -1));
  EXPECT_EQ(0, KVImageList_GetImageCount(l));
  EXPECT_EQ(0, KVImageList_GetImageInfo(l, 0, &info));
  EXPECT_EQ(0, KVImageList_Add(l, one, nullptr));
  KVImageList_GetImageInfo(l, 0, &info);
  EXPECT_EQ(before, info.hbmImage);
  // Six columns are three cells although the count is 1. Cells 1 and 2 still hold the "gg" and
  // "ll" left by the removals.
  EXPECT_EQ("llggll", bitmap_art(info.hbmImage, RECT{0, 0, 6, 1})) << "the old images after the new one stay";
  // A new size empties the list and keeps its capacity.
  EXPECT_EQ(1, KVImageList_SetIconSize(l, 3, 2));
  EXPECT_EQ(0, KVImageList_GetImageCount(l));
  int32_t w = 0, h = 0;
  EXPECT_EQ(1, KVImageList_GetIconSize(l, &w, &h));
  EXPECT_EQ(3, w);
  EXPECT_EQ(2, h);
  // A refused size changes nothing: the checks that follow still find 3 x 2.
  EXPECT_EQ(0, KVImageList_SetIconSize(l, 0, 2));
  // At the new width of 3 the same bitmap is exactly one image, where it was one and a half
  // before.
  EXPECT_EQ(0, KVImageList_Add(l, odd, nullptr));
  KVImageList_GetImageInfo(l, 0, &info);
  BITMAP bm{};
  GetObjectA(info.hbmImage, sizeof bm, &bm);
  EXPECT_EQ(3 * (5 + 1), bm.bmWidth) << "the capacity of five and the work cell";
  EXPECT_EQ(2, bm.bmHeight);
  EXPECT_EQ(0, info.rcImage.left);
  EXPECT_EQ(3, info.rcImage.right);
  EXPECT_EQ(2, info.rcImage.bottom);
  for (HBITMAP b : {three, one, odd}) DeleteObject(b);
  KVImageList_Destroy(l);
}

TEST_F(Masked, TransparentPixelsAreStoredInTheBackgroundColour) {
  // A '#' is a 1 bit of the mask and marks a transparent pixel: "rrbm" gives "...#".
  EXPECT_EQ("...#|#...", cell(0, true));
  EXPECT_EQ("rrbk|krbb", cell(0)) << "none: black";
  EXPECT_EQ("kkgg|kkgg", cell(1));
  EXPECT_EQ(KVCLR_NONE, KVImageList_SetBkColor(list_, kYellow));
  // Setting the colour repaints the transparent pixels of the images already stored, not just of
  // those added later. The mask tells which they are, so the k of "rrbk" turns to l.
  EXPECT_EQ("rrbl|lrbb", cell(0));
  EXPECT_EQ("llgg|llgg", cell(1));
  EXPECT_EQ(kYellow, KVImageList_GetBkColor(list_));
  // Replacing takes the new bitmap and mask and the list's colour.
  HBITMAP image = colour_art("bbbb|rrrr"), mask = mono_art("#..#|....");
  // The mask's 1 bits choose the pixels that take the list's yellow: "#..#" over "bbbb" is stored
  // as "lbbl", and the row without 1 bits stays as it is.
  EXPECT_EQ(1, KVImageList_Replace(list_, 1, image, mask));
  EXPECT_EQ("lbbl|rrrr", cell(1));
  EXPECT_EQ(0, KVImageList_Replace(list_, 2, image, mask)) << "no image 2";
  // Without a mask bitmap the image is opaque.
  EXPECT_EQ(1, KVImageList_Replace(list_, 1, image, nullptr));
  EXPECT_EQ("....|....", cell(1, true));
  EXPECT_EQ("bbbb|rrrr", cell(1));
  EXPECT_EQ(kYellow, KVImageList_SetBkColor(list_, KVCLR_NONE));
  // Going back to no colour blackens the transparent pixels again, so no yellow remains in the
  // cells.
  EXPECT_EQ("rrbk|krbb", cell(0));
  DeleteObject(image);
  DeleteObject(mask);
}

// Image 0 is "rrbm|mrbb"; the 50 % pattern sets (x + y) even, the 25 %
// pattern clears x = 2y mod 4; the highlight is navy.
TEST_F(Masked, EachStyleDrawsItsPixels) {
  const struct {
    const char* what;
    COLORREF list_back;
    uint32_t style;
    // As back, KVCLR_DEFAULT means the list's colour and KVCLR_NONE drawing through the mask. As
    // fore, the colour of the blend styles, KVCLR_DEFAULT means the highlight and KVCLR_NONE
    // leaves the pattern's pixels undrawn.
    COLORREF back, fore;
    // For example, the 50 % pattern sets x = 0 and 2 in row 0, so "rrbm" becomes "hrh.": the set
    // pixels take the highlight, and the transparent one stays canvas whatever the pattern says.
    // The 25 % pattern clears only x = 0 there, which gives "rhh.".
    const char* art;
  } kCases[] = {
      {"no colour: through the mask", KVCLR_NONE, KVILD_NORMAL, KVCLR_DEFAULT, KVCLR_DEFAULT, "rrb.|.rbb"},
      {"transparent", KVCLR_NONE, KVILD_TRANSPARENT, KVCLR_DEFAULT, KVCLR_DEFAULT, "rrb.|.rbb"},
      {"the list's colour: opaque", kYellow, KVILD_NORMAL, KVCLR_DEFAULT, KVCLR_DEFAULT, "rrbl|lrbb"},
      {"transparent over a list colour", kYellow, KVILD_TRANSPARENT, KVCLR_DEFAULT, KVCLR_DEFAULT, "rrb.|.rbb"},
      {"a colour of the draw's", KVCLR_NONE, KVILD_NORMAL, kWhite, KVCLR_DEFAULT, "rrbw|wrbb"},
      {"another colour over a list colour", kYellow, KVILD_NORMAL, kCyan, KVCLR_DEFAULT, "rrbc|crbb"},
      {"the draw's none", kYellow, KVILD_NORMAL, KVCLR_NONE, KVCLR_DEFAULT, "rrb.|.rbb"},
      {"image style: the list's colour", kYellow, KVILD_IMAGE | KVILD_TRANSPARENT, KVCLR_NONE, KVCLR_DEFAULT,
       "rrbl|lrbb"},
      {"mask, transparent: ANDed", KVCLR_NONE, KVILD_MASK, KVCLR_DEFAULT, KVCLR_DEFAULT, "kkk.|.kkk"},
      {"mask, opaque: copied", KVCLR_NONE, KVILD_MASK, kWhite, KVCLR_DEFAULT, "kkkw|wkkk"},
      {"blend 50 % in the highlight", KVCLR_NONE, KVILD_BLEND50, KVCLR_DEFAULT, KVCLR_DEFAULT, "hrh.|.hbh"},
      {"blend 25 % in the highlight", KVCLR_NONE, KVILD_BLEND25, KVCLR_DEFAULT, KVCLR_DEFAULT, "rhh.|.hbh"},
      {"blend 50 % in a colour", KVCLR_NONE, KVILD_SELECTED, KVCLR_DEFAULT, kCyan, "crc.|.cbc"},
      {"blend 50 % over a colour", kYellow, KVILD_BLEND50, kWhite, kCyan, "crcw|wcbc"},
      {"blend 50 % in black: cleared", KVCLR_NONE, KVILD_BLEND50, KVCLR_DEFAULT, kBlack, "krk.|.kbk"},
      {"blend 50 % in none: holes", kYellow, KVILD_BLEND50, KVCLR_DEFAULT, KVCLR_NONE, ".r..|..b."},
      {"overlay 1 through the mask", KVCLR_NONE, KVINDEXTOOVERLAYMASK(1), KVCLR_DEFAULT, KVCLR_DEFAULT,
       "rrgg|.rgg"},
      {"overlay 1 over the list's colour", kYellow, KVINDEXTOOVERLAYMASK(1), KVCLR_DEFAULT, KVCLR_DEFAULT,
       "rrgg|lrgg"},
      {"overlay 2 is none", kYellow, KVINDEXTOOVERLAYMASK(2), KVCLR_DEFAULT, KVCLR_DEFAULT, "rrbl|lrbb"},
  };
  // Overlay 1 is image 1, "mmgg|mmgg", so its green covers columns 2 and 3, even where image 0 is
  // transparent. Overlay 2 is left unset for the last case.
  ASSERT_EQ(1, KVImageList_SetOverlayImage(list_, 1, 1));
  for (const auto& c : kCases) {
    // Set anew for every case, since the list would otherwise keep the colour of the case before.
    KVImageList_SetBkColor(list_, c.list_back);
    EXPECT_EQ(c.art, drawn([&](HDC dc) {
      // A width and height of 0 ask for the whole image.
      EXPECT_EQ(1, KVImageList_DrawEx(list_, 0, dc, 0, 0, 0, 0, c.back, c.fore, c.style));
    })) << c.what;
  }
  // A part of the image, and Draw as DrawEx with the defaults.
  KVImageList_SetBkColor(list_, kYellow);
  // A width of 2 draws the left two columns, and the height of 0 still means all rows. The
  // foreground 0 is black, which has no effect without a blend style.
  EXPECT_EQ("rr..|lr..", drawn([&](HDC dc) { KVImageList_DrawEx(list_, 0, dc, 0, 0, 2, 0, KVCLR_DEFAULT, 0, 0); }));
  EXPECT_EQ("rrbl|lrbb", drawn([&](HDC dc) { KVImageList_DrawEx(list_, 0, dc, 0, 0, 9, -1, KVCLR_DEFAULT, 0, 0); }));
  EXPECT_EQ("rrbl|lrbb", drawn([&](HDC dc) { KVImageList_Draw(list_, 0, dc, 0, 0, 0); }));
  EXPECT_EQ(0, KVImageList_Draw(list_, 2, nullptr, 0, 0, 0)) << "no image 2";
}

TEST_F(Masked, TheListsOwnColourDrawsStraightFromTheStoredCell) {
  KVImageList_SetBkColor(list_, kYellow);
  // A draw in another colour composes in the work cell (cell 2) ...
  drawn([&](HDC dc) { KVImageList_DrawEx(list_, 0, dc, 0, 0, 0, 0, kWhite, KVCLR_DEFAULT, 0); });
  // Cell 2 lies past both images and is read straight from the bitmap. It holds image 0 with its
  // transparent pixels in the white of the draw.
  EXPECT_EQ("rrbw|wrbb", cell(2));
  // ... one in the list's own colour leaves it alone.
  EXPECT_EQ("rrbl|lrbb", drawn([&](HDC dc) { KVImageList_Draw(list_, 0, dc, 0, 0, 0); }));
  // Had the second draw composed here too, the w pixels would now be l.
  EXPECT_EQ("rrbw|wrbb", cell(2));
}

TEST_F(Masked, OverlaysAreExistingImagesNumberedOneToFour) {
  // Indices 0 and 1 exist and numbers run from 1 to 4. Each refused case breaks just one of the
  // two limits.
  const struct {
    int32_t index, number, answer;
  } kCases[] = {{1, 1, 1}, {0, 4, 1}, {2, 1, 0}, {-1, 1, 0}, {1, 0, 0}, {1, 5, 0}};
  for (const auto& c : kCases)
    EXPECT_EQ(c.answer, KVImageList_SetOverlayImage(list_, c.index, c.number)) << c.index << ", " << c.number;
}

TEST_F(Masked, IconsOfImagesKeepTheirMask) {
  // The list needs a colour here: without one, both styles would draw through the mask and the two
  // cases would look the same.
  KVImageList_SetBkColor(list_, kYellow);
  const struct {
    uint32_t style;
    const char* art;
  } kCases[] = {
      {KVILD_NORMAL, "rrbl|lrbb"},       // the list's colour: opaque
      {KVILD_TRANSPARENT, "rrb.|.rbb"},  // through the mask
  };
  for (const auto& c : kCases) {
    HICON icon = KVImageList_GetIcon(list_, 0, c.style);
    ASSERT_NE(nullptr, icon) << c.style;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectA(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(4, bm.bmWidth) << "at most the image's size";
    EXPECT_EQ(2, bm.bmHeight);
    // GetIconInfo makes new bitmaps that belong to the caller. Deleting them leaves the icon
    // usable for the drawing that follows.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(c.art, drawn([&](HDC dc) { DrawIconEx(dc, 0, 0, icon, 4, 2, 0, nullptr, DI_NORMAL); })) << c.style;
    DestroyIcon(icon);
  }
  EXPECT_EQ(nullptr, KVImageList_GetIcon(list_, 2, 0));
}

TEST_F(ListTest, IconsAddAndReplaceThroughTheirMaskAtTheListsSize) {
  // The icon drawn onto white and onto black: where the two differ only in
  // that, the list's mask is transparent.
  HICON icon = (HICON)LoadImageA(nullptr, KV_SOURCE_DIR "/../pictures/testdata/two_sizes.ico", IMAGE_ICON, 32, 32, LR_LOADFROMFILE);
  ASSERT_NE(nullptr, icon);
  DibCanvas on_black(32, 32, kBlack), on_back(32, 32, kBack);
  DrawIconEx(on_black.dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  DrawIconEx(on_back.dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  for (int size : {32, 16}) {
    KV_IMAGELIST l = KVImageList_Create(size, size, KVILC_MASK, 1, 1);
    // Index -1 appends and answers the new index, so two calls give 0 and 1. An existing index
    // replaces that image and answers the same index.
    EXPECT_EQ(0, KVImageList_ReplaceIcon(l, -1, icon)) << size;
    EXPECT_EQ(1, KVImageList_ReplaceIcon(l, -1, icon)) << size;
    EXPECT_EQ(0, KVImageList_ReplaceIcon(l, 0, icon)) << "replaced";
    EXPECT_EQ(-1, KVImageList_ReplaceIcon(l, 2, icon)) << "no image 2";
    EXPECT_EQ(2, KVImageList_GetImageCount(l));
    DibCanvas c(size, size, kBack);
    KVImageList_Draw(l, 1, c.dc, 0, 0, KVILD_TRANSPARENT);
    // Opaque pixels as drawn; transparent and inverting ones (the icon's
    // AND mask set) the canvas.
    const int step = 32 / size;
    int differ = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // An opaque pixel hides the canvas and reads the same on both. A transparent or inverting
        // one depends on what lies below, so black and green give different values.
        const uint32_t black = on_black.at(x * step, y * step), back = on_back.at(x * step, y * step);
        const uint32_t want = black == back ? black : DibCanvas::rgb(kBack);
        // Counting the mismatches gives one failure with a total instead of up to 1024 separate
        // ones.
        differ += c.at(x, y) != want;
      }
    EXPECT_EQ(0, differ) << size;
    KVImageList_Destroy(l);
  }
  DestroyIcon(icon);
}

TEST_F(ListTest, ResourcesLoadAsListsOfTheirImages) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  // The 8 x 8 checkerboard as two images 4 wide, its white pixels masked.
  KV_IMAGELIST l = KVImageList_LoadImage(self, MAKEINTRESOURCEA(11001), 4, 1, kWhite, KVIMAGE_BITMAP, 0);
  ASSERT_NE(nullptr, l);
  // The number of images follows from the bitmap: 8 pixels at a width of 4 make two. The height is
  // the bitmap's own.
  EXPECT_EQ(2, KVImageList_GetImageCount(l));
  int32_t w = 0, h = 0;
  KVImageList_GetIconSize(l, &w, &h);
  EXPECT_EQ(4, w);
  EXPECT_EQ(8, h);
  DibCanvas c(4, 2, kBack);
  // Image 1 is columns 4 to 7 of the checkerboard, "wkwk" in row 0. With white masked that draws
  // ".k.k". The canvas shows only the first two of the eight rows.
  KVImageList_Draw(l, 1, c.dc, 0, 0, KVILD_TRANSPARENT);
  EXPECT_EQ(".k.k|k.k.", c.art(legend()));
  KVImageList_Destroy(l);
  l = KVImageList_LoadImage(self, MAKEINTRESOURCEA(11001), 8, 1, KVCLR_NONE, KVIMAGE_BITMAP, 0);
  ASSERT_NE(nullptr, l);
  // The canvas still holds the previous drawing. Every pixel of this image is opaque, so none of
  // it can show through.
  KVImageList_Draw(l, 0, c.dc, 0, 0, KVILD_TRANSPARENT);
  EXPECT_EQ("wkwk|kwkw", c.art(legend())) << "no mask colour: opaque";
  KVImageList_Destroy(l);
  const struct {
    const char* what;
    LPCSTR name;
    int32_t width;
    uint32_t type;
  } kNone[] = {{"no such bitmap", MAKEINTRESOURCEA(31999), 4, KVIMAGE_BITMAP},
               {"no such icon", MAKEINTRESOURCEA(31999), 4, KVIMAGE_ICON},
               {"another type", MAKEINTRESOURCEA(11001), 4, 3},
               {"no width", MAKEINTRESOURCEA(11001), 0, KVIMAGE_BITMAP}};
  // Each case has a single wrong value, so the null answer can be put down to that one.
  for (const auto& n : kNone) EXPECT_EQ(nullptr, KVImageList_LoadImage(self, n.name, n.width, 1, kWhite, n.type, 0)) << n.what;
}

TEST_F(ListTest, MergingDrawsTheSecondImageOverTheFirst) {
  // One list has a mask and the other none, so the merge takes both paths: it ANDs the first
  // image's mask into the result and clears the mask bits under the second.
  KV_IMAGELIST big = KVImageList_Create(4, 4, KVILC_MASK, 1, 1), small = KVImageList_Create(2, 2, 0, 1, 1);
  HBITMAP square = colour_art("rrrr|rmmr|rmmr|rrrr"), dot = colour_art("bb|bb");
  KVImageList_AddMasked(big, square, kKey);
  KVImageList_Add(small, dot, nullptr);
  const struct {
    // At (3, 3) the merged image is 5 x 5, the larger of 4 and 3 + 2 each way. The blue square
    // wins the shared pixel (3, 3), and corners that neither image covers stay transparent.
    int dx, dy;
    const char* art;  // the merged image drawn through its mask on 7 x 7
  } kCases[] = {
      {1, 1, "rrrr...|rbbr...|rbbr...|rrrr...|.......|.......|......."},
      {3, 3, "rrrr...|r..r...|r..r...|rrrbb..|...bb..|.......|......."},
      // dx = -3, dy = 5: image 1 at (3, 0), image 2 at (0, 5).
      {-3, 5, "...rrrr|...r..r|...r..r|...rrrr|.......|bb.....|bb....."},
  };
  for (const auto& m : kCases) {
    KV_IMAGELIST merged = KVImageList_Merge(big, 0, small, 0, m.dx, m.dy);
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ(1, KVImageList_GetImageCount(merged));
    // 7 x 7 fits the largest of the merged images, so one canvas size serves all three cases.
    DibCanvas c(7, 7, kBack);
    KVImageList_Draw(merged, 0, c.dc, 0, 0, KVILD_TRANSPARENT);
    EXPECT_EQ(m.art, c.art(legend())) << m.dx << ", " << m.dy;
    KVImageList_Destroy(merged);
  }
  // The negative dx moves the first image right instead: the width is the larger of 4 + 3 and 2,
  // the height the larger of 4 and 2 + 5, so both are 7.
  KV_IMAGELIST merged = KVImageList_Merge(big, 0, small, 0, -3, 5);
  int32_t w = 0, h = 0;
  KVImageList_GetIconSize(merged, &w, &h);
  EXPECT_EQ(7, w);
  EXPECT_EQ(7, h);
  KVImageList_Destroy(merged);
  // The list big has one image, so index 1 is just past its end. Merge checks both indices before
  // it creates a list, so these two calls leave nothing to destroy.
  EXPECT_EQ(nullptr, KVImageList_Merge(big, 1, small, 0, 0, 0));
  EXPECT_EQ(nullptr, KVImageList_Merge(big, 0, small, -1, 0, 0));
  KVImageList_Destroy(big);
  KVImageList_Destroy(small);
  DeleteObject(square);
  DeleteObject(dot);
}

}  // namespace
