// A definition in a report file: its source text in "source" and its
// compiled image in "object", written by rzSaveFile into a new compound
// file and by rzSaveStorage into an open storage.
#include <stdio.h>
#include <string.h>

#include "kvrzentries.h"
#include "kvrzimage.h"
#include "kvroi.h"
#include "persist/api/rzelements.h"
#include "persist/api/rzreportfile.h"
#include "reportfile_local.h"
#include "rows/api/rzrowstore.h"

using namespace rzstg;

namespace {

// A new report file is made under its name with this suffix.
constexpr char kTemporarySuffix[] = ".rzsave~";

}  // namespace

namespace rzrf {

std::string element_name(const char* base, uint16_t number) {
  if (number == RZ_TOP_DEFINITION) return base;
  char name[40];
  snprintf(name, sizeof name, "%s_%d", base, static_cast<int16_t>(number));
  return name;
}

int write_image(RZ_INSTANCE* in, IStream* stream, const char* label) {
  rzImageWriter w;
  if (!rzImageCollect(&w, in, label)) return 0;
  const int ok = rzImageWriteStream(&w, reinterpret_cast<OS_STREAM*>(stream));
  rzImageCollectEnd(&w);
  return ok;
}

bool write_text(IStream* stream, const char* text) {
  const DWORD length = text ? static_cast<DWORD>(strlen(text)) : 0;
  Buffered out(stream, true);
  return out.write(text, length) && out.flush();
}

int write_definition(IStorage* storage, const char* text, RZ_INSTANCE* in, uint16_t number, const char* label,
                     bool check_text) {
  IStream* source = create_stream(storage, element_name("source", number).c_str());
  if (!source) return 0;
  const bool written = write_text(source, text);
  release(source);
  if (check_text && !written) return 0;
  IStream* object = create_stream(storage, element_name("object", number).c_str());
  if (!object) return 0;
  const int result = write_image(in, object, label);
  release(object);
  return result;
}

}  // namespace rzrf

extern "C" KVEXPORT int16_t KVAPI rzSaveFile(const WCHAR* file, const char* source, RZ_INSTANCE* in, int32_t,
                                             int32_t) {
  if (!file || !source || !in) return 0;
  // The file is made under a name of its own beside the destination and
  // takes the destination's name only once complete, so that a failed
  // save leaves the file that was there. Names are the storage's: code
  // page 932.
  char to[MAX_PATH * 2];
  if (WideCharToMultiByte(932, 0, file, -1, to, sizeof to - sizeof kTemporarySuffix, nullptr, nullptr) <= 0) return 0;
  char from[sizeof to];
  strcpy(from, to);
  strcat(from, kTemporarySuffix);
  WCHAR temporary[MAX_PATH * 2];
  if (MultiByteToWideChar(932, 0, from, -1, temporary, MAX_PATH * 2) <= 0) return 0;
  KVROI_Init();
  IStorage* root = nullptr;
  int16_t result = 0;
  if (StgCreateDocfile(temporary, kCreate, 0, &root) == S_OK && root) {
    IStorage* ole = create_storage(root, "olestg");
    if (!ole)
      result = -8;
    else
      result = static_cast<int16_t>(rzrf::write_definition(root, source, in, RZ_TOP_DEFINITION, "rzSaveFile", true));
    release(ole);
    release(root);
  }
  KVROI_Term();
  if (result == 1 && !MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) result = 0;
  if (result != 1) DeleteFileA(from);
  return result;
}

extern "C" KVEXPORT int16_t KVAPI rzSaveStorage(IStorage* storage, const char* source, RZ_INSTANCE* in, int32_t,
                                                int32_t) {
  if (!storage || !in) return 0;
  return static_cast<int16_t>(rzrf::write_definition(storage, source, in, RZ_TOP_DEFINITION, "rzSaveStorage", false));
}
