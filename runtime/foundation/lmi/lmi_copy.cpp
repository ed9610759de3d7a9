// Copying, moving and renaming entries between and inside libraries.
#include <cstring>

#include "lmiint.h"

namespace {

struct Names {
  std::string entry, target, source, destination;
};

// The checks common to copy and move; names and paths lower-cased.
int check(KVSTG_POOL* pool, const char* entry, const char* new_name, const char* source, const char* destination,
          Names& n) {
  if (!entry || !source || (!new_name && !destination)) return LMI_E_NAME;
  if (!lmi::entry_name(entry, n.entry) || !lmi::library_path(source, n.source)) return LMI_E_NAME;
  if (new_name ? !lmi::entry_name(new_name, n.target) : false) return LMI_E_NAME;
  if (!new_name) n.target = n.entry;
  if (destination) {
    if (!lmi::library_path(destination, n.destination) || n.destination == n.source) return LMI_E_NAME;
  } else if (n.target == n.entry) {
    return LMI_E_NAME;
  }
  if (!pool) return LMI_E_NULLPOOL;
  return 0;
}

int first_failure(int a, int b) { return a < 0 ? a : b; }

}  // namespace

namespace lmi {

int copy_open_entry(LMI_LIBRARY* src, LMI_LIBRARY* dst, const std::string& name) {
  DWORD time = LM_DirRecord(src)->time;
  int r = LMI_OpenEntry(dst, name.c_str(), LM_ENTRY_WRITE, src->comment);
  if (r < 0) return r;
  BYTE piece[4096];
  int got;
  while ((got = LMI_ReadEntry(src, piece, sizeof piece)) > 0 &&
         (got = LMI_WriteEntry(dst, piece, static_cast<DWORD>(got))) > 0) {
  }
  LM_DirRecord(dst)->time = time;
  int c = LMI_CloseEntry(dst);
  return got < 0 ? got : c;
}

}  // namespace lmi

namespace {

int copy(KVSTG_POOL* pool, const Names& n, bool tolerant) {
  LMI_LIBRARY* src = lmi::open_file(pool, n.source, LM_MODE_READ, 0);
  if (!src) return LMI_E_IO;
  LMI_LIBRARY* dst = lmi::open_file(pool, n.destination.empty() ? n.source : n.destination, LM_MODE_UPDATE, 0);
  if (!dst) {
    LM_CloseFile(src);
    return LMI_E_IO;
  }
  int r = LMI_OpenEntry(src, n.entry.c_str(), LM_ENTRY_READ, nullptr);
  if (r == LMI_E_NOTFOUND && tolerant) {
    int s = LM_DirSearchTolerant(src, n.entry.c_str());
    if (s == LM_FOUND) r = lmi::open_found_for_read(src);
  }
  if (r == 0) {
    r = lmi::copy_open_entry(src, dst, n.target);
    r = first_failure(r, LMI_CloseEntry(src));
  }
  r = first_failure(r, LMI_CloseLibrary(dst));
  return first_failure(r, LMI_CloseLibrary(src));
}

// Renames inside one library: the data chain moves to the record under the
// new name; an entry that bears that name already loses its data.
int rename(KVSTG_POOL* pool, const Names& n) {
  LMI_LIBRARY* lib = lmi::open_file(pool, n.source, LM_MODE_UPDATE, 0);
  if (!lib) return LMI_E_IO;
  int r = LM_DirSearch(lib, n.entry.c_str());
  if (r >= 0 && r != LM_FOUND) r = LMI_E_NOTFOUND;
  if (r >= 0) {
    LM_ENTRY* old = LM_DirRecord(lib);
    DWORD first = old->first, length = old->length, time = old->time;
    WORD comment = old->comment_length;
    r = LM_DirRemove(lib);
    if (r >= 0) r = LM_DirSearch(lib, n.target.c_str());
    if (r == LM_FOUND) {
      LM_ENTRY* rec = LM_DirRecord(lib);
      r = rec->first ? LM_ReleaseChain(lib, rec->first, rec->length) : 0;
    } else if (r >= 0) {
      r = LM_DirPlace(lib, n.target.c_str());
    }
    if (r >= 0) {
      LM_ENTRY* rec = LM_DirRecord(lib);
      rec->first = first;
      rec->length = length;
      rec->comment_length = comment;
      rec->time = time;
      r = LM_DirWriteRecord(lib);
    }
    r = first_failure(r, LM_FlushFreeSpace(lib));
  }
  int c = LM_CloseFile(lib);
  return r < 0 ? r : c < 0 ? LMI_E_IO : 0;
}

}  // namespace

KVEXPORT int KVAPI LMI_CopyEntry(KVSTG_POOL* pool, const char* entry, const char* new_name, const char* source,
                                 const char* destination) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    Names n;
    int r = check(pool, entry, new_name, source, destination, n);
    return r < 0 ? r : copy(pool, n, false);
  });
}

KVEXPORT int KVAPI LMI_CopyEntrySequential(KVSTG_POOL* pool, const char* entry, const char* new_name,
                                           const char* source, const char* destination) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    Names n;
    int r = check(pool, entry, new_name, source, destination, n);
    return r < 0 ? r : copy(pool, n, true);
  });
}

KVEXPORT int KVAPI LMI_MoveEntry(KVSTG_POOL* pool, const char* entry, const char* new_name, const char* source,
                                 const char* destination) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    Names n;
    int r = check(pool, entry, new_name, source, destination, n);
    if (r < 0) return r;
    if (n.destination.empty()) return rename(pool, n);
    if ((r = copy(pool, n, false)) < 0) return r;
    LMI_LIBRARY* lib = lmi::open_file(pool, n.source, LM_MODE_UPDATE, 0);
    if (!lib) return LMI_E_IO;
    r = LMI_DeleteEntry(lib, n.entry.c_str());
    int c = LM_CloseFile(lib);
    return r < 0 ? r : c < 0 ? LMI_E_IO : 0;
  });
}
