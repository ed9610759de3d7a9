// The node cache of an open library: directory node images as they were read
// from the file or written through this handle, kept while the file is
// unchanged. An update open holds the file's write lock, so only its own
// writes change the file and they pass through the cache. A read-only open
// compares the file's size, last write time and identity with those it saw
// at the start of every directory operation; a change drops the nodes and
// reads the header area again. A write time closer to the present than the
// coarsest time step of a file system could hide a later write of the same
// size in the same step: the nodes read under such a state are dropped at
// the next operation, until the file has been quiet for that long.
#include <windows.h>

#include <memory>
#include <unordered_map>

#include "lmint.h"

struct LM_NODE_CACHE {
  std::unordered_map<DWORD, std::unique_ptr<BYTE[]>> nodes;
  BY_HANDLE_FILE_INFORMATION seen;  // the file's state when the nodes were read
  bool known = false;               // seen holds the state the header area was read in
  bool settled = false;             // seen is old enough to be trusted
  bool root_sound = false;          // the root in the header area passed its check
};

namespace {

// Most nodes one open keeps (12 MB of 3072-byte nodes, the directory of
// 150,000 entries or more); a full cache starts again empty.
constexpr size_t kMaxNodes = 4096;

// The longest write-time step of the file systems a library is expected on
// (one clock tick on the local ones, well below this; FAT's two seconds are
// not covered), in 100-nanosecond units. A write time in the future (a
// server's clock ahead) is never settled.
constexpr ULONGLONG kTimeStep = 10000000ull;

ULONGLONG ticks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

bool same_state(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh &&
         ticks(a.ftLastWriteTime) == ticks(b.ftLastWriteTime) && a.nFileIndexLow == b.nFileIndexLow &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber;
}

bool settled(const BY_HANDLE_FILE_INFORMATION& info) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return ticks(now) >= ticks(info.ftLastWriteTime) + kTimeStep;
}

}  // namespace

namespace lmlib {

bool cache_begin(LMI_LIBRARY* lib) {
  lib->cache = new (std::nothrow) LM_NODE_CACHE;
  return lib->cache != nullptr;
}

void cache_end(LMI_LIBRARY* lib) {
  delete lib->cache;
  lib->cache = nullptr;
}

void cache_clear(LMI_LIBRARY* lib) {
  lib->cache->nodes.clear();
  lib->cache->known = false;
  lib->cache->root_sound = false;
}

bool& cache_root_sound(LMI_LIBRARY* lib) { return lib->cache->root_sound; }

// The state is taken before the header area is read again, so that a write
// between the two shows as a change at the next operation.
int cache_validate(LMI_LIBRARY* lib) {
  if (lib->locked) return 0;
  LM_NODE_CACHE* c = lib->cache;
  BY_HANDLE_FILE_INFORMATION now;
  if (!GetFileInformationByHandle(lib->file, &now)) return LME_IO;
  if (!c->known || !c->settled || !same_state(c->seen, now)) {
    int rc = refresh_area(lib);
    if (rc) return rc;
  }
  c->seen = now;
  c->known = true;
  c->settled = settled(now);
  return 0;
}

BYTE* cache_find(LMI_LIBRARY* lib, DWORD off) {
  auto it = lib->cache->nodes.find(off);
  return it == lib->cache->nodes.end() ? nullptr : it->second.get();
}

BYTE* cache_slot(LMI_LIBRARY* lib, DWORD off) {
  LM_NODE_CACHE* c = lib->cache;
  if (BYTE* img = cache_find(lib, off)) return img;
  if (c->nodes.size() >= kMaxNodes) c->nodes.clear();
  std::unique_ptr<BYTE[]> img(new (std::nothrow) BYTE[lib->node_size]);
  if (!img) return nullptr;
  try {
    return c->nodes.emplace(off, std::move(img)).first->second.get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void cache_forget(LMI_LIBRARY* lib, DWORD off) { lib->cache->nodes.erase(off); }

}  // namespace lmlib
