// Argument blocks for os_callc, built one argument at a time.
#include "oscallc.h"

// Packs call arguments into a growable byte block, each zero-padded to whole slots. Start takes
// the block from the pool, the add functions append to it, and end hands the bytes to the caller
// and detaches the block, after which adding answers 0.
int KVAPI os_vabuild_start(KVSTG_POOL* pool, OS_VABUILD* builder, KVSTG_SUBPOOL* sub) {
  builder->sub = sub;
  builder->block = sh_new_grwblk(pool, OS_VABUILD_STEP, 1, sub);
  return builder->block ? 1 : 0;
}

int KVAPI os_vabuild_add(KVSTG_POOL* pool, OS_VABUILD* builder, DWORD size, const void* value) {
  static const BYTE zeros[OS_VABUILD_SLOT - 1] = {};
  SH_GRWBLK* block = builder->block;
  if (!block) return 0;
  // With 4-byte slots, 6 bytes get 2 of padding and 4 get none.
  DWORD pad = (OS_VABUILD_SLOT - size % OS_VABUILD_SLOT) % OS_VABUILD_SLOT;
  DWORD count = block->count;
  if (size && sh_append_to_grwblk(pool, block, value, size, builder->sub) < 0) return 0;
  if (pad && sh_append_to_grwblk(pool, block, zeros, pad, builder->sub) < 0) {
    // Drops the value again, so no unpadded argument stays behind.
    block->count = count;
    return 0;
  }
  return 1;
}

int KVAPI os_vabuild_ptrarg(KVSTG_POOL* pool, OS_VABUILD* builder, const void* pointer) {
  return os_vabuild_add(pool, builder, sizeof pointer, &pointer);
}

void* KVAPI os_vabuild_end(KVSTG_POOL* pool, OS_VABUILD* builder, DWORD* length) {
  DWORD count = 0;
  void* data = builder->block ? sh_grwblk_close(pool, builder->block, &count) : nullptr;
  builder->block = nullptr;
  if (length) *length = count;
  return data;
}
