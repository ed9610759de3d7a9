// The registered kinds of per-session blocks and each context's table of
// them.
#include <stdlib.h>

#include "core/api/obext.h"
#include "obmgr_internal.h"

namespace {

// Kinds are registered while the library starts (each owner's static
// set-up) or by a host before it makes its sessions: no lock. The kind of
// each slot, 0 for a free one.
const OB_EXT_KIND* g_kinds[OB_EXT_SLOTS];

}  // namespace

OBEXPORT int OBAPI ob_ext_register(const OB_EXT_KIND* kind) {
  if (!kind) return -1;
  for (int slot = OB_EXT_FIXED_SLOTS; slot < OB_EXT_SLOTS; ++slot) {
    if (g_kinds[slot]) continue;
    g_kinds[slot] = kind;
    return slot;
  }
  return -1;
}

OBEXPORT int OBAPI ob_ext_register_fixed(int slot, const OB_EXT_KIND* kind) {
  if (!kind || slot < 0 || slot >= OB_EXT_FIXED_SLOTS || (g_kinds[slot] && g_kinds[slot] != kind)) return -1;
  g_kinds[slot] = kind;
  return slot;
}

OBEXPORT void* OBAPI ob_ext_block(obThis* ctx, int slot) {
  if (!ctx || slot < 0 || slot >= OB_EXT_SLOTS) return nullptr;
  return ctx->ext[slot];
}

void ob_ext_create_blocks(obThis* ctx) {
  for (int slot = 0; slot < OB_EXT_SLOTS; ++slot) {
    const OB_EXT_KIND* kind = g_kinds[slot];
    if (!kind) continue;
    void* block = calloc(1, kind->size ? kind->size : 1);
    ctx->ext[slot] = block;
    if (block && kind->init) kind->init(ctx, block);
  }
}

void ob_ext_release_blocks(obThis* ctx) {
  for (int slot = OB_EXT_SLOTS - 1; slot >= 0; --slot) {
    void* block = ctx->ext[slot];
    if (!block) continue;
    if (g_kinds[slot]->release) g_kinds[slot]->release(ctx, block);
    ctx->ext[slot] = nullptr;
    free(block);
  }
}
