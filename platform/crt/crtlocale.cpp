// The C library locale, kept by name.
#include "kvcrt_locale.h"

#include <mutex>
#include <string>


namespace {

// Keeps a locale name per category in memory and answers from those names alone. A request is
// first resolved to one of two stored spellings, "C" or the Japanese name, then written to one
// slot or to slots 1 to 5, and current builds the reply from the slots. The whole sequence runs
// under g_lock, because the slots and the reply string are shared.
constexpr int kCategoryCount = 6;
const char* const kCategoryNames[kCategoryCount] = {"LC_ALL",     "LC_COLLATE", "LC_CTYPE",
                                                    "LC_MONETARY", "LC_NUMERIC", "LC_TIME"};
const char kJapanese[] = "Japanese_Japan.932";

std::mutex g_lock;
std::string g_names[kCategoryCount] = {"C", "C", "C", "C", "C", "C"};
std::string g_answer;

// The full name of a known locale name, or nullptr.
const char* full_name(const char* locale) {
  static const char* const kJapaneseNames[] = {"", "japanese", "jpn", "japanese_japan",
                                               "japanese_japan.932", ".932", "jpn_jpn.932"};
  std::string lower;
  // Folds ASCII A to Z by hand, so "JPN" and "jpn" match and the result does not depend on a C
  // library locale.
  for (const char* p = locale; *p; ++p)
    lower += (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
  if (lower == "c") return "C";
  for (const char* name : kJapaneseNames)
    if (lower == name) return kJapanese;
  return nullptr;
}

const char* current(int category) {
  if (category != CRT_LC_ALL) return g_names[category].c_str();
  bool same = true;
  for (int c = 2; c < kCategoryCount; ++c) same = same && g_names[c] == g_names[1];
  // One name covers all five slots when they agree; otherwise the reply lists them, as in
  // LC_COLLATE=C;LC_CTYPE=Japanese_Japan.932;LC_MONETARY=C and so on.
  if (same) {
    g_answer = g_names[1];
  } else {
    g_answer.clear();
    for (int c = 1; c < kCategoryCount; ++c) {
      if (c > 1) g_answer += ';';
      g_answer += std::string(kCategoryNames[c]) + "=" + g_names[c];
    }
  }
  return g_answer.c_str();
}

}  // namespace

const char* crt_setlocale(int category, const char* locale) {
  if (category < 0 || category >= kCategoryCount) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  if (locale != nullptr) {
    const char* name = full_name(locale);
    // An unknown name leaves here before anything is written, so the stored names stay unchanged.
    if (name == nullptr) return nullptr;
    if (category == CRT_LC_ALL) {
      for (int c = 1; c < kCategoryCount; ++c) g_names[c] = name;
    } else {
      g_names[category] = name;
    }
  }
  return current(category);
}
