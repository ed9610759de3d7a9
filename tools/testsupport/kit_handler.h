// Test support: the memory kit's error handler taken out for one scope.
// The first pool of a process installs the out-of-memory dialog as the
// kit's handler, and its Retry asks again for ever; a test that makes an
// allocation fail on purpose, in a program whose other tests may have begun
// a pool, sees the failure itself with the handler taken out.
#pragma once
#include "heapkit.h"

namespace kvtest {

class WithoutKitHandler {
 public:
  WithoutKitHandler() : installed_(hk_set_error_handler(nullptr)) {}
  ~WithoutKitHandler() { hk_set_error_handler(installed_); }
  WithoutKitHandler(const WithoutKitHandler&) = delete;
  WithoutKitHandler& operator=(const WithoutKitHandler&) = delete;

 private:
  HK_ERROR_HANDLER installed_;
};

}  // namespace kvtest
