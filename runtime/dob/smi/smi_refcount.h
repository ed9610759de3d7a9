// The first slots every reference-counted object of the message layer
// shares: QueryInterface answering no identifier, interlocked AddRef and a
// Release that calls the object's deleting destructor at zero.
#ifndef KV_DOB_SMI_REFCOUNT_H
#define KV_DOB_SMI_REFCOUNT_H

#include "dob/api/smi.h"

template <class Interface>
class SmiRefCounted : public Interface {
 public:
  int32_t QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return static_cast<int32_t>(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return static_cast<uint32_t>(InterlockedIncrement(&references_)); }
  uint32_t Release() override {
    const long n = InterlockedDecrement(&references_);
    if (n == 0) this->DeletingDestructor(1);
    return static_cast<uint32_t>(n);
  }

 protected:
  explicit SmiRefCounted(long references = 1) : references_(references) {}
  volatile long references_;
};

#endif
