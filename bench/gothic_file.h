// The font file the cairo side of a text benchmark draws with: the one
// fontconfig gives the gothic family the alias table names.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

inline std::string gothic_file() {
  FcInit();
  FcPattern* pat = FcNameParse((const FcChar8*)"IPAGothic");
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* found = FcFontMatch(nullptr, pat, &res);
  FcChar8* file = nullptr;
  std::string path;
  if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) path = (const char*)file;
  if (found) FcPatternDestroy(found);
  FcPatternDestroy(pat);
  return path;
}
