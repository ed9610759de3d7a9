// Any bytes as the block of a memory storage: what opens is committed into
// a block again, which must open and commit to the same bytes, and is
// copied whole into a new memory tree.
#include <string.h>

#include <vector>

#include "../fuzz_target.h"
#include "kvstgfile.h"

namespace {

std::vector<uint8_t> commit(IStorage* root) {
  DWORD n = 0;
  void* block = KVStgCommitMemory(root, nullptr, nullptr, &n);
  if (!block) abort();
  std::vector<uint8_t> out(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + n);
  free(block);
  return out;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  IStorage* root = nullptr;
  if (KVStgOpenMemory(data, static_cast<DWORD>(size), nullptr, 0, nullptr, 0, &root) != S_OK) {
    if (root) abort();
    return 0;
  }
  const std::vector<uint8_t> first = commit(root);
  IStorage* copy = nullptr;
  if (KVStgCreateMemory(nullptr, 0, 0, &copy) != S_OK) abort();
  if (root->lpVtbl->CopyTo(root, 0, nullptr, nullptr, copy) != S_OK) abort();
  root->lpVtbl->Release(root);
  IStorage* again = nullptr;
  if (KVStgOpenMemory(first.data(), static_cast<DWORD>(first.size()), nullptr, 0, nullptr, 0, &again) != S_OK) abort();
  if (commit(again) != first || commit(copy) != first) abort();
  again->lpVtbl->Release(again);
  copy->lpVtbl->Release(copy);
  return 0;
}
