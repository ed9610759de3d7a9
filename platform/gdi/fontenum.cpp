// EnumFontFamiliesA and EnumFontFamiliesExA: the alias faces, then
// fontconfig's scalable families, each described by its face realised at a
// cell of 16 pixels.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dc.h"
#include "fontalias.h"
#include "fontface.h"
#include "textcodec.h"

namespace kvgdi {
namespace {

// The script names of the two character sets, in code page 932.
const char kJapanese[] = "\x93\xfa\x96\x7b\x8c\xea";  // 日本語
const char kWestern[] = "\x89\xa2\x95\xb6";          // 欧文

struct Entry {
  ENUMLOGFONTEXA elf{};
  NEWTEXTMETRICEXA ntm{};
};

struct Style {
  std::string name;  // code page 932
  bool bold = false, italic = false;
};

struct Family {
  std::string name;  // code page 932
  std::vector<Style> styles;
  bool japanese = false, english = false;
  bool fixed = false;
};

void copy_name(BYTE* out, size_t cap, const std::string& s) {
  size_t n = std::min(s.size(), cap - 1);
  memcpy(out, s.data(), n);
  out[n] = 0;
}

// fontconfig's scalable families whose names code page 932 can hold, by
// name, each with its styles.
std::vector<Family> fontconfig_families() {
  std::vector<Family> out;
  if (!fontconfig_ready()) return out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_LANG, FC_SPACING, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FcChar8 *family = nullptr, *style = nullptr;
    std::string name;
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch ||
        !kvplat::text::utf8_to_cp932_strict((const char*)family, strlen((const char*)family), name) ||
        name.empty() || name.size() >= LF_FACESIZE)
      continue;
    auto it = std::find_if(out.begin(), out.end(), [&](const Family& f) { return f.name == name; });
    if (it == out.end()) {
      out.push_back(Family{name, {}, false, false, false});
      it = out.end() - 1;
    }
    Style st;
    st.name = "Regular";
    if (FcPatternGetString(p, FC_STYLE, 0, &style) == FcResultMatch)
      kvplat::text::utf8_to_cp932_strict((const char*)style, strlen((const char*)style), st.name);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    st.bold = weight >= FC_WEIGHT_DEMIBOLD;
    st.italic = slant != FC_SLANT_ROMAN;
    if (std::none_of(it->styles.begin(), it->styles.end(), [&](const Style& s) { return s.name == st.name; }))
      it->styles.push_back(st);
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(p, FC_LANG, 0, &langs) == FcResultMatch) {
      it->japanese = it->japanese || FcLangSetHasLang(langs, (const FcChar8*)"ja") == FcLangEqual;
      it->english = it->english || FcLangSetHasLang(langs, (const FcChar8*)"en") == FcLangEqual;
    }
    if (FcPatternGetInteger(p, FC_SPACING, 0, &spacing) == FcResultMatch) it->fixed = spacing >= FC_MONO;
  }
  if (set) FcFontSetDestroy(set);
  for (Family& f : out)
    std::sort(f.styles.begin(), f.styles.end(), [](const Style& a, const Style& b) {
      return std::make_pair(a.bold + 2 * a.italic, a.name) < std::make_pair(b.bold + 2 * b.italic, b.name);
    });
  std::sort(out.begin(), out.end(), [](const Family& a, const Family& b) { return a.name < b.name; });
  return out;
}

// The entry of a face in a style and character set; false when no file serves it.
bool describe(const std::string& face, const Style& style, BYTE charset, BYTE pitch_and_family, Entry& e) {
  LOGFONTA lf{};
  lf.lfHeight = 16;
  lf.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style.italic;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = OUT_STROKE_PRECIS;
  lf.lfClipPrecision = CLIP_STROKE_PRECIS;
  lf.lfQuality = DRAFT_QUALITY;
  lf.lfPitchAndFamily = pitch_and_family;
  copy_name((BYTE*)lf.lfFaceName, LF_FACESIZE, face);
  std::shared_ptr<FontFace> f = realise(lf);
  if (!f) return false;
  TEXTMETRICA tm = text_metrics(*f, lf);
  tm.tmCharSet = charset;
  lf.lfHeight = tm.tmHeight;
  lf.lfWidth = tm.tmAveCharWidth;
  e.elf.elfLogFont = lf;
  bool regular = !style.bold && !style.italic;
  copy_name(e.elf.elfFullName, LF_FULLFACESIZE, regular ? face : face + " " + style.name);
  copy_name(e.elf.elfStyle, LF_FACESIZE, style.name);
  copy_name(e.elf.elfScript, LF_FACESIZE, charset == SHIFTJIS_CHARSET ? kJapanese : kWestern);
  NEWTEXTMETRICA& n = e.ntm.ntmTm;
  memcpy(&n, &tm, sizeof tm);  // the TEXTMETRICA fields lead, in their order
  n.ntmFlags = (style.bold ? NTM_BOLD : 0) | (style.italic ? NTM_ITALIC : 0);
  if (!n.ntmFlags) n.ntmFlags = NTM_REGULAR;
  FT_Face ft = f->face;
  const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(ft, FT_SFNT_OS2);
  n.ntmSizeEM = ft->units_per_EM;
  n.ntmCellHeight = os2 ? os2->usWinAscent + os2->usWinDescent : (UINT)(ft->ascender - ft->descender);
  n.ntmAvgWidth = os2 ? os2->xAvgCharWidth : 0;
  if (os2) {
    FONTSIGNATURE& sig = e.ntm.ntmFontSig;
    sig.fsUsb[0] = os2->ulUnicodeRange1;
    sig.fsUsb[1] = os2->ulUnicodeRange2;
    sig.fsUsb[2] = os2->ulUnicodeRange3;
    sig.fsUsb[3] = os2->ulUnicodeRange4;
    sig.fsCsb[0] = os2->ulCodePageRange1;
    sig.fsCsb[1] = os2->ulCodePageRange2;
  }
  return true;
}

// The character sets a fontconfig family is listed with: every one it
// covers, or only its first when listing one entry a face.
std::vector<BYTE> charsets_of(const Family& f) {
  std::vector<BYTE> sets;
  if (f.japanese) sets.push_back(SHIFTJIS_CHARSET);
  if (f.english || sets.empty()) sets.push_back(ANSI_CHARSET);
  return sets;
}

// The entries for a face name (nullptr or "" for every face), in one
// character set or all (DEFAULT_CHARSET); every_set lists a face once for
// each of its character sets, else once with its first.
std::vector<Entry> collect(const char* face, BYTE charset, bool every_set) {
  std::vector<Entry> out;
  bool all = !face || !*face;
  auto wanted = [&](BYTE set) { return charset == DEFAULT_CHARSET || charset == set; };
  Entry e;
  for (int i = 0; i < kFontAliasCount; ++i) {
    const FontAlias& a = kFontAliases[i];
    bool asked = all ? a.listed : *a.face && same_face(a.face, face);
    if (asked && wanted(a.charset) && describe(a.face, Style{"Regular"}, a.charset, a.pitch_and_family, e))
      out.push_back(e);
  }
  for (const Family& f : fontconfig_families()) {
    if (!all && !same_face(f.name.c_str(), face)) continue;
    std::vector<BYTE> sets = charsets_of(f);
    if (!every_set) sets.resize(1);
    BYTE pitch = f.fixed ? FIXED_PITCH : VARIABLE_PITCH;
    for (BYTE set : sets) {
      if (!wanted(set)) continue;
      for (const Style& st : f.styles) {
        if (describe(f.name, st, set, pitch, e)) out.push_back(e);
        if (all) break;  // one entry a face: its first style, the regular one where there is one
      }
    }
  }
  return out;
}

// Calls the procedure for each entry outside the GDI lock, so that it may
// draw and make fonts; stops at an answer of 0.
int call_each(const std::vector<Entry>& entries, FONTENUMPROCA proc, LPARAM lParam) {
  int result = 1;
  for (const Entry& e : entries) {
    result = proc(&e.elf.elfLogFont, (const TEXTMETRICA*)&e.ntm, TRUETYPE_FONTTYPE, lParam);
    if (!result) break;
  }
  return result;
}

}  // namespace
}  // namespace kvgdi

using namespace kvgdi;

int WINAPI EnumFontFamiliesA(HDC hdc, LPCSTR lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam) {
  std::vector<Entry> entries;
  {
    Lock lock(gdi_mutex());
    if (!find_dc(hdc) || !lpProc) return 0;
    entries = collect(lpLogfont, DEFAULT_CHARSET, false);
  }
  return call_each(entries, lpProc, lParam);
}

int WINAPI EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam, DWORD dwFlags) {
  std::vector<Entry> entries;
  {
    Lock lock(gdi_mutex());
    if (!find_dc(hdc) || !lpProc || !lpLogfont) return 0;
    char face[LF_FACESIZE];
    memcpy(face, lpLogfont->lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE - 1] = 0;
    entries = collect(face, lpLogfont->lfCharSet, true);
  }
  return call_each(entries, lpProc, lParam);
}
