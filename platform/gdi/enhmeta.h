// Enhanced metafiles: the recording DC of the enhanced kind, the metafile
// object holding its bits, the checks every record passes before any back
// end sees it, and the walk over the records.
#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "metafile.h"

namespace kvgdi {

// A recording DC of the enhanced kind. The records follow the header that
// CloseEnhMetaFile writes in front of them. A memory DC on the reference
// device (the scratch DC) takes every mapping, object and position call the
// recording takes, so that the bounds of each drawing call come out in
// device units and text gets its advances. Object indexes are slot + 1:
// index 0 stands for the metafile itself.
struct EmfDc : MetaDc {
  static constexpr int kType = OBJ_ENHMETADC;
  EmfDc() : MetaDc(OBJ_ENHMETADC) {}
  ~EmfDc() override;
  std::vector<uint8_t> bytes;  // the records written so far
  uint32_t records = 0;
  HDC scratch = nullptr;
  bool has_frame = false;
  RECT frame{};  // .01 mm, as given
  bool drawn = false;
  RECT bounds{};  // device units, inclusive, of everything drawn
  SIZE device{}, mm{};  // the reference device's pixels and millimetres
  std::vector<int> caps;  // GetDeviceCaps of the reference device, by index
  std::vector<uint16_t> description;  // UTF-16, its NULs included
  SIZE dpi{};  // the reference device's pixels an inch
  // A drawing DC's page recorder (emf_begin_recording): the DC whose calls
  // it takes, which is its scratch DC as well, and what it calls every
  // kRecordsBetweenChecks records.
  HDC drawing = nullptr;
  void (*long_page)(HDC dc) = nullptr;
  uint32_t checked = 0;  // the records written when long_page was last called
  // Above 0 while a recording call works on the scratch DC: a drawing DC's
  // own calls then draw instead of recording again.
  int applying = 0;
};

// The device capability indexes a recording answers for its reference device
// (all of them lie below).
constexpr int kCapsKept = 128;

// How often a page recorder calls its long_page procedure.
constexpr uint32_t kRecordsBetweenChecks = 1000;

struct EnhMetaFile : Object {
  static constexpr int kType = OBJ_ENHMETAFILE;
  EnhMetaFile() : Object(OBJ_ENHMETAFILE) {}
  std::vector<uint8_t> bits;  // the header record and every record after it
};

// The recording calls of metafile.h for the enhanced kind.
BOOL emf_record(EmfDc* e, uint16_t func, const DWORD* first, std::initializer_list<int> params);
BOOL emf_points(EmfDc* e, uint16_t func, const POINT* pts, int n);
BOOL emf_poly_polygon(EmfDc* e, const POINT* pts, const INT* counts, int polys);
BOOL emf_text(EmfDc* e, int x, int y, UINT options, const RECT* r, const char* s, UINT n, const INT* dx);
BOOL emf_select(EmfDc* e, HGDIOBJ h);
BOOL emf_palette(EmfDc* e, HPALETTE h);
void emf_delete(EmfDc* e, size_t slot);
int emf_save(EmfDc* e);
BOOL emf_restore(EmfDc* e, int level);
BOOL emf_blt(EmfDc* e, const BltCall& c);
BOOL emf_clip_region(EmfDc* e, HRGN hrgn, int mode);
BOOL emf_brush_org(EmfDc* e, int x, int y);
BOOL emf_region(EmfDc* e, uint16_t func, HRGN hrgn, HBRUSH hbr, int w, int h);
int emf_caps(EmfDc* e, int index);
// Records that set the scratch DC's state (mapping, modes, colours, the
// position, the objects selected and the clip) as it stands.
void emf_write_state(EmfDc* e);

// The bits of a finished recording: the header record first.
std::vector<uint8_t> emf_finish(EmfDc* e);

// Recording the pages of a drawing DC (a printer's). From emf_begin_recording
// on, the calls that reach dc are recorded as an enhanced metafile whose
// reference device is dc itself (its caps, its resolution, a frame of the
// whole device); the state calls change dc's own state, so every query on dc
// answers as it would while drawing. The first records set up the state dc
// has then. long_page, when given, is called every kRecordsBetweenChecks
// records, outside the module's lock. emf_end_recording answers the bits
// (empty when dc was not recording) and dc draws again.
bool emf_begin_recording(HDC dc, void (*long_page)(HDC dc));
std::vector<uint8_t> emf_end_recording(HDC dc);
// The page recorder of a drawing DC's object, or nullptr: the recorder
// while it takes dc's calls, nullptr while it works on dc itself.
EmfDc* page_recorder(HDC dc);

// The reference device's pixels an inch that a header gives (from its
// micrometres, else its millimetres, at most 9600); what its metric and
// English mapping modes scale by.
SIZE emf_resolution(const ENHMETAHEADER& h);

// Whether bits hold an enhanced metafile header: the header record inside
// the bits, its signature, its size and its description inside it.
bool emf_header_ok(const uint8_t* b, size_t n);
// Whether a record is whole and holds every part its type names: the size
// inside the n bytes given, a multiple of 4, at least the fixed part of its
// type, and every count and offset of it (points, text, advances, DIBs,
// region data) inside the record.
bool emf_record_ok(const ENHMETARECORD* r, size_t n);
// Walks the records of checked bits after the header, each checked, up to
// the end record, handing each to each (its answer false stops the walk).
// Answers TRUE when the end record was reached and each answered true.
BOOL emf_walk(const std::vector<uint8_t>& bits, const std::function<bool(const ENHMETARECORD*)>& each);

}  // namespace kvgdi
