/* Blocks of a group's sub-pool taken and given back while the sessions that
 * share the group may run on other threads: the sub-pool itself is not
 * locked, so they go through one process-wide lock. */
#include <mutex>

#include "core/api/obgroup.h"

namespace {

std::mutex g_group_pool_lock;
std::recursive_mutex g_image_lock;

}  // namespace

void ob_group_pool_lock() { g_group_pool_lock.lock(); }
void ob_group_pool_unlock() { g_group_pool_lock.unlock(); }
void ob_image_lock() { g_image_lock.lock(); }
void ob_image_unlock() { g_image_lock.unlock(); }

void* ob_group_pool_alc(obThis* ctx, KVSTG_SUBPOOL* sub, uint32_t bytes) {
  std::lock_guard<std::mutex> hold(g_group_pool_lock);
  return kvstg_alc(ob_pool(ctx), bytes, sub);
}

char* ob_group_pool_strdup(obThis* ctx, KVSTG_SUBPOOL* sub, const char* text) {
  std::lock_guard<std::mutex> hold(g_group_pool_lock);
  return kvstg_strdup(ob_pool(ctx), text, sub);
}

void ob_group_pool_fee(obThis* ctx, void* block) {
  if (!block) return;
  std::lock_guard<std::mutex> hold(g_group_pool_lock);
  kvstg_fee(ob_pool(ctx), block);
}
