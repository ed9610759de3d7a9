// Marshalling buffers: blocks of the session's value sub-pool that grow as
// packed bytes are appended and are read back within their length.
#include "kvstg.h"
#include "marshal_local.h"
#include "core/api/obmgr.h"

namespace dllmarshal {

namespace {

// Bytes the block keeps beyond its length after each growth.
constexpr uint32_t kSpare = 16;

}  // namespace

uint8_t* grow(obThis* ctx, OT_DLL_BUFFER* buf, uint32_t n) {
  const uint32_t old_length = buf->length;
  if (n > UINT32_MAX - kSpare - old_length) return nullptr;
  const uint32_t length = old_length + n;
  if (length > buf->capacity) {
    void* block = ob_realloc_in_pool(ctx, buf->data, length + kSpare, ctx->value_subpool);
    if (!block) return nullptr;
    buf->data = static_cast<uint8_t*>(block);
    buf->capacity = length + kSpare;
  }
  buf->length = length;
  return buf->data + old_length;
}

const uint8_t* take(const OT_DLL_BUFFER* buf, uint32_t* pos, uint32_t n) {
  if (!buf->data || *pos > buf->length || n > buf->length - *pos) return nullptr;
  const uint8_t* at = buf->data + *pos;
  *pos += n;
  return at;
}

}  // namespace dllmarshal

extern "C" void ot_dll_free_buffer(obThis* ctx, OT_DLL_BUFFER* buf) {
  if (!buf) return;
  if (buf->data) {
    obFreeDebug(ctx, buf->data);
    kvstg_fee(ctx->pool, buf->data);
  }
  buf->data = nullptr;
  buf->length = 0;
  buf->capacity = 0;
}
