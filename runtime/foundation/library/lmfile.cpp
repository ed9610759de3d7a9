// Opening, creating and closing library files; libraries carried behind an
// executable or shared object and their trailer.
#include <windows.h>

#include <ctime>
#include <vector>

#include "foundation/api/fdhooks.h"
#include "fjstr.h"
#include "lmint.h"
#include "osfile.h"

namespace {

DWORD g_retry_wait = 5000;

// Writes are not written through one by one: an update open brings its
// changes to the disk when it commits (lmjournal.cpp).
//
// Update opens hold this byte range of the file with LockFile: two writers
// never work on one library at the same time.
constexpr DWORD kLockOffset = 0;
constexpr DWORD kLockLength = 1;
// The commit lock: a commit writing in place, or a reader's directory
// operation. A holder keeps it for milliseconds; the others wait for it.
constexpr DWORD kCommitOffset = 1;
constexpr DWORD kCommitWaitMs = 60000;

HANDLE open_handle(const char* path, int mode) {
  DWORD access = mode == LM_MODE_READ ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
}

// Opens the file, for the update modes with the write lock; a file that is
// there but held by another writer is tried once more after the wait.
HANDLE open_locked(const char* path, int mode) {
  for (int attempt = 0;; ++attempt) {
    HANDLE h = open_handle(path, mode);
    if (h != INVALID_HANDLE_VALUE && (mode == LM_MODE_READ || LockFile(h, kLockOffset, 0, kLockLength, 0))) return h;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    bool exists = GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    if (mode == LM_MODE_READ || !exists || attempt == 1) return INVALID_HANDLE_VALUE;
    Sleep(g_retry_wait);
  }
}

void close_handle(LMI_LIBRARY* lib) {
  if (lib->file == INVALID_HANDLE_VALUE) return;
  if (lib->locked) UnlockFile(lib->file, kLockOffset, 0, kLockLength, 0);
  lib->locked = 0;
  lmlib::close_file(lib->file);
  lib->file = INVALID_HANDLE_VALUE;
}

LONGLONG size_of(HANDLE h) {
  LARGE_INTEGER size;
  return GetFileSizeEx(h, &size) ? size.QuadPart : -1;
}

// A valid trailer: the tag, the start of a library header inside the file
// before it, and nothing else in the block.
bool read_trailer(HANDLE h, LONGLONG size, DWORD* start) {
  if (size < 512 + 2048 || size > 0xFFFFFFFFLL) return false;
  LM_TRAILER t;
  DWORD got = 0;
  if (lmlib::read_file_at(h, static_cast<DWORD>(size - 512), &t, sizeof t, &got) || got != sizeof t) return false;
  if (!lmlib::tag_is(t.tag, "TRL*")) return false;
  for (BYTE b : t.zero)
    if (b) return false;
  if (static_cast<LONGLONG>(t.start) + 2048 > size - 512) return false;
  char head[18];
  if (lmlib::read_file_at(h, t.start, head, sizeof head, &got) || got != sizeof head) return false;
  if (!lmlib::tag_is(head, "HDR*") || memcmp(head + 4, LM_PRODUCT, sizeof LM_PRODUCT) != 0) return false;
  *start = t.start;
  return true;
}

// Reads the header area at the library's start and sets the node geometry.
bool read_area(LMI_LIBRARY* lib) {
  DWORD got = 0;
  if (lmlib::read_library_at(lib, lib->start, lib->area, 2048, &got) || got != 2048) return false;
  LM_HEADER_BLOCK* h = lmlib::header(lib);
  if (!lmlib::tag_is(h->tag, "HDR*") || memcmp(h->product, LM_PRODUCT, sizeof LM_PRODUCT) != 0) return false;
  lib->node_size = lmlib::node_size_for_version(h->version);
  lib->record_area = lib->node_size - LM_NODE_HEAD;
  lib->lowest_data = lib->start + LM_ROOT_OFFSET + lib->node_size;
  if (lib->node_size == 3072 &&
      (lmlib::read_library_at(lib, lib->start + 2048, lib->area + 2048, 2048, &got) || got != 2048))
    return false;
  lmlib::cache_clear(lib);
  lib->free_off = 0;
  lib->free_count = 0;
  lib->scan_from = 0;
  return true;
}

// Whether the header's check-out list lies on data blocks of the library
// and is no longer than they can hold.
bool header_sound(const LMI_LIBRARY* lib) {
  const LM_HEADER_BLOCK* h = reinterpret_cast<const LM_HEADER_BLOCK*>(lib->area);
  if (!h->checkout_first) return true;
  return h->checkout_first >= lib->lowest_data && (h->checkout_first - lib->start) % 512 == 0 &&
         h->checkout_first + 512 <= lib->end && h->checkout_length / LM_DATA_ROOM <= (lib->end - lib->start) / 512;
}

// A write that extended a library file and broke off may have left part of
// a block behind its last whole one: the library ends before it (the next
// block allocated behind the end is written over it).
void end_at_whole_block(LMI_LIBRARY* lib) {
  if (!lib->carried && lib->end > lib->start) lib->end -= (lib->end - lib->start) % 512;
}

void free_record(LMI_LIBRARY* lib) {
  KVSTG_POOL* pool = lib->pool;
  lmlib::cache_end(lib);
  lmlib::txn_end(lib);
  kvstg_fee(pool, lib->data);
  kvstg_fee(pool, lib->free_chain);
  kvstg_fee(pool, lib->chain_seen);
  kvstg_fee(pool, lib);
}

}  // namespace

namespace lmlib {

DWORD node_size_for_version(const char* v) {
  static const char* const big[] = {"0200", "0300", "0301", "0400", "0500", "0600", "0700"};
  for (const char* b : big)
    if (memcmp(v, b, 4) == 0) return 3072;
  return 1024;
}

int refresh_area(LMI_LIBRARY* lib) {
  LONGLONG size = size_of(lib->file);
  LONGLONG trailer = lib->carried ? 512 : 0;
  if (size < trailer || size - trailer > 0xFFFFFFFFLL) return LME_IO;
  lib->end = static_cast<DWORD>(size - trailer);
  end_at_whole_block(lib);
  lib->alloc_end = lib->end;
  if (int rc = journal_recover(lib)) return rc;
  return read_area(lib) ? 0 : LME_IO;
}

int commit_lock(LMI_LIBRARY* lib) {
  for (DWORD waited = 0; !LockFile(lib->file, kCommitOffset, 0, 1, 0); ++waited) {
    if (GetLastError() != ERROR_LOCK_VIOLATION || waited == kCommitWaitMs) return LME_IO;
    Sleep(1);
  }
  return 0;
}

void commit_unlock(LMI_LIBRARY* lib) { UnlockFile(lib->file, kCommitOffset, 0, 1, 0); }

void build_empty_library(BYTE* image, const char* comment) {
  memset(image, 0, LM_NEW_LIBRARY_SIZE);
  LM_HEADER_BLOCK* h = reinterpret_cast<LM_HEADER_BLOCK*>(image);
  memcpy(h->tag, "HDR*", 4);
  memcpy(h->product, LM_PRODUCT, sizeof LM_PRODUCT - 1);
  memcpy(h->version, LM_VERSION, 4);
  h->created = static_cast<DWORD>(time(nullptr));
  if (comment) {
    size_t n = strlen(comment);
    memcpy(h->comment, comment, n > 255 ? 255 : n);
  }
  LM_FREE_BLOCK* f = reinterpret_cast<LM_FREE_BLOCK*>(image + 512);
  memcpy(f->tag, "FRE*", 4);
  f->bits[0] = 0xFF;  // header, this block, the six blocks of the root
  LM_NODE* root = reinterpret_cast<LM_NODE*>(image + LM_ROOT_OFFSET);
  memcpy(root->tag, "NOD*", 4);
  root->free = 3072 - LM_NODE_HEAD;
}

}  // namespace lmlib

using namespace lmlib;

KVEXPORT LMI_LIBRARY* KVAPI LM_OpenFile(KVSTG_POOL* pool, const char* path, int mode, int buffer_size) {
  if (!pool || !path || !*path) return nullptr;
  if (mode != LM_MODE_READ && mode != LM_MODE_UPDATE && mode != LM_MODE_WRITE) return nullptr;
  if (buffer_size < 0 || (buffer_size > 0 && buffer_size < 512)) return nullptr;
  DWORD b = buffer_size == 0 ? LM_DEFAULT_BUFFER : buffer_size > LM_MAX_BUFFER ? LM_MAX_BUFFER : buffer_size;
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return nullptr;
  fjstrlwr(full);

  HANDLE h = open_locked(full, mode);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  LMI_LIBRARY* lib = static_cast<LMI_LIBRARY*>(kvstg_alc(pool, sizeof(LMI_LIBRARY), nullptr));
  if (!lib) {
    CloseHandle(h);
    return nullptr;
  }
  memset(lib, 0, sizeof *lib);
  lib->pool = pool;
  lib->file = h;
  lib->mode = mode;
  lib->locked = mode != LM_MODE_READ;
  memcpy(lib->path, full, strlen(full) + 1);
  LONGLONG size = size_of(h);
  DWORD start = 0;
  if (read_trailer(h, size, &start)) {
    lib->carried = 1;
    lib->start = start;
    lib->end = static_cast<DWORD>(size - 512);
  } else {
    lib->start = osIsApplication(full) ? fd_launcher_template_size() : 0;
    lib->end = size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<DWORD>(size);
    end_at_whole_block(lib);
  }
  lib->alloc_end = lib->end;
  lib->buf_size = b;
  // A commit that broke off is put back (update) or read through (read-only)
  // before the header area is read.
  bool reading = mode == LM_MODE_READ;
  bool begun = size >= 0 && cache_begin(lib) && txn_begin(lib) && (!reading || !commit_lock(lib));
  bool read = begun && !journal_recover(lib) && read_area(lib);
  if (begun && reading) commit_unlock(lib);
  lib->data = static_cast<BYTE*>(kvstg_alc(pool, b + (b / 512) * sizeof(DWORD), nullptr));
  // An update refuses a library whose header area or free space is damaged
  // before anything is written; one whose blocks disagree with its directory
  // and chains stays open for reading, but writes nothing.
  bool refused = !read || !lib->data || (!reading && (!header_sound(lib) || !free_space_sound(lib)));
  if (!refused) lib->data_offs = reinterpret_cast<DWORD*>(lib->data + b);
  if (!refused && !reading) {
    int rc = blocks_agree(lib);
    lib->damaged = rc == LME_DAMAGED;
    refused = rc && !lib->damaged;
  }
  if (refused) {
    close_handle(lib);
    free_record(lib);
    return nullptr;
  }
  return lib;
}

namespace {

// The changes of an update open are committed when it closes.
int commit(LMI_LIBRARY* lib) {
  int rc = write_back_free(lib);
  return rc ? rc : commit_changes(lib);
}

}  // namespace

KVEXPORT int KVAPI LM_CloseFile(LMI_LIBRARY* lib) {
  int rc = 0;
  if (lib->file != INVALID_HANDLE_VALUE && lib->mode != LM_MODE_READ) rc = commit(lib);
  if (lib->file != INVALID_HANDLE_VALUE) {
    if (lib->locked) UnlockFile(lib->file, kLockOffset, 0, kLockLength, 0);
    if (!close_file(lib->file) && !rc) rc = LME_IO;
  }
  free_record(lib);
  return rc;
}

KVEXPORT int KVAPI LM_CloseHandle(LMI_LIBRARY* lib) {
  int rc = lib->mode != LM_MODE_READ ? commit(lib) : 0;
  close_handle(lib);
  return rc;
}

KVEXPORT int KVAPI LM_ReopenFile(LMI_LIBRARY* lib) {
  if (lib->file != INVALID_HANDLE_VALUE) return 0;
  lib->file = open_handle(lib->path, LM_MODE_READ);
  if (lib->file == INVALID_HANDLE_VALUE) return LME_IO;
  lib->mode = LM_MODE_READ;
  // Another process may have changed the file meanwhile.
  int rc = commit_lock(lib);
  if (!rc) {
    rc = refresh_area(lib);
    commit_unlock(lib);
  }
  if (rc) {
    close_handle(lib);
    return LME_IO;
  }
  return 0;
}

KVEXPORT int KVAPI LM_CreateFile(const char* path, const char* comment) {
  if (!path || !*path) return LME_BADNAME;
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return -2;
  HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS ? -2 : LME_IO;
  BYTE image[LM_NEW_LIBRARY_SIZE];
  build_empty_library(image, comment);
  int rc = write_file_at(h, 0, image, sizeof image);
  if (!CloseHandle(h)) rc = LME_IO;
  if (rc) {
    DeleteFileA(path);
    return -1;
  }
  return 0;
}

// The executable gets zero bytes up to a block boundary, an empty library
// and the trailer naming it, in one write, so that the file never ends in
// half a library.
KVEXPORT int KVAPI LM_AppendEmptyLibrary(const char* path) {
  if (!path || !*path) return LME_BADNAME;
  HANDLE h = open_locked(path, LM_MODE_UPDATE);
  if (h == INVALID_HANDLE_VALUE) return -23;
  LONGLONG size = size_of(h);
  int rc = LME_IO;
  if (size >= 0 && size < LM_OFFSET_LIMIT - 8192) {
    DWORD pad = static_cast<DWORD>((512 - size % 512) % 512);
    DWORD start = static_cast<DWORD>(size) + pad;
    std::vector<BYTE> image(512 + LM_NEW_LIBRARY_SIZE + 512);
    build_empty_library(image.data() + pad, "");
    LM_TRAILER* t = reinterpret_cast<LM_TRAILER*>(image.data() + pad + LM_NEW_LIBRARY_SIZE);
    memcpy(t->tag, "TRL*", 4);
    t->start = start;
    rc = write_file_at(h, static_cast<DWORD>(size), image.data(), pad + LM_NEW_LIBRARY_SIZE + 512);
    if (!rc) rc = flush_handle(h);
    if (!rc) rc = static_cast<int>(start);
  }
  UnlockFile(h, kLockOffset, 0, kLockLength, 0);
  CloseHandle(h);
  return rc;
}

KVEXPORT int KVAPI LM_WriteHeader(LMI_LIBRARY* lib) { return LM_WriteAt(lib, lib->start, lib->area, 512); }

KVEXPORT void KVAPI LM_TestSetRetryWait(DWORD ms) { g_retry_wait = ms; }
