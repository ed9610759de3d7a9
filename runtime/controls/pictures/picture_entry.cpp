// Library entries and files read for the picture readers. With a session's
// runtime context and at least two libraries, the library manager searches
// the application's list (and remembers where each entry was found);
// otherwise the libraries of the list are opened in order, through the
// session's cache when there is a session.
#include "picture_entry.h"

#include "lmlib.h"

namespace {

constexpr int kLibraryBuffer = 16384;
// No picture file is larger: its DIB could not be kept.
constexpr uint64_t kMaxData = kKvMaxDibBytes + (1u << 20);

}  // namespace

bool KvEntrySource::open(KVSTG_POOL* pool, char** library_list, const char* name, obThis* runtime) {
  if (!pool || !library_list || !*library_list || !name || !*name) return false;
  if (runtime && library_list[1]) {
    lib = LMI_SearchForRuntimeLibrary(runtime, pool, name, LM_MODE_READ, nullptr);
  } else {
    for (char** path = library_list; *path && !lib; ++path) {
      LMI_LIBRARY* l = runtime ? LMI_OpenRuntimeLibrary(runtime, pool, *path)
                               : LMI_OpenLibrary(pool, *path, LM_MODE_READ, kLibraryBuffer);
      if (!l) continue;
      if (LMI_OpenEntry(l, name, LM_ENTRY_READ, nullptr) == 0)
        lib = l;
      else
        LMI_CloseLibrary(l);
    }
  }
  if (!lib) return false;
  LMI_ENTRY_INFO info{};
  if (LMI_EntryInformation(lib, name, &info) != 0) {
    LMI_CloseEntry(lib);
    LMI_CloseLibrary(lib);
    lib = nullptr;
    return false;
  }
  length = info.length;
  return true;
}

uint32_t KvEntrySource::read(void* to, uint32_t count) {
  if (!lib || !count) return 0;
  const int got = LMI_ReadEntry(lib, to, count);
  return got > 0 ? (uint32_t)got : 0;
}

KvEntrySource::~KvEntrySource() {
  if (!lib) return;
  LMI_CloseEntry(lib);
  LMI_CloseLibrary(lib);
}

bool KvFileSource::open(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* path) {
  is_open = pool && path && *path && osFileOpenRead(pool, sub, &file, path, 0) == 1;
  return is_open;
}

uint32_t KvFileSource::read(void* to, uint32_t count) { return is_open && count ? osFileRead(&file, to, count) : 0; }

KvFileSource::~KvFileSource() {
  if (is_open) osFileClose(&file, 0);
}

namespace {

void* read_all(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, KvPicSource& source, uint64_t length, uint32_t* size) {
  *size = 0;
  if (!length || length > kMaxData) return nullptr;
  void* data = kvstg_alc(pool, (DWORD)length, sub);
  if (!data) return nullptr;
  *size = source.read(data, (uint32_t)length);
  if (*size) return data;
  kvstg_fee(pool, data);
  return nullptr;
}

}  // namespace

void* kv_read_entry_data(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** library_list, const char* name,
                         obThis* runtime, uint32_t* size) {
  *size = 0;
  KvEntrySource entry;
  if (!entry.open(pool, library_list, name, runtime)) return nullptr;
  return read_all(pool, sub, entry, entry.length, size);
}

void* kv_read_file_data(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* path, uint32_t* size) {
  *size = 0;
  KvFileSource file;
  if (!file.open(pool, sub, path)) return nullptr;
  return read_all(pool, sub, file, osFileSize(&file.file), size);
}

void* kv_read_picture_data(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** library_list, const char* name,
                           obThis* runtime, uint32_t* size) {
  if (void* data = kv_read_entry_data(pool, sub, library_list, name, runtime, size)) return data;
  return kv_read_file_data(pool, sub, name, size);
}
