// A definition in a report file: its source text in "source" and its
// compiled image in "object", written by rzSaveFile into a new compound
// file and by rzSaveStorage into an open storage.
#include <stdio.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rztext.h"
#include "kvrzentries.h"
#include "kvrzimage.h"
#include "kvroi.h"
#include "persist/api/rzelements.h"
#include "persist/api/rzreportfile.h"
#include "reportfile_local.h"
#include "rows/api/rzrowstore.h"

using namespace rzstg;

namespace {

// The writer's address table holds 21 entries per column and per object.
constexpr int32_t kEntriesPerStructure = 21;

int count_object(RZ_INSTANCE*, RZ_OBJECT*, void* argument) {
  ++*static_cast<int32_t*>(argument);
  return 0;
}

int32_t structures(RZ_INSTANCE* in) {
  int32_t n = in->row_store ? in->row_store->cellCount : 0;
  rzForEachObject(in, &n, count_object, 0);
  return n;
}

}  // namespace

namespace rzrf {

std::string element_name(const char* base, uint16_t number) {
  if (number == RZ_TOP_DEFINITION) return base;
  char name[40];
  snprintf(name, sizeof name, "%s_%d", base, static_cast<int16_t>(number));
  return name;
}

int write_image(RZ_INSTANCE* in, IStream* stream, const char* label) {
  KVSTG_SUBPOOL* sub = kvstg_new_pool(in->pool);
  if (!sub) return 0;
  kvstg_set_pool_name(in->pool, sub, label);
  rzImageWriter w;
  const int ok = rzImageWriterBegin(&w, in->pool, sub, rzHashSize(kEntriesPerStructure * structures(in))) &&
                 rzImageWriteInstance(&w, in) && rzImageWriteStream(&w, reinterpret_cast<OS_STREAM*>(stream));
  kvstg_free_pool(in->pool, sub);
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
  // save leaves the file that was there.
  size_t n = 0;
  while (file[n]) ++n;
  std::u16string temporary(reinterpret_cast<const char16_t*>(file), n);
  temporary += u".rzsave~";
  KVROI_Init();
  IStorage* root = nullptr;
  int16_t result = 0;
  if (StgCreateDocfile(reinterpret_cast<const OLECHAR*>(temporary.c_str()), kCreate, 0, &root) == S_OK && root) {
    IStorage* ole = create_storage(root, "olestg");
    if (!ole)
      result = -8;
    else
      result = static_cast<int16_t>(rzrf::write_definition(root, source, in, RZ_TOP_DEFINITION, "rzSaveFile", true));
    release(ole);
    release(root);
  }
  KVROI_Term();
  char narrow_from[MAX_PATH * 2], narrow_to[MAX_PATH * 2];
  const bool named = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const WCHAR*>(temporary.c_str()), -1,
                                         narrow_from, sizeof narrow_from, nullptr, nullptr) > 0 &&
                     WideCharToMultiByte(CP_ACP, 0, file, -1, narrow_to, sizeof narrow_to, nullptr, nullptr) > 0;
  if (named && result == 1 && !MoveFileExA(narrow_from, narrow_to, MOVEFILE_REPLACE_EXISTING)) result = 0;
  if (named && result != 1) DeleteFileA(narrow_from);
  return result;
}

extern "C" KVEXPORT int16_t KVAPI rzSaveStorage(IStorage* storage, const char* source, RZ_INSTANCE* in, int32_t,
                                                int32_t) {
  if (!storage || !in) return 0;
  return static_cast<int16_t>(rzrf::write_definition(storage, source, in, RZ_TOP_DEFINITION, "rzSaveStorage", false));
}
