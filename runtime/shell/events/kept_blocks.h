// Blocks of one size that a thread let go of, kept for the next ones it
// asks for: a thread that makes and ends many small objects of one kind in
// bursts (posted requests made and run on the session's thread) takes them
// from here in place of the heap. At most kKept blocks are kept; they go
// back to the heap when the thread ends. A block given back later in the
// thread's end (by the destructor of another thread-local object) goes
// straight to the heap: the store itself is trivially destructible, so it
// is still there, and only its kept blocks end with the thread.
#ifndef KV_KEPT_BLOCKS_H
#define KV_KEPT_BLOCKS_H

#include <stddef.h>

#include <new>

template <size_t kSize, unsigned kKept>
class KeptBlocks {
 public:
  static void* take() { return store_.count ? store_.blocks[--store_.count] : ::operator new(kSize); }
  static void give(void* block) {
    if (store_.ended || store_.count == kKept) return ::operator delete(block);
    // The first block kept makes the thread's end free them.
    thread_local End end;
    (void)end;
    store_.blocks[store_.count++] = block;
  }
  // How many blocks the thread keeps now.
  static unsigned kept() { return store_.count; }

 private:
  struct Store {
    void* blocks[kKept];
    unsigned count;
    bool ended;
  };
  struct End {
    ~End() {
      while (store_.count) ::operator delete(store_.blocks[--store_.count]);
      store_.ended = true;
    }
  };
  static constinit inline thread_local Store store_{};
};

#endif
