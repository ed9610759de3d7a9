// The cached presentation of an embedded object: one "\2OlePres00n" stream
// of its storage (clipboard format, aspect, HIMETRIC extent, the data) and
// the drawing of a metafile presentation into a rectangle.
#ifndef KVPLAT_OLEPRES_LOCAL_H
#define KVPLAT_OLEPRES_LOCAL_H

#include <vector>

#include "ole2.h"

namespace olepres {

struct Presentation {
  // CF_METAFILEPICT: `data` holds the metafile's bits; CF_DIB and
  // CF_BITMAP: a packed DIB (a bitmap is kept as the DIB of its pixels).
  CLIPFORMAT format = 0;
  DWORD aspect = DVASPECT_CONTENT;
  DWORD advf = 0;
  SIZEL extent{};  // HIMETRIC
  std::vector<BYTE> data;
};

// Writes `p` as the storage's stream `name` (replacing one that is there).
HRESULT write(IStorage* storage, const OLECHAR* name, const Presentation& p);
// Reads the stream `name`; every length is bounded by the stream's size.
// STG_E_FILENOTFOUND when there is none, STG_E_DOCFILECORRUPT when damaged.
HRESULT read(IStorage* storage, const OLECHAR* name, Presentation& out);
// Plays a metafile presentation, or stretches a DIB or bitmap one, into
// `bounds` of `dc`; VIEW_E_DRAW for a DIB whose parts do not fit its bytes.
HRESULT draw(const Presentation& p, HDC dc, const RECT& bounds);
// The data of a medium as a presentation of `format` (a metafile picture's
// bits and extent, a global block's bytes, a bitmap's pixels as a DIB;
// a DIB's extent from its resolution, else at 96 dpi); DV_E_TYMED for
// other media, DV_E_STGMEDIUM for a DIB whose parts do not fit its block.
HRESULT from_medium(CLIPFORMAT format, const STGMEDIUM& medium, Presentation& out);
// A new medium holding the presentation's data (TYMED_MFPICT for a
// metafile, TYMED_GDI for a bitmap, else TYMED_HGLOBAL); the caller
// releases it.
HRESULT to_medium(const Presentation& p, STGMEDIUM& out);

extern const OLECHAR kFirstStream[];  // "\2OlePres000"

}  // namespace olepres

#endif
