// The buffers handed to callers and freed with MAPIFreeBuffer, and the text
// conversions of the provider.
#include <stdlib.h>
#include <string.h>

#include <map>
#include <mutex>

#include "mapi_local.h"
#include "textcodec.h"

namespace kvmapi {

namespace {

std::mutex g_lock;
std::map<void*, std::vector<void*>> g_handed_out;  // first block -> every block

}  // namespace

Arena::~Arena() {
  for (void* block : blocks_) free(block);
}

void* Arena::zeroed(size_t n) {
  void* block = calloc(1, n ? n : 1);
  if (block != nullptr) blocks_.push_back(block);
  return block;
}

char* Arena::text(const std::string& s) {
  auto* block = static_cast<char*>(zeroed(s.size() + 1));
  if (block != nullptr) memcpy(block, s.data(), s.size());
  return block;
}

void* Arena::release() {
  if (blocks_.empty()) return nullptr;
  void* first = blocks_.front();
  std::lock_guard<std::mutex> hold(g_lock);
  g_handed_out[first] = std::move(blocks_);
  blocks_.clear();
  return first;
}

std::string to_utf8(const char* cp932) { return cp932 ? kvplat::text::cp932_to_utf8(cp932, strlen(cp932)) : std::string(); }
std::string to_cp932(const std::string& utf8) { return kvplat::text::utf8_to_cp932(utf8); }

}  // namespace kvmapi

ULONG WINAPI MAPIFreeBuffer(LPVOID pv) {
  if (pv == nullptr) return SUCCESS_SUCCESS;
  std::vector<void*> blocks;
  {
    std::lock_guard<std::mutex> hold(kvmapi::g_lock);
    auto it = kvmapi::g_handed_out.find(pv);
    if (it == kvmapi::g_handed_out.end()) return MAPI_E_FAILURE;
    blocks = std::move(it->second);
    kvmapi::g_handed_out.erase(it);
  }
  for (void* block : blocks) free(block);
  return SUCCESS_SUCCESS;
}
