// Playing a page's enhanced metafile on a cairo surface as vectors: shapes
// as paths with the pen's width and dashes, text as glyphs of the font file
// the drawing core chose (with the characters they stand for, so text can be
// found and copied in the document), DIBs as images. A memory DC takes every
// record that only changes the state (mapping, objects, colours, clip), so
// that the core's own mapping turns logical units into device pixels. A
// record drawn in a way a path cannot show (a raster operation other than a
// copy, a pattern brush, a region) is drawn by the core instead: the page is
// played up to it and up to the record before it, and the pixels that record
// changed are placed as an image.
#include <cairo-ft.h>
#include <cairo.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "enhmeta.h"
#include "fontface.h"
#include "gdi_printer.h"
#include "gdiobj.h"
#include "print.h"
#include "winnls.h"

namespace kvprint {
namespace {

int32_t s32(const ENHMETARECORD* r, size_t off) {
  int32_t v;
  memcpy(&v, (const uint8_t*)r + off, 4);
  return v;
}
uint32_t u32(const ENHMETARECORD* r, size_t off) { return (uint32_t)s32(r, off); }

void set_colour(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// A 32-bit top-down DIB section selected into a memory DC of its own.
struct Picture {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* px = nullptr;
  Picture(int w, int h, uint32_t fill) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = page_pixels(dc, w, h, &px);
    if (dc && bitmap) old = SelectObject(dc, bitmap);
    if (px) std::fill(px, px + (size_t)w * h, fill);
  }
  ~Picture() {
    if (old) SelectObject(dc, old);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
  }
  bool ready() const { return px && old; }
};

struct Prefix {
  size_t upto, seen;
};

int CALLBACK play_prefix(HDC hdc, HANDLETABLE* ht, const ENHMETARECORD* r, int n, LPARAM param) {
  auto* p = (Prefix*)param;
  if (p->seen++ >= p->upto) return 0;
  PlayEnhMetaFileRecord(hdc, ht, r, (UINT)n);
  return 1;
}

// The cairo face of a font file with the styles cairo makes up, one for the
// process: a document embeds each face it shows once, and cairo reads the
// faces until the document is finished.
cairo_font_face_t* font_face(const std::string& path, long index, unsigned synthesize, FT_Face& ft) {
  struct Entry {
    std::string path;
    long index;
    unsigned synthesize;
    FT_Face ft;
    cairo_font_face_t* face;
  };
  static std::mutex lock;
  static std::vector<Entry>* faces = new std::vector<Entry>;
  static FT_Library library = nullptr;
  std::lock_guard<std::mutex> hold(lock);
  for (const Entry& e : *faces)
    if (e.path == path && e.index == index && e.synthesize == synthesize) {
      ft = e.ft;
      return e.face;
    }
  if (!library && FT_Init_FreeType(&library)) return nullptr;
  if (FT_New_Face(library, path.c_str(), index, &ft)) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
  if (synthesize) cairo_ft_font_face_set_synthesize(face, synthesize);
  faces->push_back(Entry{path, index, synthesize, ft, face});
  return face;
}

class CairoPlay {
 public:
  CairoPlay(cairo_t* cr, const std::vector<uint8_t>& bits, int w, int h) : cr_(cr), bits_(bits), w_(w), h_(h) {
    const ENHMETAHEADER& head = *reinterpret_cast<const ENHMETAHEADER*>(bits.data());
    table_.assign(std::max<size_t>(head.nHandles, 1), nullptr);
    state_ = CreateCompatibleDC(nullptr);
    SIZE dpi = kvgdi::emf_resolution(head);
    if (state_) gdi_set_dc_resolution(state_, dpi.cx, dpi.cy);
  }
  ~CairoPlay() {
    for (size_t i = 1; i < table_.size(); ++i)
      if (table_[i]) DeleteObject(table_[i]);
    if (state_) DeleteDC(state_);
    if (emf_) DeleteEnhMetaFile(emf_);
  }

  bool run() {
    if (!state_) return false;
    size_t index = 0;
    bool ok = kvgdi::emf_walk(bits_, [&](const ENHMETARECORD* r) {
      bool ok = record(r, index);
      ++index;
      return ok;
    }) != 0;
    end_clip();
    return ok;
  }

 private:
  bool record(const ENHMETARECORD* r, size_t index) {
    switch (r->iType) {
      case EMR_HEADER:
      case EMR_EOF: return true;
      case EMR_MOVETOEX: pos_ = device(s32(r, 8), s32(r, 12)); return state(r);
      case EMR_LINETO:
      case EMR_RECTANGLE:
      case EMR_ELLIPSE:
      case EMR_ROUNDRECT:
      case EMR_ARC:
      case EMR_CHORD:
      case EMR_PIE:
      case EMR_POLYGON:
      case EMR_POLYLINE:
      case EMR_POLYPOLYGON:
      case EMR_SETPIXELV:
      case EMR_EXTTEXTOUTA:
      case EMR_EXTTEXTOUTW:
      case EMR_BITBLT:
      case EMR_STRETCHBLT:
      case EMR_STRETCHDIBITS: {
        clip();
        if (!vector(r) && !raster(index)) return false;
        if (r->iType == EMR_LINETO) pos_ = device(s32(r, 8), s32(r, 12));
        return r->iType == EMR_LINETO ? state(r) : true;
      }
      case EMR_SETDIBITSTODEVICE:
      case EMR_FILLRGN:
      case EMR_FRAMERGN:
      case EMR_PAINTRGN:
      case EMR_INVERTRGN: return raster(index);
    }
    return state(r);
  }

  // A record that changes the state: played on the state DC. The clip
  // taken from the state DC stays good across the records known to leave
  // it as it is; any other record may change it.
  bool state(const ENHMETARECORD* r) {
    PlayEnhMetaFileRecord(state_, reinterpret_cast<LPHANDLETABLE>(table_.data()), r, (UINT)table_.size());
    switch (r->iType) {
      case EMR_SETBKMODE:
      case EMR_SETPOLYFILLMODE:
      case EMR_SETROP2:
      case EMR_SETSTRETCHBLTMODE:
      case EMR_SETTEXTALIGN:
      case EMR_SETTEXTCOLOR:
      case EMR_SETBKCOLOR:
      case EMR_MOVETOEX:
      case EMR_SAVEDC:
      case EMR_SELECTOBJECT:
      case EMR_CREATEPEN:
      case EMR_CREATEBRUSHINDIRECT:
      case EMR_DELETEOBJECT:
      case EMR_LINETO:
      case EMR_EXTCREATEFONTINDIRECTW: break;
      default: clip_known_ = false;
    }
    return true;
  }

  POINT device(int x, int y) {
    POINT p{x, y};
    LPtoDP(state_, &p, 1);
    return p;
  }
  // A logical length along x in device pixels.
  double across(int length) {
    POINT p[2] = {{0, 0}, {length, 0}};
    LPtoDP(state_, p, 2);
    return fabs((double)(p[1].x - p[0].x));
  }

  // Records are drawn inside one saved cairo state holding the state DC's
  // clip, kept across the records drawn while that clip stays the same:
  // saving, clipping and restoring around each record costs more than
  // drawing most of them. What a record sets on the cairo state (pen,
  // font, colour) it sets in full before it draws.
  void clip() {
    if (held_ && clip_known_) return;
    bool was_clipped = clipped_;
    held_rects_.swap(clip_rects_);
    clip_from_state();
    if (held_ && was_clipped == clipped_ && held_rects_.size() == clip_rects_.size() &&
        std::equal(clip_rects_.begin(), clip_rects_.end(), held_rects_.begin(), [](const RECT& a, const RECT& b) {
          return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        }))
      return;
    end_clip();
    cairo_save(cr_);
    held_ = true;
    if (!clipped_) return;
    for (const RECT& rc : clip_rects_) cairo_rectangle(cr_, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_clip(cr_);
  }
  // Back to the cairo state of the page, without the records' clip.
  void end_clip() {
    if (!held_) return;
    cairo_restore(cr_);
    held_ = false;
  }
  // The state DC's clip as rectangles, kept until a record may change it.
  // The state DC keeps the clip in device units without a surface of the
  // page's size: cut to the page here.
  void clip_from_state() {
    clip_known_ = true;
    clipped_ = false;
    clip_rects_.clear();
    HRGN rgn = CreateRectRgn(0, 0, 0, 0), page = CreateRectRgn(0, 0, w_, h_);
    if (GetClipRgn(state_, rgn) == 1 && CombineRgn(rgn, rgn, page, RGN_AND) != ERROR) {
      DWORD size = GetRegionData(rgn, 0, nullptr);
      std::vector<uint8_t> data(size);
      if (size && GetRegionData(rgn, size, reinterpret_cast<RGNDATA*>(data.data()))) {
        const RGNDATA* d = reinterpret_cast<const RGNDATA*>(data.data());
        const RECT* rc = reinterpret_cast<const RECT*>(d->Buffer);
        clip_rects_.assign(rc, rc + d->rdh.nCount);
        clipped_ = true;
      }
    }
    DeleteObject(rgn);
    DeleteObject(page);
  }

  // The pen and brush of the state DC as cairo sources; false when a path
  // cannot show them (a pattern brush, a raster operation other than a copy).
  bool pen(bool& none) {
    LOGPEN lp{};
    if (GetObjectA(GetCurrentObject(state_, OBJ_PEN), sizeof lp, &lp) != sizeof lp) return false;
    UINT style = lp.lopnStyle & PS_STYLE_MASK;
    none = style == PS_NULL;
    if (none) return true;
    double width = std::max(1.0, across(lp.lopnWidth.x));
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    static const double dash[] = {18, 6}, dot[] = {3, 3}, dash_dot[] = {9, 6, 3, 6}, dash_dot_dot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
      case PS_DASH: cairo_set_dash(cr_, dash, 2, 0); break;
      case PS_DOT: cairo_set_dash(cr_, dot, 2, 0); break;
      case PS_DASHDOT: cairo_set_dash(cr_, dash_dot, 4, 0); break;
      case PS_DASHDOTDOT: cairo_set_dash(cr_, dash_dot_dot, 6, 0); break;
      case PS_SOLID:
      case PS_INSIDEFRAME: cairo_set_dash(cr_, nullptr, 0, 0); break;
      default: return false;
    }
    pen_colour_ = lp.lopnColor;
    return GetROP2(state_) == R2_COPYPEN;
  }
  bool brush(bool& none) {
    LOGBRUSH lb{};
    if (!GetObjectA(GetCurrentObject(state_, OBJ_BRUSH), sizeof lb, &lb)) return false;
    none = lb.lbStyle == BS_NULL;
    brush_colour_ = lb.lbColor;
    return none || (lb.lbStyle == BS_SOLID && GetROP2(state_) == R2_COPYPEN);
  }

  // Fills the current path with the brush (when filled) and strokes it with the pen.
  bool paint(bool filled) {
    bool no_pen = true, no_brush = true;
    if (!pen(no_pen) || (filled && !brush(no_brush))) {
      cairo_new_path(cr_);
      return false;
    }
    if (filled && !no_brush) {
      set_colour(cr_, brush_colour_);
      cairo_set_fill_rule(cr_, GetPolyFillMode(state_) == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      cairo_fill_preserve(cr_);
    }
    if (!no_pen) {
      set_colour(cr_, pen_colour_);
      cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
    return true;
  }

  // The box of a shape record in device pixels, corners in order and drawn
  // through pixel centres.
  void box(const ENHMETARECORD* r, double& l, double& t, double& rt, double& b) {
    POINT a = device(s32(r, 8), s32(r, 12)), c = device(s32(r, 16), s32(r, 20));
    l = std::min(a.x, c.x) + 0.5, rt = std::max(a.x, c.x) - 0.5;
    t = std::min(a.y, c.y) + 0.5, b = std::max(a.y, c.y) - 0.5;
  }
  void ellipse_path(double l, double t, double r, double b, double from, double to, bool whole) {
    cairo_save(cr_);
    cairo_translate(cr_, (l + r) / 2, (t + b) / 2);
    cairo_scale(cr_, std::max((r - l) / 2, 0.01), std::max((b - t) / 2, 0.01));
    if (whole) cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    else cairo_arc_negative(cr_, 0, 0, 1, from, to);
    cairo_restore(cr_);
  }
  // The angle of a radial point on the ellipse of the box, as cairo counts it.
  double angle(POINT p, double l, double t, double r, double b) {
    double rx = std::max((r - l) / 2, 0.01), ry = std::max((b - t) / 2, 0.01);
    return atan2((p.y + 0.5 - (t + b) / 2) / ry, (p.x + 0.5 - (l + r) / 2) / rx);
  }

  std::vector<POINT> points(const ENHMETARECORD* r, size_t at, uint32_t n) {
    std::vector<POINT> pts(n);
    for (uint32_t i = 0; i < n; ++i) pts[i] = device(s32(r, at + 8 * i), s32(r, at + 8 * i + 4));
    return pts;
  }
  void poly_path(const POINT* pts, uint32_t n, bool closed) {
    for (uint32_t i = 0; i < n; ++i)
      (i ? cairo_line_to : cairo_move_to)(cr_, pts[i].x + 0.5, pts[i].y + 0.5);
    if (closed) cairo_close_path(cr_);
  }

  bool vector(const ENHMETARECORD* r) {
    double l, t, rt, b;
    switch (r->iType) {
      case EMR_LINETO: {
        POINT to = device(s32(r, 8), s32(r, 12));
        cairo_move_to(cr_, pos_.x + 0.5, pos_.y + 0.5);
        cairo_line_to(cr_, to.x + 0.5, to.y + 0.5);
        return paint(false);
      }
      case EMR_RECTANGLE:
        box(r, l, t, rt, b);
        cairo_rectangle(cr_, l, t, rt - l, b - t);
        return paint(true);
      case EMR_ELLIPSE:
        box(r, l, t, rt, b);
        ellipse_path(l, t, rt, b, 0, 0, true);
        cairo_close_path(cr_);
        return paint(true);
      case EMR_ROUNDRECT: {
        box(r, l, t, rt, b);
        POINT o = device(0, 0), c = device(s32(r, 24), s32(r, 28));
        double cw = std::min(fabs((double)(c.x - o.x)), rt - l), ch = std::min(fabs((double)(c.y - o.y)), b - t);
        ellipse_path(rt - cw, t, rt, t + ch, 0, -M_PI / 2, false);
        ellipse_path(l, t, l + cw, t + ch, -M_PI / 2, -M_PI, false);
        ellipse_path(l, b - ch, l + cw, b, M_PI, M_PI / 2, false);
        ellipse_path(rt - cw, b - ch, rt, b, M_PI / 2, 0, false);
        cairo_close_path(cr_);
        return paint(true);
      }
      case EMR_ARC:
      case EMR_CHORD:
      case EMR_PIE: {
        box(r, l, t, rt, b);
        double from = angle(device(s32(r, 24), s32(r, 28)), l, t, rt, b);
        double to = angle(device(s32(r, 32), s32(r, 36)), l, t, rt, b);
        if (to >= from) to -= 2 * M_PI;
        if (r->iType == EMR_PIE) cairo_move_to(cr_, (l + rt) / 2, (t + b) / 2);
        ellipse_path(l, t, rt, b, from, to, false);
        if (r->iType != EMR_ARC) cairo_close_path(cr_);
        return paint(r->iType != EMR_ARC);
      }
      case EMR_POLYGON:
      case EMR_POLYLINE: {
        std::vector<POINT> pts = points(r, 28, u32(r, 24));
        poly_path(pts.data(), (uint32_t)pts.size(), r->iType == EMR_POLYGON);
        return paint(r->iType == EMR_POLYGON);
      }
      case EMR_POLYPOLYGON: {
        uint32_t polys = u32(r, 24), count = u32(r, 28);
        std::vector<POINT> pts = points(r, 32 + 4ull * polys, count);
        for (uint32_t i = 0, at = 0; i < polys; at += u32(r, 32 + 4 * i), ++i)
          poly_path(pts.data() + at, u32(r, 32 + 4 * i), true);
        return paint(true);
      }
      case EMR_SETPIXELV: {
        POINT p = device(s32(r, 8), s32(r, 12));
        set_colour(cr_, (COLORREF)u32(r, 16));
        cairo_rectangle(cr_, p.x, p.y, 1, 1);
        cairo_fill(cr_);
        return true;
      }
      case EMR_EXTTEXTOUTA:
      case EMR_EXTTEXTOUTW: return text(r);
      case EMR_BITBLT:
      case EMR_STRETCHBLT: return blt(r);
      case EMR_STRETCHDIBITS:
        if (u32(r, 68) != SRCCOPY || u32(r, 64) != DIB_RGB_COLORS) return false;
        return image(s32(r, 24), s32(r, 28), s32(r, 72), s32(r, 76), s32(r, 32), s32(r, 36), s32(r, 40), s32(r, 44),
                     (const uint8_t*)r + u32(r, 56), reinterpret_cast<const BITMAPINFO*>((const uint8_t*)r + u32(r, 48)));
    }
    return false;
  }

  // A device rectangle of a logical origin and extent.
  void area(int x, int y, int w, int h, POINT& a, POINT& c) {
    a = device(x, y);
    c = device(x + w, y + h);
  }

  bool blt(const ENHMETARECORD* r) {
    int x = s32(r, 24), y = s32(r, 28), w = s32(r, 32), h = s32(r, 36);
    DWORD rop = u32(r, 40);
    if (u32(r, 88)) {
      if (rop != SRCCOPY || u32(r, 80) != DIB_RGB_COLORS) return false;
      bool stretch = r->iType == EMR_STRETCHBLT;
      return image(x, y, w, h, s32(r, 44), s32(r, 48), stretch ? s32(r, 100) : w, stretch ? s32(r, 104) : h,
                   (const uint8_t*)r + u32(r, 92), reinterpret_cast<const BITMAPINFO*>((const uint8_t*)r + u32(r, 84)));
    }
    COLORREF colour;
    if (rop == BLACKNESS) colour = 0;
    else if (rop == WHITENESS) colour = 0xFFFFFF;
    else if (rop == PATCOPY) {
      bool none = false;
      if (!brush(none)) return false;
      if (none) return true;
      colour = brush_colour_;
    } else {
      return false;
    }
    POINT a, c;
    area(x, y, w, h, a, c);
    set_colour(cr_, colour);
    cairo_rectangle(cr_, std::min(a.x, c.x), std::min(a.y, c.y), labs(c.x - a.x), labs(c.y - a.y));
    cairo_fill(cr_);
    return true;
  }

  // The source rectangle of a DIB drawn as an image over the destination's
  // device rectangle; the core decodes the DIB, whatever its format.
  bool image(int x, int y, int w, int h, int xs, int ys, int ws, int hs, const uint8_t* bits, const BITMAPINFO* info) {
    if (ws <= 0 || hs <= 0) return false;
    Picture source(ws, hs, 0);
    if (!source.ready() ||
        !StretchDIBits(source.dc, 0, 0, ws, hs, xs, ys, ws, hs, bits, info, DIB_RGB_COLORS, SRCCOPY))
      return false;
    GdiFlush();
    POINT a, c;
    area(x, y, w, h, a, c);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, ws, hs);
    cairo_surface_flush(s);
    unsigned char* to = cairo_image_surface_get_data(s);
    for (int row = 0; row < hs; ++row)
      memcpy(to + (size_t)row * cairo_image_surface_get_stride(s), source.px + (size_t)row * ws, ws * 4);
    cairo_surface_mark_dirty(s);
    cairo_save(cr_);
    cairo_translate(cr_, a.x, a.y);
    cairo_scale(cr_, (double)(c.x - a.x) / ws, (double)(c.y - a.y) / hs);
    cairo_set_source_surface(cr_, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr_, 0, 0, ws, hs);
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(s);
    return true;
  }

  // The characters of a text record, each with its advance in logical units.
  bool characters(const ENHMETARECORD* r, std::vector<uint32_t>& cps, std::vector<int>& dx) {
    const uint8_t* b = (const uint8_t*)r + u32(r, 48);
    uint32_t n = u32(r, 44), off_dx = u32(r, 72);
    if (!off_dx) return false;
    for (uint32_t i = 0; i < n;) {
      WCHAR w = 0;
      uint32_t bytes = 1;
      if (r->iType == EMR_EXTTEXTOUTW) {
        memcpy(&w, b + 2 * i, 2);
      } else {
        if (IsDBCSLeadByteEx(932, b[i]) && i + 1 < n) bytes = 2;
        if (MultiByteToWideChar(932, 0, (const char*)b + i, (int)bytes, &w, 1) != 1) w = '?';
      }
      int advance = 0;
      for (uint32_t k = 0; k < bytes; ++k) advance += s32(r, off_dx + 4 * (i + k));
      cps.push_back(w);
      dx.push_back(advance);
      i += bytes;
    }
    return true;
  }

  static void append_utf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
      s += (char)cp;
    } else if (cp < 0x800) {
      s += (char)(0xC0 | cp >> 6);
      s += (char)(0x80 | (cp & 0x3F));
    } else {
      s += (char)(0xE0 | cp >> 12);
      s += (char)(0x80 | ((cp >> 6) & 0x3F));
      s += (char)(0x80 | (cp & 0x3F));
    }
  }

  // The font file and size the core draws the state DC's font with.
  struct Realised {
    std::string path;
    long index = 0;
    int em = 0, em_x = 0, ascent = 0, descent = 0;
    bool bold = false, italic = false;
  };
  // The state DC's font as the core realises it; null for a font cairo is
  // not to show (turned, underlined or struck out).
  const Realised* realised() {
    LOGFONTA lf{};
    if (!GetObjectA(GetCurrentObject(state_, OBJ_FONT), sizeof lf, &lf)) return nullptr;
    if (lf.lfEscapement || lf.lfUnderline || lf.lfStrikeOut) return nullptr;
    POINT oe[2] = {{0, 0}, {lf.lfWidth, lf.lfHeight}};
    LPtoDP(state_, oe, 2);
    lf.lfHeight = lf.lfHeight < 0 ? -labs(oe[1].y - oe[0].y) : (LONG)labs(oe[1].y - oe[0].y);
    lf.lfWidth = labs(oe[1].x - oe[0].x);
    // Text records mostly repeat the font of the one before.
    if (last_font_known_ && !memcmp(&lf, &last_font_, sizeof lf)) return &last_realised_;
    last_font_known_ = false;
    last_face_ = nullptr;
    if (!realised_for(lf, last_realised_)) return nullptr;
    last_font_ = lf;
    last_font_known_ = true;
    return &last_realised_;
  }
  bool realised_for(const LOGFONTA& lf, Realised& f) {
    // What the core realises for a font depends on the font alone: each is
    // asked once for the process (a document shows a few fonts on every
    // page), the table emptied should it grow past kMostFonts.
    constexpr size_t kMostFonts = 256;
    static std::mutex lock;
    static auto* known = new std::map<std::string, Realised>;
    std::string key((const char*)&lf, sizeof lf);
    {
      std::lock_guard<std::mutex> hold(lock);
      auto it = known->find(key);
      if (it != known->end()) {
        f = it->second;
        return true;
      }
    }
    {
      kvgdi::Lock hold(kvgdi::gdi_mutex());
      std::shared_ptr<kvgdi::FontFace> face = kvgdi::realise(lf);
      if (!face) return false;
      f.path = face->path;
      f.index = face->index;
      f.em = face->em, f.em_x = face->em_x;
      f.ascent = face->tm.tmAscent, f.descent = face->tm.tmDescent;
      f.bold = face->synthetic_bold, f.italic = face->synthetic_italic;
    }
    std::lock_guard<std::mutex> hold(lock);
    if (known->size() >= kMostFonts) known->clear();
    (*known)[key] = f;
    return true;
  }

  bool text(const ENHMETARECORD* r) {
    UINT options = u32(r, 52), align = GetTextAlign(state_);
    if ((align & TA_UPDATECP) || (options & ~(ETO_OPAQUE | ETO_CLIPPED))) return false;
    std::vector<uint32_t>& cps = cps_;
    std::vector<int>& dx = dx_;
    cps.clear();
    dx.clear();
    const Realised* font = characters(r, cps, dx) ? realised() : nullptr;
    if (!font) return false;
    const Realised& f = *font;
    if (!last_face_) {
      unsigned synthesize = (f.bold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) | (f.italic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
      last_face_ = font_face(f.path, f.index, synthesize, last_ft_);
      if (!last_face_) return false;
    }
    cairo_font_face_t* face = last_face_;
    FT_Face ft = last_ft_;
    // The pen point of each character, its left side on the baseline, in
    // device pixels: the start, each character's and the end's, mapped at
    // once.
    int x = s32(r, 36), y = s32(r, 40), total = 0;
    for (int d : dx) total += d;
    if ((align & TA_CENTER) == TA_CENTER) x -= total / 2;
    else if (align & TA_RIGHT) x -= total;
    std::vector<POINT>& pens = pens_;
    pens.resize(cps.size() + 1);
    int along = x;
    for (size_t i = 0; i < cps.size(); ++i) {
      pens[i] = POINT{along, y};
      along += dx[i];
    }
    pens[cps.size()] = POINT{along, y};
    LPtoDP(state_, pens.data(), (int)pens.size());
    const POINT start = pens[0], end = pens[cps.size()];
    double baseline = start.y + ((align & TA_BASELINE) == TA_BASELINE ? 0 : align & TA_BOTTOM ? -f.descent : f.ascent);
    std::vector<cairo_glyph_t>& glyphs = glyphs_;
    std::vector<cairo_text_cluster_t>& clusters = clusters_;
    std::string& utf8 = utf8_;
    glyphs.clear();
    clusters.clear();
    utf8.clear();
    for (size_t i = 0; i < cps.size(); ++i) {
      // A character the file lacks the core takes from a stand-in face.
      FT_UInt glyph = FT_Get_Char_Index(ft, cps[i]);
      if (!glyph) return false;
      glyphs.push_back(cairo_glyph_t{glyph, (double)pens[i].x, baseline});
      size_t before = utf8.size();
      append_utf8(utf8, cps[i]);
      clusters.push_back(cairo_text_cluster_t{(int)(utf8.size() - before), 1});
    }
    RECT rc{s32(r, 56), s32(r, 60), s32(r, 64), s32(r, 68)};
    POINT ra = device(rc.left, rc.top), rb = device(rc.right, rc.bottom);
    cairo_rectangle(cr_, std::min(ra.x, rb.x), std::min(ra.y, rb.y), labs(rb.x - ra.x), labs(rb.y - ra.y));
    if (options & ETO_OPAQUE) {
      set_colour(cr_, GetBkColor(state_));
      cairo_fill_preserve(cr_);
    }
    // The record's own clip holds for this record alone.
    const bool own_clip = options & ETO_CLIPPED;
    if (own_clip) {
      cairo_save(cr_);
      cairo_clip(cr_);
    }
    cairo_new_path(cr_);
    if (GetBkMode(state_) == OPAQUE && !glyphs.empty()) {
      set_colour(cr_, GetBkColor(state_));
      cairo_rectangle(cr_, std::min(start.x, end.x), baseline - f.ascent, labs(end.x - start.x), f.ascent + f.descent);
      cairo_fill(cr_);
    }
    cairo_set_font_face(cr_, face);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, f.em_x ? f.em_x : f.em, f.em);
    cairo_set_font_matrix(cr_, &m);
    set_colour(cr_, GetTextColor(state_));
    if (!glyphs.empty())
      cairo_show_text_glyphs(cr_, utf8.data(), (int)utf8.size(), glyphs.data(), (int)glyphs.size(), clusters.data(),
                             (int)clusters.size(), (cairo_text_cluster_flags_t)0);
    if (own_clip) cairo_restore(cr_);
    return true;
  }

  // Places the pixels the record at index changes, as the core draws them.
  bool raster(size_t index) {
    end_clip();
    if (!emf_) emf_ = SetEnhMetaFileBits((UINT)bits_.size(), bits_.data());
    if (!emf_) return false;
    Picture before(w_, h_, 0xFFFFFF), after(w_, h_, 0xFFFFFF);
    if (!before.ready() || !after.ready()) return false;
    Prefix upto_before{index, 0}, upto_after{index + 1, 0};
    EnumEnhMetaFile(before.dc, emf_, play_prefix, &upto_before, nullptr);
    EnumEnhMetaFile(after.dc, emf_, play_prefix, &upto_after, nullptr);
    GdiFlush();
    int l = w_, t = h_, r = -1, b = -1;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (before.px[(size_t)y * w_ + x] != after.px[(size_t)y * w_ + x]) {
          l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        }
    if (r < 0) return true;
    int w = r - l + 1, h = b - t + 1;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    auto* out = (uint32_t*)cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        size_t at = (size_t)(y + t) * w_ + x + l;
        uint32_t v = after.px[at] & 0xFFFFFF;
        out[y * stride + x] = before.px[at] == after.px[at] ? 0 : 0xFF000000 | v;
      }
    cairo_surface_mark_dirty(s);
    cairo_save(cr_);
    cairo_set_source_surface(cr_, s, l, t);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(s);
    return true;
  }

  cairo_t* cr_;
  const std::vector<uint8_t>& bits_;
  int w_, h_;
  std::vector<HGDIOBJ> table_;
  HDC state_ = nullptr;
  HENHMETAFILE emf_ = nullptr;
  POINT pos_{};
  COLORREF pen_colour_ = 0, brush_colour_ = 0;
  // The clip of the state DC as last taken; whether the cairo state is saved
  // with it (held), and the rectangles it held before the last take.
  bool clip_known_ = false, clipped_ = false, held_ = false;
  std::vector<RECT> clip_rects_, held_rects_;
  // The font of the last text record, what it was realised as and its
  // cairo face.
  bool last_font_known_ = false;
  LOGFONTA last_font_{};
  Realised last_realised_;
  cairo_font_face_t* last_face_ = nullptr;
  FT_Face last_ft_ = nullptr;
  // A text record's characters, advances, pen points, glyphs and text.
  std::vector<uint32_t> cps_;
  std::vector<int> dx_;
  std::vector<POINT> pens_;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::string utf8_;
};

}  // namespace

bool play_on_cairo(cairo_t* cr, const std::vector<uint8_t>& bits, int width, int height) {
  if (!kvgdi::emf_header_ok(bits.data(), bits.size())) return false;
  CairoPlay play(cr, bits, width, height);
  return play.run();
}

}  // namespace kvprint
