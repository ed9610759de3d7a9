// A session context as the foundation sees it: the object manager's record
// is opaque there, and its pool and run mode are read through the hooks the
// object manager installs. The foundation's tests install hooks over this
// record of their own.
#ifndef KV_TESTSUPPORT_FAKE_SESSION_H
#define KV_TESTSUPPORT_FAKE_SESSION_H

#include "foundation/api/fdhooks.h"

namespace fdtest {

struct FakeSession {
  KVSTG_POOL* pool = nullptr;
  int executable = 0;
  struct obThis* ctx() { return reinterpret_cast<struct obThis*>(this); }
};

inline KVSTG_POOL* KVAPI fake_pool(const struct obThis* ctx) {
  return reinterpret_cast<const FakeSession*>(ctx)->pool;
}
inline int KVAPI fake_executable(const struct obThis* ctx) {
  return reinterpret_cast<const FakeSession*>(ctx)->executable;
}
inline const FD_SESSION_HOOKS kFakeSessionHooks = {fake_pool, fake_executable};

// Installs the hooks over FakeSession records while it lives.
class FakeSessionHooks {
 public:
  FakeSessionHooks() : previous_(fd_set_session_hooks(&kFakeSessionHooks)) {}
  ~FakeSessionHooks() { fd_set_session_hooks(previous_); }
  FakeSessionHooks(const FakeSessionHooks&) = delete;
  FakeSessionHooks& operator=(const FakeSessionHooks&) = delete;

 private:
  const FD_SESSION_HOOKS* previous_;
};

}  // namespace fdtest

#endif
