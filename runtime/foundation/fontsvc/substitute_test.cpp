// Face substitution from the font initialization file and the character set
// of Japanese faces.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "dib_canvas.h"
#include "libloaderapi.h"
#include "shfont.h"
#include "winctl.h"
#include "winprofile.h"

namespace {

const char kGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
const char kMincho[] = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";                  // ＭＳ 明朝

// Writes the font initialization file beside the module and empties the
// cache so that the next font reads it; removes the file at the end.
class Substitutes : public ::testing::Test {
 protected:
  void SetUp() override {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    ini_.assign(path, n);
    ini_ = ini_.substr(0, ini_.find_last_of("\\/") + 1) + "kvfnt70.ini";
    const char* lines[][2] = {{"NoSuchFace", "Arial"}, {"Arial", "Courier New"}, {"OtherFace", "AlsoMissing"}};
    for (auto& l : lines) ASSERT_TRUE(WritePrivateProfileStringA("FontSubstitutes", l[0], l[1], ini_.c_str()));
    shFreeFontSubstituteList();
  }
  void TearDown() override {
    DeleteFileA(ini_.c_str());
    shFreeFontSubstituteList();
  }
  static std::string face_of(HFONT f) {
    LOGFONTA lf{};
    GetObjectA(f, sizeof lf, &lf);
    return lf.lfFaceName;
  }
  std::string ini_;
};

TEST_F(Substitutes, AMissingFaceTakesItsInstalledSubstituteInAnyCase) {
  struct Case {
    const char* asked;
    const char* made;
  } cases[] = {
      {"NoSuchFace", "arial"}, {"NOSUCHFACE", "arial"}, {"Arial", "arial"},  // an installed key has no effect
      {"OtherFace", "otherface"},                                            // a value that is not installed neither
      {"Unlisted", "unlisted"},
  };
  for (const Case& c : cases) {
    HFONT f = shCreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.asked);
    ASSERT_NE(nullptr, f) << c.asked;
    EXPECT_EQ(c.made, face_of(f)) << c.asked;
    DeleteObject(f);
  }
}

TEST_F(Substitutes, AJapaneseFaceNameAlwaysGetsTheJapaneseCharacterSet) {
  for (const char* face : {kGothic, kMincho, "\xb1\xb2"}) {  // the last: half-width katakana
    LOGFONTA lf{};
    lf.lfHeight = -12;
    lf.lfCharSet = ANSI_CHARSET;
    strcpy(lf.lfFaceName, face);
    HFONT f = shCreateFontIndirect(&lf);
    LOGFONTA got{};
    GetObjectA(f, sizeof got, &got);
    EXPECT_EQ(SHIFTJIS_CHARSET, got.lfCharSet) << face;
    DeleteObject(f);
  }
  HFONT latin = shCreateFont(-12, 0, 0, 0, 0, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  LOGFONTA got{};
  GetObjectA(latin, sizeof got, &got);
  EXPECT_EQ(ANSI_CHARSET, got.lfCharSet);
  DeleteObject(latin);
}

}  // namespace
