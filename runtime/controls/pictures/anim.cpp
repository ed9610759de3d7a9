// Animated pictures: the frames after a GIF's first image are drawn one by
// one into the record's bitmap, which thus shows what the animation shows,
// and the changed part is copied to the window; a loop count other than 0
// stops the animation on its last frame after that many plays.
#include "osgif.h"

namespace {

// Equality is enough because the draw call sets loops_done back to loop_count when it reaches or
// passes it.
bool finished(const OS_IMAGE* r) { return r->loop_count != 0 && r->loops_done == r->loop_count; }

struct Box {
  int left, top, width, height;
};

// A box of the record's natural size scaled to its drawing size and moved
// by (x, y).
Box on_window(const OS_IMAGE* r, Box b, int x, int y) {
  if (r->natural_width > 0 && r->natural_height > 0 && r->width > 0 && r->height > 0 &&
      (r->width != r->natural_width || r->height != r->natural_height)) {
    // The product is formed in 64 bits, as two large ints could overflow. A left of 10 in a
    // picture 100 wide drawn at 200 becomes 20; fractions are cut off.
    b.left = (int)((int64_t)b.left * r->width / r->natural_width);
    b.width = (int)((int64_t)b.width * r->width / r->natural_width);
    b.top = (int)((int64_t)b.top * r->height / r->natural_height);
    b.height = (int)((int64_t)b.height * r->height / r->natural_height);
  }
  return Box{x + b.left, y + b.top, b.width, b.height};
}

}  // namespace

// Changes nothing in the record: it only tells whether there are frames still to play.
int32_t KVAPI osAnimatedPictureReset(OS_IMAGE* image) { return image && image->frames && !finished(image); }

int32_t KVAPI osAnimatedPictureTimer(OS_IMAGE* image, int32_t* delay) {
  if (delay) *delay = 0;
  if (!osAnimatedPictureReset(image)) return 0;
  // A null current means the first image is showing, whose delay is kept apart from the frames.
  const uint32_t d = image->current ? image->current->delay : image->first_delay;
  // GIF delays count hundredths of a second, timers milliseconds: 5 becomes 50.
  if (delay) *delay = (int32_t)(10 * d);
  return 1;
}

int32_t KVAPI osAnimatedPictureDraw(OS_IMAGE* image, HWND window, int32_t x, int32_t y) {
  if (!image || !image->frames || !image->bitmap) return 0;
  // A play ends when the last frame is due to be replaced. With a loop_count of 2 the first such
  // call counts 1 and goes on; the second counts 2 and returns with the last frame still in place.
  if (image->loop_count > 0 && image->current && !image->current->next &&
      ++image->loops_done >= image->loop_count) {
    image->loops_done = image->loop_count;
    return 0;
  }
  // Stepping past the last frame gives null, which stands for the first image again.
  OS_IMAGE_FRAME* f = image->current = image->current ? image->current->next : image->frames;
  HDC dc = GetDC(window);
  if (!dc) return 0;
  HPALETTE palette = f && f->palette ? f->palette : image->palette;
  HPALETTE old_palette = palette ? SelectPalette(dc, palette, TRUE) : nullptr;
  if (palette) RealizePalette(dc);
  HDC canvas = CreateCompatibleDC(dc), piece = CreateCompatibleDC(dc);
  SetStretchBltMode(canvas, COLORONCOLOR);
  SetStretchBltMode(piece, COLORONCOLOR);
  HGDIOBJ old_canvas = SelectObject(canvas, image->bitmap);
  const int nw = image->natural_width, nh = image->natural_height;
  // The copy is taken on the first draw, before a frame changes the bitmap, so it keeps the first
  // image for each later play.
  if (!image->background && (image->background = CreateCompatibleBitmap(dc, nw, nh))) {
    HGDIOBJ old = SelectObject(piece, image->background);
    BitBlt(piece, 0, 0, nw, nh, canvas, 0, 0, SRCCOPY);
    SelectObject(piece, old);
  }
  Box changed{0, 0, nw, nh};
  if (f) {
    changed = Box{f->left, f->top, f->width, f->height};
    if (f->mask) {
      // Blitting a monochrome mask turns its 1 bits into the background colour and its 0 bits into
      // the text colour. White and black thus make SRCAND keep the canvas at 1 and clear it at 0,
      // ready for SRCPAINT to add the frame, which has to be black where the mask is 1.
      const COLORREF back = SetBkColor(canvas, RGB(255, 255, 255)), text = SetTextColor(canvas, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(piece, f->mask);
      BitBlt(canvas, f->left, f->top, f->width, f->height, piece, 0, 0, SRCAND);
      SelectObject(piece, f->bitmap);
      BitBlt(canvas, f->left, f->top, f->width, f->height, piece, 0, 0, SRCPAINT);
      SelectObject(piece, old);
      SetBkColor(canvas, back);
      SetTextColor(canvas, text);
    } else {
      HGDIOBJ old = SelectObject(piece, f->bitmap);
      BitBlt(canvas, f->left, f->top, f->width, f->height, piece, 0, 0, SRCCOPY);
      SelectObject(piece, old);
    }
  } else if (image->background) {
    HGDIOBJ old = SelectObject(piece, image->background);
    BitBlt(canvas, 0, 0, nw, nh, piece, 0, 0, SRCCOPY);
    SelectObject(piece, old);
  }
  const Box to = on_window(image, changed, x, y);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, to.left, to.top, to.width, to.height, canvas, changed.left, changed.top, changed.width,
             changed.height, SRCCOPY);
  // The record's bitmap must be free of this DC before the next draw can select it again.
  SelectObject(canvas, old_canvas);
  DeleteDC(canvas);
  DeleteDC(piece);
  if (palette) {
    SelectPalette(dc, old_palette, TRUE);
    RealizePalette(dc);
  }
  ReleaseDC(window, dc);
  return 1;
}
