// The table of opened registry keys.
#include "reghandle.h"

#include <vector>

#include "winerror.h"

namespace kvreg {
namespace {

// Handle values are kBase + 4 * slot: never NULL, never a predefined root.
constexpr ULONG_PTR kBase = 0x00100000;
constexpr size_t kMaxSlots = 1 << 16;

std::mutex g_lock;
std::vector<KeyId> g_slots;  // 0 marks a free slot
std::vector<size_t> g_free;

// Needs g_lock held. 0x00100008 is slot 2; 0x0010000a is no multiple of 4 from the base and fails;
// a closed slot fails the last test.
bool slot_of(HKEY h, size_t* slot) {
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
  if (v < kBase || (v - kBase) % 4 != 0) return false;
  *slot = (v - kBase) / 4;
  return *slot < g_slots.size() && g_slots[*slot] != 0;
}

}  // namespace

HKEY handle_open(KeyId key) {
  std::lock_guard<std::mutex> guard(g_lock);
  size_t slot;
  if (!g_free.empty()) {
    // The slot freed last is used first, so the value of a closed handle can name another key
    // after the next open.
    slot = g_free.back();
    g_free.pop_back();
  } else {
    if (g_slots.size() >= kMaxSlots) return nullptr;
    slot = g_slots.size();
    g_slots.push_back(0);
  }
  // key must not be 0, or the slot would look free without being in g_free.
  g_slots[slot] = key;
  return reinterpret_cast<HKEY>(kBase + 4 * slot);
}

bool handle_key(HKEY h, KeyId* key) {
  if (KeyId root = root_id(h)) {
    *key = root;
    return true;
  }
  std::lock_guard<std::mutex> guard(g_lock);
  size_t slot;
  if (!slot_of(h, &slot)) return false;
  *key = g_slots[slot];
  return true;
}

bool handle_close(HKEY h) {
  if (root_id(h)) return true;
  std::lock_guard<std::mutex> guard(g_lock);
  size_t slot;
  if (!slot_of(h, &slot)) return false;
  g_slots[slot] = 0;
  g_free.push_back(slot);
  return true;
}

LONG with_key(HKEY h, bool write, const std::function<LONG(Session&, KeyId)>& fn) {
  KeyId key;
  // The table lock is released again before fn runs, so fn may call handle_open, which takes the
  // same non-recursive mutex.
  if (!handle_key(h, &key)) return ERROR_INVALID_HANDLE;
  Session s;
  if (s.status() != ERROR_SUCCESS) return s.status();
  auto checked = [&]() { return key_exists(s, key) ? fn(s, key) : ERROR_KEY_DELETED; };
  return write ? write_txn(s, checked) : checked();
}

}  // namespace kvreg
