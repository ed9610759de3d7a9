// EnumFontFamiliesA and EnumFontFamiliesExA: the alias faces first, then
// fontconfig's families, with entries that make the fonts they describe.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi_fixture.h"

namespace {

// Records what the two font enumeration calls pass to their callback and checks it against fonts
// realised from the same data. The callback note() copies each entry into a Listing reached
// through its LPARAM, and families() and families_ex() run one enumeration and return that
// Listing. The tests then read it for order, character sets, metrics and styles. Face names here
// are code page 932 bytes, so the Japanese ones are spelled as escapes. The expected families and
// numbers depend on the fonts that fontconfig finds.
const char kMsGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";      // ＭＳ ゴシック
const char kMsPGothic[] = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック
const char kMsMincho[] = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";                       // ＭＳ 明朝
const char kMsPMincho[] = "\x82\x6c\x82\x72 \x82\x6f\x96\xbe\x92\xa9";              // ＭＳ Ｐ明朝
const char kJapanese[] = "\x93\xfa\x96\x7b\x8c\xea";                                // 日本語

// Holds both structures by value, so a test can examine an entry after the enumeration has
// returned.
struct Seen {
  ENUMLOGFONTEXA elf;
  NEWTEXTMETRICEXA ntm;
  DWORD type;
  std::string face() const { return elf.elfLogFont.lfFaceName; }
};

struct Listing {
  std::vector<Seen> seen;
  // Compared with the count after the entry is added, which is at least 1, so -1 never stops the
  // listing.
  int stop_after = -1;  // answer 0 at this entry
};

int CALLBACK note(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM lp) {
  Listing* l = (Listing*)lp;
  Seen s{};
  // The callback type names only the base structures, but the full extended ones are read through
  // these pointers, so the enumerator has to supply them for each entry.
  memcpy(&s.elf, lf, sizeof(ENUMLOGFONTEXA));
  memcpy(&s.ntm, tm, sizeof(NEWTEXTMETRICEXA));
  s.type = type;
  l->seen.push_back(s);
  // 7 rather than 1 lets a caller tell the callback's own last answer from a default success
  // value.
  return (int)l->seen.size() == l->stop_after ? 0 : 7;
}

std::vector<std::string> faces(const Listing& l) {
  std::vector<std::string> out;
  for (const Seen& s : l.seen) out.push_back(s.face());
  return out;
}

Listing families(HDC dc, const char* face) {
  Listing l;
  int result = EnumFontFamiliesA(dc, face, note, (LPARAM)&l);
  // The last callback's answer comes back as the result; with no entry the callback never runs and
  // the result is 1.
  EXPECT_EQ(result, l.seen.empty() ? 1 : 7) << (face ? face : "all");
  return l;
}

Listing families_ex(HDC dc, const char* face, BYTE charset) {
  LOGFONTA lf{};
  lf.lfCharSet = charset;
  // lfFaceName holds LF_FACESIZE (32) bytes with the terminator, so face may have at most 31.
  strcpy(lf.lfFaceName, face);
  Listing l;
  EnumFontFamiliesExA(dc, &lf, note, (LPARAM)&l, 0);
  return l;
}

}  // namespace

TEST(GdiFontEnum, AliasFacesComeFirstThenFontconfigFamiliesOnceEach) {
  Canvas32 c(4, 4);
  Listing l = families(c.dc, nullptr);
  std::vector<std::string> got = faces(l);
  const std::vector<std::string> aliases = {kMsGothic, kMsPGothic,        kMsMincho,     kMsPMincho,
                                            "MS UI Gothic", "System",    "Arial",       "Times New Roman",
                                            "Courier New",  "Small Fonts", "MS Sans Serif"};
  // Fatal, because the iterator ranges below need at least as many entries as there are aliases.
  ASSERT_GT(got.size(), aliases.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + aliases.size()), aliases);
  for (size_t i = 0; i < aliases.size(); ++i) {
    const Seen& s = l.seen[i];
    // Depends on the order of the alias list: entries 0 to 5, up to System, are Japanese, and 6 to
    // 10, from Arial on, are ANSI.
    bool japanese = i < 6;
    EXPECT_EQ(s.type, (DWORD)TRUETYPE_FONTTYPE) << got[i];
    EXPECT_EQ(s.elf.elfLogFont.lfCharSet, japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET) << got[i];
    EXPECT_EQ(s.ntm.ntmTm.tmCharSet, s.elf.elfLogFont.lfCharSet) << got[i];
    EXPECT_EQ(s.ntm.ntmTm.ntmFlags, (DWORD)NTM_REGULAR) << got[i];
  }
  EXPECT_EQ(l.seen[0].elf.elfLogFont.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
  EXPECT_EQ(l.seen[1].elf.elfLogFont.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  // fontconfig's families follow by name, each once, the second spellings not at all.
  std::vector<std::string> rest(got.begin() + aliases.size(), got.end());
  EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
  // Looking at neighbours finds every duplicate only because the list is sorted.
  EXPECT_EQ(std::adjacent_find(rest.begin(), rest.end()), rest.end());
  for (const char* family : {"IPAGothic", "IPAPMincho", "Liberation Sans", "Liberation Mono", "DejaVu Sans"})
    EXPECT_NE(std::find(rest.begin(), rest.end(), family), rest.end()) << family;
  // The empty string is here so that an alias row without a name would be noticed if it were
  // listed.
  for (const char* second : {"MS Gothic", "MS PMincho", ""})
    EXPECT_EQ(std::find(got.begin(), got.end(), second), got.end()) << second;
  // A Japanese family of fontconfig is listed in the Japanese set.
  auto ipa = std::find(rest.begin(), rest.end(), "IPAGothic") - rest.begin() + aliases.size();
  EXPECT_EQ(l.seen[ipa].elf.elfLogFont.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(l.seen[ipa].ntm.ntmTm.ntmSizeEM, 2048u);
  // In font design units, like the em of 2048: 1802 + 401 = 2203, not a pixel height.
  EXPECT_EQ(l.seen[ipa].ntm.ntmTm.ntmCellHeight, 1802u + 401u) << "usWinAscent + usWinDescent";

  // An answer of 0 ends the listing and is the result.
  Listing stop;
  // Entries 1 and 2 are answered with 7 and entry 3 with 0.
  stop.stop_after = 3;
  EXPECT_EQ(EnumFontFamiliesA(c.dc, nullptr, note, (LPARAM)&stop), 0);
  EXPECT_EQ(stop.seen.size(), 3u);
  // stop already holds three entries, so a call of note() would add a fourth and answer 7; a
  // result of 0 shows that it did not run.
  EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, note, (LPARAM)&stop), 0);
  EXPECT_EQ(EnumFontFamiliesA(c.dc, nullptr, nullptr, 0), 0);
}

// Each entry describes the font its LOGFONT makes.
TEST(GdiFontEnum, AnEntryMakesTheFontItDescribes) {
  Canvas32 c(4, 4);
  Listing l = families(c.dc, nullptr);
  for (const Seen& s : l.seen) {
    // Only the LOGFONT part of the entry is used, so the metrics compared below must follow from
    // it alone.
    HFONT f = CreateFontIndirectA(&s.elf.elfLogFont);
    HGDIOBJ old = SelectObject(c.dc, f);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(c.dc, &tm)) << s.face();
    const NEWTEXTMETRICA& n = s.ntm.ntmTm;
    EXPECT_EQ(tm.tmHeight, n.tmHeight) << s.face();
    // Pins the size too: without this, a wrong height that both sides agreed on would pass.
    EXPECT_EQ(tm.tmHeight, 16) << s.face();
    EXPECT_EQ(tm.tmAscent, n.tmAscent) << s.face();
    EXPECT_EQ(tm.tmAveCharWidth, n.tmAveCharWidth) << s.face();
    EXPECT_EQ(tm.tmAveCharWidth, s.elf.elfLogFont.lfWidth) << s.face();
    EXPECT_EQ(tm.tmMaxCharWidth, n.tmMaxCharWidth) << s.face();
    EXPECT_EQ(tm.tmWeight, n.tmWeight) << s.face();
    EXPECT_EQ(tm.tmPitchAndFamily, n.tmPitchAndFamily) << s.face();
    char face[LF_FACESIZE];
    GetTextFaceA(c.dc, sizeof face, face);
    EXPECT_EQ(face, s.face());
    // The regular style is named by its face alone; a family without one
    // (a script face only in italic) lists its first style by both names.
    const bool regular = (s.ntm.ntmTm.ntmFlags & (NTM_BOLD | NTM_ITALIC)) == 0;
    const std::string full = regular ? std::string(face) : std::string(face) + " " + (const char*)s.elf.elfStyle;
    EXPECT_EQ((const char*)s.elf.elfFullName, full) << "the regular style is named by its face alone";
    // The font must leave the DC before it is deleted, and the next entry needs the DC in its
    // first state.
    SelectObject(c.dc, old);
    DeleteObject(f);
  }
}

// With a face, its styles: an alias has the one, a family of fontconfig each
// of its files; a name nobody serves, none.
TEST(GdiFontEnum, AFaceListsItsStyles) {
  Canvas32 c(4, 4);
  struct Case {
    const char* face;
    std::vector<DWORD> flags;
  } cases[] = {
      {"Arial", {NTM_REGULAR}},
      {"mS gOTHIC", {NTM_REGULAR}},
      {kMsMincho, {NTM_REGULAR}},
      {"liberation sans", {NTM_REGULAR, NTM_BOLD, NTM_ITALIC, NTM_BOLD | NTM_ITALIC}},
      {"No Such Face", {}},
      {"", {}},
  };
  for (const Case& k : cases) {
    // The case with an empty string is passed as a null face, which asks for the list of faces
    // instead of one face's styles.
    Listing l = families(c.dc, *k.face ? k.face : nullptr);
    if (!*k.face) {
      // 11 is the number of alias faces, so passing takes at least one family from fontconfig as
      // well.
      EXPECT_GT(l.seen.size(), 11u) << "an empty name lists every face";
      continue;
    }
    std::vector<DWORD> flags;
    for (const Seen& s : l.seen) flags.push_back(s.ntm.ntmTm.ntmFlags);
    // Compares order as well as content: regular, bold, italic, bold italic. An unknown face has
    // to give an empty list.
    EXPECT_EQ(flags, k.flags) << k.face;
    for (const Seen& s : l.seen) {
      bool bold = s.ntm.ntmTm.ntmFlags & NTM_BOLD, italic = s.ntm.ntmTm.ntmFlags & NTM_ITALIC;
      EXPECT_EQ(s.elf.elfLogFont.lfWeight, bold ? FW_BOLD : FW_NORMAL) << k.face;
      EXPECT_EQ(s.elf.elfLogFont.lfItalic, italic ? 1 : 0) << k.face;
      if (bold || italic) {
        EXPECT_EQ((const char*)s.elf.elfFullName, s.face() + " " + (const char*)s.elf.elfStyle);
      }
    }
  }
}

// The Ex form lists a face once for each character set it covers, or only
// the faces of the set asked for.
TEST(GdiFontEnum, ExListsTheCharacterSetsOfEachFace) {
  Canvas32 c(4, 4);
  // An empty face with DEFAULT_CHARSET restricts neither the name nor the set.
  Listing all = families_ex(c.dc, "", DEFAULT_CHARSET);
  // Collects one value per entry in listing order and keeps repeats, so a set listed twice for a
  // face fails the comparisons.
  auto sets_of = [](const Listing& l, const std::string& face) {
    std::vector<int> sets;
    for (const Seen& s : l.seen)
      if (s.face() == face) sets.push_back(s.elf.elfLogFont.lfCharSet);
    return sets;
  };
  EXPECT_EQ(sets_of(all, kMsGothic), std::vector<int>{SHIFTJIS_CHARSET});
  EXPECT_EQ(sets_of(all, "Arial"), std::vector<int>{ANSI_CHARSET});
  EXPECT_EQ(sets_of(all, "IPAGothic"), (std::vector<int>{SHIFTJIS_CHARSET, ANSI_CHARSET}));
  EXPECT_EQ(sets_of(all, "Liberation Serif"), std::vector<int>{ANSI_CHARSET});

  Listing japanese = families_ex(c.dc, "", SHIFTJIS_CHARSET);
  ASSERT_FALSE(japanese.seen.empty());
  EXPECT_EQ(japanese.seen[0].face(), kMsGothic);
  for (const Seen& s : japanese.seen) {
    EXPECT_EQ(s.elf.elfLogFont.lfCharSet, SHIFTJIS_CHARSET) << s.face();
    EXPECT_STREQ((const char*)s.elf.elfScript, kJapanese) << s.face();
    // Bit 17 of the first code page word, mask 0x20000, is the one that stands for Japanese.
    EXPECT_NE(s.ntm.ntmFontSig.fsCsb[0] & (1u << 17), 0u) << s.face() << ": code page 932 in the signature";
  }
  EXPECT_TRUE(sets_of(japanese, "Arial").empty());
  // Asking for one set gives the face one entry, even where a face covers ANSI too.
  EXPECT_EQ(sets_of(japanese, "IPAPGothic").size(), 1u);

  Listing styles = families_ex(c.dc, "Liberation Mono", ANSI_CHARSET);
  // Naming a face brings out its styles, where the empty name above gives one entry per face and
  // set.
  EXPECT_EQ(styles.seen.size(), 4u) << "regular, bold, italic, bold italic";
  EXPECT_TRUE(families_ex(c.dc, "Liberation Mono", SHIFTJIS_CHARSET).seen.empty());
}
