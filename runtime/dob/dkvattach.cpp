// The distributed-objects layer's part of the library entry. Its cached
// objects and memory pools are made on first use by that layer; at attach
// it starts the text access of string holders that the foundation's URL
// building reads, and gives the transaction service the application
// server's component calls and the local sessions its instance requests. At detach the interface sessions' base
// runtimes end with the library.
#include "dob/api/kvi.h"
#include "dob/api/ostconn.h"
#include "dob/api/ostrel.h"
#include "foundation/api/fdhooks.h"
#include "kvstringptr.h"
#include "shell/api/libhooks.h"

namespace {
const FD_HOLDER_HOOKS g_holder_hooks = {KVStringPtr_Text};
}  // namespace

int KVAPI dkv_dll_attach(HINSTANCE) {
  fd_set_holder_hooks(&g_holder_hooks);
  ostconn_set_calls(ostrel_txn_calls());
  ob_set_appserver_handle_maker(ostrel_make_request);
  return 0;
}

int KVAPI dkv_dll_detach(int) {
  kvi_base_runtimes_end();
  ostconn_set_calls(nullptr);
  ob_set_appserver_handle_maker(nullptr);
  fd_set_holder_hooks(nullptr);
  return 1;
}
