// Font creation with face substitution: a face that is not installed is
// replaced by the substitute the font initialization file names for it, and
// a Japanese face name selects the Japanese character set.
//
// The substitute cache is built once, under a lock, from the faces the
// screen has and the file's "FontSubstitutes" section; lookups after it is
// built take no lock.
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <string>

#include "fjstr.h"
#include "libloaderapi.h"
#include "foundation/api/rtentry.h"
#include "shfont.h"
#include "winprofile.h"

namespace {

constexpr int kBuckets = 50;
constexpr size_t kNameSize = 32;
constexpr DWORD kSectionSize = 2048;
constexpr char kIniName[] = "kvfnt70.ini";
constexpr char kSection[] = "FontSubstitutes";

struct Entry {
  Entry* substitute;
  Entry* next;
  char name[kNameSize];  // lower case
};

Entry* g_buckets[kBuckets];
std::atomic<bool> g_built{false};
std::mutex g_lock;

void lower_copy(char* out, size_t size, const char* in) {
  const size_t n = strnlen(in ? in : "", size - 1);
  memmove(out, in ? in : "", n);
  out[n] = '\0';
  fjstrlwr(out);
}

unsigned bucket_of(const char* name) {
  unsigned sum = 0;
  for (const unsigned char* p = (const unsigned char*)name; *p; ++p) sum += *p;
  return (sum & 0xFFFF) % kBuckets;
}

Entry* find(const char* name) {
  for (Entry* e = g_buckets[bucket_of(name)]; e; e = e->next)
    if (strcmp(e->name, name) == 0) return e;
  return nullptr;
}

// Enters the lower-case name; the entry, or null when memory ran out.
Entry* enter(const char* name, Entry* substitute) {
  if (Entry* e = find(name)) return e;
  Entry* e = (Entry*)malloc(sizeof(Entry));
  if (!e) return nullptr;
  lower_copy(e->name, kNameSize, name);
  e->substitute = substitute;
  unsigned b = bucket_of(e->name);
  e->next = g_buckets[b];
  g_buckets[b] = e;
  return e;
}

// The font initialization file beside the runtime library module.
std::string ini_path() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(rt_lib_instance(), path, sizeof path);
  if (n == 0 || n >= sizeof path) return kIniName;
  std::string p(path, n);
  size_t slash = p.find_last_of("\\/");
  return (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + kIniName;
}

void read_substitutes() {
  const std::string ini = ini_path();
  std::string keys(kSectionSize, '\0');
  DWORD n = GetPrivateProfileStringA(kSection, nullptr, "", &keys[0], kSectionSize, ini.c_str());
  for (const char* key = keys.c_str(); key < keys.c_str() + n && *key; key += strlen(key) + 1) {
    char name[kNameSize];
    lower_copy(name, sizeof name, key);
    if (find(name)) continue;  // an installed face is never replaced
    std::string value(kSectionSize, '\0');
    GetPrivateProfileStringA(kSection, key, "", &value[0], kSectionSize, ini.c_str());
    char target[kNameSize];
    lower_copy(target, sizeof target, value.c_str());
    if (Entry* installed = find(target)) enter(name, installed);
  }
}

void build() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_built.load(std::memory_order_relaxed)) return;
  HDC screen = CreateCompatibleDC(nullptr);
  EnumFontFamiliesA(screen, nullptr, System_EnumFonts, 0);
  DeleteDC(screen);
  read_substitutes();
  g_built.store(true, std::memory_order_release);
}

// A lead byte of a double-byte character, or a half-width katakana.
bool japanese(const char* name) {
  for (const unsigned char* p = (const unsigned char*)name; *p; ++p)
    if ((*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC) || (*p >= 0xA1 && *p <= 0xDF)) return true;
  return false;
}

}  // namespace

int CALLBACK System_EnumFonts(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM) {
  if (font) {
    char name[kNameSize];
    lower_copy(name, sizeof name, font->lfFaceName);
    enter(name, nullptr);
  }
  return 1;
}

void KVAPI shFreeFontSubstituteList(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (Entry*& head : g_buckets) {
    while (head) {
      Entry* next = head->next;
      free(head);
      head = next;
    }
  }
  g_built.store(false, std::memory_order_release);
}

HFONT KVAPI shCreateFontIndirect(const LOGFONTA* font) {
  if (!font) return nullptr;
  if (!g_built.load(std::memory_order_acquire)) build();
  LOGFONTA lf = *font;
  lower_copy(lf.lfFaceName, sizeof lf.lfFaceName, font->lfFaceName);
  if (Entry* e = find(lf.lfFaceName); e && e->substitute) lower_copy(lf.lfFaceName, sizeof lf.lfFaceName, e->substitute->name);
  if (japanese(lf.lfFaceName)) lf.lfCharSet = SHIFTJIS_CHARSET;
  return CreateFontIndirectA(&lf);
}

HFONT KVAPI shCreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                         DWORD quality, DWORD pitch_family, const char* face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = (BYTE)italic;
  lf.lfUnderline = (BYTE)underline;
  lf.lfStrikeOut = (BYTE)strike_out;
  lf.lfCharSet = (BYTE)charset;
  lf.lfOutPrecision = (BYTE)out_precision;
  lf.lfClipPrecision = (BYTE)clip_precision;
  lf.lfQuality = (BYTE)quality;
  lf.lfPitchAndFamily = (BYTE)pitch_family;
  lower_copy(lf.lfFaceName, sizeof lf.lfFaceName, face);
  return shCreateFontIndirect(&lf);
}
