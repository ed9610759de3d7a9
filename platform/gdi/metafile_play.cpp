// The metafile player and the metafile bits: a metafile from memory or a
// file is outside input, so the header, every record's size and every
// object index are checked, and the player stops at the first bad record.
#include <string.h>

#include <algorithm>
#include <vector>

#include "dib.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "kvplat_handles.h"
#include "metafile.h"
#include "winerror.h"

namespace kvgdi {
namespace {

// Checks, stores and replays the bits of Windows metafiles. make_metafile accepts bits with a
// valid header from memory or a file and keeps them in a MetaFile behind a handle. PlayMetaFile
// goes through EnumMetaFile, which copies those bits and hands them to play_bits; that walks the
// records in order and gives them to the caller's callback or to PlayMetaFileRecord. The records
// share one handle table: creation records fill its slots, later records name objects by slot
// number, and play_bits deletes what is left at the end. A play succeeds only when it reaches
// META_EOF.
constexpr size_t kHeaderBytes = 18;

uint16_t word_at(const uint8_t* b, size_t at) { return (uint16_t)(b[at] | b[at + 1] << 8); }
uint32_t dword_at(const uint8_t* b, size_t at) { return word_at(b, at) | (uint32_t)word_at(b, at + 2) << 16; }

// The object count of a metafile header; false when the bits are no metafile.
bool read_header(const uint8_t* b, size_t n, unsigned& objects) {
  if (n < kHeaderBytes) return false;
  uint16_t type = word_at(b, 0), header = word_at(b, 2), version = word_at(b, 4);
  if ((type != 1 && type != 2) || header != 9 || (version != 0x300 && version != 0x100)) return false;
  objects = word_at(b, 10);
  return true;
}

// A new object in the lowest free slot of the table.
BOOL keep_object(LPHANDLETABLE ht, UINT n, HGDIOBJ h) {
  if (!h) return FALSE;
  // Taking the lowest free slot makes the numbers match the recording, which picks its slots the
  // same way: if slots 0 and 2 are taken, the next object gets 1 and later records name it as 1.
  for (UINT i = 0; i < n; ++i)
    if (!ht->objectHandle[i]) {
      ht->objectHandle[i] = h;
      return TRUE;
    }
  // With the table full nothing else would hold the handle, so the object is freed before the
  // record fails.
  DeleteObject(h);
  return FALSE;
}

// The object a record names, nullptr when the index is outside the table or the slot empty.
HGDIOBJ object_at(LPHANDLETABLE ht, UINT n, uint16_t index) { return index < n ? ht->objectHandle[index] : nullptr; }

// The DIB records: the raster operation (but for META_SETDIBTODEV), the
// call's parameters last first, then a DIB whose header and rows must lie
// inside the record. A block transfer without a source has no DIB and one
// reserved word more.
BOOL play_dib(HDC hdc, WORD func, const WORD* p, DWORD count) {
  // The words are unsigned but coordinates are signed: 0xFFFC reads as -4.
  auto s = [p](DWORD i) { return (int)(int16_t)p[i]; };
  bool transfer = func == META_DIBBITBLT || func == META_DIBSTRETCHBLT;
  // The number of words ahead of the DIB. For META_DIBBITBLT they are the raster operation in 0
  // and 1, then source y, source x, height, width, y and x, so x is word 7, or fixed - 1.
  DWORD fixed = func == META_DIBBITBLT ? 8 : func == META_DIBSTRETCHBLT ? 10 : func == META_STRETCHDIB ? 11 : 9;
  if (count < fixed) return FALSE;
  DWORD rop = func == META_SETDIBTODEV ? SRCCOPY : p[0] | (DWORD)p[1] << 16;
  // One word more than fixed is too little for a DIB, so that count marks the transfer without a
  // source. The reserved word sits before the height and moves the rectangle up by one: x of a
  // META_DIBBITBLT is then word 8 rather than 7.
  if (transfer && count == fixed + 1) return PatBlt(hdc, s(fixed), s(fixed - 1), s(fixed - 2), s(fixed - 3), rop);
  size_t bytes = (size_t)(count - fixed) * 2;
  std::vector<uint32_t> dib((bytes + 3) / 4);  // aligned for the header's fields
  if (bytes) memcpy(dib.data(), p + fixed, bytes);
  UINT usage = func == META_STRETCHDIB ? p[2] : func == META_SETDIBTODEV ? p[0] : DIB_RGB_COLORS;
  DibFormat f;
  if (!read_dib_format(dib.data(), bytes, usage, f)) return FALSE;
  bool rows_given = func == META_SETDIBTODEV;
  if (rows_given && f.compression != BI_RGB && f.compression != BI_BITFIELDS) return FALSE;
  // META_SETDIBTODEV may carry only some of the rows, as many as word 1 tells, so its need comes
  // from the stride: 2 rows of 12 bytes take 24. Compressed rows have no fixed stride, hence the
  // refusal above.
  size_t need = rows_given ? (size_t)p[1] * f.stride : f.image_size;
  // The header is compared first so that the subtraction cannot wrap below zero.
  if (f.header_size > bytes || need > bytes - f.header_size) return FALSE;
  const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(dib.data()) + f.header_size;
  int x = s(fixed - 1), y = s(fixed - 2), w = s(fixed - 3), h = s(fixed - 4);
  switch (func) {
    case META_DIBBITBLT: return StretchDIBits(hdc, x, y, w, h, s(3), s(2), w, h, bits, info, usage, rop) != 0 || !h;
    case META_DIBSTRETCHBLT:
      return StretchDIBits(hdc, x, y, w, h, s(5), s(4), s(3), s(2), bits, info, usage, rop) != 0 || !s(2);
    case META_STRETCHDIB:
      return StretchDIBits(hdc, x, y, w, h, s(6), s(5), s(4), s(3), bits, info, usage, rop) != 0 || !s(3);
  }
  return SetDIBitsToDevice(hdc, x, y, p[6], p[5], s(4), s(3), p[2], p[1], bits, info, usage) != 0 || !p[1];
}

// META_CREATEREGION: the header's eleven words, then scans of a count of x
// values, top, bottom, the values in left and right pairs and the count
// again, every one inside the record.
HRGN region_of(const WORD* p, DWORD count) {
  auto s = [p](DWORD i) { return (int)(int16_t)p[i]; };
  if (count < 11 || p[1] != 6) return nullptr;
  std::vector<RECT> rects;
  DWORD at = 11;
  // Each scan takes 4 + values words. With one rectangle values is 2: from at 11, word 11 is the
  // count, 12 and 13 are top and bottom, 14 and 15 left and right, 16 the count again, and the
  // next scan starts at 17.
  for (DWORD scan = 0; scan < p[5]; ++scan) {
    if (at + 3 > count) return nullptr;
    DWORD values = p[at];
    if (values % 2 || at + 3 + values + 1 > count || p[at + 3 + values] != values) return nullptr;
    int top = s(at + 1), bottom = s(at + 2);
    for (DWORD k = 0; k < values; k += 2) rects.push_back(RECT{s(at + 3 + k), top, s(at + 4 + k), bottom});
    at += 4 + values;
  }
  std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATA* rd = reinterpret_cast<RGNDATA*>(data.data());
  rd->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, (DWORD)rects.size(), 0, RECT{s(7), s(8), s(9), s(10)}};
  if (!rects.empty()) memcpy(rd->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, (DWORD)data.size(), rd);
}

// Plays every record of the bits through proc (nullptr: PlayMetaFileRecord).
BOOL play_bits(HDC hdc, const std::vector<uint8_t>& bits, MFENUMPROC proc, LPARAM param) {
  const uint8_t* b = bits.data();
  unsigned objects = 0;
  if (!read_header(b, bits.size(), objects)) return FALSE;
  // One slot is allocated even for a count of 0, so that ht points at real storage; the count
  // passed on stays 0.
  std::vector<HGDIOBJ> table(objects ? objects : 1, nullptr);
  LPHANDLETABLE ht = reinterpret_cast<LPHANDLETABLE>(table.data());
  // The level is kept so that one RestoreDC at the end also undoes META_SAVEDC records that the
  // metafile never matched.
  int level = SaveDC(hdc);
  if (!level) return FALSE;
  BOOL ok = FALSE;
  std::vector<uint16_t> rec;
  for (size_t at = kHeaderBytes; at + 6 <= bits.size();) {
    uint32_t size = dword_at(b, at);
    // The size is in words and includes its own two and the function's one, so 3 is the least; a
    // size of 0 would keep the loop on the same record for ever. The upper limit keeps the copy
    // inside the bits.
    if (size < 3 || size > (bits.size() - at) / 2) break;
    rec.assign(size, 0);
    memcpy(rec.data(), b + at, size * 2);
    METARECORD* mr = reinterpret_cast<METARECORD*>(rec.data());
    if (mr->rdFunction == META_EOF) {
      ok = TRUE;
      break;
    }
    if (!(proc ? proc(hdc, ht, mr, (int)objects, param) : PlayMetaFileRecord(hdc, ht, mr, objects))) break;
    at += size * 2;
  }
  // The DC is restored before the objects are deleted, since the records may have left some of
  // them selected in it.
  RestoreDC(hdc, level);
  for (HGDIOBJ h : table)
    if (h) DeleteObject(h);
  return ok;
}


// Both callers hold the GDI lock when they get here. The bits are taken by value and moved into
// the new object. Only the header is checked at this point; the records are checked when they are
// played.
HMETAFILE make_metafile(std::vector<uint8_t> bits) {
  unsigned objects = 0;
  if (!read_header(bits.data(), bits.size(), objects)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  MetaFile* mf = new MetaFile;
  mf->bits = std::move(bits);
  return (HMETAFILE)open_handle(mf);
}

}  // namespace

UINT meta_copy_bits(const std::vector<uint8_t>& bits, UINT size, void* out) {
  if (!out) return (UINT)bits.size();
  if (size < bits.size()) return 0;
  memcpy(out, bits.data(), bits.size());
  return (UINT)bits.size();
}

bool meta_read_file(LPCSTR name, std::vector<uint8_t>& bits) {
  HANDLE f = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(f, nullptr), done = 0;
  bool ok = size != INVALID_FILE_SIZE && size < (64u << 20);
  if (ok) {
    bits.resize(size);
    ok = ReadFile(f, bits.data(), size, &done, nullptr) && done == size;
  }
  CloseHandle(f);
  return ok;
}

}  // namespace kvgdi

using namespace kvgdi;

// Carries out one record on hdc, n being the number of slots in ht. The memory behind mr must
// really hold rdSize words, as play_bits arranges. needs is tested before parameters are read, so
// a record too short for its call returns FALSE. Most parameters are stored last first: a
// META_RECTANGLE of 2, 2, 30, 20 holds the words 20, 30, 2, 2.
BOOL WINAPI PlayMetaFileRecord(HDC hdc, LPHANDLETABLE ht, LPMETARECORD mr, UINT n) {
  if (!ht || !mr || mr->rdSize < 3) return FALSE;
  const WORD* p = mr->rdParm;
  DWORD count = mr->rdSize - 3;
  auto s = [p](int i) { return (int)(int16_t)p[i]; };
  auto colour = [p](int i) { return (COLORREF)(p[i] | (DWORD)p[i + 1] << 16); };
  auto needs = [count](DWORD words) { return count >= words; };
  switch (mr->rdFunction) {
    case META_SAVEDC: return SaveDC(hdc) != 0;
    // Read signed, because relative levels are negative: 0xFFFF is -1, the state saved last.
    case META_RESTOREDC: return needs(1) && RestoreDC(hdc, s(0));
    case META_SETBKMODE: return needs(1) && SetBkMode(hdc, p[0]) != 0;
    case META_SETMAPMODE: return needs(1) && SetMapMode(hdc, p[0]) != 0;
    case META_SETROP2: return needs(1) && SetROP2(hdc, p[0]) != 0;
    case META_SETPOLYFILLMODE: return needs(1) && SetPolyFillMode(hdc, p[0]) != 0;
    case META_SETSTRETCHBLTMODE: return needs(1) && SetStretchBltMode(hdc, p[0]) != 0;
    case META_SETTEXTCHAREXTRA: return needs(1) && SetTextCharacterExtra(hdc, s(0)) != (int)0x80000000;
    case META_SETTEXTALIGN: return needs(1) && SetTextAlign(hdc, p[0]) != GDI_ERROR;
    case META_SETBKCOLOR: return needs(2) && SetBkColor(hdc, colour(0)) != CLR_INVALID;
    case META_SETTEXTCOLOR: return needs(2) && SetTextColor(hdc, colour(0)) != CLR_INVALID;
    case META_SETWINDOWORG: return needs(2) && SetWindowOrgEx(hdc, s(1), s(0), nullptr);
    case META_SETWINDOWEXT: return needs(2) && SetWindowExtEx(hdc, s(1), s(0), nullptr);
    case META_SETVIEWPORTORG: return needs(2) && SetViewportOrgEx(hdc, s(1), s(0), nullptr);
    case META_OFFSETVIEWPORTORG: return needs(2) && OffsetViewportOrgEx(hdc, s(1), s(0), nullptr);
    case META_OFFSETWINDOWORG: return needs(2) && OffsetWindowOrgEx(hdc, s(1), s(0), nullptr);
    case META_SCALEWINDOWEXT: return needs(4) && ScaleWindowExtEx(hdc, s(3), s(2), s(1), s(0), nullptr);
    case META_SCALEVIEWPORTEXT: return needs(4) && ScaleViewportExtEx(hdc, s(3), s(2), s(1), s(0), nullptr);
    case META_SETVIEWPORTEXT: return needs(2) && SetViewportExtEx(hdc, s(1), s(0), nullptr);
    case META_MOVETO: return needs(2) && MoveToEx(hdc, s(1), s(0), nullptr);
    case META_LINETO: return needs(2) && LineTo(hdc, s(1), s(0));
    case META_RECTANGLE: return needs(4) && Rectangle(hdc, s(3), s(2), s(1), s(0));
    case META_ELLIPSE: return needs(4) && Ellipse(hdc, s(3), s(2), s(1), s(0));
    case META_INTERSECTCLIPRECT: return needs(4) && IntersectClipRect(hdc, s(3), s(2), s(1), s(0)) != ERROR;
    case META_EXCLUDECLIPRECT: return needs(4) && ExcludeClipRect(hdc, s(3), s(2), s(1), s(0)) != ERROR;
    case META_ROUNDRECT: return needs(6) && RoundRect(hdc, s(5), s(4), s(3), s(2), s(1), s(0));
    case META_ARC: return needs(8) && Arc(hdc, s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0));
    case META_PIE: return needs(8) && Pie(hdc, s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0));
    case META_CHORD: return needs(8) && Chord(hdc, s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0));
    case META_SETPIXEL: return needs(4) && SetPixel(hdc, s(3), s(2), colour(0)) != CLR_INVALID;
    case META_PATBLT: return needs(6) && PatBlt(hdc, s(5), s(4), s(3), s(2), colour(0));
    case META_POLYGON:
    case META_POLYLINE: {
      if (!needs(1) || !needs(1 + 2 * (DWORD)p[0])) return FALSE;
      std::vector<POINT> pts(p[0]);
      for (size_t i = 0; i < pts.size(); ++i) pts[i] = POINT{s(1 + 2 * i), s(2 + 2 * i)};
      return mr->rdFunction == META_POLYGON ? Polygon(hdc, pts.data(), (int)pts.size())
                                            : Polyline(hdc, pts.data(), (int)pts.size());
    }
    case META_POLYPOLYGON: {
      if (!needs(1) || !p[0] || !needs(1 + (DWORD)p[0])) return FALSE;
      DWORD polys = p[0], total = 0;
      std::vector<INT> counts(polys);
      for (DWORD i = 0; i < polys; ++i) total += counts[i] = p[1 + i];
      if (!needs(1 + polys + 2 * total)) return FALSE;
      std::vector<POINT> pts(total);
      for (DWORD i = 0; i < total; ++i) pts[i] = POINT{s(1 + polys + 2 * i), s(2 + polys + 2 * i)};
      return PolyPolygon(hdc, pts.data(), counts.data(), (int)polys);
    }
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB:
    case META_SETDIBTODEV: return play_dib(hdc, mr->rdFunction, p, count);
    case META_TEXTOUT: {
      if (!needs(1)) return FALSE;
      // The text is padded to whole words, and y and x come after it: 4 bytes fill words 1 and 2,
      // so y is word 3 and x word 4. A text of 3 bytes takes the same room.
      DWORD len = p[0], at = 1 + (len + 1) / 2;
      if (!needs(at + 2)) return FALSE;
      return TextOutA(hdc, s(at + 1), s(at), reinterpret_cast<const char*>(p + 1), (int)len);
    }
    case META_EXTTEXTOUT: {
      // With a rectangle when the options name one; with advances when words are left for them.
      if (!needs(4)) return FALSE;
      DWORD len = p[2], at = 4;
      RECT r{};
      bool has_rect = p[3] & (ETO_CLIPPED | ETO_OPAQUE);
      if (has_rect) {
        if (!needs(8)) return FALSE;
        // The rectangle is kept as left, top, right, bottom, not reversed as y and x are.
        r = RECT{s(4), s(5), s(6), s(7)};
        at = 8;
      }
      DWORD text = at;
      at += (len + 1) / 2;
      if (!needs(at)) return FALSE;
      std::vector<INT> dx;
      // Three characters with a rectangle have their text in words 8 and 9 and the advances in 10
      // to 12, which takes a count of 13. With fewer words dx stays empty and default spacing
      // applies.
      if (count >= at + len)
        for (DWORD i = 0; i < len; ++i) dx.push_back(s(at + i));
      return ExtTextOutA(hdc, s(1), s(0), p[3], has_rect ? &r : nullptr, reinterpret_cast<const char*>(p + text),
                         len, dx.empty() ? nullptr : dx.data());
    }
    case META_CREATEPENINDIRECT: {
      if (!needs(5)) return FALSE;
      LOGPEN lp{p[0], POINT{s(1), s(2)}, colour(3)};
      return keep_object(ht, n, CreatePenIndirect(&lp));
    }
    case META_CREATEFONTINDIRECT: {
      // Five words of sizes, eight bytes of flags, then the face (at most 32 bytes, ended early by a NUL).
      if (!needs(9)) return FALSE;
      LOGFONTA lf{};
      lf.lfHeight = s(0), lf.lfWidth = s(1), lf.lfEscapement = s(2), lf.lfOrientation = s(3), lf.lfWeight = s(4);
      // The copy runs from lfItalic over the eight flag bytes and on into the face name, which
      // follows them in LOGFONTA. A count of 9 gives 8 bytes and an empty face; longer records are
      // cut at 8 + 32 = 40.
      size_t tail = std::min<size_t>((count - 5) * 2, 8 + LF_FACESIZE);
      memcpy(&lf.lfItalic, p + 5, tail);
      lf.lfFaceName[LF_FACESIZE - 1] = 0;
      return keep_object(ht, n, CreateFontIndirectA(&lf));
    }
    case META_CREATEBRUSHINDIRECT: {
      // Pattern styles would need a handle or pointer in lbHatch, which a stored word cannot give.
      if (!needs(4) || (p[0] != BS_SOLID && p[0] != BS_NULL && p[0] != BS_HATCHED)) return FALSE;
      LOGBRUSH lb{p[0], colour(1), p[3]};
      return keep_object(ht, n, CreateBrushIndirect(&lb));
    }
    case META_DIBCREATEPATTERNBRUSH: {
      // The style, the colour use, then a DIB whose rows end the record.
      if (!needs(2)) return FALSE;
      size_t bytes = (size_t)(count - 2) * 2;
      std::vector<uint32_t> dib((bytes + 3) / 4);  // aligned for the header's fields
      if (bytes) memcpy(dib.data(), p + 2, bytes);
      DibFormat f;
      if (!read_dib_format(dib.data(), bytes, p[1], f) || f.header_size > bytes) return FALSE;
      const uint8_t* b = reinterpret_cast<const uint8_t*>(dib.data());
      return keep_object(ht, n, pattern_of_dib(b, f.header_size, b + f.header_size, bytes - f.header_size, p[1]));
    }
    case META_CREATEREGION: return keep_object(ht, n, region_of(p, count));
    case META_SELECTCLIPREGION: {
      HGDIOBJ h = needs(1) ? object_at(ht, n, p[0]) : nullptr;
      return h && SelectClipRgn(hdc, (HRGN)h) != ERROR;
    }
    case META_FILLREGION:
    case META_FRAMEREGION:
    case META_PAINTREGION:
    case META_INVERTREGION: {
      bool with_brush = mr->rdFunction == META_FILLREGION || mr->rdFunction == META_FRAMEREGION;
      HGDIOBJ rgn = needs(1) ? object_at(ht, n, p[0]) : nullptr;
      HGDIOBJ brush = with_brush && needs(2) ? object_at(ht, n, p[1]) : nullptr;
      // The handle is cast to a region below, so its type is checked first. Painting uses the
      // brush selected in the DC and inverting uses none, so only the other two must name one.
      if (!rgn || GetObjectType(rgn) != OBJ_REGION || (with_brush && !brush)) return FALSE;
      if (mr->rdFunction == META_FILLREGION) return FillRgn(hdc, (HRGN)rgn, (HBRUSH)brush);
      if (mr->rdFunction == META_FRAMEREGION) return needs(4) && FrameRgn(hdc, (HRGN)rgn, (HBRUSH)brush, s(3), s(2));
      return mr->rdFunction == META_PAINTREGION ? PaintRgn(hdc, (HRGN)rgn) : InvertRgn(hdc, (HRGN)rgn);
    }
    case META_CREATEPALETTE: {
      if (!needs(2) || !p[1] || !needs(2 + 2 * (DWORD)p[1])) return FALSE;
      // LOGPALETTE already includes one entry, so the buffer has room for one more than p[1]. An
      // entry is four bytes, two words of the record: 2 entries need 2 + 4 = 6 words.
      std::vector<uint8_t> pal(sizeof(LOGPALETTE) + p[1] * sizeof(PALETTEENTRY));
      LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(pal.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = p[1];
      memcpy(lp->palPalEntry, p + 2, p[1] * sizeof(PALETTEENTRY));
      return keep_object(ht, n, CreatePalette(lp));
    }
    case META_SELECTPALETTE: {
      HGDIOBJ h = needs(1) ? object_at(ht, n, p[0]) : nullptr;
      return h && SelectPalette(hdc, (HPALETTE)h, FALSE);
    }
    case META_REALIZEPALETTE: return RealizePalette(hdc) != GDI_ERROR;
    case META_SELECTOBJECT: {
      HGDIOBJ h = needs(1) ? object_at(ht, n, p[0]) : nullptr;
      return h && SelectObject(hdc, h);
    }
    case META_DELETEOBJECT: {
      HGDIOBJ h = needs(1) ? object_at(ht, n, p[0]) : nullptr;
      if (!h) return FALSE;
      // The slot is emptied so that a later creation record can take it and play_bits does not
      // delete the handle a second time.
      ht->objectHandle[p[0]] = nullptr;
      return DeleteObject(h);
    }
  }
  // A function not handled above fails, and play_bits stops there.
  return FALSE;
}

BOOL WINAPI PlayMetaFile(HDC hdc, HMETAFILE hmf) { return EnumMetaFile(hdc, hmf, nullptr, 0); }

BOOL WINAPI EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC proc, LPARAM param) {
  std::vector<uint8_t> bits;
  {
    Lock lock(gdi_mutex());
    MetaFile* mf = find_as<MetaFile>(hmf);
    if (!mf) return FALSE;
    // The bits are copied under the lock and played after it is released, so a callback may delete
    // the metafile while it is being played.
    bits = mf->bits;
  }
  return play_bits(hdc, bits, proc, param);
}

UINT WINAPI GetMetaFileBitsEx(HMETAFILE hMF, UINT cbBuffer, LPVOID lpData) {
  Lock lock(gdi_mutex());
  MetaFile* mf = find_as<MetaFile>(hMF);
  return mf ? meta_copy_bits(mf->bits, cbBuffer, lpData) : 0;
}

HMETAFILE WINAPI SetMetaFileBitsEx(UINT cbBuffer, const BYTE* lpData) {
  if (!lpData) return nullptr;
  Lock lock(gdi_mutex());
  return make_metafile(std::vector<uint8_t>(lpData, lpData + cbBuffer));
}

HMETAFILE WINAPI GetMetaFileA(LPCSTR lpName) {
  std::vector<uint8_t> bits;
  // The file is read before the lock is taken, so that a slow disk does not hold up other threads
  // waiting for it.
  if (!lpName || !meta_read_file(lpName, bits)) return nullptr;
  Lock lock(gdi_mutex());
  return make_metafile(std::move(bits));
}
