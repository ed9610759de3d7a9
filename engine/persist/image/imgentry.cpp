// The image as a library entry: written through the library manager, and
// read from the first library of a list that holds it, with its companion
// entry of OLE object data (the entry's name with ".bin" for its extension).
#include <string.h>

#include <string>

#include "image_local.h"
#include "kvrzimage.h"
#include "lmi.h"
#include "lmlib.h"
#include "windows.h"

using namespace rzimage;

namespace {

constexpr char kRuntimeLibrary[] = "kvvm70j.dll";
constexpr char kImageSuffix[] = ".rzo";
constexpr char kCompanionSuffix[] = ".bin";

// The file a library name is read from: the runtime library's bare name
// stands for the runtime library's own file, whose image carries a library
// behind it; a file of that name elsewhere is not read.
std::string library_file(const char* library) {
  if (lstrcmpiA(library, kRuntimeLibrary) != 0) return library;
  char own[MAX_PATH] = "";
  HMODULE runtime = GetModuleHandleA(kRuntimeLibrary);
  const DWORD n = runtime ? GetModuleFileNameA(runtime, own, sizeof own) : 0;
  return n > 0 && n < sizeof own ? own : library;
}

// The last '.' of a name, double-byte aware (a trail byte may be '.').
const char* last_dot(const char* name) {
  const char* dot = nullptr;
  for (const char* p = name; *p; p = CharNextA(p))
    if (*p == '.') dot = p;
  return dot;
}

std::string companion_name(const std::string& entry) {
  const char* dot = last_dot(entry.c_str());
  return (dot ? entry.substr(0, static_cast<size_t>(dot - entry.c_str())) : entry) + kCompanionSuffix;
}

// The open entry read whole into a pool block; false for a short read or
// no memory. An empty entry gives no block.
bool read_open_entry(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, LMI_LIBRARY* lib, const char* entry, void** block,
                     uint32_t* length) {
  *block = nullptr;
  *length = 0;
  LMI_ENTRY_INFO info = {};
  if (LMI_EntryInformation(lib, entry, &info) != 0) return false;
  if (info.length == 0) return true;
  uint8_t* data = static_cast<uint8_t*>(kvstg_alc(pool, info.length, sub));
  if (!data) return false;
  DWORD got = 0;
  while (got < info.length) {
    const int n = LMI_ReadEntry(lib, data + got, info.length - got);
    if (n <= 0) break;
    got += static_cast<DWORD>(n);
  }
  if (got != info.length) {
    kvstg_fee(pool, data);
    return false;
  }
  *block = data;
  *length = info.length;
  return true;
}

// Opens one library of the list for reading, through the session's cache
// when there is a session.
LMI_LIBRARY* open_library(rzImageReader* r, const char* name) {
  const std::string file = library_file(name);
  obThis* session = static_cast<obThis*>(r->runtime);
  return session ? LMI_OpenRuntimeLibrary(session, r->pool, file.c_str())
                 : LMI_OpenLibrary(r->pool, file.c_str(), LM_MODE_READ, 0);
}

// The first library that holds the entry, with the entry open; null when
// none does. A session with several libraries is asked through its cache
// of where entries lie; a session whose application list does not hold the
// entry (or that has no list yet) has the named libraries tried in order.
LMI_LIBRARY* find_entry(rzImageReader* r, const char* const* libraries, int32_t count, const char* entry) {
  obThis* session = static_cast<obThis*>(r->runtime);
  if (session && count > 1)
    if (LMI_LIBRARY* lib = LMI_SearchForRuntimeLibrary(session, r->pool, entry, LM_ENTRY_READ, nullptr)) return lib;
  for (int32_t i = 0; i < count; ++i) {
    if (!libraries[i] || !*libraries[i]) continue;
    LMI_LIBRARY* lib = open_library(r, libraries[i]);
    if (!lib) continue;
    if (LMI_OpenEntry(lib, entry, LM_ENTRY_READ, nullptr) == 0) return lib;
    LMI_CloseLibrary(lib);
  }
  return nullptr;
}

}  // namespace

namespace rzimage {

// Writes the header and every record, each as its length and its bytes;
// put(bytes, count) answers whether the whole count went. The records go
// with their blocks afterwards, written or not, and the address table is
// emptied with them.
template <typename Put>
bool write_records(rzImageWriter* w, Put put) {
  uint8_t header[RZ_IMAGE_HEADER_SIZE];
  memcpy(header, RZ_IMAGE_MARK, 7);
  header[7] = RZ_IMAGE_OWN_ORDER;
  wr32(header + 8, w->next_number - 1);
  bool ok = put(header, sizeof header);
  for (rzImageRecord* r = w->first; ok && r; r = r->next) {
    uint8_t length[4];
    wr32(length, r->length);
    ok = put(length, 4) && (r->length == 0 || put(reinterpret_cast<uint8_t*>(r + 1), r->length));
  }
  w->first = w->last = nullptr;
  while (w->blocks) {
    void* before;
    memcpy(&before, w->blocks, sizeof before);
    kvstg_fee(w->pool, w->blocks);
    w->blocks = before;
  }
  w->block_free = nullptr;
  w->block_left = 0;
  memset(w->buckets, 0, w->bucket_count * sizeof(rzImageRecord*));
  return ok;
}

bool write_records_to_stream(rzImageWriter* w, OS_STGFILE* out) {
  return write_records(w, [&](const void* bytes, uint32_t count) {
    return osStgFileWrite(out, bytes, count) == count;
  });
}

}  // namespace rzimage

extern "C" int rzImageWriteEntry(rzImageWriter* w, const char* library, const char* entry) {
  if (!library || !entry || w->failed) return 0;
  LMI_LIBRARY* lib = LMI_OpenLibrary(w->pool, library, LM_MODE_WRITE, 0);
  if (!lib) return 0;
  bool ok = LMI_OpenEntry(lib, entry, LM_ENTRY_WRITE, nullptr) == 0;
  if (ok) {
    ok = write_records(w, [&](const void* bytes, uint32_t count) {
      return LMI_WriteEntry(lib, bytes, count) == static_cast<int>(count);
    });
    ok = LMI_CloseEntry(lib) == 0 && ok;
  }
  ok = LMI_CloseLibrary(lib) == 0 && ok;
  return ok ? 1 : 0;
}

extern "C" int rzImageReadEntryData(rzImageReader* r, const char* const* libraries, int32_t count, const char* entry,
                                    void** data, uint32_t* length) {
  *data = nullptr;
  *length = 0;
  if (!libraries || count <= 0 || !entry || !*entry) return 0;
  std::string name = entry;
  if (!strchr(entry, '.')) name += kImageSuffix;
  LMI_LIBRARY* lib = find_entry(r, libraries, count, name.c_str());
  if (!lib) return 0;
  bool ok = read_open_entry(r->pool, r->sub, lib, name.c_str(), data, length);
  LMI_CloseEntry(lib);
  const std::string companion = companion_name(name);
  if (ok && LMI_OpenEntry(lib, companion.c_str(), LM_ENTRY_READ, nullptr) == 0) {
    ok = read_open_entry(r->pool, r->sub, lib, companion.c_str(), &r->companion, &r->companion_length);
    LMI_CloseEntry(lib);
  }
  LMI_CloseLibrary(lib);
  if (!ok && *data) {
    kvstg_fee(r->pool, *data);
    *data = nullptr;
    *length = 0;
  }
  return ok ? 1 : 0;
}

extern "C" int rzImageReadEntry(rzImageReader* r, const char* const* libraries, int32_t count, const char* entry) {
  void* image;
  uint32_t length;
  if (!rzImageReadEntryData(r, libraries, count, entry, &image, &length)) return 0;
  const int ok = rzImageReadMemory(r, image, length);
  if (image) kvstg_fee(r->pool, image);
  return ok;
}

extern "C" void rzImageFreeCompanion(rzImageReader* r) {
  if (r->companion) kvstg_fee(r->pool, r->companion);
  r->companion = nullptr;
  r->companion_length = 0;
}
