// GDI objects and their handles. One lock guards every object, DC and
// surface of the module: each exported function takes it for its whole run,
// so objects found by handle stay valid until it returns.
#pragma once
#include <pthread.h>

#include <atomic>

#include "futex_lock.h"
#include "wingdi.h"

namespace kvgdi {

struct Object {
  explicit Object(int kind) : type(kind) {}
  virtual ~Object() = default;
  // The object's record for GetObjectA: its size without a buffer, else the
  // bytes written (at most c); 0 for a kind without one.
  virtual int describe(int c, void* pv) const { return 0; }
  int type;              // OBJ_*
  int refs = 1;          // the handle's, and one for each DC state that selects it
  HGDIOBJ handle = nullptr;
  bool permanent = false;  // stock objects and system colour brushes
};

// The module's lock: recursive, a futex word with its owner and depth
// beside it. Every GDI call takes it, so an uncontended hold costs a few
// instructions and no call into the thread library's mutex.
class GdiMutex {
 public:
  void lock() {
    const pthread_t self = pthread_self();
    // Only the owner ever finds itself here; others see another id or none.
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    word_.lock();
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }
  void unlock() {
    if (--depth_ > 0) return;
    owner_.store(pthread_t(), std::memory_order_relaxed);
    word_.unlock();
  }
  // The owner's holds (read by the owner only).
  int depth() const { return depth_; }

 private:
  FutexLock word_;
  std::atomic<pthread_t> owner_{};
  int depth_ = 0;
};

GdiMutex& gdi_mutex();
// Holds the module's lock. The outermost hold of a thread brings the pixels
// of DIB sections in formats other than 32-bit pixels up to date with their
// bits on entry, and their bits with the pixels on leaving (dibsection.cpp).
class Lock {
 public:
  explicit Lock(GdiMutex& m);
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  GdiMutex& m_;
};

// Gives obj a handle (the handle holds the reference obj was made with);
// frees obj and answers nullptr when the table is full.
HGDIOBJ open_handle(Object* obj);
// The object behind a handle, of the kind (0: any), or nullptr with
// ERROR_INVALID_HANDLE.
Object* find(HGDIOBJ h, int type);
template <class T>
T* find_as(HGDIOBJ h) {
  return static_cast<T*>(find(h, T::kType));
}
// Drops the handle and its reference.
void close_handle(Object* obj);
void retain(Object* obj);
void release(Object* obj);

// Copies the record into the caller's buffer as GetObjectA does.
int copy_record(const void* rec, int size, int c, void* pv);

}  // namespace kvgdi
