// The printers' settings records: their defaults, merging a caller's fields
// over them, the page geometry they give, and DocumentPropertiesA.
#include <stddef.h>
#include <string.h>

#include "print.h"

namespace kvprint {
namespace {

// default_settings reports these as the fields in use; merge_settings never changes that mask,
// only the values.
constexpr DWORD kPrinterFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE |
                                 DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX |
                                 DM_YRESOLUTION | DM_TTOPTION | DM_COLLATE | DM_FORMNAME;
constexpr int kDefaultDpi = 300;
constexpr char kSignature[kDriverExtra] = "kvprint";

// Null for a code that is not in the list, which makes merge_settings keep the paper it has.
const Paper* paper_of(short code) {
  for (const Paper& p : papers())
    if (p.code == code) return &p;
  return nullptr;
}

// Code, size and form name change together, so the record cannot name one paper and measure
// another.
void set_paper(DEVMODEA& dm, const Paper& p) {
  dm.dmPaperSize = p.code;
  dm.dmPaperWidth = p.width;
  dm.dmPaperLength = p.height;
  memset(dm.dmFormName, 0, sizeof dm.dmFormName);
  strncpy((char*)dm.dmFormName, p.name, CCHFORMNAME - 1);
}

// dmPrintQuality holds either a DMRES code or a plain dpi number. A number the printers do not
// offer falls back to the default: 600 stays 600, 1200 becomes 300.
int dpi_of(short quality) {
  switch (quality) {
    case DMRES_HIGH: return 600;
    case DMRES_MEDIUM: return 300;
    case DMRES_LOW:
    case DMRES_DRAFT: return 150;
  }
  for (int r : resolutions())
    if (r == quality) return r;
  return kDefaultDpi;
}

// An inch is 254 tenths of a millimetre, so this is tenths * dpi / 254 rounded to nearest; top and
// bottom are doubled to add the half in whole numbers. A4's 2100 at 300 dpi: 1260254 / 508 gives
// 2480.
int to_pixels(int tenths_mm, int dpi) { return (int)(((long long)tenths_mm * dpi * 2 + 254) / 508); }

}  // namespace

// Sizes are in tenths of a millimetre with the paper upright; page_geometry turns them for
// landscape.
const std::vector<Paper>& papers() {
  static const std::vector<Paper> list = {
      {DMPAPER_A4, "A4", 2100, 2970},     {DMPAPER_A3, "A3", 2970, 4200},        {DMPAPER_A5, "A5", 1480, 2100},
      {DMPAPER_B5, "B5 (JIS)", 1820, 2570}, {DMPAPER_LETTER, "Letter", 2159, 2794}, {DMPAPER_LEGAL, "Legal", 2159, 3556},
  };
  return list;
}

const std::vector<int>& resolutions() {
  static const std::vector<int> list = {600, 300, 150};
  return list;
}

Settings default_settings(const Printer& p) {
  Settings s;
  // Clears unused fields and the ends of the strings too, since DocumentPropertiesA copies the
  // whole record to the caller.
  memset(&s, 0, sizeof s);
  DEVMODEA& dm = s.dm;
  strncpy((char*)dm.dmDeviceName, p.name, CCHDEVICENAME - 1);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = 1;
  dm.dmSize = sizeof(DEVMODEA);
  dm.dmDriverExtra = kDriverExtra;
  dm.dmFields = kPrinterFields;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  // The result is used without a check, so A4 must stay in papers().
  set_paper(dm, *paper_of(DMPAPER_A4));
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmDefaultSource = DMBIN_AUTO;
  dm.dmPrintQuality = kDefaultDpi;
  dm.dmYResolution = kDefaultDpi;
  dm.dmColor = DMCOLOR_COLOR;
  dm.dmDuplex = DMDUP_SIMPLEX;
  dm.dmTTOption = 1;  // TrueType text as graphics
  dm.dmCollate = DMCOLLATE_FALSE;
  memcpy(s.extra, kSignature, kDriverExtra);
  return s;
}

// Copies the fields flagged in dmFields over s and skips values out of range, so one bad field
// does not spoil the rest. A strict merge wants exactly the printers' record sizes; a loose one
// only needs the part before dmFormName. When it answers false, s is unchanged.
bool merge_settings(Settings& s, const DEVMODEA& in, bool strict) {
  if (strict ? in.dmSize != sizeof(DEVMODEA) || in.dmDriverExtra != kDriverExtra
             : in.dmSize < offsetof(DEVMODEA, dmFormName))
    return false;
  DEVMODEA& dm = s.dm;
  DWORD f = in.dmFields;
  if (f & DM_ORIENTATION && (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
    dm.dmOrientation = in.dmOrientation;
  // The paper comes before length and width, so measurements given along with a code replace that
  // paper's own.
  if (f & DM_PAPERSIZE)
    if (const Paper* p = paper_of(in.dmPaperSize)) set_paper(dm, *p);
  if (f & DM_PAPERLENGTH && in.dmPaperLength > 0) dm.dmPaperLength = in.dmPaperLength;
  if (f & DM_PAPERWIDTH && in.dmPaperWidth > 0) dm.dmPaperWidth = in.dmPaperWidth;
  if (f & DM_SCALE && in.dmScale > 0) dm.dmScale = in.dmScale;
  if (f & DM_COPIES && in.dmCopies > 0) dm.dmCopies = in.dmCopies;
  if (f & DM_DEFAULTSOURCE) dm.dmDefaultSource = in.dmDefaultSource;
  // One quality sets both directions and is stored as dpi, so DMRES_HIGH becomes 600. The caller's
  // dmYResolution is not read.
  if (f & DM_PRINTQUALITY) dm.dmPrintQuality = dm.dmYResolution = (short)dpi_of(in.dmPrintQuality);
  if (f & DM_COLOR && (in.dmColor == DMCOLOR_COLOR || in.dmColor == DMCOLOR_MONOCHROME)) dm.dmColor = in.dmColor;
  if (f & DM_DUPLEX && in.dmDuplex >= DMDUP_SIMPLEX && in.dmDuplex <= DMDUP_HORIZONTAL) dm.dmDuplex = in.dmDuplex;
  if (f & DM_TTOPTION) dm.dmTTOption = in.dmTTOption;
  if (f & DM_COLLATE) dm.dmCollate = in.dmCollate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  // dmLogPixels follows the form name, so this makes sure the caller's record holds all of the
  // name before it is read. As the last step, a known name overrides the code and measurements
  // above.
  if (f & DM_FORMNAME && in.dmSize >= offsetof(DEVMODEA, dmLogPixels)) {
    for (const Paper& p : papers())
      if (strncmp(p.name, (const char*)in.dmFormName, CCHFORMNAME) == 0) set_paper(dm, p);
  }
  return true;
}

PageGeometry page_geometry(const DEVMODEA& dm) {
  PageGeometry g;
  g.dpi = dpi_of(dm.dmPrintQuality);
  g.width = to_pixels(dm.dmPaperWidth, g.dpi);
  g.height = to_pixels(dm.dmPaperLength, g.dpi);
  // The record keeps the upright size and only the pixels are swapped: A4 at 300 dpi is 2480 x
  // 3508, and 3508 x 2480 in landscape. The border is a sixth of an inch, 50 pixels.
  if (dm.dmOrientation == DMORIENT_LANDSCAPE) std::swap(g.width, g.height);
  g.border = g.dpi / 6;
  return g;
}

}  // namespace kvprint

using namespace kvprint;

LONG WINAPI DocumentPropertiesA(HWND hWnd, HANDLE hPrinter, LPSTR pDeviceName, PDEVMODEA pDevModeOutput,
                                PDEVMODEA pDevModeInput, DWORD fMode) {
  // A printer handle takes precedence; the name is looked up only without one.
  const Printer* p = hPrinter ? opened_printer(hPrinter) : find_printer(pDeviceName);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  // Mode 0 asks how large a buffer the caller must provide, the private bytes included.
  if (fMode == 0) return kDevModeSize;
  Settings s = default_settings(*p);
  // The steps build on each other: defaults, then the caller's record, then the dialog, then the
  // output. A null input record is passed over even with DM_IN_BUFFER set.
  if (fMode & DM_IN_BUFFER && pDevModeInput && !merge_settings(s, *pDevModeInput, true)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Anything but OK in the dialog leaves before the output is written, so the caller's record
  // keeps its contents.
  if (fMode & DM_IN_PROMPT && prompt_settings(hWnd, *p, s) != IDOK) return IDCANCEL;
  if (fMode & DM_OUT_BUFFER) {
    if (!pDevModeOutput) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    memcpy(pDevModeOutput, &s, kDevModeSize);
  }
  return IDOK;
}
