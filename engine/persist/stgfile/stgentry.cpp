// The entry points of the storage file: file and memory roots, opening,
// committing a memory tree into one block, and writing a file root's tree
// when its user lets go of it.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>

#include <windows.h>

#include <algorithm>

#include "kvplat_base.h"
#include "stgfile_local.h"

namespace kvstgfile {
namespace {

const OLECHAR kTemp[] = {'T', 'e', 'm', 'p', 0};

// A wide file name in code page 932; empty when it cannot be converted.
std::string file_name(const OLECHAR* name) {
  const int n = WideCharToMultiByte(932, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(932, 0, name, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// The directory part of a file name ("." for none), stepping over
// double-byte characters whose second byte is a backslash.
std::string directory_of(const std::string& path) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsDBCSLeadByteEx(932, static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') cut = i;
  }
  if (cut == std::string::npos) return ".";
  return path.substr(0, cut + 1);
}

bool write_file(HANDLE file, const void* bytes, size_t n) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  size_t done = 0;
  while (done < n) {
    DWORD step = 0;
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 20));
    if (!WriteFile(file, at + done, ask, &step, nullptr) || step == 0) return false;
    done += step;
  }
  return true;
}

// Writes the tree into a new file beside the path, flushes it to the disk
// and renames it over the path: a failure leaves the old file whole.
bool replace_file(const std::string& path, Storage* root) {
  char temporary[MAX_PATH + 16];
  if (!GetTempFileNameA(directory_of(path).c_str(), "rze", 0, temporary)) return false;
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = file != INVALID_HANDLE_VALUE;
  if (ok) {
    ok = write_tree(root, [file](const void* bytes, size_t n) { return write_file(file, bytes, n); }) &&
         FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
  }
  ok = ok && MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileA(temporary);
  return ok;
}

// The file's bytes, read into a block of the pool of the size the file has
// (a file that grows meanwhile is read as far as that size); the memory kit
// gives a block of megabytes large pages, which fault in far fewer times.
// Null when the file cannot be read or no memory is left.
uint8_t* read_file(const std::string& path, KVSTG_POOL* pool, uint32_t& size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER length{};
  uint8_t* out = nullptr;
  bool ok = GetFileSizeEx(file, &length) && length.QuadPart >= 0 && length.QuadPart < UINT32_MAX;
  size = 0;
  if (ok) {
    out = static_cast<uint8_t*>(kvstg_alc(pool, static_cast<DWORD>(length.QuadPart) + 1, nullptr));
    ok = out != nullptr;
  }
  while (ok && size < length.QuadPart) {
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(std::min<uint64_t>(length.QuadPart - size, 1u << 30));
    if (!ReadFile(file, out + size, ask, &got, nullptr)) ok = false;
    if (got == 0) break;
    size += got;
  }
  CloseHandle(file);
  if (!ok) {
    kvstg_fee(pool, out);
    return nullptr;
  }
  return out;
}

// A root of a new tree named by the wide name.
Storage* new_root(uint32_t kind, const OLECHAR* name) {
  Tree* tree = tree_new(kind);
  if (!tree) return nullptr;
  char* ansi = ansi_name(tree, name);
  Storage* root = ansi ? storage_new(tree, nullptr, ansi, name) : nullptr;
  if (!root) {
    kvstg_end(tree->pool);
    delete tree;
    return nullptr;
  }
  kvstg_fee(tree->pool, ansi);
  // Stat tells a root held in memory by its kind, as its block does.
  if (kind == kMemoryRoot) root->stat.type = kMemoryRoot;
  tree->root = root;
  return root;
}

// Frees a root that is handed to nobody: both its references go, and
// nothing is written.
void discard(Storage* root) {
  root->refs = 1;
  tree_end(root->tree);
}

HRESULT open_tree(Storage* root, const uint8_t* bytes, uint32_t size, IStorage** out) {
  if (FAILED(read_tree(root, bytes, size))) {
    discard(root);
    return E_FAIL;
  }
  *out = &root->iface;
  return S_OK;
}

}  // namespace

void root_end(Tree* tree) {
  if (tree->kind == kFileRoot && tree->path) {
    if (tree->temporary) {
      DeleteFileA(tree->path->c_str());
    } else if (tree->changed && !replace_file(*tree->path, tree->root)) {
      // The release that gets here has no way to answer a failure.
      std::string trace = "storage file not written: " + *tree->path + "\n";
      OutputDebugStringA(trace.c_str());
    }
  }
  tree_end(tree);
}

}  // namespace kvstgfile

using namespace kvstgfile;

extern "C" HRESULT KVAPI KVStgCreateDocfile(const OLECHAR* name, DWORD, DWORD, IStorage** out) {
  if (!out) return E_FAIL;
  *out = nullptr;
  std::string path;
  bool temporary = false;
  if (name) {
    path = file_name(name);
    if (path.empty()) return E_FAIL;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return E_FAIL;
    CloseHandle(file);
  } else {
    // A new file only this process can open; made exclusively, mode 0600.
    char dir[MAX_PATH], made[MAX_PATH + 16];
    if (!GetTempPathA(sizeof dir, dir) || !GetTempFileNameA(dir, "rze", 0, made)) return E_FAIL;
    path = made;
    temporary = true;
  }
  std::u16string wide = wide_name(path.c_str(), static_cast<uint32_t>(path.size()));
  Storage* root = new_root(kFileRoot, name ? name : reinterpret_cast<const OLECHAR*>(wide.c_str()));
  if (root) root->tree->path = new (std::nothrow) std::string(path);
  if (!root || !root->tree->path) {
    if (root) discard(root);
    DeleteFileA(path.c_str());
    return E_FAIL;
  }
  root->tree->temporary = temporary;
  root->tree->changed = true;  // the new file gets the tree, empty or not
  *out = &root->iface;
  return S_OK;
}

extern "C" HRESULT KVAPI KVStgOpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude,
                                          DWORD reserved, IStorage** out) {
  if (!out) return E_FAIL;
  *out = nullptr;
  if (!name) return E_FAIL;
  if (StgIsStorageFile(name) == S_OK) return StgOpenStorage(name, priority, mode, exclude, reserved, out);
  const std::string path = file_name(name);
  if (path.empty()) return E_FAIL;
  Storage* root = new_root(kFileRoot, name);
  if (!root) return E_FAIL;
  root->tree->path = new (std::nothrow) std::string(path);
  uint32_t size = 0;
  uint8_t* bytes = root->tree->path ? read_file(path, root->tree->pool, size) : nullptr;
  if (!bytes) {
    discard(root);
    return E_FAIL;
  }
  // The streams keep copies of their bytes: the file's block goes at once.
  const HRESULT hr = open_tree(root, bytes, size, out);
  if (hr == S_OK) kvstg_fee(root->tree->pool, bytes);
  return hr;
}

extern "C" HRESULT KVAPI KVStgCreateMemory(const OLECHAR* name, DWORD, DWORD, IStorage** out) {
  if (!out) return E_FAIL;
  *out = nullptr;
  Storage* root = new_root(kMemoryRoot, name && name[0] ? name : kTemp);
  if (!root) return E_OUTOFMEMORY;
  *out = &root->iface;
  return S_OK;
}

extern "C" HRESULT KVAPI KVStgOpenMemory(const void* bytes, DWORD length, void*, DWORD, void*, DWORD,
                                         IStorage** out) {
  if (!out) return E_FAIL;
  *out = nullptr;
  if (!bytes && length) return E_FAIL;
  Storage* root = new_root(kMemoryRoot, kTemp);
  if (!root) return E_OUTOFMEMORY;
  return open_tree(root, static_cast<const uint8_t*>(bytes), length, out);
}

extern "C" void* KVAPI KVStgCommitMemory(IStorage* storage, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, DWORD* length) {
  if (length) *length = 0;
  if (!storage || !is_our_storage(storage)) return nullptr;
  Storage* root = storage_of(storage);
  if (root->parent || root->removed || root->tree->kind != kMemoryRoot) return nullptr;
  const std::string bytes = write_tree(root);
  void* block = pool ? kvstg_alc(pool, static_cast<DWORD>(bytes.size()), sub) : malloc(bytes.size());
  if (!block) return nullptr;
  memcpy(block, bytes.data(), bytes.size());
  if (length) *length = static_cast<DWORD>(bytes.size());
  return block;
}
