// Storage of values in the session's lvalue sub-pool: strings, blob bodies
// ({u32 length, bytes, spare byte}), decimals, doubles and date-times.
#include <string.h>

#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/otvalue.h"

namespace {

// The allocating, resizing and copying functions here take their blocks from one sub-pool, the
// session's lvalue_subpool, while a free needs just the session's pool and the block. The ob_dup
// functions work out the source's size, get a block through alloc and copy the bytes, so a copy
// shares no storage with its source. Blob sizes go through blob_bytes first, and its 0 turns an
// oversized request into a null result before the pool is asked.
KVSTG_SUBPOOL* lvalues(obThis* ctx) { return ctx->lvalue_subpool; }

void* alloc(obThis* ctx, uint32_t size) { return kvstg_alc(ob_pool(ctx), size, lvalues(ctx)); }

// Null comes back for a null value as well as for a failed allocation, so a caller that must tell
// them apart tests value first.
void* dup(obThis* ctx, const void* value, uint32_t size) {
  void* copy = value ? alloc(ctx, size) : nullptr;
  if (copy) memcpy(copy, value, size);
  return copy;
}

// A blob body's bytes in all: its length plus the length word and the
// spare byte; 0 when that does not fit 32 bits.
uint32_t blob_bytes(uint32_t length) {
  // Subtracting on the limit's side keeps the test from wrapping. With 5 bytes of overhead,
  // 0xFFFFFFFA still gives 0xFFFFFFFF, while 0xFFFFFFFB gives 0.
  return length > 0xFFFFFFFFu - OB_BLOB_OVERHEAD ? 0 : length + OB_BLOB_OVERHEAD;
}

}  // namespace

// The length is the whole block's size, so the caller counts the terminating zero: "abc" needs 4.
OBEXPORT char* OBAPI ob_alloc_string(obThis* ctx, uint32_t length) {
  return static_cast<char*>(alloc(ctx, length));
}

OBEXPORT void* OBAPI ob_alloc_blob(obThis* ctx, uint32_t length) {
  return blob_bytes(length) ? ob_alloc_blob_in_pool(ctx, length, lvalues(ctx)) : nullptr;
}

OBEXPORT void* OBAPI ob_alloc_dec(obThis* ctx) { return alloc(ctx, OT_SIZE_DECIMAL); }
OBEXPORT double* OBAPI ob_alloc_double(obThis* ctx) { return static_cast<double*>(alloc(ctx, OT_SIZE_DOUBLE)); }
OBEXPORT void* OBAPI ob_alloc_time(obThis* ctx) { return alloc(ctx, OT_SIZE_TIME); }

OBEXPORT char* OBAPI ob_realloc_string(obThis* ctx, char* block, uint32_t length) {
  return static_cast<char*>(ob_realloc_in_pool(ctx, block, length, lvalues(ctx)));
}

OBEXPORT void* OBAPI ob_realloc_blob(obThis* ctx, void* block, uint32_t length) {
  uint32_t bytes = blob_bytes(length);
  void* body = bytes ? ob_realloc_in_pool(ctx, block, bytes, lvalues(ctx)) : nullptr;
  // The resized body still holds the old length word, so the new one is written over it. An
  // oversized length never reaches the pool and leaves block as it was.
  if (body) memcpy(body, &length, sizeof length);
  return body;
}

OBEXPORT char* OBAPI ob_dup_string(obThis* ctx, const char* text) {
  return text ? static_cast<char*>(dup(ctx, text, static_cast<uint32_t>(strlen(text)) + 1)) : nullptr;
}

OBEXPORT void* OBAPI ob_dup_blob(obThis* ctx, const void* blob) {
  if (!blob) return nullptr;
  uint32_t length = 0;
  memcpy(&length, blob, sizeof length);
  uint32_t bytes = blob_bytes(length);
  return bytes ? dup(ctx, blob, bytes) : nullptr;
}

OBEXPORT void* OBAPI ob_dup_dec(obThis* ctx, const void* value) { return dup(ctx, value, OT_SIZE_DECIMAL); }
OBEXPORT double* OBAPI ob_dup_double(obThis* ctx, const double* value) {
  return static_cast<double*>(dup(ctx, value, OT_SIZE_DOUBLE));
}
OBEXPORT void* OBAPI ob_dup_time(obThis* ctx, const void* value) { return dup(ctx, value, OT_SIZE_TIME); }

OBEXPORT void OBAPI ob_free_value(obThis* ctx, void* block) {
  if (block) kvstg_fee(ob_pool(ctx), block);
}

OBEXPORT void OBAPI ob_free_memory(obThis* ctx, void* block) {
  if (block) kvstg_fee(ob_pool(ctx), block);
}
