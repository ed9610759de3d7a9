// Fonts through fontconfig and FreeType. A font is realised at first use:
// its face name goes through the alias table to a family, fontconfig finds
// the file, FreeType loads it at the em size the height asks for. Realised
// faces are shared by every font of the same file and size.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H
#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "dc.h"
#include "errhandlingapi.h"
#include "fontalias.h"
#include "fontface.h"
#include "stock.h"
#include "winerror.h"
#include "winmuldiv.h"
#include "winnls.h"

namespace kvgdi {
namespace {

// The cell height of a font that asks for none.
constexpr int kDefaultCell = 16;

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return lib;
}

}  // namespace

// fontconfig for the life of the process: what its start-up keeps is given
// back at the end, so that leak checkers see no loss.
bool fontconfig_ready() {
  static struct Session {
    bool ok = FcInit() == FcTrue;
    ~Session() {
      if (ok) FcFini();
    }
  } session;
  return session.ok;
}

namespace {

struct FontFile {
  std::string path;
  int index = 0;
  bool bold = false, italic = false;  // what the file itself is
};

// fontconfig's best file for the family, weight and slant.
bool match_file(const std::string& family, bool bold, bool italic, FontFile& out) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, (const FcChar8*)family.c_str());
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* found = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!found) return false;
  FcChar8* file = nullptr;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    out.path = (const char*)file;
    FcPatternGetInteger(found, FC_INDEX, 0, &out.index);
    // fontconfig names the weight and slant asked for and adds emboldening
    // or a slanting matrix when the file itself has neither.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcBool embolden = FcFalse;
    FcMatrix* matrix = nullptr;
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
    out.bold = weight >= FC_WEIGHT_DEMIBOLD && !embolden;
    out.italic = slant != FC_SLANT_ROMAN && FcPatternGetMatrix(found, FC_MATRIX, 0, &matrix) != FcResultMatch;
  }
  FcPatternDestroy(found);
  return ok;
}

int scaled(long units, int em, int upem) { return (int)lround((double)units * em / upem); }

// The GDI metrics of a face at em pixels; cell > 0 asks for that cell
// height. What the LOGFONT says of weight, italic, underline, strike-out
// and family is added when they are asked for (text_metrics).
void fill_metrics(FontFace& f, int cell) {
  FT_Face face = f.face;
  const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
  const TT_HoriHeader* hhea = (const TT_HoriHeader*)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
  int upem = face->units_per_EM ? face->units_per_EM : 2048;
  long win_ascent = os2 ? os2->usWinAscent : face->ascender;
  long win_descent = os2 ? os2->usWinDescent : -face->descender;
  TEXTMETRICA& tm = f.tm;
  if (cell > 0) {
    tm.tmAscent = (LONG)lround((double)win_ascent * cell / (win_ascent + win_descent));
    tm.tmDescent = cell - tm.tmAscent;
  } else {
    tm.tmAscent = scaled(win_ascent, f.em, upem);
    tm.tmDescent = scaled(win_descent, f.em, upem);
  }
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = tm.tmHeight - f.em;
  tm.tmExternalLeading = hhea ? scaled(hhea->Line_Gap, f.em, upem) : 0;
  // Synthetic bold widens every character by a pixel.
  int bolder = f.synthetic_bold ? 1 : 0;
  tm.tmAveCharWidth = (os2 ? scaled(os2->xAvgCharWidth, f.em_x, upem) : f.em_x / 2) + bolder;
  tm.tmMaxCharWidth = scaled(hhea ? hhea->advance_Width_Max : face->max_advance_width, f.em_x, upem) + bolder;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  // Bit 0 set: a variable pitch. A file is fixed-pitch when its PostScript
  // table says so or its PANOSE proportion is monospaced (9), as the
  // Japanese gothic and mincho faces are, half and full widths alike.
  const TT_Postscript* post = (const TT_Postscript*)FT_Get_Sfnt_Table(face, FT_SFNT_POST);
  bool fixed = (post && post->isFixedPitch) || (os2 && os2->panose[3] == 9);
  tm.tmPitchAndFamily = (BYTE)(TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
  // The strokes stay inside the cell: the underline below the baseline, the
  // strike-out above it.
  int ul_size = std::max(1, scaled(face->underline_thickness, f.em, upem));
  int ul_at = std::max(1, scaled(-face->underline_position, f.em, upem) - ul_size / 2);
  f.underline_size = std::min(ul_size, std::max(1, (int)tm.tmDescent - 1));
  f.underline_at = std::min(ul_at, std::max(1, (int)tm.tmDescent - f.underline_size));
  f.strikeout_size = std::max(1, os2 ? scaled(os2->yStrikeoutSize, f.em, upem) : ul_size);
  f.strikeout_at = -std::max(1, os2 ? scaled(os2->yStrikeoutPosition, f.em, upem) : (int)tm.tmAscent / 3);
  bool japanese = os2 && (os2->ulCodePageRange1 & (1u << 17));
  tm.tmCharSet = japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
}

// file, index, em, horizontal em, cell, synthetic bold, synthetic italic, escapement
using FaceKey = std::tuple<std::string, int, int, int, int, bool, bool, int>;

std::map<FaceKey, std::weak_ptr<FontFace>>& faces() {
  static std::map<FaceKey, std::weak_ptr<FontFace>> m;
  return m;
}

// What realising a font depends on: face name, height, width, weight and
// slant asked for, escapement and pitch and family.
using RequestKey = std::tuple<std::string, LONG, LONG, bool, bool, int, BYTE>;

// Faces of the fonts realised lately, kept after their fonts are deleted:
// a painter that makes a font for every label finds the face, its file
// already matched and its glyphs already rendered. Bounded: when full it
// starts again (faces still in use stay with their fonts).
constexpr size_t kRecentFaces = 64;
std::map<RequestKey, std::shared_ptr<FontFace>>& recent_faces() {
  static std::map<RequestKey, std::shared_ptr<FontFace>> m;
  return m;
}

RequestKey request_key(const LOGFONTA& lf) {
  int escapement = (int)(lf.lfEscapement % 3600);
  if (escapement < 0) escapement += 3600;
  char name[LF_FACESIZE + 1] = {};
  memcpy(name, lf.lfFaceName, LF_FACESIZE);
  return RequestKey{name, lf.lfHeight, lf.lfWidth, lf.lfWeight >= 600, lf.lfItalic != 0, escapement,
                    lf.lfPitchAndFamily};
}

std::shared_ptr<FontFace> remember(const RequestKey& key, std::shared_ptr<FontFace> f) {
  auto& recent = recent_faces();
  if (recent.size() >= kRecentFaces) recent.clear();
  recent[key] = f;
  return f;
}


}  // namespace

std::shared_ptr<FontFace> realise(const LOGFONTA& lf) {
  FT_Library lib = library();
  if (!lib || !fontconfig_ready()) return nullptr;
  const RequestKey request = request_key(lf);
  auto seen = recent_faces().find(request);
  if (seen != recent_faces().end()) return seen->second;
  FontFile file;
  if (!match_file(font_family(lf.lfFaceName), lf.lfWeight >= 600, lf.lfItalic != 0, file)) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, file.path.c_str(), file.index, &face) != 0) return nullptr;
  const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
  int upem = face->units_per_EM ? face->units_per_EM : 2048;
  long cell_units = os2 ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender;
  int cell = lf.lfHeight > 0 ? (int)lf.lfHeight : lf.lfHeight == 0 ? kDefaultCell : 0;
  int em = cell ? (int)lround((double)cell * upem / (cell_units > 0 ? cell_units : upem)) : (int)-lf.lfHeight;
  if (em < 1) em = 1;
  // A width asks for glyphs stretched or narrowed until the average
  // character width is that many pixels; the font's own average (as a
  // listing of fonts gives it) leaves them as they are.
  long avg_units = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
  int width = (int)labs(lf.lfWidth), em_x = em;
  if (width && width != scaled(avg_units, em, upem)) em_x = std::max(1, (int)lround((double)width * upem / avg_units));
  bool bolder = lf.lfWeight >= 600 && !file.bold, slanted = lf.lfItalic && !file.italic;
  int escapement = (int)(lf.lfEscapement % 3600);
  if (escapement < 0) escapement += 3600;
  FaceKey key{file.path, file.index, em, em_x, cell, bolder, slanted, escapement};
  if (auto known = faces()[key].lock()) {
    FT_Done_Face(face);
    return remember(request, known);
  }
  std::shared_ptr<FontFace> f(new FontFace, [](FontFace* p) {
    FT_Done_Face(p->face);
    delete p;
  });
  f->face = face;
  f->path = file.path;
  f->index = file.index;
  f->em = em;
  f->em_x = em_x;
  f->synthetic_bold = bolder;
  f->synthetic_italic = slanted;
  f->escapement = escapement;
  f->cos_a = cos(escapement * M_PI / 1800);
  f->sin_a = sin(escapement * M_PI / 1800);
  FT_Set_Pixel_Sizes(face, em_x, em);
  if (escapement || slanted) {
    // Glyphs turned by the escapement (y up), after a slant of about 12
    // degrees for synthetic italic; hinting happens before the turn.
    double k = slanted ? 0x0366A / 65536.0 : 0;
    FT_Matrix m{(FT_Fixed)lround(f->cos_a * 65536), (FT_Fixed)lround((k * f->cos_a - f->sin_a) * 65536),
                (FT_Fixed)lround(f->sin_a * 65536), (FT_Fixed)lround((k * f->sin_a + f->cos_a) * 65536)};
    FT_Set_Transform(face, &m, nullptr);
  }
  fill_metrics(*f, cell);
  if (f->tm.tmCharSet != SHIFTJIS_CHARSET) {
    const FontAlias* own = find_alias(lf.lfFaceName);
    if (const FontAlias* ja = japanese_stand_in(own ? own->pitch_and_family : lf.lfPitchAndFamily)) {
      f->has_stand_in = true;
      f->stand_in_lf = lf;
      f->stand_in_lf.lfHeight = -em;
      f->stand_in_lf.lfWidth = 0;
      strncpy(f->stand_in_lf.lfFaceName, ja->face, LF_FACESIZE - 1);
      f->stand_in_lf.lfFaceName[LF_FACESIZE - 1] = 0;
    }
  }
  faces()[key] = f;
  return remember(request, f);
}


TEXTMETRICA text_metrics(const FontFace& f, const LOGFONTA& lf) {
  TEXTMETRICA tm = f.tm;
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmPitchAndFamily |= lf.lfPitchAndFamily & 0xF0;
  return tm;
}

const Glyph& FontFace::glyph(uint32_t cp) {
  auto it = glyphs.find(cp);
  if (it != glyphs.end()) return it->second;
  Glyph& g = glyphs[cp];
  if (!FT_Get_Char_Index(face, cp) && has_stand_in) {
    if (!stand_in_tried) {
      stand_in_tried = true;
      stand_in = realise(stand_in_lf);
    }
    if (stand_in && FT_Get_Char_Index(stand_in->face, cp)) return g = stand_in->glyph(cp);
  }
  if (FT_Load_Char(face, cp, FT_LOAD_TARGET_MONO) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  // The hinted advance along the baseline, before any turn.
  g.advance = (int)((slot->metrics.horiAdvance + 32) >> 6) + (synthetic_bold ? 1 : 0);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  int src_w = (int)bm.width;
  // Synthetic bold draws each glyph twice, the second a pixel to the right.
  g.width = src_w + (synthetic_bold && src_w ? 1 : 0);
  g.height = (int)bm.rows;
  g.ink.assign((size_t)g.width * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    const uint8_t* row = bm.buffer + (ptrdiff_t)y * bm.pitch;
    uint8_t* out = &g.ink[(size_t)y * g.width];
    for (int x = 0; x < src_w; ++x)
      if (row[x >> 3] >> (7 - (x & 7)) & 1) {
        out[x] = 1;
        if (synthetic_bold) out[x + 1] = 1;
      }
  }
  return g;
}

int FontFace::byte_width(unsigned char b) {
  int half = glyph(0x3000).advance / 2;  // the ideographic space is full width
  if (IsDBCSLeadByteEx(932, b)) return half;
  WCHAR w = 0;
  char c = (char)b;
  // A byte with a character of its own in the face: that character. The
  // rest (0x80, 0xA0, 0xFD..0xFF) only stand in double-byte characters.
  if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, &c, 1, &w, 1) == 1 && FT_Get_Char_Index(face, w))
    return glyph(w).advance;
  return half;
}

FontFace* face_of(Font* f) {
  if (!f->face) f->face = realise(f->lf);
  return f->face.get();
}

namespace {

// The face the DC's font takes at the DC's mapping, held by the font: its
// own face, or the one realised for the mapped size.
const std::shared_ptr<FontFace>& mapped_slot(const Dc* dc) {
  Font* f = dc->st.font;
  LONG h = height_to_device(dc, f->lf.lfHeight), w = width_to_device(dc, f->lf.lfWidth);
  // A printer's own default font is 12 points high at its resolution,
  // whatever the mapping.
  constexpr int kScreenDpi = 96, kPrinterFontPoints = 12;
  if (dc->st.dpi.cy != kScreenDpi && f == stock_object(DEVICE_DEFAULT_FONT))
    h = -MulDiv(kPrinterFontPoints, dc->st.dpi.cy, 72);
  if (h == f->lf.lfHeight && w == f->lf.lfWidth) {
    face_of(f);
    return f->face;
  }
  if (!f->mapped || f->mapped_height != h || f->mapped_width != w) {
    LOGFONTA lf = f->lf;
    lf.lfHeight = h;
    lf.lfWidth = w;
    f->mapped = realise(lf);
    f->mapped_height = h;
    f->mapped_width = w;
  }
  return f->mapped;
}

}  // namespace

std::shared_ptr<FontFace> mapped_face(const Dc* dc) { return mapped_slot(dc); }

FontFace* face_of(const Dc* dc) { return mapped_slot(dc).get(); }

}  // namespace kvgdi

using namespace kvgdi;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
  if (!lplf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  Font* f = new Font;
  f->lf = *lplf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return (HFONT)open_handle(f);
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                         DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONTA lf{cHeight,         cWidth,          cEscapement,          cOrientation,       cWeight,
              (BYTE)bItalic,   (BYTE)bUnderline, (BYTE)bStrikeOut,    (BYTE)iCharSet,     (BYTE)iOutPrecision,
              (BYTE)iClipPrecision, (BYTE)iQuality, (BYTE)iPitchAndFamily, {}};
  if (pszFaceName) strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !lptm) return FALSE;
  FontFace* f = face_of(dc);
  if (!f) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // The metrics of the face drawn with, in logical units.
  TEXTMETRICA tm = text_metrics(*f, dc->st.font->lf);
  for (LONG* v : {&tm.tmHeight, &tm.tmAscent, &tm.tmDescent, &tm.tmInternalLeading, &tm.tmExternalLeading})
    *v = height_to_logical(dc, *v);
  for (LONG* v : {&tm.tmAveCharWidth, &tm.tmMaxCharWidth, &tm.tmOverhang}) *v = width_to_logical(dc, *v);
  *lptm = tm;
  return TRUE;
}

int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return 0;
  const char* name = dc->st.font->lf.lfFaceName;
  int n = (int)strnlen(name, LF_FACESIZE);
  if (!lpName) return n + 1;
  if (c <= 0) return 0;
  int k = n < c - 1 ? n : c - 1;
  memcpy(lpName, name, k);
  lpName[k] = 0;
  return k + 1;
}

namespace {

// The widths of the byte codes first..last, as GetCharWidth answers them.
BOOL char_widths(HDC hdc, UINT first, UINT last, LPINT widths) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !widths || first > last || last > 0xFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontFace* f = face_of(dc);
  if (!f) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  for (UINT b = first; b <= last; ++b) widths[b - first] = width_to_logical(dc, f->byte_width((unsigned char)b));
  return TRUE;
}

}  // namespace

BOOL WINAPI GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
  return char_widths(hdc, iFirst, iLast, lpBuffer);
}

BOOL WINAPI GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
  return char_widths(hdc, iFirst, iLast, lpBuffer);
}
