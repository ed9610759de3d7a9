// The addresses each session made for its own runtime messages to carry:
// trigger records and posted requests. A message is acted on only for an
// address its session holds here, so that a message any script can post
// never makes the window layer read an address it did not make.
#include <stdint.h>

#include <mutex>
#include <vector>

#include "evtpost_local.h"

namespace {

struct Entry {
  const obThis* session;
  const void* address;  // null: a free slot
  bool operator==(const Entry& other) const { return session == other.session && address == other.address; }
};

// The table every session's addresses share, open addressing with linear
// probing in a power of two of slots, at most half of them taken: an
// address is made and let go of at every posted event, so an entry takes
// no block of its own. An entry let go of is filled by the entries after it
// that would be found past it, so that a search ends at the first free
// slot and no slot stays taken by an entry that is gone.
class LiveTable {
 public:
  void insert(const Entry& e) {
    if (!e.address) return;
    if ((live_ + 1) * 2 > slots_.size()) grow();
    size_t k = first(e);
    for (; slots_[k].address; k = next(k))
      if (slots_[k] == e) return;
    slots_[k] = e;
    ++live_;
  }
  bool holds(const Entry& e) const { return slot_of(e) != kNone; }
  bool erase(const Entry& e) {
    size_t gap = slot_of(e);
    if (gap == kNone) return false;
    // The entries after the gap move into it when their own first slot does
    // not lie between the gap and them.
    for (size_t k = next(gap); slots_[k].address; k = next(k)) {
      const size_t home = first(slots_[k]);
      if (((k - home) & mask()) >= ((k - gap) & mask())) {
        slots_[gap] = slots_[k];
        gap = k;
      }
    }
    slots_[gap] = Entry{nullptr, nullptr};
    --live_;
    return true;
  }

 private:
  static constexpr size_t kNone = ~size_t{0};
  size_t mask() const { return slots_.size() - 1; }
  size_t first(const Entry& e) const {
    const uint32_t mixed = ((uint32_t)(uintptr_t)e.address * 31u ^ (uint32_t)(uintptr_t)e.session) * 2654435761u;
    return (mixed ^ mixed >> 16) & mask();
  }
  size_t next(size_t k) const { return (k + 1) & mask(); }
  // The slot of the entry, or kNone.
  size_t slot_of(const Entry& e) const {
    if (slots_.empty() || !e.address) return kNone;
    for (size_t k = first(e); slots_[k].address; k = next(k))
      if (slots_[k] == e) return k;
    return kNone;
  }
  void grow() {
    std::vector<Entry> previous(slots_.empty() ? 64 : slots_.size() * 2, Entry{nullptr, nullptr});
    previous.swap(slots_);
    live_ = 0;
    for (const Entry& s : previous)
      if (s.address) insert(s);
  }
  std::vector<Entry> slots_;
  size_t live_ = 0;
};

std::mutex live_lock;
LiveTable& live() {
  static LiveTable addresses;
  return addresses;
}

}  // namespace

void fn_live_add(obThis* C, const void* address) {
  std::lock_guard<std::mutex> hold(live_lock);
  live().insert({C, address});
}

int32_t fn_live_holds(obThis* C, const void* address) {
  std::lock_guard<std::mutex> hold(live_lock);
  return live().holds({C, address}) ? 1 : 0;
}

int32_t fn_live_take(obThis* C, const void* address) {
  std::lock_guard<std::mutex> hold(live_lock);
  return live().erase({C, address}) ? 1 : 0;
}
