// Drawing an image: straight from its cell when nothing changes it, else
// composed in the work cell with its blend, background and overlay, then
// copied opaque or through its mask; icons are made the same way.
#include "imagelist_local.h"

namespace {

// An image ready to be copied: its cell and size, and whether it is drawn
// opaque; the mask of a masked list stands at the same place.
struct Prepared {
  int x, width, height;
  bool opaque;
  // This is the style as prepare adjusted it, with KVILD_TRANSPARENT possibly set or cleared, not
  // the one the caller passed.
  uint32_t style;
};

// Copies the mask at from_x onto the mask at to_x by rop.
void mask_into(KVIMAGELIST* list, int from_x, int to_x, DWORD rop) {
  BitBlt(kvil::mask_dc(list), to_x, 0, list->width, list->height, kvil::mask_dc(list), from_x, 0, rop);
}

// XORs the mask at cell from_x, its 1 bits in colour, into the image at to_x.
void xor_mask_in(KVIMAGELIST* list, int from_x, int to_x, COLORREF colour) {
  HDC image = kvil::image_dc(list);
  // Copying monochrome to colour, GDI paints 1 bits in the destination's background colour and 0
  // bits in its text colour. With black text the XOR changes only pixels whose mask bit is 1.
  SetBkColor(image, colour);
  BitBlt(image, to_x, 0, list->width, list->height, kvil::mask_dc(list), from_x, 0, SRCINVERT);
  // Later copies of the mask into this context need 1 bits to come out white.
  SetBkColor(image, RGB(255, 255, 255));
}

// The result may lie in the one work cell, which the next call overwrites, so it has to be copied
// out first.
Prepared prepare(KVIMAGELIST* list, int32_t index, int32_t w, int32_t h, COLORREF back, COLORREF fore,
                 uint32_t style) {
  // Sizes below 1 or beyond the cell mean the whole cell.
  if (w < 1 || w > list->width) w = list->width;
  if (h < 1 || h > list->height) h = list->height;
  const bool blend = style & (KVILD_BLEND25 | KVILD_BLEND50);
  if (blend && fore == KVCLR_DEFAULT) fore = GetSysColor(COLOR_HIGHLIGHT);
  if (blend && fore == KVCLR_NONE) back = KVCLR_NONE;
  // The default is resolved before the test for KVCLR_NONE because the list's own background may
  // itself be KVCLR_NONE. After that, no background and KVILD_TRANSPARENT imply each other, until
  // KVILD_IMAGE overrides both.
  if (back == KVCLR_DEFAULT) back = list->background;
  if (back == KVCLR_NONE) style |= KVILD_TRANSPARENT;
  if (style & KVILD_TRANSPARENT) back = KVCLR_NONE;
  if (style & KVILD_IMAGE) back = list->background, style &= ~(uint32_t)KVILD_TRANSPARENT;
  const int32_t number = (int32_t)(style & KVILD_OVERLAYMASK) >> 8;
  const int32_t overlay = number >= 1 && number <= 4 ? list->overlays[number - 1] : -1;
  // An overlay whose image index is now past the end of the list is ignored.
  const bool overlaid = overlay >= 0 && overlay < list->count;
  const int x = kvil::cell_x(list, index);
  if (!kvil::masked(list) || (!blend && !overlaid && back == list->background)) {
    const bool transparent = style & KVILD_TRANSPARENT;
    const bool opaque = style & KVILD_MASK ? !transparent : !(kvil::masked(list) && transparent);
    return Prepared{x, w, h, opaque, style};
  }
  // The work cell stands just after the last cell the capacity allows, so it never overlaps an
  // image.
  const int work = kvil::cell_x(list, list->capacity);
  HDC image = kvil::image_dc(list), mask = kvil::mask_dc(list);
  HBRUSH pattern = kvil::blend_brush(style);
  // An opaque draw of the image never reads the mask, so the work mask is filled only for the
  // other cases.
  if (back == KVCLR_NONE || (style & KVILD_MASK)) {
    mask_into(list, x, work, SRCCOPY);
    if (blend && fore == KVCLR_NONE) {
      HGDIOBJ old = SelectObject(mask, pattern);
      PatBlt(mask, work, 0, list->width, list->height, 0xFA0089);  // pattern OR mask
      SelectObject(mask, old);
    }
    // A mask bit of 0 is opaque, so AND makes the overlay's pixels opaque; done after the pattern,
    // it keeps the overlay free of holes.
    if (overlaid) mask_into(list, kvil::cell_x(list, overlay), work, SRCAND);
  }
  BitBlt(image, work, 0, list->width, list->height, image, x, 0, SRCCOPY);
  if (blend) {
    HGDIOBJ old = SelectObject(image, pattern);
    PatBlt(image, work, 0, list->width, list->height, 0x0A0329);  // NOT pattern AND image
    // The step above left black holes where the pattern is set, so a black foreground needs no
    // second pass.
    if (fore != KVCLR_NONE && fore != 0) {
      SetBkColor(image, fore);
      PatBlt(image, work, 0, list->width, list->height, 0xFA0089);
      SetBkColor(image, RGB(255, 255, 255));
    }
    SelectObject(image, old);
    // The pattern also coloured transparent pixels; they go back to black here, so that XOR with
    // the background below simply sets it.
    BitBlt(image, work, 0, list->width, list->height, mask, x, 0, 0x220326);  // image AND NOT mask
    if (back != KVCLR_NONE && back != 0) xor_mask_in(list, x, work, back);
  } else if (back != list->background) {
    const COLORREF now = list->background == KVCLR_NONE ? 0 : list->background;
    // Transparent pixels hold the present background, and XOR with the difference swaps it: from
    // 0000FF to 00FF00 the difference is 00FFFF, and 0000FF XOR 00FFFF = 00FF00. No background
    // counts as black.
    xor_mask_in(list, x, work, (back == KVCLR_NONE ? 0 : back) ^ now);
  }
  if (overlaid) {
    const int o = kvil::cell_x(list, overlay);
    BitBlt(image, work, 0, list->width, list->height, mask, o, 0, SRCAND);
    BitBlt(image, work, 0, list->width, list->height, image, o, 0, SRCINVERT);
    // Around the overlay, the XOR above also mixed in the list's background; a second XOR cancels
    // it: 123456 becomes 1234A9 with 0000FF, then 123456 again.
    if (list->background != KVCLR_NONE && list->background != 0) xor_mask_in(list, o, work, list->background);
  }
  return Prepared{work, w, h, back != KVCLR_NONE, style};
}

}  // namespace

int32_t KVAPI KVImageList_DrawEx(KV_IMAGELIST list, int32_t index, HDC dc, int32_t x, int32_t y, int32_t width,
                                 int32_t height, COLORREF background, COLORREF foreground, uint32_t style) {
  if (!kvil::valid(list) || index < 0 || index >= list->count) return 0;
  kvil::Use use(list);
  const Prepared p = prepare(list, index, width, height, background, foreground, style);
  if (kvil::masked(list) && (p.style & KVILD_MASK)) {
    BitBlt(dc, x, y, p.width, p.height, kvil::mask_dc(list), p.x, 0, p.opaque ? SRCCOPY : SRCAND);
  } else if (p.opaque) {
    BitBlt(dc, x, y, p.width, p.height, kvil::image_dc(list), p.x, 0, SRCCOPY);
  } else {
    // The caller's colours may be anything, while the AND needs mask bits of 1 as white, to keep
    // the target, and 0 as black, to clear room for the image ORed in afterwards.
    const COLORREF back = SetBkColor(dc, RGB(255, 255, 255)), text = SetTextColor(dc, 0);
    BitBlt(dc, x, y, p.width, p.height, kvil::mask_dc(list), p.x, 0, SRCAND);
    SetBkColor(dc, back);
    SetTextColor(dc, text);
    BitBlt(dc, x, y, p.width, p.height, kvil::image_dc(list), p.x, 0, SRCPAINT);
  }
  return 1;
}

// The zero sizes select the whole cell.
int32_t KVAPI KVImageList_Draw(KV_IMAGELIST list, int32_t index, HDC dc, int32_t x, int32_t y, uint32_t style) {
  return KVImageList_DrawEx(list, index, dc, x, y, 0, 0, KVCLR_DEFAULT, KVCLR_DEFAULT, style);
}

// The icon has the system icon size but no more than the cell: cells of 16 give a 16 pixel icon
// where the system uses 32. The caller owns it and frees it with DestroyIcon.
HICON KVAPI KVImageList_GetIcon(KV_IMAGELIST list, int32_t index, uint32_t style) {
  if (!kvil::valid(list) || index < 0 || index >= list->count) return nullptr;
  kvil::Use use(list);
  const Prepared p = prepare(list, index, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), KVCLR_DEFAULT,
                             KVCLR_DEFAULT, style);
  HBITMAP mask = CreateBitmap(p.width, p.height, 1, 1, nullptr);
  HBITMAP colour = kvil::screen_bitmap(list, p.width, p.height);
  HICON icon = nullptr;
  if (mask && colour) {
    {
      kvil::Held m(list, false, mask), c(list, true, colour);
      // An icon mask of all 0 bits makes every pixel opaque.
      if (p.opaque) PatBlt(m.dc(), 0, 0, p.width, p.height, BLACKNESS);
      else BitBlt(m.dc(), 0, 0, p.width, p.height, kvil::mask_dc(list), p.x, 0, SRCCOPY);
      const bool of_mask = kvil::masked(list) && (p.style & KVILD_MASK);
      BitBlt(c.dc(), 0, 0, p.width, p.height, of_mask ? kvil::mask_dc(list) : kvil::image_dc(list), p.x, 0,
             SRCCOPY);
    }
    ICONINFO info{TRUE, 0, 0, mask, colour};
    // CreateIconIndirect copies both bitmaps, so they are deleted below whether or not it
    // succeeds.
    icon = CreateIconIndirect(&info);
  }
  if (mask) DeleteObject(mask);
  if (colour) DeleteObject(colour);
  return icon;
}
