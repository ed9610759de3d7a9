// Making the X cursor of the desktop's cursor.
#include "cursor.h"

#include <string.h>

#include <vector>

namespace {

// The cursor font's glyphs nearest to the system cursors.
const struct {
  unsigned idc;
  uint16_t glyph;
} kGlyphs[] = {
    {32512, 68},   // arrow: left_ptr
    {32513, 152},  // I-beam: xterm
    {32514, 150},  // wait: watch
    {32515, 34},   // cross: crosshair
    {32516, 114},  // up arrow: sb_up_arrow
    {32640, 52},   // size: fleur
    {32641, 72},   // icon: icon
    {32642, 14},   // north-west to south-east: bottom_right_corner
    {32643, 12},   // north-east to south-west: bottom_left_corner
    {32644, 108},  // west to east: sb_h_double_arrow
    {32645, 116},  // north to south: sb_v_double_arrow
    {32646, 52},   // size all: fleur
    {32648, 24},   // no: circle
    {32649, 60},   // hand: hand2
    {32650, 150},  // application starting: watch
    {32651, 92},   // help: question_arrow
};

uint16_t glyph_of(unsigned idc) {
  for (const auto& g : kGlyphs)
    if (g.idc == idc) return g.glyph;
  return 68;
}

// A depth-1 pixmap of a plane, in the server's bitmap layout.
xcb_pixmap_t bitmap(xcb_connection_t* conn, xcb_window_t window, const unsigned char* plane, int w, int h) {
  const xcb_setup_t* setup = xcb_get_setup(conn);
  const int pad = setup->bitmap_format_scanline_pad ? setup->bitmap_format_scanline_pad : 32;
  const size_t stride = (size_t)((w + pad - 1) / pad * pad / 8);
  const bool lsb = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
  std::vector<uint8_t> rows(stride * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int bit = y * KVDISPLAY_CURSOR_MAX + x;
      if (!(plane[bit / 8] & (0x80 >> (bit % 8)))) continue;
      rows[(size_t)y * stride + x / 8] |= (uint8_t)(lsb ? 1 << (x % 8) : 0x80 >> (x % 8));
    }
  xcb_pixmap_t pixmap = xcb_generate_id(conn);
  xcb_create_pixmap(conn, 1, pixmap, window, (uint16_t)w, (uint16_t)h);
  xcb_gcontext_t gc = xcb_generate_id(conn);
  xcb_create_gc(conn, gc, pixmap, 0, nullptr);
  xcb_put_image(conn, XCB_IMAGE_FORMAT_XY_PIXMAP, pixmap, gc, (uint16_t)w, (uint16_t)h, 0, 0, 0, 1,
                (uint32_t)rows.size(), rows.data());
  xcb_free_gc(conn, gc);
  return pixmap;
}

xcb_cursor_t from_planes(xcb_connection_t* conn, xcb_window_t window, const KVDISPLAY_CURSOR& shape) {
  // No cursor shown: one pixel that is never drawn.
  const int w = shape.id ? shape.width : 1, h = shape.id ? shape.height : 1;
  xcb_pixmap_t source = bitmap(conn, window, shape.shape, w, h);
  xcb_pixmap_t mask = bitmap(conn, window, shape.mask, w, h);
  xcb_cursor_t cursor = xcb_generate_id(conn);
  // Bits 1 of the shape are dark: the source's foreground is black.
  xcb_create_cursor(conn, cursor, source, mask, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, (uint16_t)shape.hot_x,
                    (uint16_t)shape.hot_y);
  xcb_free_pixmap(conn, source);
  xcb_free_pixmap(conn, mask);
  return cursor;
}

}  // namespace

void cursor_update(CursorShown& c, const KVDISPLAY_HOST* host, xcb_connection_t* conn, xcb_window_t window) {
  KVDISPLAY_CURSOR shape;
  host->cursor(&shape);
  if (shape.id == c.id) return;
  xcb_cursor_t made;
  if (shape.system) {
    if (!c.font) {
      c.font = xcb_generate_id(conn);
      xcb_open_font(conn, c.font, 6, "cursor");
    }
    const uint16_t glyph = glyph_of(shape.system);
    made = xcb_generate_id(conn);
    xcb_create_glyph_cursor(conn, made, c.font, c.font, glyph, (uint16_t)(glyph + 1), 0, 0, 0, 0xFFFF, 0xFFFF,
                            0xFFFF);
  } else {
    made = from_planes(conn, window, shape);
  }
  xcb_change_window_attributes(conn, window, XCB_CW_CURSOR, &made);
  if (c.cursor) xcb_free_cursor(conn, c.cursor);
  c.cursor = made;
  c.id = shape.id;
  xcb_flush(conn);
}

void cursor_close(CursorShown& c, xcb_connection_t* conn) {
  if (c.cursor) xcb_free_cursor(conn, c.cursor);
  if (c.font) xcb_close_font(conn, c.font);
  c = CursorShown{};
}
