// Exported functions answer codes, never exceptions: kv_guarded runs an
// export's body and turns an exception of the standard library (memory
// running out, a length a container cannot hold) into the export's failure
// answer, so that none crosses the C interface. C++ only.
#ifndef KV_KVGUARD_H
#define KV_KVGUARD_H

#include <exception>

template <class R, class F>
R kv_guarded(R failed, F&& body) noexcept {
  try {
    return body();
  } catch (const std::exception&) {
    return failed;
  }
}

#endif
