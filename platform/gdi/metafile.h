// Windows metafiles: the recording DC the GDI calls write records to, and
// the metafile object holding the bits the player reads.
#pragma once
#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "dc.h"
#include "gdiobj.h"

namespace kvgdi {

struct Brush;

// A DC that records: the calls that reach it append records instead of
// drawing. A Windows metafile keeps a region as an object made for the one
// record that uses it.
// The object table holds the handle in each slot (nullptr: free).
struct MetaDc : Object {
  static constexpr int kType = OBJ_METADC;
  // kind: OBJ_METADC for a Windows metafile, OBJ_ENHMETADC for an enhanced one.
  explicit MetaDc(int kind = OBJ_METADC) : Object(kind) {}
  std::vector<uint16_t> words;  // the records written so far
  std::vector<HGDIOBJ> table;
  uint32_t max_record = 0;  // words of the longest record
  std::string file;         // empty: the metafile stays in memory
  // What is selected, for SelectObject's answer and for FillRect to select
  // again, and what SaveDC kept of it.
  struct Selection {
    HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr, palette = nullptr;
    // What DrawText on a Windows metafile lays out and underlines with.
    COLORREF text = 0;
    int char_extra = 0;
  };
  Selection sel;
  std::vector<Selection> saved;
};

struct MetaFile : Object {
  static constexpr int kType = OBJ_METAFILE;
  MetaFile() : Object(OBJ_METAFILE) {}
  std::vector<uint8_t> bits;  // the header and the records
};

// A block transfer or DIB call to record: the destination rectangle
// (logical units) and either a source DC's rectangle or a DIB with the
// stored rows it gives.
struct BltCall {
  uint16_t func;  // META_DIBBITBLT, META_DIBSTRETCHBLT, META_STRETCHDIB or META_SETDIBTODEV
  int x, y, w, h;
  HDC src;
  int sx, sy, sw, sh;
  DWORD rop;
  const void* bits = nullptr;
  const BITMAPINFO* info = nullptr;
  UINT usage = DIB_RGB_COLORS;
  UINT start = 0, lines = 0;  // META_SETDIBTODEV: the stored rows given
};

// The recording DC of either kind behind a handle, or the page recorder of a
// drawing DC (enhmeta.h); nullptr for any other, the last error kept.
MetaDc* find_meta(HDC h);
// Gives a new recording DC its handle, the default objects selected, and
// puts it among the recorders meta_forget tells of deletions; nullptr when
// out of handles.
HDC meta_open(MetaDc* m);
// Takes a recording DC out of the recorders and frees it with its handle.
void meta_close(MetaDc* m);
// Puts a recording DC among the recorders, or takes it out, its handle left alone.
void meta_join(MetaDc* m);
void meta_leave(MetaDc* m);
// The slot of the object table that holds h, the lowest free one (fresh
// true) when none does yet.
size_t meta_slot(MetaDc* m, HGDIOBJ h, bool& fresh);
// A record of 16-bit parameters, after the two words of first when
// with_dword; FALSE (nothing written) when a parameter lies beyond ±32767.
// An enhanced recording writes the call's own record instead (32-bit
// parameters) and applies the state calls to its scratch DC. The record's
// function names the call, the parameters in its order.
BOOL meta_record(MetaDc* m, uint16_t func, std::initializer_list<int> params);
BOOL meta_record(MetaDc* m, uint16_t func, DWORD first, std::initializer_list<int> params);
// A count and that many points (x, y), as META_POLYGON and META_POLYLINE keep them.
BOOL meta_points(MetaDc* m, uint16_t func, const POINT* pts, int n);
// META_TEXTOUT: the count, the bytes padded to a word, y, x.
BOOL meta_text(MetaDc* m, int x, int y, const char* s, int n);
// META_EXTTEXTOUT: y, x, the count, the options, the rectangle when given,
// the bytes padded to a word, the advances when given.
BOOL meta_ext_text(MetaDc* m, int x, int y, UINT options, const RECT* r, const char* s, UINT n, const INT* dx);
// FrameRect as a metafile keeps it: pattern copies of the four edges with
// the brush, selected as for FillRect.
BOOL meta_frame(MetaDc* m, const RECT* r, HBRUSH hbr);
// SaveDC and RestoreDC: the records, and the selection kept and taken back.
// RestoreDC of a level the recording never saved fails and writes nothing.
int meta_save(MetaDc* m);
BOOL meta_restore(MetaDc* m, int level);
// FillRect as a metafile keeps it: the brush selected for a pattern copy of
// the rectangle, then the brush before it selected again.
BOOL meta_fill(MetaDc* m, const RECT* r, HBRUSH hbr);
// Selects an object: its creation record goes into the lowest free slot the
// first time. Answers the handle selected before of the kind, nullptr for a
// kind a metafile does not keep.
HGDIOBJ meta_select(MetaDc* m, HGDIOBJ h);
// A block transfer or DIB call; false (nothing written) for a source that
// is no DC or a DIB that GDI would not draw.
BOOL meta_blt(MetaDc* m, const BltCall& c);
// PolyPolygon: the counts and the points of every polygon.
BOOL meta_poly_polygon(MetaDc* m, const POINT* pts, const INT* counts, int polys);
// FillRgn, FrameRgn (w, h the frame's size), PaintRgn and InvertRgn (no
// brush), named by func: META_FILLREGION, META_FRAMEREGION,
// META_PAINTREGION, META_INVERTREGION. The region is in logical units.
BOOL meta_region(MetaDc* m, uint16_t func, HRGN hrgn, HBRUSH hbr, int w, int h);
// SetBrushOrgEx: an enhanced metafile records it; a Windows metafile has
// no record for it and fails.
BOOL meta_brush_org(MetaDc* m, int x, int y);
// ExtSelectClipRgn: the region (device units) combined with the clip by
// mode. A Windows metafile selects it (RGN_COPY) or writes it as clip
// rectangles (RGN_AND, RGN_DIFF: units of the play, device units of a play
// without a mapping); RGN_OR and RGN_XOR fail on it.
int meta_clip_region(MetaDc* m, HRGN hrgn, int mode);
// GetDeviceCaps: DT_METAFILE for TECHNOLOGY; an enhanced recording answers
// the rest for its reference device.
int meta_caps(MetaDc* m, int index);
// The source rectangle of a DC as a bottom-up DIB of 32 bits a pixel: the
// header in info, the rows in bits; false when src is no DC.
bool capture_dib(HDC src, int x, int y, int w, int h, std::vector<uint8_t>& info, std::vector<uint8_t>& bits);
// A metafile's bits written to a file, read from one (at most 64 MiB).
bool meta_write_file(const std::string& name, const std::vector<uint8_t>& bits);
bool meta_read_file(LPCSTR name, std::vector<uint8_t>& bits);
// Get*Bits: the size of the bits without a buffer, else the bits copied
// into one of size bytes (0 when it is too small).
UINT meta_copy_bits(const std::vector<uint8_t>& bits, UINT size, void* out);
// DeleteMetaFile and DeleteEnhMetaFile: frees a metafile of the type.
BOOL meta_delete(HGDIOBJ h, int type);
// The DIB a block transfer or DIB call carries: the source rectangle taken
// from its DC (nothing for a raster operation without a source), or the
// caller's header with its colour table and the bytes of the rows it gives.
// False for a source that is no DC or a DIB that GDI would not draw. lines,
// when given, receives the rows of META_SETDIBTODEV that the DIB holds.
bool call_dib(const BltCall& c, std::vector<uint8_t>& info, std::vector<uint8_t>& bits, UINT* lines = nullptr);
// SelectPalette: the palette's creation record the first time, as for
// meta_select. Answers the palette selected before.
HPALETTE meta_palette(MetaDc* m, HPALETTE h);
// A pattern brush's cells as a bottom-up DIB: 1 bit a pixel with black and
// white for a monochrome pattern (white the background), else 32 bits.
void pattern_dib(const Brush* b, std::vector<uint8_t>& info, std::vector<uint8_t>& bits);
// A pattern brush of a DIB from a metafile: info_size bytes of header and
// colour table, bits_size of rows; nullptr when they do not hold a DIB GDI
// draws. A DIB of 1 bit a pixel makes a monochrome pattern.
HBRUSH pattern_of_dib(const void* info, size_t info_size, const void* bits, size_t bits_size, UINT usage);
// DrawText on a recording DC: laid out with the reference device's metrics
// (an enhanced recording's scratch DC; for a Windows metafile the screen's,
// the font selected, in its logical units) and recorded as text records in
// the top-left alignment, clipped to the rectangle unless DT_NOCLIP, each
// mnemonic's underline a fill in the text colour. Answers as DrawTextA.
int meta_draw_text(MetaDc* m, LPCSTR text, int count, LPRECT rc, UINT format);
// The state an enhanced recording keeps on its scratch DC as it stands,
// nullptr for a Windows metafile, which keeps none: what the calls that set
// state answer they replace.
const DcState* meta_state(MetaDc* m);
// A field of the state before a call changes it; otherwise without a state.
template <class T>
T meta_old(MetaDc* m, T DcState::*field, T otherwise) {
  const DcState* st = meta_state(m);
  return st ? st->*field : otherwise;
}
// Fills *out (when given) with a point or size of the state before a call.
template <class T>
void meta_before(MetaDc* m, T DcState::*field, T* out) {
  const DcState* st = meta_state(m);
  if (out && st) *out = st->*field;
}
// An object being deleted: the recording DCs that hold it record its
// deletion and free its slot.
void meta_forget(HGDIOBJ h);

}  // namespace kvgdi
