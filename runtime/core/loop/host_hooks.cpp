// The functions of the window system and the OLE layer that the virtual
// machine calls, as they installed them.
#include "core/api/rthooks.h"

#include <atomic>

namespace {
std::atomic<RT_RESP_COUNT_FN> g_resp_count{nullptr};
std::atomic<RT_TXN_SERVER_FN> g_txn_server{nullptr};
}  // namespace

RT_RESP_COUNT_FN rt_set_resp_count_hook(RT_RESP_COUNT_FN fn) { return g_resp_count.exchange(fn); }

int32_t rt_resp_count(obThis* ctx) {
  RT_RESP_COUNT_FN fn = g_resp_count.load();
  return fn ? fn(ctx) : 0;
}

RT_TXN_SERVER_FN rt_set_txn_server_hook(RT_TXN_SERVER_FN fn) { return g_txn_server.exchange(fn); }

int rt_txn_server(void) {
  RT_TXN_SERVER_FN fn = g_txn_server.load();
  return fn ? fn() : 0;
}
