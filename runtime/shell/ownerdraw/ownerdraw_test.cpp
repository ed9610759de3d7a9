// Owner-drawn controls on an opened window: the pixels of pictures (drawn
// by the window, by Draw, and from a blob by SetPicture), picture buttons,
// static texts and picture list items, the list's extent, the graph's
// creation record, and a picture of a window with each drawing object and
// owner-drawn control.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_file_fixture.h"
#include "fnowner.h"
#include "shell/toolbars/fnpicture.h"
#include "kvimagelist.h"
#include "kvplat_base.h"
#include "kvplat_screenshot.h"
#include "controls/api/kvshr.h"
#include "lmi.h"
#include "lmlib.h"
#include "owner_local.h"
#include "ownerdraw_fixture.h"
#include "paint_fixture.h"
#include "kvsysslots.h"

namespace {

// A memory device context of 80 x 40 pixels filled with magenta, on which
// an item is drawn as the parent's WM_DRAWITEM would have it drawn.
class Canvas {
 public:
  // Magenta is used as a colour the controls under test do not draw, so counting it tells how many
  // pixels were left untouched.
  static constexpr COLORREF kUnpainted = RGB(255, 0, 255);
  Canvas() {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // Made compatible with the screen, since a bitmap compatible with the new memory context would
    // be monochrome and the colour checks would fail.
    bitmap_ = CreateCompatibleBitmap(screen, 80, 40);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(kUnpainted);
    RECT all{0, 0, 80, 40};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    // The first bitmap goes back in before the canvas's own is deleted, as a bitmap still selected
    // into a context cannot be deleted.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A request to redraw the whole item, so the early return for selection changes does not apply.
  // CtlType is the same for each control because FN_OwnerDraw chooses by the record's class_id.
  DRAWITEMSTRUCT item(HWND control, UINT state, UINT id = 0, ULONG_PTR data = 0) const {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_BUTTON;
    d.itemID = id;
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = state;
    d.hwndItem = control;
    d.hDC = dc_;
    d.rcItem = RECT{0, 0, 80, 40};
    d.itemData = data;
    return d;
  }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
  // The first pixel of the colour, in rows from the top.
  POINT first(COLORREF colour) const {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x)
        if (at(x, y) == colour) return {x, y};
    // A colour that is absent gives (-1, -1), which no expected position matches.
    return {-1, -1};
  }
  int count(COLORREF colour) const {
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x) n += at(x, y) == colour;
    return n;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// Paints the control twice, plain and with invert set, and compares the two results pixel by
// pixel.
TEST_F(OwnerDrawn, APictureWithoutAPictureShowsADottedFrameThatInvertTurnsOver) {
  OB_OBJECT* picture = control(KV_SYSCLASS_PICTURE, 40, 40);
  open();
  HWND w = hwnd(picture);
  ASSERT_EQ(fn_owner_picture(rec(picture)), nullptr);
  const std::vector<COLORREF> top = row(w, 0, 30), middle = row(w, 10, 30);
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  // A dotted pen has to leave both frame-coloured pixels and gaps: a solid line would fail the gap
  // count, a missing one the dot count.
  int dots = 0, gaps = 0;
  for (COLORREF c : top) (c == frame ? dots : gaps)++;
  EXPECT_GT(dots, 5);
  EXPECT_GT(gaps, 5);
  int left_dots = 0;
  for (int y = 0; y < 20; ++y) left_dots += row(w, y, 1)[0] == frame;
  EXPECT_GT(left_dots, 3);
  EXPECT_LT(left_dots, 20);
  EXPECT_NE(middle[15], frame);
  ((FN_PICTUREDATA*)rec(picture)->class_data)->invert = 1;
  // The flag was written straight into the class data, which asks for no repaint. The window is
  // invalidated by hand and UpdateWindow paints it before the pixels are read.
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  const std::vector<COLORREF> inverted = row(w, 0, 30), inverted_middle = row(w, 10, 30);
  for (size_t x = 0; x < top.size(); ++x) {
    // Inverting flips the 24 colour bits, so black 0x000000 becomes 0xFFFFFF; the top byte of a
    // COLORREF stays 0.
    EXPECT_EQ(inverted[x], top[x] ^ 0xFFFFFF) << x;
    EXPECT_EQ(inverted_middle[x], middle[x] ^ 0xFFFFFF) << x;
  }
}

TEST_F(OwnerDrawn, APictureShowsItsPictureAtItsCornerAndAPressedPictureButtonMovesItOneDownAndRight) {
  OB_OBJECT* picture = control(KV_SYSCLASS_PICTURE, 40, 40);
  OB_OBJECT* button = control(KV_SYSCLASS_PICTUREBUTTON, 40, 200);
  set_text(picture, FNF_PICTURE_PICTURENAME, picture_.c_str());
  set_text(button, FNF_PICTUREBUTTON_PICTURENAME, picture_.c_str());
  set(picture, FNF_PICTURE_ORIGINALSIZE, 1);
  set(button, FNF_PICTUREBUTTON_ORIGINALSIZE, 1);
  open();
  ASSERT_NE(fn_owner_picture(rec(picture)), nullptr);
  ASSERT_NE(fn_owner_picture(rec(button)), nullptr);
  // The window's painting drew the picture at the control's corner.
  EXPECT_EQ(row(hwnd(picture), 0, 1)[0], kBlue);
  // Pixel (8, 8) is the first one diagonally past the 8 x 8 picture. Matching the one at (20, 20),
  // it shows that the picture was not stretched.
  EXPECT_EQ(row(hwnd(picture), 8, 9)[8], row(hwnd(picture), 20, 21)[20]);
  const struct {
    const char* what;
    UINT state;
    int new_shell;  // the look of Windows 4 and later, or the classic one
    POINT first;
  } cases[] = {
      {"up", 0, 1, {3, 3}},
      {"pressed", ODS_SELECTED, 1, {4, 4}},
      {"up, classic", 0, 0, {3, 3}},
      {"pressed, classic", ODS_SELECTED, 0, {4, 4}},
  };
  // The look is a global that other tests share. The loop uses EXPECT and no ASSERT on it, so a
  // failed case still reaches the line that puts the old value back.
  const int shell = KVSHR_NewShell;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KVSHR_NewShell = c.new_shell;
    Canvas canvas;
    DRAWITEMSTRUCT item = canvas.item(hwnd(button), c.state);
    EXPECT_EQ(FN_OwnerDraw(C, rec(button), &item), 1);
    const POINT at = canvas.first(kBlue);
    EXPECT_EQ(at.x, c.first.x);
    EXPECT_EQ(at.y, c.first.y);
    // 8 x 8 = 64 pixels: the picture is complete, neither cut off by the content rectangle nor
    // overdrawn by the frame.
    EXPECT_EQ(canvas.count(kBlue), 64);
    // The first pixel diagonally past the picture, (11, 11) while up and (12, 12) while pressed,
    // shows the button face behind it.
    EXPECT_EQ(canvas.at(c.first.x + 8, c.first.y + 8), GetSysColor(COLOR_BTNFACE));
    // The frame covers the edge all round (the classic one but its corners).
    EXPECT_NE(canvas.at(0, 20), Canvas::kUnpainted);
    EXPECT_NE(canvas.at(79, 20), Canvas::kUnpainted);
    // The classic outline has rounded corners that leave some of the canvas showing, so full
    // coverage is asked of the newer look alone.
    if (c.new_shell) {
      EXPECT_EQ(canvas.count(Canvas::kUnpainted), 0);
    }
  }
  KVSHR_NewShell = shell;
  // A selection change redraws the button but no picture.
  Canvas untouched;
  DRAWITEMSTRUCT select = untouched.item(hwnd(picture), 0);
  // For a picture, skips_selection is true, so FN_OwnerDraw returns 0 before drawing and all 3200
  // canvas pixels stay magenta.
  select.itemAction = ODA_SELECT;
  EXPECT_EQ(FN_OwnerDraw(C, rec(picture), &select), 0);
  EXPECT_EQ(untouched.count(Canvas::kUnpainted), 80 * 40);
}

// Draw paints the picture into the window that holds it, at the place
// given in script units; a null place draws nothing.
TEST_F(OwnerDrawn, DrawPaintsThePictureIntoItsWindowAtThePlaceGiven) {
  OB_OBJECT* picture = control(KV_SYSCLASS_PICTURE, 200, 200);
  set_text(picture, FNF_PICTURE_PICTURENAME, picture_.c_str());
  set(picture, FNF_PICTURE_ORIGINALSIZE, 1);
  open();
  // The control itself sits at 200, 200, so blue found at the converted 40, 40 comes from Draw and
  // not from the control's own painting.
  const int x = FN_ConvertUnits(40, 3), y = FN_ConvertUnits(40, 4);
  ASSERT_NE(pixel(x, y), kBlue);
  constexpr uint32_t kDraw = KV_SYSSLOT_PICTURE_DRAW;
  // The second node is the null place: it differs from a given one in the lowest bit of its flags,
  // 0x0501 against 0x0500. One null argument is enough to make the result null.
  OT_DATA_NODE args[] = {{40, 0x0500, OT_INTEGER}, {0, 0x0501, OT_INTEGER}}, result{};
  ASSERT_EQ(ob_invoke_static(picture, nullptr, kDraw, 2, args, &result), OB_S_OK);
  EXPECT_TRUE(result.flags & OT_FLAG_NULL);
  EXPECT_NE(pixel(x, y), kBlue);
  // Replaces only the null node; the other one still holds its 40 from the first call.
  args[1] = {40, 0x0500, OT_INTEGER};
  ASSERT_EQ(ob_invoke_static(picture, nullptr, kDraw, 2, args, &result), OB_S_OK);
  EXPECT_EQ((int16_t)result.value, 1);
  EXPECT_EQ(pixel(x, y), kBlue);
  // The corners bound the picture: (x + 7, y + 7) is the last pixel of an 8 x 8 picture at (x, y),
  // while the pixels diagonally beyond either end must not be blue.
  EXPECT_EQ(pixel(x + 7, y + 7), kBlue);
  EXPECT_NE(pixel(x + 8, y + 8), kBlue);
  EXPECT_NE(pixel(x - 1, y - 1), kBlue);
}

// SetPicture takes a picture file's bytes from a blob and shows them at the
// control's size; a blob no longer than a file header changes nothing.
TEST_F(OwnerDrawn, SetPictureShowsThePictureOfABlob) {
  OB_OBJECT* picture = control(KV_SYSCLASS_PICTURE, 40, 40);
  set_text(picture, FNF_PICTURE_PICTURENAME, picture_.c_str());
  open();
  HWND w = hwnd(picture);
  ASSERT_EQ(row(w, 0, 1)[0], kBlue);
  const TestFile red = test_file("owner_blob.bmp");
  write_bmp(red, 8, 8, kRed);
  std::ifstream in(red, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A blob is a 32-bit length followed by its data, and the length does not count itself: 14 bytes
  // of data make an 18-byte body whose first word is 14.
  auto blob_of = [](const std::string& b) {
    std::string body(4, '\0');
    const uint32_t n = (uint32_t)b.size();
    memcpy(&body[0], &n, 4);
    return body + b;
  };
  constexpr uint32_t kSetPicture = KV_SYSSLOT_PICTURE_SETPICTURE;
  // A bitmap's file header is 14 bytes long, so the first blob holds nothing more and is refused.
  // It has to go first, while the control still shows blue, for the unchanged picture to be
  // recognised.
  for (const std::string& given : {bytes.substr(0, 14), bytes}) {
    SCOPED_TRACE(given.size());
    // Passed by value, the blob's block is the handler's, as compiled code
    // passes a copy.
    const std::string body = blob_of(given);
    // The block comes from the pool because the handler takes it over; the test does not free it.
    void* block = kvstg_alc(C->pool, (uint32_t)body.size(), nullptr);
    memcpy(block, body.data(), body.size());
    OT_DATA_NODE arg{(uint32_t)(uintptr_t)block, 0x0D00, OT_BLOB}, result{};
    ASSERT_EQ(ob_invoke_static(picture, nullptr, kSetPicture, 1, &arg, &result), OB_S_OK);
    const bool taken = given.size() > 14;
    EXPECT_EQ((int16_t)result.value, taken ? 1 : -1);
    const std::vector<COLORREF> top = row(w, 0, 40);
    EXPECT_EQ(top[0], taken ? kRed : kBlue);
    // The control is 40 pixels wide and the file's picture 8, so red in column 39 means it was
    // stretched. After the refused blob, that column is compared with a pixel inside the old
    // picture instead.
    EXPECT_EQ(top[39], taken ? kRed : row(w, 20, 21)[20]) << "stretched to the control";
  }
}

// Assignments reach the pictures: a resized picture loads its picture for
// its new size, and a picture button disabled shows its disabled picture.
TEST_F(OwnerDrawn, AssignmentsLoadAResizedPictureAndADisabledButtonsPictureAgain) {
  const TestFile red = test_file("owner_red.bmp");
  write_bmp(red, 8, 8, kRed);
  OB_OBJECT* picture = control(KV_SYSCLASS_PICTURE, 40, 40);
  OB_OBJECT* button = control(KV_SYSCLASS_PICTUREBUTTON, 40, 200);
  set_text(picture, FNF_PICTURE_PICTURENAME, picture_.c_str());
  set_text(button, FNF_PICTUREBUTTON_PICTURENAME, picture_.c_str());
  set_text(button, FNF_PICTUREBUTTON_DISABLEDNAME, red.c_str());
  open();
  ASSERT_NE(fn_owner_picture(rec(picture)), nullptr);
  // Without originalsize the picture is loaded at the control's size: 160 layout units are 40
  // pixels, and the 240 assigned below are 60.
  EXPECT_EQ(fn_owner_picture(rec(picture))->width, 40);
  set(picture, FNF_DRAGOBJECT_WIDTH, 240);
  // Setting the field alone does not reach the control; FN_FieldUpdate is what carries the new
  // value there and answers 1.
  EXPECT_EQ(FN_FieldUpdate(C, picture, FNF_DRAGOBJECT_WIDTH, 0), 1);
  ASSERT_NE(fn_owner_picture(rec(picture)), nullptr);
  // The image is fetched through the record again instead of being kept from before, since the
  // update loads the picture anew.
  EXPECT_EQ(fn_owner_picture(rec(picture))->width, 60);
  UpdateWindow(hwnd(picture));
  EXPECT_EQ(row(hwnd(picture), 0, 60)[59], kBlue);
  UpdateWindow(hwnd(button));
  // Row 10, column 10 lies well inside the three-pixel button frame, so the colour there is the
  // picture's: blue from the normal name, red from the disabled one below.
  EXPECT_EQ(row(hwnd(button), 10, 11)[10], kBlue);
  set(button, FNF_COMMANDBUTTON_ENABLED, 0);
  EXPECT_EQ(FN_FieldUpdate(C, button, FNF_COMMANDBUTTON_ENABLED, 0), 1);
  UpdateWindow(hwnd(button));
  EXPECT_EQ(row(hwnd(button), 10, 11)[10], kRed);
}

TEST_F(OwnerDrawn, ADisabledStaticTextWithTheDisabledLookIsEmbossed) {
  OB_OBJECT* text = control(KV_SYSCLASS_STATICTEXT, 40, 40);
  set_text(text, FNF_STATICTEXT_TEXT, "WWW");
  set(text, FNF_STATICTEXT_TEXTCOLOR, kRed);
  open();
  auto* d = (FN_STATICDATA*)rec(text)->class_data;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  // If the system colours for highlight and shadow were the same, the two layers of the embossing
  // could not be told apart and the checks below would mean nothing.
  ASSERT_NE(light, shadow);
  // Embossing needs the disabled state and the disabled look together. The first two cases give
  // just one of them and must draw plain red text.
  const struct {
    const char* what;
    UINT state;
    uint32_t disabled_look;
    bool embossed;
  } cases[] = {
      {"enabled", 0, 1, false},
      {"disabled without the look", ODS_DISABLED, 0, false},
      {"disabled with the look", ODS_DISABLED, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The look is changed in the class data directly, which is enough because each case draws
    // afresh onto its own canvas.
    d->disabled_look = c.disabled_look;
    Canvas canvas;
    DRAWITEMSTRUCT item = canvas.item(hwnd(text), c.state);
    EXPECT_EQ(FN_OwnerDraw(C, rec(text), &item), 1);
    if (!c.embossed) {
      EXPECT_GT(canvas.count(kRed), 10);
      EXPECT_EQ(canvas.count(light) + canvas.count(shadow), 0);
      continue;
    }
    EXPECT_EQ(canvas.count(kRed), 0);
    ASSERT_GT(canvas.count(shadow), 10);
    ASSERT_GT(canvas.count(light), 0);
    // The highlight lies one pixel to the lower right of the text, which is
    // drawn over it in shadow.
    int lit = 0, misplaced = 0;
    // Starts at 1 in both directions so that the neighbour to the upper left, at (x - 1, y - 1),
    // is still on the canvas.
    for (int y = 1; y < 40; ++y)
      for (int x = 1; x < 80; ++x)
        if (canvas.at(x, y) == light) {
          ++lit;
          // The shadow text covers part of the highlight, so only the uncovered highlight pixels
          // are found, and each of those must have a shadow pixel diagonally above it.
          misplaced += canvas.at(x - 1, y - 1) != shadow;
        }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(misplaced, 0);
  }
}

TEST_F(OwnerDrawn, APictureListItemWithData0DrawsNoImageAndTheExtentIsTheWidestPlus4) {
  OB_OBJECT* list = control(KV_SYSCLASS_PICTURELISTBOX, 40, 40, 400, 400);
  append_text(list, FNF_LISTBOX_ITEM, "short");
  append_text(list, FNF_LISTBOX_ITEM, "a much wider item");
  open();
  FN_CTLDATA* r = rec(list);
  // The array of names ends with a null pointer.
  char* names[] = {picture_.data(), nullptr};
  FN_ITEMPICTURES pictures{nullptr, names, 0, 0, 0};
  fn_owner_list_pictures(C, r, &pictures);
  // The run-time record's first word is the image list, which must exist by now; the two after it
  // come out as the picture's width and height, 8 and 8.
  const uint32_t* words = (const uint32_t*)r->runtime_data;
  ASSERT_NE(words[0], 0u);
  EXPECT_EQ(words[1], 8u);
  EXPECT_EQ(words[2], 8u);
  EXPECT_GE(SendMessageA(r->window, LB_GETITEMHEIGHT, 0, 0), 8);
  // Item data counts pictures from 1, leaving 0 for an item without one. The expected count is a
  // whole picture, 64 pixels, or nothing.
  const struct {
    const char* what;
    UINT index;
    ULONG_PTR data;
    UINT state;
    int images;
  } cases[] = {
      {"data 1: the first picture", 0, 1, 0, 64},
      {"data 0: no picture", 1, 0, 0, 0},
      {"selected, with its picture", 0, 1, ODS_SELECTED, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas;
    DRAWITEMSTRUCT item = canvas.item(r->window, c.state, c.index, c.data);
    EXPECT_EQ(FN_OwnerDraw(C, r, &item), 1);
    EXPECT_EQ(canvas.count(kBlue), c.images);
    if (c.images) {
      // Only the column is checked: the picture starts at the item's left edge, while its row is
      // left open.
      EXPECT_EQ(canvas.first(kBlue).x, 0);
    }
    EXPECT_EQ(canvas.count(Canvas::kUnpainted), 0);
    // The top right pixel is away from the picture and shows the background: the highlight colour
    // for a selected item, otherwise the record's own back colour.
    const COLORREF back = c.state & ODS_SELECTED ? GetSysColor(COLOR_HIGHLIGHT) : FN_ResolveColor(r->back_colour);
    EXPECT_EQ(canvas.at(79, 0), back);
  }
  // No item: nothing drawn.
  Canvas none;
  // An item index of -1 is what Windows sends for a list box that has no items. The return value
  // is not checked, because FN_OwnerDraw answers 1 for this class whether or not anything was
  // drawn.
  DRAWITEMSTRUCT empty = none.item(r->window, 0, (UINT)-1);
  FN_OwnerDraw(C, r, &empty);
  EXPECT_EQ(none.count(Canvas::kUnpainted), 80 * 40);

  FN_ListBoxExtent(C, r);
  HDC dc = GetDC(r->window);
  // The text is measured in the list's own font; with the context's default font the width would
  // not match the extent.
  HGDIOBJ old = SelectObject(dc, r->font);
  SIZE wide{};
  GetTextExtentPoint32A(dc, "a much wider item", 17, &wide);
  SelectObject(dc, old);
  ReleaseDC(r->window, dc);
  // The extent is the widest text (17 characters here), plus the picture's 8 pixels, plus a margin
  // of 4.
  EXPECT_EQ(SendMessageA(r->window, LB_GETHORIZONTALEXTENT, 0, 0), wide.cx + 8 + 4);
}

TEST_F(OwnerDrawn, ADropDownPictureListItemShowsTheComboTextAndADisabledItemOnTheButtonFace) {
  OB_OBJECT* combo = control(KV_SYSCLASS_DROPDOWNPICTURELISTBOX, 40, 40, 400, 400);
  append_text(combo, FNF_DROPDOWNLISTBOX_ITEM, "WWWW");
  set(combo, FNF_DROPDOWNLISTBOX_BACKCOLOR, kGreen);
  open();
  FN_CTLDATA* r = rec(combo);
  char* names[] = {picture_.data(), nullptr};
  FN_ITEMPICTURES pictures{nullptr, names, 0, 0, 0};
  fn_owner_list_pictures(C, r, &pictures);
  // The combo has a green back colour, which must show while it is enabled and give way to the
  // button face once it is disabled.
  const struct {
    const char* what;
    UINT state;
    COLORREF back;
  } cases[] = {{"enabled", 0, kGreen}, {"disabled", ODS_DISABLED, GetSysColor(COLOR_BTNFACE)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas;
    DRAWITEMSTRUCT item = canvas.item(r->window, c.state, 0, 1);
    EXPECT_EQ(FN_OwnerDraw(C, r, &item), 1);
    EXPECT_EQ(canvas.at(79, 0), c.back);
    EXPECT_EQ(canvas.count(kBlue), 64);
    // The combo's text is drawn right of the picture.
    int text = 0;
    // Counting begins at column 10, past the 8-pixel picture, so a pixel there that differs from
    // the background belongs to the text.
    for (int y = 0; y < 40; ++y)
      for (int x = 10; x < 80; ++x) text += canvas.at(x, y) != c.back;
    EXPECT_GT(text, 10);
  }
}

TEST_F(OwnerDrawn, AStaticTextsBoxBorderIsDrawnInItsBorderColourAroundTheWindow) {
  OB_OBJECT* boxed = control(KV_SYSCLASS_STATICTEXT, 40, 40);
  OB_OBJECT* other = control(KV_SYSCLASS_STATICTEXT, 40, 200);
  // Both controls get a border in red and differ only in border style, so a red edge on one and
  // not on the other has to come from the style.
  for (OB_OBJECT* o : {boxed, other}) {
    set(o, FNF_STATICTEXT_BORDER, 1);
    set(o, FNF_STATICTEXT_BORDERCOLOR, kRed);
  }
  set(boxed, FNF_STATICTEXT_BORDERSTYLE, 2);
  set(other, FNF_STATICTEXT_BORDERSTYLE, 1);
  open();
  for (OB_OBJECT* o : {boxed, other}) {
    HWND w = hwnd(o);
    // The border is in the non-client area, which an ordinary invalidation leaves out; RDW_FRAME
    // includes it, and RDW_UPDATENOW paints before the pixels are read.
    RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    RECT r;
    GetWindowRect(w, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // A window context has its origin at the window's outer corner. One from GetDC would start at
    // the client area and miss the border.
    HDC dc = GetWindowDC(w);
    const COLORREF edges[] = {GetPixel(dc, 0, height / 2), GetPixel(dc, width - 1, height / 2),
                              GetPixel(dc, width / 2, 0), GetPixel(dc, width / 2, height - 1)};
    ReleaseDC(w, dc);
    // Compares two truths: the edge is red exactly when the control is the boxed one. The four
    // edges are sampled at their middles.
    for (COLORREF c : edges) EXPECT_EQ(c == kRed, o == boxed) << (o == boxed ? "box" : "other");
  }
}

TEST_F(OwnerDrawn, AListWithAHorizontalScrollBarMeasuresItsItemsAgainAtItsNextPaint) {
  OB_OBJECT* scrolled = control(KV_SYSCLASS_LISTBOX, 40, 40, 400, 400);
  OB_OBJECT* plain = control(KV_SYSCLASS_LISTBOX, 600, 40, 400, 400);
  set(scrolled, FNF_LISTBOX_HSCROLLBAR, 1);
  open();
  const char* wide = "an item much wider than the list itself is";
  HWND lists[] = {hwnd(scrolled), hwnd(plain)};
  for (HWND list : lists) {
    // 7 serves as a marker: a measured extent is a text width plus 4, or 4 for an empty list, so
    // finding 7 again means that nothing was measured.
    SendMessageA(list, LB_SETHORIZONTALEXTENT, 7, 0);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)wide);
  }
  // Measured at the paint, not before it.
  EXPECT_EQ(SendMessageA(lists[0], LB_GETHORIZONTALEXTENT, 0, 0), 7);
  for (HWND list : lists) UpdateWindow(list);
  HDC dc = GetDC(lists[0]);
  HGDIOBJ old = SelectObject(dc, rec(scrolled)->font);
  SIZE size{};
  GetTextExtentPoint32A(dc, wide, (int)strlen(wide), &size);
  SelectObject(dc, old);
  ReleaseDC(lists[0], dc);
  // A plain list box has no picture to allow for, so the extent is the text's width and the margin
  // of 4.
  EXPECT_EQ(SendMessageA(lists[0], LB_GETHORIZONTALEXTENT, 0, 0), size.cx + 4);
  // The list without a horizontal scroll bar was painted too, yet keeps the marker.
  EXPECT_EQ(SendMessageA(lists[1], LB_GETHORIZONTALEXTENT, 0, 0), 7);
  // Deleting the item measures again: nothing is left but the margin.
  SendMessageA(lists[0], LB_DELETESTRING, 0, 0);
  // The deletion, like the addition, takes effect on the extent at the next paint, so one is
  // forced before asking.
  UpdateWindow(lists[0]);
  EXPECT_EQ(SendMessageA(lists[0], LB_GETHORIZONTALEXTENT, 0, 0), 4);
}

// Assigning a list box its horizontal scroll bar measures its widest item at
// once; taking the bar away leaves the extent.
TEST_F(OwnerDrawn, AListGivenAHorizontalScrollBarMeasuresItsWidestItemAtOnce) {
  OB_OBJECT* list = control(KV_SYSCLASS_LISTBOX, 40, 40, 400, 400);
  open();
  const char* wide = "an item much wider than the list itself is";
  HWND w = hwnd(list);
  SendMessageA(w, LB_ADDSTRING, 0, (LPARAM)wide);
  // Sets the marker after the item is added, so that a changed extent below can only come from
  // assigning the scroll bar.
  SendMessageA(w, LB_SETHORIZONTALEXTENT, 7, 0);
  HDC dc = GetDC(w);
  HGDIOBJ old = SelectObject(dc, rec(list)->font);
  SIZE size{};
  GetTextExtentPoint32A(dc, wide, (int)strlen(wide), &size);
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  assign(list, FNF_LISTBOX_HSCROLLBAR, 1);
  // No paint is forced between the assignment and this check. The window is looked up again and
  // not taken from w, so the check holds even if the assignment makes a new one.
  EXPECT_EQ(SendMessageA(hwnd(list), LB_GETHORIZONTALEXTENT, 0, 0), size.cx + 4);
  // The marker is put back so that a measurement made on taking the bar away would show.
  SendMessageA(hwnd(list), LB_SETHORIZONTALEXTENT, 7, 0);
  assign(list, FNF_LISTBOX_HSCROLLBAR, 0);
  EXPECT_EQ(SendMessageA(hwnd(list), LB_GETHORIZONTALEXTENT, 0, 0), 7);
}

// originalsize sizes the window to the picture (a picture button's with its
// frame); a new picture name loads the picture
// again when the control shows that name: a picture button shows its
// disabled name only while disabled.
TEST_F(OwnerDrawn, OriginalSizeAndPictureNamesLoadThePictureAgainAndSizeTheWindowToIt) {
  OB_OBJECT* picture = control(KV_SYSCLASS_PICTURE, 40, 40);
  OB_OBJECT* button = control(KV_SYSCLASS_PICTUREBUTTON, 40, 200);
  OB_OBJECT* unnamed = control(KV_SYSCLASS_PICTURE, 40, 360);
  set_text(picture, FNF_PICTURE_PICTURENAME, picture_.c_str());
  set_text(button, FNF_PICTUREBUTTON_PICTURENAME, picture_.c_str());
  set(unnamed, FNF_PICTURE_ORIGINALSIZE, 1);
  open();
  const TestFile wide = test_file("owner_wide.bmp");
  write_bmp(wide, 12, 10, kRed);
  // The size of the whole window in pixels, frame included. The window is looked up on each call,
  // so the answer is for the one the control has at that moment.
  const auto size = [&](OB_OBJECT* o) {
    RECT r;
    GetWindowRect(hwnd(o), &r);
    return std::make_pair((int)(r.right - r.left), (int)(r.bottom - r.top));
  };
  using Size = std::pair<int, int>;
  // The cases build on one another and must run in this order: the second expects the new
  // picture's size only because the first switched originalsize on for the same control. A button
  // adds three pixels a side, so 8 x 8 gives 14 x 14 and 12 x 10 gives 18 x 16.
  struct Case {
    const char* what;
    OB_OBJECT* object;
    uint32_t field;
    uint32_t value;
    const char* text;
    Size shown;
  } const cases[] = {
      {"a picture at its picture's size", picture, FNF_PICTURE_ORIGINALSIZE, 1, nullptr, {8, 8}},
      {"a new name at the new picture's size", picture, FNF_PICTURE_PICTURENAME, 0, wide.c_str(), {12, 10}},
      {"a button with its frame", button, FNF_PICTUREBUTTON_ORIGINALSIZE, 1, nullptr, {14, 14}},
      {"a disabled name of an enabled button loads nothing", button, FNF_PICTUREBUTTON_DISABLEDNAME, 0, wide.c_str(),
       {14, 14}},
      {"the button's new name", button, FNF_PICTUREBUTTON_PICTURENAME, 0, wide.c_str(), {18, 16}},
      {"a picture named after opening", unnamed, FNF_PICTURE_PICTURENAME, 0, picture_.c_str(), {8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    assign_value(c.object, c.field, c.value, c.text);
    EXPECT_NE(fn_owner_picture(rec(c.object)), nullptr);
    EXPECT_EQ(size(c.object), c.shown);
  }
  // The disabled name was stored although the enabled button did not load it.
  EXPECT_STREQ(((const FN_BUTTONDATA*)rec(button)->class_data)->disabled_name, wide.c_str());
  // Without originalsize the window keeps the size it has.
  assign(button, FNF_PICTUREBUTTON_ORIGINALSIZE, 0);
  EXPECT_EQ(size(button), Size(18, 16));
  EXPECT_EQ(((const FN_BUTTONDATA*)rec(button)->class_data)->original_size, 0u);
}

// Given an object, a picture goes to an image list at the size and with the
// mask colour of its fields from the first one named; a new list's size is
// written to them, and the arguments get what was used.
TEST_F(OwnerDrawn, AnObjectsFieldsGiveTheImageListItsSizeAndMaskColour) {
  // The object is made without opening a window, so the sizes and the mask colour can only travel
  // through its fields and the arguments.
  OB_OBJECT* list = make(KV_SYSCLASS_PICTURELISTBOX);
  const uint32_t first = FNF_PICTURELISTBOX_PICTUREWIDTH;
  set(list, FNF_PICTURELISTBOX_PICTUREMASKCOLOR, FN_COLOR_TRANSPARENT);
  void* images = nullptr;
  // No list is passed in, so one is made and handed back through images. The answer is the
  // picture's position counted from 1, as the 2 for the second picture further down confirms.
  EXPECT_EQ(FN_ImageListAddPicture(C, list, (int32_t)first, nullptr, picture_.c_str(), nullptr, nullptr, nullptr,
                                   nullptr, &images, nullptr),
            1);
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(word(list, first), 8u) << "the picture's own size written to the fields";
  EXPECT_EQ(word(list, first + 1), 8u);
  // The list belongs to the caller, who destroys it before the pointer is used for the next one.
  KVImageList_Destroy((KVIMAGELIST*)images);
  // Sized by the fields; the arguments get the size and the mask colour.
  images = nullptr;
  set(list, first, 20);
  set(list, first + 1, 12);
  set(list, FNF_PICTURELISTBOX_PICTUREMASKCOLOR, 0xFF);
  int32_t width = 0, height = 0;
  uint32_t mask = 0;
  EXPECT_EQ(FN_ImageListAddPicture(C, list, (int32_t)first, nullptr, picture_.c_str(), &width, &height, &mask,
                                   nullptr, &images, nullptr),
            1);
  int32_t list_width = 0, list_height = 0;
  // The 8 x 8 picture goes into a list of 20 x 12, the size in the fields, and the width and
  // height arguments report the same numbers.
  KVImageList_GetIconSize((KVIMAGELIST*)images, &list_width, &list_height);
  EXPECT_EQ(std::make_pair(list_width, list_height), std::make_pair(20, 12));
  EXPECT_EQ(std::make_pair(width, height), std::make_pair(20, 12));
  EXPECT_EQ(mask, 0xFFu);
  // An existing list keeps its size and leaves the fields alone.
  set(list, first, 30);
  // This time the existing list is passed in. Its width of 20 wins over the 30 just set in the
  // field: the argument reports 20 and the field still says 30.
  EXPECT_EQ(FN_ImageListAddPicture(C, list, (int32_t)first, nullptr, picture_.c_str(), &width, &height, &mask, images,
                                   nullptr, nullptr),
            2);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(word(list, first), 30u);
  // A picture that cannot be loaded gives -1, which cannot be mistaken for a position.
  EXPECT_EQ(FN_ImageListAddPicture(C, list, (int32_t)first, nullptr, "no such picture", nullptr, nullptr, nullptr,
                                   images, nullptr, nullptr),
            -1);
  KVImageList_Destroy((KVIMAGELIST*)images);
}

TEST_F(OwnerDrawn, AWindowAnswersItsControlsColourRequestsFromTheirRecords) {
  OB_OBJECT* edit = control(KV_SYSCLASS_SINGLELINEEDIT, 40, 40, 400, 100);
  set(edit, FNF_SINGLELINEEDIT_BACKCOLOR, kGreen);
  set(edit, FNF_SINGLELINEEDIT_TEXTCOLOR, kRed);
  open();
  HWND w = hwnd(edit);
  HDC dc = GetDC(w);
  // Sends the parent the request an edit control makes before it paints. The answer is the
  // background brush, and the two colours are left in the device context, where they are read
  // back.
  const LRESULT brush = SendMessageA(window(), WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)w);
  EXPECT_NE(brush, 0);
  EXPECT_EQ(GetBkColor(dc), kGreen);
  EXPECT_EQ(GetTextColor(dc), kRed);
  ReleaseDC(w, dc);
  // The edit paints itself with them.
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  RECT client;
  GetClientRect(w, &client);
  // Samples the middle row near the right edge, away from the edit's left side; row returns
  // client.right - 2 pixels, so index client.right - 3 is the last of them.
  EXPECT_EQ(row(w, client.bottom / 2, client.right - 2)[client.right - 3], kGreen);
}

TEST_F(OwnerDrawn, TheGraphCreationRecordCarriesTheControlInItsPlaces) {
  FN_GRAPHDATA graph{};
  graph.graph_type = 17;
  graph.spacing = 0xFFFF;
  // Wider than 16 bits on purpose: the record keeps only the low half, so 0x12345 is expected back
  // as 0x2345.
  graph.overlap_percent = 0x12345;
  graph.elevation = 20;
  graph.legend = 3;
  graph.series_sort = 2;
  graph.series.major_divisions = 7;
  FN_CTLDATA control{};
  control.class_data = &graph;
  // A recognisable number and not a real window; it is looked for again at offset 4 of the record.
  control.window = (HWND)0x1234;
  control.width = 300;
  control.height = 200;
  control.text = (char*)"Sales";
  control.text_colour = kRed;
  control.back_colour = kGreen;
  const struct {
    const char* what;
    uint32_t type, spacing;
    uint32_t unset, type_code, spacing_passed;
  } cases[] = {{"an unset spacing and an unknown type", 17, 0xFFFF, 1, 0, 0}, {"a pie of spacing 40", 16, 40, 0, 16, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    graph.graph_type = c.type;
    graph.spacing = c.spacing;
    FN_GRAPHCREATE record;
    // Filled with 0xCC so that a byte the function fails to write is noticed; the ranges checked
    // for zero below would otherwise pass by luck.
    memset(&record, 0xCC, sizeof record);
    fn_owner_graph_record(&control, &record);
    const auto* bytes = (const uint8_t*)&record;
    // Values are put together from single bytes at fixed offsets, which checks the layout itself
    // and not the member names. It also allows for offsets that are not multiples of four, such as
    // 1270.
    auto word = [&](size_t at) { return (uint32_t)bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (uint32_t)bytes[at + 3] << 24; };
    auto half = [&](size_t at) { return (uint32_t)bytes[at] | bytes[at + 1] << 8; };
    EXPECT_EQ(word(0), c.unset);
    EXPECT_EQ(word(4), 0x1234u);
    EXPECT_EQ(word(8), c.type_code);
    EXPECT_EQ(word(12), 300u);
    EXPECT_EQ(word(16), 200u);
    EXPECT_EQ(word(24), FN_ResolveColor(kRed));
    EXPECT_EQ(word(32), FN_ResolveColor(kGreen));
    for (size_t k = 36; k < 48; ++k) EXPECT_EQ(bytes[k], 0) << k;
    EXPECT_EQ(word(48), 1u);  // the border the graph draws by default
    EXPECT_EQ(half(52), 0x2345u);
    EXPECT_EQ(half(54), c.spacing_passed);
    EXPECT_EQ(half(56), 20u);
    // The series axis is checked at offset 64 of the record, with its major divisions 32 bytes in,
    // which makes 96.
    EXPECT_EQ(half(64 + 32), 7u);
    for (size_t k = 982; k < 1076; ++k) EXPECT_EQ(bytes[k], 0) << k;
    EXPECT_EQ(word(1172), 3u);
    EXPECT_EQ(word(1270), 2u);
  }
}

// The block handed over, as its bytes.
int32_t collect(void* arg, const void* block) {
  uint32_t length;
  // The length is copied out, not read through a pointer, because a block can start at any byte:
  // after a first block of 4 + 3 bytes the second begins at offset 7.
  memcpy(&length, block, 4);
  *(std::string*)arg = std::string((const char*)block + 4, length);
  // The 1 comes back as the result of fn_ole_binary_entry, which is how the test tells a block
  // handed over from none.
  return 1;
}

// Each length is written as given and not taken from the data, so that a test can also build an
// entry whose length word is false.
std::string blocks(std::initializer_list<std::pair<uint32_t, std::string>> parts) {
  std::string out;
  for (const auto& [length, data] : parts) {
    out.append((const char*)&length, 4);
    out += data;
  }
  return out;
}

TEST_F(OwnerDrawn, AnOleControlsKeptDataIsTheIndexedBlockOfItsGroupsBinaryEntry) {
  const TestFile library = test_file("olekept.kvl");
  // A library left by an earlier run is removed first, so that creating it starts from nothing.
  std::filesystem::remove(library.path());
  KVSTG_POOL* pool = rt_->pool;
  ASSERT_EQ(0, LMI_CreateLibrary(pool, library.c_str(), "kept data"));
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, library.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  // In the first entry the blocks start at offsets 0, 7 and 16 and end at 24, so index 3 falls
  // exactly on the end and finds nothing.
  const std::pair<std::string, std::string> entries[] = {
      {"w_main.bin", blocks({{3, "one"}, {5, "two!!"}, {4, "tres"}})},
      // The second block claims more than the entry holds.
      {"w_broken.bin", blocks({{3, "one"}, {4000, "two"}, {4, "tres"}})},
  };
  for (const auto& [name, data] : entries) {
    ASSERT_EQ(0, LMI_OpenEntry(lib, name.c_str(), LM_ENTRY_WRITE, nullptr));
    ASSERT_EQ((int)data.size(), LMI_WriteEntry(lib, data.data(), (DWORD)data.size()));
    ASSERT_EQ(0, LMI_CloseEntry(lib));
  }
  // The library is closed before the cases run, because fn_ole_binary_entry is given its file name
  // and not this handle.
  LMI_CloseLibrary(lib);
  // Blocks are found by stepping over the ones before. In the broken entry index 0 is still good,
  // but index 2 is lost along with index 1, since the false length of 4000 leaves no way to reach
  // it.
  const struct {
    const char* library;
    const char* group;
    int32_t index;
    const char* handed;  // null: nothing handed over
  } cases[] = {
      {library.c_str(), "w_main", 0, "one"},     {library.c_str(), "w_main", 2, "tres"},
      {library.c_str(), "w_main", 3, nullptr},   {library.c_str(), "w_main", -1, nullptr},
      {library.c_str(), "w_broken", 0, "one"},   {library.c_str(), "w_broken", 1, nullptr},
      {library.c_str(), "w_broken", 2, nullptr}, {library.c_str(), "w_none", 0, nullptr},
      {"/nonexistent/x.kvl", "w_main", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.index));
    // The starting text separates a callback that was not called from one that was handed an empty
    // block.
    std::string handed = "(nothing)";
    EXPECT_EQ(fn_ole_binary_entry(C, c.library, c.group, c.index, collect, &handed), c.handed ? 1 : 0);
    EXPECT_EQ(handed, c.handed ? c.handed : "(nothing)");
  }
}

TEST_F(OwnerDrawn, AWindowWithEachDrawingObjectAndOwnerDrawnControlIsPictured) {
  struct Shape {
    uint32_t class_id;
    int16_t place[4];
    uint32_t fill, pattern;
  };
  // A fill pattern is a Windows hatch style plus one. The first style, HS_HORIZONTAL, is 0, so
  // without the shift it could not be told from 0, which here means no hatch.
  const Shape shapes[] = {{KV_SYSCLASS_LINE, {40, 40, 600, 120}, 0, 0},
                          {KV_SYSCLASS_RECTANGLE, {40, 160, 400, 200}, kGreen, 0},
                          {KV_SYSCLASS_ROUNDRECTANGLE, {480, 160, 400, 200}, kGreen, HS_CROSS + 1},
                          {KV_SYSCLASS_OVAL, {920, 160, 400, 200}, kTransparent, HS_DIAGCROSS + 1}};
  OB_OBJECT* oval = nullptr;
  for (const Shape& s : shapes) {
    OB_OBJECT* o = add(s.class_id);
    if (s.class_id == KV_SYSCLASS_OVAL) oval = o;
    // The line has its own field numbers for its four places, while the other three shapes are all
    // set through the oval's.
    const uint32_t first = s.class_id == KV_SYSCLASS_LINE ? (uint32_t)FNF_LINE_BEGINX : (uint32_t)FNF_OVAL_X;
    for (uint32_t k = 0; k < 4; ++k) set(o, first + k, (uint16_t)s.place[k]);
    set(o, FNF_DRAWOBJECT_LINECOLOR, kRed);
    set(o, FNF_DRAWOBJECT_LINETHICKNESS, 8);
    // The fields below belong to the filled shapes, so a line is done here.
    if (s.class_id == KV_SYSCLASS_LINE) continue;
    set(o, FNF_OVAL_FILLCOLOR, s.fill);
    set(o, FNF_OVAL_FILLPATTERN, s.pattern);
    if (s.class_id == KV_SYSCLASS_ROUNDRECTANGLE) {
      set(o, FNF_ROUNDRECTANGLE_CORNERWIDTH, 80);
      set(o, FNF_ROUNDRECTANGLE_CORNERHEIGHT, 80);
    }
  }
  // This picture control gets no picture name, so the window also shows the dotted frame of an
  // empty one.
  control(KV_SYSCLASS_PICTURE, 40, 440, 240, 120);
  OB_OBJECT* picture = control(KV_SYSCLASS_PICTURE, 320, 440, 240, 120);
  set_text(picture, FNF_PICTURE_PICTURENAME, picture_.c_str());
  OB_OBJECT* button = control(KV_SYSCLASS_PICTUREBUTTON, 600, 440, 320, 120);
  set_text(button, FNF_PICTUREBUTTON_PICTURENAME, picture_.c_str());
  set_text(button, FNF_COMMANDBUTTON_TEXT, "Picture");
  OB_OBJECT* text = control(KV_SYSCLASS_STATICTEXT, 960, 440, 480, 120);
  set_text(text, FNF_STATICTEXT_TEXT, "Disabled look");
  set(text, FNF_STATICTEXT_DISABLEDLOOK, 1);
  set(text, FNF_STATICTEXT_ENABLED, 0);
  set(text, FNF_STATICTEXT_BACKCOLOR, RGB(192, 192, 192));
  OB_OBJECT* list = control(KV_SYSCLASS_PICTURELISTBOX, 40, 600, 600, 240);
  append_text(list, FNF_LISTBOX_ITEM, "with a picture");
  append_text(list, FNF_LISTBOX_ITEM, "without");
  set(list, FNF_LISTBOX_BACKCOLOR, RGB(255, 255, 255));
  open();
  char* names[] = {picture_.data(), nullptr};
  FN_ITEMPICTURES pictures{nullptr, names, 0, 0, 0};
  fn_owner_list_pictures(C, rec(list), &pictures);
  // Item data 1 gives the first item the first picture; the second item is left without one.
  SendMessageA(hwnd(list), LB_SETITEMDATA, 0, 1);
  SendMessageA(hwnd(list), LB_SETCURSEL, 0, 0);
  // Repaints the window and its child controls at once, so that the pixel checks and the
  // screenshot see the finished state.
  RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The stretched picture fills the picture control; the oval's hatch lets
  // the window show through.
  EXPECT_EQ(row(hwnd(picture), 20, 21)[20], kBlue);
  const FN_CTLDATA* o = rec(oval);
  const int cx = o->x + o->width / 2, cy = o->y + o->height / 2;
  // Looks at a square of 20 x 20 pixels in the middle of the oval, far from its outline: the red
  // there can only be the hatch, drawn in the line colour, and the rest is what lies behind it.
  EXPECT_EQ(colours_in({cx - 10, cy - 10, cx + 10, cy + 10}), ".r");
  const std::string dir = KV_BIN_DIR "/../test-output";
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/owner_drawn_window.png";
  // An older picture is removed first, so that the checks below cannot pass on a file left by an
  // earlier run.
  std::filesystem::remove(png);
  ASSERT_TRUE(kvplat_screenshot(window(), png.c_str())) << png;
  // The size check rules out a file that was created but holds next to nothing.
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

}  // namespace
