// Windows metafiles: the recording DC the GDI calls write records to, and
// the metafile object holding the bits the player reads.
#pragma once
#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "gdiobj.h"

namespace kvgdi {

// A DC that records: the calls that reach it append records instead of
// drawing. UNFINISHED: the block transfers and DIB calls (BitBlt,
// StretchBlt, StretchDIBits, SetDIBitsToDevice), PolyPolygon, FrameRect,
// InvertRect, DrawText, the offset and scale mapping calls and clip
// regions are not recorded: on a metafile DC they fail as on no DC. Its object table holds the handle in each slot (nullptr: free).
struct MetaDc : Object {
  static constexpr int kType = OBJ_METADC;
  MetaDc() : Object(OBJ_METADC) {}
  std::vector<uint16_t> words;  // the records written so far
  std::vector<HGDIOBJ> table;
  uint32_t max_record = 0;  // words of the longest record
  std::string file;         // empty: the metafile stays in memory
  // What is selected, for SelectObject's answer and for FillRect to select
  // again, and what SaveDC kept of it.
  struct Selection {
    HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr;
  };
  Selection sel;
  std::vector<Selection> saved;
};

struct MetaFile : Object {
  static constexpr int kType = OBJ_METAFILE;
  MetaFile() : Object(OBJ_METAFILE) {}
  std::vector<uint8_t> bits;  // the header and the records
};

// The recording DC behind a handle; nullptr for any other, the last error kept.
MetaDc* find_meta(HDC h);
// A record of 16-bit parameters, after the two words of first when
// with_dword; FALSE (nothing written) when a parameter lies beyond ±32767.
BOOL meta_record(MetaDc* m, uint16_t func, std::initializer_list<int> params);
BOOL meta_record(MetaDc* m, uint16_t func, DWORD first, std::initializer_list<int> params);
// A count and that many points (x, y), as META_POLYGON and META_POLYLINE keep them.
BOOL meta_points(MetaDc* m, uint16_t func, const POINT* pts, int n);
// META_TEXTOUT: the count, the bytes padded to a word, y, x.
BOOL meta_text(MetaDc* m, int x, int y, const char* s, int n);
// META_EXTTEXTOUT: y, x, the count, the options, the rectangle when given,
// the bytes padded to a word, the advances when given.
BOOL meta_ext_text(MetaDc* m, int x, int y, UINT options, const RECT* r, const char* s, UINT n, const INT* dx);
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
// An object being deleted: the recording DCs that hold it record its
// deletion and free its slot.
void meta_forget(HGDIOBJ h);

}  // namespace kvgdi
