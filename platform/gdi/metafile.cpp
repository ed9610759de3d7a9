// The recording DC: records after a 9-word header, and the object table
// whose lowest free slot takes each new object.
#include "metafile.h"

#include <string.h>

#include <algorithm>
#include <atomic>

#include "canvas.h"
#include "enhmeta.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "font.h"
#include "kvplat_handles.h"
#include "objects.h"
#include "winerror.h"

namespace kvgdi {
namespace {

// In 16-bit words, so the header takes 18 bytes.
constexpr int kHeaderWords = 9;

// The list does not own its entries: a recorder has to leave it before its handle is closed. It is
// read and changed under gdi_mutex. As a function-local static it is built on first use.
std::vector<MetaDc*>& recorders() {
  static std::vector<MetaDc*> all;
  return all;
}

// How many recorders there are, read without the lock: every recording DC
// and page recorder is among them from before its handle is given out, so
// while there are none no DC records and the lookup is not needed.
std::atomic<int> g_recorders{0};

// The range is symmetric, so -32768 is refused as well.
bool fits(int v) { return v >= -32767 && v <= 32767; }

// Appends one record: its size as two words, low word first, then the function and the parameters.
// The size counts its own two words and the function, so four parameters make 7 and none make 3.
// Range checks are the caller's job, and the caller holds the lock.
void put(MetaDc* m, uint16_t func, const std::vector<uint16_t>& params) {
  uint32_t size = 3 + (uint32_t)params.size();
  m->words.push_back((uint16_t)size);
  m->words.push_back((uint16_t)(size >> 16));
  m->words.push_back(func);
  m->words.insert(m->words.end(), params.begin(), params.end());
  // The header needs the largest record, so it is tracked here rather than found again in
  // CloseMetaFile.
  m->max_record = std::max(m->max_record, size);
}

// head holds words that go in as they are, such as the halves of a DWORD, while each value in
// params must fit 16 bits. Nothing reaches m until all of them have passed, so a failure leaves no
// partial record.
BOOL record(MetaDc* m, uint16_t func, std::vector<uint16_t> head, std::initializer_list<int> params) {
  for (int v : params) {
    if (!fits(v)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    head.push_back((uint16_t)v);
  }
  put(m, func, head);
  return TRUE;
}

// Bytes two to a word, the last one padded with 0.
void put_bytes(std::vector<uint16_t>& p, const char* s, int n) {
  // The bytes of "ABC" become 0x4241 and 0x0043. The casts to uint8_t keep a char above 127 from
  // spreading its sign into the high byte.
  for (int i = 0; i < n; i += 2)
    p.push_back((uint16_t)((uint8_t)s[i] | (i + 1 < n ? (uint8_t)s[i + 1] << 8 : 0)));
}

// The creation record of an object a metafile can keep; false for others.
bool creation(const Object* o, uint16_t& func, std::vector<uint16_t>& p) {
  if (o->type == OBJ_PEN) {
    const LOGPEN& lp = static_cast<const Pen*>(o)->lp;
    // The width is checked before func and p are set, as a cut value would play back as another
    // pen.
    if (!fits(lp.lopnWidth.x) || !fits(lp.lopnWidth.y)) return false;
    func = META_CREATEPENINDIRECT;
    p = {(uint16_t)lp.lopnStyle, (uint16_t)lp.lopnWidth.x, (uint16_t)lp.lopnWidth.y, (uint16_t)lp.lopnColor,
         (uint16_t)(lp.lopnColor >> 16)};
    return true;
  }
  if (o->type == OBJ_BRUSH) {
    const LOGBRUSH& lb = static_cast<const Brush*>(o)->lb;
    if (lb.lbStyle == BS_PATTERN || lb.lbStyle == BS_DIBPATTERN) {
      // The style, the colour use, then the cells as a DIB.
      std::vector<uint8_t> info, bits;
      // Both pattern styles are written as a DIB pattern, because the record has to carry the
      // cells themselves and not a handle.
      pattern_dib(static_cast<const Brush*>(o), info, bits);
      info.insert(info.end(), bits.begin(), bits.end());
      func = META_DIBCREATEPATTERNBRUSH;
      p = {BS_DIBPATTERN, DIB_RGB_COLORS};
      put_bytes(p, reinterpret_cast<const char*>(info.data()), (int)info.size());
      return true;
    }
    // Other styles have no record here, so meta_select and brush_slot refuse such a brush.
    if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) return false;
    func = META_CREATEBRUSHINDIRECT;
    p = {(uint16_t)lb.lbStyle, (uint16_t)lb.lbColor, (uint16_t)(lb.lbColor >> 16), (uint16_t)lb.lbHatch};
    return true;
  }
  if (o->type == OBJ_FONT) {
    const LOGFONTA& lf = static_cast<const Font*>(o)->lf;
    for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
      if (!fits(v)) return false;
    func = META_CREATEFONTINDIRECT;
    p = {(uint16_t)lf.lfHeight, (uint16_t)lf.lfWidth, (uint16_t)lf.lfEscapement, (uint16_t)lf.lfOrientation,
         (uint16_t)lf.lfWeight};
    const uint8_t* bytes = &lf.lfItalic;  // the eight bytes from lfItalic, then the face
    // This relies on the eight byte fields and the face name lying next to each other in LOGFONTA.
    // The whole face buffer is written whatever the length of the name: 40 bytes, 20 words.
    for (int i = 0; i < 8 + LF_FACESIZE; i += 2) p.push_back((uint16_t)(bytes[i] | bytes[i + 1] << 8));
    return true;
  }
  // Palettes and regions have records of their own (meta_palette, create_region).
  return false;
}

// Points as x, y words; false (the last error set) for one beyond 16 bits.
bool put_points(std::vector<uint16_t>& p, const POINT* pts, size_t n) {
  // On failure p already holds the points before the bad one. Both callers then return without
  // writing p.
  for (size_t i = 0; i < n; ++i) {
    if (!fits(pts[i].x) || !fits(pts[i].y)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    p.push_back((uint16_t)pts[i].x);
    p.push_back((uint16_t)pts[i].y);
  }
  return true;
}


// Low byte first, so 0x0300 is stored as 00 03. The vector must already reach at + 1, since
// nothing grows it here.
void put_word(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = (uint8_t)v;
  b[at + 1] = (uint8_t)(v >> 8);
}


}  // namespace

// CREATE_ALWAYS replaces an existing file. A short write counts as failure too, and the handle is
// closed on either path.
bool meta_write_file(const std::string& name, const std::vector<uint8_t>& bits) {
  HANDLE f = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  bool ok = WriteFile(f, bits.data(), (DWORD)bits.size(), &done, nullptr) && done == bits.size();
  CloseHandle(f);
  return ok;
}
EmfDc* page_recorder(HDC dc) {
  // find_meta comes here with this lock already held, so gdi_mutex has to be re-entrant. Many
  // functions below nest it in the same way.
  Lock lock(gdi_mutex());
  for (MetaDc* m : recorders())
    if (m->type == OBJ_ENHMETADC) {
      EmfDc* e = static_cast<EmfDc*>(m);
      // A recorder with no drawing DC has drawing null, so without the test of dc a null handle
      // would match it. While applying is set the DC counts as having no recorder, and calls on it
      // are not recorded again.
      if (e->drawing == dc && dc) return e->applying ? nullptr : e;
    }
  return nullptr;
}

// Answers with the recorder behind a handle: the recording DC itself, or the page recorder
// attached to an ordinary or memory DC. A null answer means that the call is not recorded.
MetaDc* find_meta(HDC h) {
  // The acquire load pairs with the release stores in meta_join and meta_leave.
  if (g_recorders.load(std::memory_order_acquire) == 0) return nullptr;
  void (*long_page)(HDC) = nullptr;
  {
    Lock lock(gdi_mutex());
    // Ordinary DCs pass through here as well, so whatever the lookup does to the last error is
    // undone before they go on.
    DWORD error = GetLastError();
    Object* o = find(h, 0);
    if (o && (o->type == OBJ_METADC || o->type == OBJ_ENHMETADC)) return static_cast<MetaDc*>(o);
    EmfDc* e = o && (o->type == OBJ_DC || o->type == OBJ_MEMDC) ? page_recorder(h) : nullptr;
    SetLastError(error);
    if (!e || !e->long_page || e->records - e->checked < kRecordsBetweenChecks) return e;
    // Moved up before the procedure runs. Otherwise the repeated lookup below, or a GDI call made
    // by the procedure itself, would find the check still due and call it again without end.
    e->checked = e->records;
    // Copied out because the call comes after this block has given up its lock, and e may no
    // longer exist by the time the procedure returns.
    long_page = e->long_page;
  }
  // The procedure may end the recording or the DC: asked again after it.
  long_page(h);
  return find_meta(h);
}

// The count is stored after the list has changed and under the same lock, so a reader that sees it
// above zero finds the entry once it gets the lock.
void meta_join(MetaDc* m) {
  Lock lock(gdi_mutex());
  recorders().push_back(m);
  g_recorders.store((int)recorders().size(), std::memory_order_release);
}

// m must have joined: erase is given what find returns, and that has to be a real entry.
void meta_leave(MetaDc* m) {
  Lock lock(gdi_mutex());
  recorders().erase(std::find(recorders().begin(), recorders().end(), m));
  g_recorders.store((int)recorders().size(), std::memory_order_release);
}

// The state lives in the recorder's scratch DC, so the pointer is good only as long as that DC. A
// Windows metafile has no such DC and gets null.
const DcState* meta_state(MetaDc* m) {
  Lock lock(gdi_mutex());
  if (m->type != OBJ_ENHMETADC) return nullptr;
  Dc* dc = find_dc(static_cast<EmfDc*>(m)->scratch);
  return dc ? &dc->st : nullptr;
}

HDC meta_open(MetaDc* m) {
  Lock lock(gdi_mutex());
  // The stock objects stand as the selection from the start, so the first meta_select of each kind
  // has an old object to return. No record is written for them.
  m->sel.pen = GetStockObject(BLACK_PEN);
  m->sel.brush = GetStockObject(WHITE_BRUSH);
  m->sel.font = GetStockObject(SYSTEM_FONT);
  m->sel.palette = GetStockObject(DEFAULT_PALETTE);
  if (!open_handle(m)) return nullptr;
  meta_join(m);
  return (HDC)m->handle;
}

void meta_close(MetaDc* m) {
  Lock lock(gdi_mutex());
  // Off the list first, so that meta_forget and page_recorder cannot reach a recorder whose handle
  // is closed.
  meta_leave(m);
  close_handle(m);
}

// Gives the object's index in the table, adding it if it is new. With a table of pen, null, brush,
// a font gets slot 1 and fresh is true, while the pen again gives 0 and false. When fresh is set
// the caller must write the creation record, as playback fills its lowest free slot in the same
// order.
size_t meta_slot(MetaDc* m, HGDIOBJ h, bool& fresh) {
  Lock lock(gdi_mutex());
  auto slot = std::find(m->table.begin(), m->table.end(), h);
  fresh = slot == m->table.end();
  if (fresh) {
    slot = std::find(m->table.begin(), m->table.end(), nullptr);
    // The insert may move the table's storage, so slot is taken anew from its result.
    if (slot == m->table.end()) slot = m->table.insert(m->table.end(), nullptr);
    *slot = h;
  }
  return (size_t)(slot - m->table.begin());
}

EmfDc* enhanced(MetaDc* m) { return m->type == OBJ_ENHMETADC ? static_cast<EmfDc*>(m) : nullptr; }

// The values come in record order, which is mostly the reverse of the GDI call: META_PATBLT gets
// height, width, y, x. An enhanced recorder is handed the same function number and order.
BOOL meta_record(MetaDc* m, uint16_t func, std::initializer_list<int> params) {
  Lock lock(gdi_mutex());
  // Kept in sel so that meta_save and meta_restore carry it along with the selected objects.
  if (func == META_SETTEXTCHAREXTRA && params.size() == 1) m->sel.char_extra = *params.begin();
  if (EmfDc* e = enhanced(m)) return emf_record(e, func, nullptr, params);
  return record(m, func, {}, params);
}

// first takes two words, low word first, and skips the 16-bit check, because a colour or a raster
// operation needs all its 32 bits.
BOOL meta_record(MetaDc* m, uint16_t func, DWORD first, std::initializer_list<int> params) {
  Lock lock(gdi_mutex());
  if (func == META_SETTEXTCOLOR) m->sel.text = first;
  if (EmfDc* e = enhanced(m)) return emf_record(e, func, &first, params);
  return record(m, func, {(uint16_t)first, (uint16_t)(first >> 16)}, params);
}

BOOL meta_points(MetaDc* m, uint16_t func, const POINT* pts, int n) {
  Lock lock(gdi_mutex());
  if (EmfDc* e = enhanced(m)) return emf_points(e, func, pts, n);
  // At least two points, and a count that fits the single word leading the record.
  if (!pts || n < 2 || n > 32767) return FALSE;
  std::vector<uint16_t> p{(uint16_t)n};
  if (!put_points(p, pts, (size_t)n)) return FALSE;
  put(m, func, p);
  return TRUE;
}

BOOL meta_text(MetaDc* m, int x, int y, const char* s, int n) {
  Lock lock(gdi_mutex());
  // A negative n has to be caught before the cast, which would turn -1 into a huge count.
  if (EmfDc* e = enhanced(m)) return n >= 0 && emf_text(e, x, y, 0, nullptr, s, (UINT)n, nullptr);
  if (!s || n < 0 || n > 32767 || !fits(x) || !fits(y)) return FALSE;
  // The words are the count, the padded string, then y before x.
  std::vector<uint16_t> p{(uint16_t)n};
  put_bytes(p, s, n);
  p.push_back((uint16_t)y);
  p.push_back((uint16_t)x);
  put(m, META_TEXTOUT, p);
  return TRUE;
}

BOOL meta_ext_text(MetaDc* m, int x, int y, UINT options, const RECT* r, const char* s, UINT n, const INT* dx) {
  Lock lock(gdi_mutex());
  if (EmfDc* e = enhanced(m)) return emf_text(e, x, y, options, r, s, n, dx);
  // A null string passes when n is 0, as put_bytes then reads nothing.
  if ((n && !s) || n > 32767 || !fits(x) || !fits(y)) return FALSE;
  std::vector<uint16_t> p{(uint16_t)y, (uint16_t)x, (uint16_t)n, (uint16_t)options};
  if (r) {
    for (int v : {r->left, r->top, r->right, r->bottom}) {
      if (!fits(v)) return FALSE;
      p.push_back((uint16_t)v);
    }
  }
  put_bytes(p, s, (int)n);
  // One advance for each character, only if the caller gave them. Three characters with advances
  // and no rectangle make 4 + 2 + 3 = 9 words, so the record size is 12.
  for (UINT i = 0; dx && i < n; ++i) {
    if (!fits(dx[i])) return FALSE;
    p.push_back((uint16_t)dx[i]);
  }
  put(m, META_EXTTEXTOUT, p);
  return TRUE;
}

// Records the selection and returns the object it replaces, null on failure. The first time a pen
// is selected a creation and a select record are written, later only the select record.
HGDIOBJ meta_select(MetaDc* m, HGDIOBJ h) {
  Lock lock(gdi_mutex());
  Object* o = find(h, 0);
  if (!o || (o->type != OBJ_PEN && o->type != OBJ_BRUSH && o->type != OBJ_FONT)) return nullptr;
  if (EmfDc* e = enhanced(m)) {
    if (!emf_select(e, h)) return nullptr;
  } else {
    uint16_t func = 0;
    std::vector<uint16_t> p;
    // Done before meta_slot, so an object that cannot be recorded takes no slot and the table
    // stays in step with the records.
    if (!creation(o, func, p)) return nullptr;
    bool fresh = false;
    size_t slot = meta_slot(m, h, fresh);
    if (fresh) put(m, func, p);
    put(m, META_SELECTOBJECT, {(uint16_t)slot});
  }
  HGDIOBJ& current = o->type == OBJ_PEN ? m->sel.pen : o->type == OBJ_BRUSH ? m->sel.brush : m->sel.font;
  HGDIOBJ old = current;
  current = h;
  return old;
}

HPALETTE meta_palette(MetaDc* m, HPALETTE h) {
  Lock lock(gdi_mutex());
  Palette* pal = find_as<Palette>(h);
  if (!pal) return nullptr;
  if (EmfDc* e = enhanced(m)) {
    if (!emf_palette(e, h)) return nullptr;
  } else {
    bool fresh = false;
    size_t slot = meta_slot(m, h, fresh);
    if (fresh) {
      // The version, the count and each entry's red, green, blue and flags.
      std::vector<uint16_t> p{0x300, (uint16_t)pal->entries.size()};
      for (const PALETTEENTRY& pe : pal->entries) {
        p.push_back((uint16_t)(pe.peRed | pe.peGreen << 8));
        p.push_back((uint16_t)(pe.peBlue | pe.peFlags << 8));
      }
      put(m, META_CREATEPALETTE, p);
    }
    put(m, META_SELECTPALETTE, {(uint16_t)slot});
  }
  // The old palette is read only once the record is written, so a refused palette leaves the
  // selection as it was.
  HGDIOBJ old = m->sel.palette;
  m->sel.palette = h;
  return (HPALETTE)old;
}

// The return value is the new depth, 1 for the first save, and it is what meta_restore takes as a
// positive level.
int meta_save(MetaDc* m) {
  Lock lock(gdi_mutex());
  m->saved.push_back(m->sel);
  if (EmfDc* e = enhanced(m)) emf_save(e);
  else put(m, META_SAVEDC, {});
  return (int)m->saved.size();
}

BOOL meta_restore(MetaDc* m, int level) {
  Lock lock(gdi_mutex());
  // A negative level counts back from the newest. With three states saved, -1 gives 3 and -3 gives
  // 1, while -4 gives 0 and is refused.
  int n = (int)m->saved.size(), to = level < 0 ? n + level + 1 : level;
  if (level == 0 || to < 1 || to > n || !fits(level)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  m->sel = m->saved[to - 1];
  // The restored state goes as well as the newer ones: restoring 2 of 3 leaves one saved.
  m->saved.resize(to - 1);
  // The record keeps the level as the caller gave it, not the resolved number, so -1 is stored as
  // 0xFFFF.
  if (EmfDc* e = enhanced(m)) emf_restore(e, level);
  else put(m, META_RESTOREDC, {(uint16_t)level});
  return TRUE;
}

namespace {

// Pattern copies of the rectangles with the brush selected for them, the
// brush before it selected again after them.
BOOL pattern_copies(MetaDc* m, HBRUSH hbr, std::initializer_list<RECT> rects) {
  Brush* b = brush_arg(hbr);
  if (!b) return FALSE;
  // Taken before meta_select changes it. The table is keyed by b->handle, so that is what gets
  // selected rather than hbr.
  HGDIOBJ old = m->sel.brush;
  if (!meta_select(m, b->handle)) return FALSE;
  // After a failed rectangle the rest are skipped, but the old brush is still selected again, so
  // playback and sel agree on the brush afterwards.
  BOOL ok = TRUE;
  for (const RECT& r : rects)
    ok = ok && meta_record(m, META_PATBLT, PATCOPY, {r.bottom - r.top, r.right - r.left, r.top, r.left});
  meta_select(m, old);
  return ok;
}

}  // namespace

BOOL meta_fill(MetaDc* m, const RECT* r, HBRUSH hbr) {
  Lock lock(gdi_mutex());
  return r && pattern_copies(m, hbr, {*r});
}

BOOL meta_frame(MetaDc* m, const RECT* r, HBRUSH hbr) {
  Lock lock(gdi_mutex());
  if (!r) return FALSE;
  // An empty rectangle has no frame. That is a success with nothing recorded.
  if (r->right <= r->left || r->bottom <= r->top) return TRUE;
  LONG l = r->left, t = r->top, rt = r->right, b = r->bottom;
  // The strips are top, bottom, left and right, one unit thick. For (0,0)-(10,5) the bottom is
  // (0,4)-(10,5) and the right (9,0)-(10,5). Corners are painted twice, which PATCOPY does not
  // show.
  return pattern_copies(m, hbr, {{l, t, rt, t + 1}, {l, b - 1, rt, b}, {l, t, l + 1, b}, {rt - 1, t, rt, b}});
}

BOOL meta_blt(MetaDc* m, const BltCall& c) {
  Lock lock(gdi_mutex());
  if (EmfDc* e = enhanced(m)) return emf_blt(e, c);
  std::vector<uint8_t> info, bits;
  UINT lines = 0;
  if (!call_dib(c, info, bits, &lines)) return FALSE;
  // No DIB means that the call has no source, so a pattern record with the destination alone is
  // enough.
  if (info.empty()) return meta_record(m, META_PATBLT, c.rop, {c.h, c.w, c.y, c.x});
  // The words after the raster operation (none for META_SETDIBTODEV) hold
  // the call's parameters last first; a DIB taken from a DC starts at (0, 0).
  std::vector<int> args;
  switch (c.func) {
    case META_DIBBITBLT: args = {c.x, c.y, c.w, c.h, 0, 0}; break;
    case META_DIBSTRETCHBLT: args = {c.x, c.y, c.w, c.h, 0, 0, c.sw, c.sh}; break;
    case META_STRETCHDIB: args = {c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, (int)c.usage}; break;
    default: args = {c.x, c.y, c.w, c.h, c.sx, c.sy, (int)c.start, (int)lines, (int)c.usage};
  }
  std::vector<uint16_t> p;
  if (c.func != META_SETDIBTODEV) p = {(uint16_t)c.rop, (uint16_t)(c.rop >> 16)};
  // The lists above are in call order and are written backwards. META_DIBBITBLT ends up as the two
  // raster operation words, then 0, 0, h, w, y, x, then the DIB.
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    if (!fits(*it)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    p.push_back((uint16_t)*it);
  }
  // Joined before packing, so a padding byte can only come at the very end and never between the
  // header and the pixels.
  info.insert(info.end(), bits.begin(), bits.end());
  put_bytes(p, reinterpret_cast<const char*>(info.data()), (int)info.size());
  put(m, c.func, p);
  return TRUE;
}

BOOL meta_poly_polygon(MetaDc* m, const POINT* pts, const INT* counts, int polys) {
  Lock lock(gdi_mutex());
  if (EmfDc* e = enhanced(m)) return emf_poly_polygon(e, pts, counts, polys);
  if (!pts || !counts || polys < 1 || polys > 32767) return FALSE;
  // The polygon count comes first, then each polygon's point count, then all the points together.
  // Polygons of 3 and 4 points give 3 + 14 = 17 words and a record size of 20.
  std::vector<uint16_t> p{(uint16_t)polys};
  long long total = 0;
  for (int i = 0; i < polys; ++i) {
    if (counts[i] < 2 || counts[i] > 32767) return FALSE;
    p.push_back((uint16_t)counts[i]);
    total += counts[i];
  }
  if (!put_points(p, pts, (size_t)total)) return FALSE;
  put(m, META_POLYPOLYGON, p);
  return TRUE;
}

namespace {

// META_CREATEREGION for the region, in the lowest free slot: a header
// (next 0, type 6, a count, the object's size, the scans, the most values
// of a scan, the bounds), then a scan for each band of rectangles: the
// count of x values, top, bottom, left and right of each rectangle, the
// count again. False (nothing written) beyond 16 bits.
bool create_region(MetaDc* m, HRGN hrgn, size_t& slot) {
  // The first call, with no buffer, returns the size needed. It is 0 for a handle that is no
  // region, which leaves data empty and ends in false.
  std::vector<uint8_t> data(hrgn ? GetRegionData(hrgn, 0, nullptr) : 0);
  if (data.empty() || !GetRegionData(hrgn, (DWORD)data.size(), (LPRGNDATA)data.data())) return false;
  const RGNDATA* rd = reinterpret_cast<const RGNDATA*>(data.data());
  const RECT* rects = reinterpret_cast<const RECT*>(rd->Buffer);
  std::vector<uint16_t> scans;
  uint16_t scan_count = 0, most = 0;
  // Region data lists rectangles from top to bottom and then left to right, so those of one band
  // are neighbours and a single pass gathers them.
  for (DWORD i = 0; i < rd->rdh.nCount;) {
    DWORD j = i;
    while (j < rd->rdh.nCount && rects[j].top == rects[i].top && rects[j].bottom == rects[i].bottom) ++j;
    // Two values for each rectangle. A band from 0 to 10 with spans 2-4 and 6-9 is written as 4,
    // 0, 10, 2, 4, 6, 9, 4.
    uint16_t values = (uint16_t)(2 * (j - i));
    scans.push_back(values);
    for (int v : {rects[i].top, rects[i].bottom}) {
      if (!fits(v)) return false;
      scans.push_back((uint16_t)v);
    }
    for (DWORD k = i; k < j; ++k)
      for (int v : {rects[k].left, rects[k].right}) {
        if (!fits(v)) return false;
        scans.push_back((uint16_t)v);
      }
    scans.push_back(values);
    most = std::max(most, values);
    ++scan_count;
    i = j;
  }
  RECT b = rd->rdh.rcBound;
  for (int v : {b.left, b.top, b.right, b.bottom})
    if (!fits(v)) return false;
  std::vector<uint16_t> p{0, 6, 0, 0, 0, scan_count, most, (uint16_t)b.left, (uint16_t)b.top, (uint16_t)b.right,
                          (uint16_t)b.bottom};
  p.insert(p.end(), scans.begin(), scans.end());
  // Known only once the scans are in. In bytes, a single rectangle gives 11 + 6 = 17 words, so 34.
  p[4] = (uint16_t)(p.size() * 2);
  bool fresh = false;
  // Reached after the last check, so a failure has neither taken a slot nor written a record.
  // fresh goes unread: both callers free the slot after one record, so the region is new each
  // time.
  slot = meta_slot(m, hrgn, fresh);
  put(m, META_CREATEREGION, p);
  return true;
}

// Frees the slot of a region made for one record.
void free_region(MetaDc* m, size_t slot) {
  // The table keeps its length and the slot turns null, so the next new object takes it, just as
  // playback will after the delete record.
  put(m, META_DELETEOBJECT, {(uint16_t)slot});
  m->table[slot] = nullptr;
}

// The slot of a brush, its creation record written the first time.
bool brush_slot(MetaDc* m, HBRUSH hbr, size_t& slot) {
  Brush* b = brush_arg(hbr);
  uint16_t func = 0;
  std::vector<uint16_t> p;
  if (!b || !creation(b, func, p)) return false;
  bool fresh = false;
  slot = meta_slot(m, b->handle, fresh);
  if (fresh) put(m, func, p);
  return true;
}

}  // namespace

BOOL meta_region(MetaDc* m, uint16_t func, HRGN hrgn, HBRUSH hbr, int w, int h) {
  Lock lock(gdi_mutex());
  if (EmfDc* e = enhanced(m)) return emf_region(e, func, hrgn, hbr, w, h);
  size_t brush = 0, region = 0;
  bool with_brush = func == META_FILLREGION || func == META_FRAMEREGION;
  // create_region is tested last because it writes a record and takes a slot that free_region must
  // give back. A brush recorded before a later failure stays in the table and can be used again.
  if ((with_brush && !brush_slot(m, hbr, brush)) || (func == META_FRAMEREGION && (!fits(w) || !fits(h))) ||
      !create_region(m, hrgn, region))
    return FALSE;
  std::vector<uint16_t> p{(uint16_t)region};
  if (with_brush) p.push_back((uint16_t)brush);
  // Height before width, in keeping with the reversed order of the other records.
  if (func == META_FRAMEREGION) p.insert(p.end(), {(uint16_t)h, (uint16_t)w});
  put(m, func, p);
  free_region(m, region);
  return TRUE;
}

BOOL meta_brush_org(MetaDc* m, int x, int y) {
  Lock lock(gdi_mutex());
  EmfDc* e = enhanced(m);
  // A Windows metafile gets FALSE here, and nothing is recorded.
  return e && emf_brush_org(e, x, y);
}

namespace {

// The rectangles of a region; empty when it has none or is no region.
std::vector<RECT> region_rects(HRGN hrgn) {
  std::vector<uint8_t> data(hrgn ? GetRegionData(hrgn, 0, nullptr) : 0);
  if (data.empty() || !GetRegionData(hrgn, (DWORD)data.size(), (LPRGNDATA)data.data())) return {};
  const RGNDATA* rd = reinterpret_cast<const RGNDATA*>(data.data());
  const RECT* rects = reinterpret_cast<const RECT*>(rd->Buffer);
  // The rectangles are copied out because rects points into data, which ends with this function.
  return std::vector<RECT>(rects, rects + rd->rdh.nCount);
}

// A Windows metafile has no record that combines a region with the clip it
// does not know; RGN_AND and RGN_DIFF are what the clip rectangles do: the
// region's box intersected, less the parts of it outside the region, or
// each of the region's rectangles excluded.
int clip_by_rects(MetaDc* m, HRGN hrgn, int mode) {
  RECT box{};
  if (!hrgn || GetRgnBox(hrgn, &box) == ERROR) return ERROR;
  std::vector<RECT> out;
  if (mode == RGN_AND) {
    // Starts as the box and has the region taken away. For a 10 by 10 box whose corner from (5,5)
    // is missing, outside is (5,5)-(10,10): one intersect record and one exclude record describe
    // the clip.
    HRGN outside = CreateRectRgnIndirect(&box);
    if (!outside || CombineRgn(outside, outside, hrgn, RGN_DIFF) == ERROR) {
      if (outside) DeleteObject(outside);
      return ERROR;
    }
    out = region_rects(outside);
    DeleteObject(outside);
    if (!meta_record(m, META_INTERSECTCLIPRECT, {box.bottom, box.right, box.top, box.left})) return ERROR;
  } else {
    out = region_rects(hrgn);
  }
  for (const RECT& r : out)
    if (!meta_record(m, META_EXCLUDECLIPRECT, {r.bottom, r.right, r.top, r.left})) return ERROR;
  // A fixed answer, not a measured one: the recorder keeps no clip of its own to examine.
  return SIMPLEREGION;
}

}  // namespace

int meta_clip_region(MetaDc* m, HRGN hrgn, int mode) {
  Lock lock(gdi_mutex());
  if (EmfDc* e = enhanced(m)) return emf_clip_region(e, hrgn, mode);
  if (mode == RGN_AND || mode == RGN_DIFF) return clip_by_rects(m, hrgn, mode);
  // A Windows metafile selects a region object: it replaces the clip.
  size_t region = 0;
  // Modes such as RGN_OR and RGN_XOR have no record to express them and give ERROR, as does a null
  // region.
  if (mode != RGN_COPY || !create_region(m, hrgn, region)) return ERROR;
  put(m, META_SELECTCLIPREGION, {(uint16_t)region});
  free_region(m, region);
  return SIMPLEREGION;
}

int meta_caps(MetaDc* m, int index) {
  Lock lock(gdi_mutex());
  EmfDc* e = enhanced(m);
  // A drawing DC's page recorder answers for that DC's device, its kind too.
  if (index == TECHNOLOGY && !(e && e->drawing)) return DT_METAFILE;
  // For a Windows metafile each index other than TECHNOLOGY answers 0.
  return e ? emf_caps(e, index) : 0;
}

BOOL meta_delete(HGDIOBJ h, int type) {
  Lock lock(gdi_mutex());
  // The lookup is limited to the given type, so a handle of another kind is refused and left open.
  Object* o = find(h, type);
  if (!o) return FALSE;
  close_handle(o);
  return TRUE;
}

// Strikes an object from the table of each recorder that holds it. An entry left behind would make
// meta_slot treat a later object with the same handle value as already recorded. h must not be
// null, since free slots hold null.
void meta_forget(HGDIOBJ h) {
  Lock lock(gdi_mutex());
  for (MetaDc* m : recorders())
    for (size_t i = 0; i < m->table.size(); ++i)
      if (m->table[i] == h) {
        // The delete record frees the slot in playback too, so that both sides pick the same
        // lowest free slot for the next object.
        if (EmfDc* e = enhanced(m)) emf_delete(e, i);
        else put(m, META_DELETEOBJECT, {(uint16_t)i});
        m->table[i] = nullptr;
      }
}

}  // namespace kvgdi

using namespace kvgdi;

HDC WINAPI CreateMetaFileA(LPCSTR lpszFile) {
  Lock lock(gdi_mutex());
  MetaDc* m = new MetaDc;
  // Without a name the file stays empty and the metafile lives in memory alone.
  if (lpszFile) m->file = lpszFile;
  return meta_open(m);
}

HMETAFILE WINAPI CloseMetaFile(HDC hdc) {
  Lock lock(gdi_mutex());
  MetaDc* m = find_meta(hdc);
  // find_meta also returns enhanced and page recorders, and this function can only finish a
  // Windows one.
  if (!m || m->type != OBJ_METADC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Written before the total is taken, since the end record counts as well. An empty recording
  // comes to 9 + 3 = 12 words, 24 bytes.
  put(m, META_EOF, {});
  MetaFile* mf = new MetaFile;
  uint32_t total = kHeaderWords + (uint32_t)m->words.size();
  std::vector<uint8_t>& b = mf->bits;
  b.resize(total * 2);
  // Type 1 is a metafile in memory, 2 one on disk.
  put_word(b, 0, m->file.empty() ? 1 : 2);
  put_word(b, 2, kHeaderWords);
  put_word(b, 4, 0x300);
  put_word(b, 6, (uint16_t)total);
  put_word(b, 8, (uint16_t)(total >> 16));
  // The table never shrinks, so its length is the most slots in use at one time, which is what
  // playback has to provide.
  put_word(b, 10, (uint16_t)m->table.size());
  put_word(b, 12, (uint16_t)m->max_record);
  put_word(b, 14, (uint16_t)(m->max_record >> 16));
  put_word(b, 16, 0);
  for (size_t i = 0; i < m->words.size(); ++i) put_word(b, (kHeaderWords + i) * 2, m->words[i]);
  // The name is copied because m must not be used after meta_close. The bits already belong to mf.
  std::string file = m->file;
  meta_close(m);
  // The file is written from the finished bits. If that fails the caller gets null, yet the
  // recording is over and its DC handle is closed.
  if (!file.empty() && !meta_write_file(file, b)) {
    delete mf;
    return nullptr;
  }
  return (HMETAFILE)open_handle(mf);
}

BOOL WINAPI DeleteMetaFile(HMETAFILE hmf) { return meta_delete(hmf, OBJ_METAFILE); }
