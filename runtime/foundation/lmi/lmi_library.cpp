// Opening, closing, creating, deleting and describing libraries.
#include <cstring>

#include <fileapi.h>

#include "lmiint.h"

namespace {
DWORD g_opens = 0;  // library files opened, for tests of the runtime cache

bool has_extension(const std::string& path, size_t& dot) {
  size_t slash = path.find_last_of("/\\");
  dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}
}  // namespace

namespace lmi {

LMI_LIBRARY* open_file(KVSTG_POOL* pool, const std::string& path, int mode, int buffer_size) {
  ++g_opens;
  return LM_OpenFile(pool, path.c_str(), mode, buffer_size);
}

int reopen_file(LMI_LIBRARY* lib) {
  ++g_opens;
  return LM_ReopenFile(lib);
}

}  // namespace lmi

KVEXPORT DWORD KVAPI LMI_TestLibraryOpens(void) { return g_opens; }

KVEXPORT LMI_LIBRARY* KVAPI LMI_OpenLibrary(KVSTG_POOL* pool, const char* path, int mode, int buffer_size) {
  return kv_guarded<LMI_LIBRARY*>(nullptr, [&]() -> LMI_LIBRARY* {
    std::string p;
    if (!pool || !lmi::library_path(path, p)) return nullptr;
    if (buffer_size > LM_MAX_BUFFER) buffer_size = LM_MAX_BUFFER;
    return lmi::open_file(pool, p, mode, buffer_size);
  });
}

KVEXPORT int KVAPI LMI_CloseLibrary(LMI_LIBRARY* lib) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (lib->entry_mode == LM_ENTRY_READ || lib->entry_mode == LM_ENTRY_WRITE) LMI_CloseEntry(lib);
    if (lib->cached) return 0;
    return LM_CloseFile(lib) == 0 ? 0 : LMI_E_IO;
  });
}

KVEXPORT int KVAPI LMI_CreateLibrary(KVSTG_POOL* pool, const char* path, const char* comment) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!path) return LMI_E_NAME;
    if (!pool) return LMI_E_NULLPOOL;
    std::string p;
    if (!lmi::library_path(path, p)) return LMI_E_NAME;
    size_t dot;
    if (!has_extension(p, dot)) {
      p += ".kvl";
    } else {
      std::string ext = p.substr(dot);
      if (ext != ".kvd" && ext != ".kvl" && ext != ".tmp") return LMI_E_NAME;
    }
    size_t slash = p.find_last_of("/\\");
    std::string dir = slash == std::string::npos ? std::string(".") : p.substr(0, slash ? slash : 1);
    DWORD da = GetFileAttributesA(dir.c_str());
    if (da == INVALID_FILE_ATTRIBUTES || !(da & FILE_ATTRIBUTE_DIRECTORY)) return LMI_E_NAME;
    if (GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES) return LMI_E_EXISTS;
    char kept[256];
    lmi::copy_comment(kept, comment, false);
    return LM_CreateFile(p.c_str(), kept);
  });
}

KVEXPORT int KVAPI LMI_DeleteLibrary(KVSTG_POOL* pool, const char* path) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    std::string p;
    if (!path || !lmi::library_path(path, p)) return LMI_E_NAME;
    if (!pool) return LMI_E_NULLPOOL;
    LMI_LIBRARY* lib = lmi::open_file(pool, p, LM_MODE_READ, 0);
    if (!lib) return LMI_E_IO;
    LM_CloseFile(lib);
    return DeleteFileA(p.c_str()) ? 0 : LMI_E_IO;
  });
}

KVEXPORT int KVAPI LMI_LibraryInformation(LMI_LIBRARY* lib, LMI_LIBRARY_INFO* info) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (!info) return LMI_E_NULLINFO;
    const LM_HEADER_BLOCK* h = reinterpret_cast<const LM_HEADER_BLOCK*>(lib->area);
    info->checkout_length = h->checkout_length;
    info->created = h->created;
    info->comment = h->comment;
    return 0;
  });
}

KVEXPORT int KVAPI LMI_ModifyLibrary(LMI_LIBRARY* lib, LMI_LIBRARY_INFO* info) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (!info) return LMI_E_NULLINFO;
    if (lib->mode != LM_MODE_WRITE) return LMI_E_NOWRITE;
    if (!info->comment) return 0;
    LM_HEADER_BLOCK* h = reinterpret_cast<LM_HEADER_BLOCK*>(lib->area);
    char kept[256], old[sizeof h->comment];
    lmi::copy_comment(kept, info->comment, false);
    memcpy(old, h->comment, sizeof old);
    memset(h->comment, 0, sizeof h->comment);
    memcpy(h->comment, kept, strlen(kept));
    // A refused write leaves the open as it was.
    int r = LM_WriteHeader(lib);
    if (r < 0) memcpy(h->comment, old, sizeof old);
    return r;
  });
}
