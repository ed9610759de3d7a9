// GDI objects and their handles. One lock guards every object, DC and
// surface of the module: each exported function takes it for its whole run,
// so objects found by handle stay valid until it returns.
#pragma once
#include <mutex>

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

std::recursive_mutex& gdi_mutex();
// Holds the module's lock. The outermost hold of a thread brings the pixels
// of DIB sections in formats other than 32-bit pixels up to date with their
// bits on entry, and their bits with the pixels on leaving (dibsection.cpp).
class Lock {
 public:
  explicit Lock(std::recursive_mutex& m);
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  std::recursive_mutex& m_;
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
