// Toolbar pictures that several buttons hold through the picture cache:
// recoloured once for all of them at a colour change, and never deleted by
// one holder while another still shows them.
#include <vector>

#include "bitmap_pixels.h"
#include "bmp_file_fixture.h"
#include "shell/objcontrols/fnactive_local.h"
#include "fnpicture.h"
#include "shell/api/fntoolbar.h"
#include "frame_toolbars_fixture.h"
#include "shwinui.h"

namespace {

// A picture of the shadow grey (left), the face grey (middle) and a colour
// of its own (right), which loading maps to the present 3-D colours.
void write_greys(const TestFile& file) {
  write_bmp(file, 6, 4, [](int x, int) {
    return x < 2 ? RGB(0x80, 0x80, 0x80) : x < 4 ? RGB(0xC0, 0xC0, 0xC0) : RGB(0x12, 0x34, 0x56);
  });
}

}  // namespace

// Two buttons that show the same cached picture, in two frames, in a frame
// and its sheet or in two bars of one frame, hold one bitmap: a colour
// change maps it once, as it maps a picture of one button. The new colours
// are picked so that a second mapping shows: the face takes the shadow's
// old colour, which a second pass would turn into the new shadow.
TEST_F(FrameToolbars, APictureSharedByButtonsIsRecolouredOnceAtAColourChange) {
  const TestFile file = test_file("toolbar_shared_greys.bmp");
  write_greys(file);
  const char* name = file.c_str();
  struct Case {
    const char* what;
    bool second_frame, sheet, second_bar;
  } cases[] = {
      {"two frames", true, false, false},
      {"a frame and its sheet", false, true, false},
      {"two bars of one frame", false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ThreeDColoursKept kept;
    HWND frame = k.second_bar ? frame_with({button("Open", name, 1), button("Again", name, 2)})
                              : frame_with({button("Open", name, 1)});
    ASSERT_NE(frame, nullptr);
    HWND other = nullptr;
    if (k.second_frame) other = frame_with({button("Open", name, 1)});
    if (k.sheet) {
      OB_OBJECT* sheet_object = with_menu(FN_WND_MAIN, {button("Cut", name, 1)});
      ASSERT_EQ(FN_WndOpenSheet(C, sheet_object, frame, -1, FN_SHEET_CASCADED), 1);
      other = FN_CtlFromObj(C, sheet_object)->window;
    }
    HWND holders[] = {frame, other ? other : frame};
    const int bars[] = {0, k.second_bar ? 1 : 0};
    HBITMAP shown[2];
    for (int h = 0; h < 2; ++h) {
      FN_TOOLBAR* tb = FN_WndToolbarManager(k.sheet ? frame : holders[h]);
      ASSERT_NE(tb, nullptr);
      const FN_TOOLGROUP* g = FN_ToolGroupOf(tb, data(holders[h])->toolbar_groups[bars[h]]);
      ASSERT_NE(g, nullptr);
      shown[h] = ((const FN_TOOLITEM*)shlist_get_first(g->items))->picture;
    }
    ASSERT_NE(shown[0], nullptr);
    ASSERT_EQ(shown[0], shown[1]) << "one bitmap of the cache";
    ASSERT_EQ(2, FN_ResCacheFind(C, FN_RES_BITMAP3D, name)->references);

    // What one mapping from the colours before to the new ones gives.
    const COLORREF* old = kept.before;
    const COLORREF now[3] = {RGB(0, 0, 0x80), old[0], old[2]};
    HBITMAP once = bitmap_copy(shown[0]);
    ASSERT_EQ(bitmap_pixels(once), bitmap_pixels(shown[0]));
    ASSERT_EQ(1, shBitmapColorMap(C->pool, nullptr, once, old, now, 3));
    ASSERT_NE(bitmap_pixels(once), bitmap_pixels(shown[0])) << "the change shows in the picture";

    ASSERT_TRUE(ThreeDColoursKept::set(now));
    SendMessageA(frame, WM_SYSCOLORCHANGE, 0, 0);
    if (k.second_frame) SendMessageA(other, WM_SYSCOLORCHANGE, 0, 0);
    pump();
    EXPECT_EQ(bitmap_pixels(once), bitmap_pixels(shown[0])) << "mapped once";
    // The message again, without new colours, maps nothing.
    SendMessageA(frame, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(bitmap_pixels(once), bitmap_pixels(shown[0]));
    DeleteObject(once);
    if (k.second_frame) DestroyWindow(other);
    DestroyWindow(frame);
    EXPECT_EQ(nullptr, FN_ResCacheFind(C, FN_RES_BITMAP3D, name)) << "both holders let it go";
  }
}

// A drop-down item whose choice is taken loads the choice's command
// picture in place of its own: the picture it had from the cache goes back
// to the cache, and another frame's button of that name still shows it, as
// the cache still hands it out, after the first frame is gone too.
TEST_F(FrameToolbars, ADropDownsChoiceLeavesTheCachedPictureToItsOtherHolders) {
  const TestFile file = test_file("toolbar_dropdown_greys.bmp");
  write_greys(file);
  const char* name = file.c_str();
  OB_OBJECT* red = button("Red", "Help!", 1);
  OB_OBJECT* green = button("Green", "Exit!", 1);
  OB_OBJECT* pick = cascade("Pick", 1, true, 1, {red, green});
  menutest::set_text(C, pick, FNF_MENU_TOOLBARITEMNAME, name);
  HWND first = frame_with({pick});
  HWND second = frame_with({button("Open", name, 1)});
  ASSERT_TRUE(first && second);
  FN_TOOLBAR* tb = FN_WndToolbarManager(first);
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, data(first)->toolbar_groups[0]);
  ASSERT_NE(g, nullptr);
  FN_TOOLITEM *dd = nullptr, *choice = nullptr;
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
    if (item->menu_item == pick) dd = item;
    if (item->menu_item == green) choice = item;
  }
  ASSERT_TRUE(dd && choice);
  const FN_TOOLGROUP* other = FN_ToolGroupOf(FN_WndToolbarManager(second), data(second)->toolbar_groups[0]);
  HBITMAP shown = ((const FN_TOOLITEM*)shlist_get_first(other->items))->picture;
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown, dd->picture) << "one bitmap of the cache";
  const std::vector<uint32_t> before = bitmap_pixels(shown);
  ASSERT_FALSE(before.empty());

  FN_ToolItemSetItem(tb, g->owner, dd->command, choice->command, nullptr);
  ASSERT_EQ(choice, dd->current_choice);
  EXPECT_NE(shown, dd->picture);
  EXPECT_EQ((DWORD)OBJ_BITMAP, GetObjectType(shown)) << "the other frame's button still shows it";
  EXPECT_EQ(before, bitmap_pixels(shown));
  ASSERT_NE(nullptr, FN_ResCacheFind(C, FN_RES_BITMAP3D, name));
  EXPECT_EQ(1, FN_ResCacheFind(C, FN_RES_BITMAP3D, name)->references) << "the drop-down let its hold go";

  DestroyWindow(first);
  EXPECT_EQ((DWORD)OBJ_BITMAP, GetObjectType(shown));
  EXPECT_EQ(shown, FN_ResCreateBitmap3D(C, nullptr, name)) << "the cache hands out the same picture";
  EXPECT_EQ(before, bitmap_pixels(shown));
  EXPECT_EQ(1, FN_ResRelease(C, shown));
  DestroyWindow(second);
  EXPECT_EQ(nullptr, FN_ResCacheFind(C, FN_RES_BITMAP3D, name));
}
