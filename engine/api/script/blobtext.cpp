// Blobs between the state and change methods and a script: blob values,
// their text form, by-reference targets and blob arguments.
#include <string.h>

#include "blob_local.h"
#include "kvscriptargs.h"
#include "kvscriptrefs.h"
#include "rows/api/rzrowops.h"

namespace {

constexpr char kPrefix[] = "KVBLOB";
constexpr uint32_t kPrefixLength = sizeof kPrefix - 1;
constexpr char kDigits[] = "0123456789ABCDEF";

// The value of one hexadecimal digit of either case, -1 for another byte.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

char* rzScriptBlobToText(obThis* ctx, const void* bytes, uint32_t n) {
  // 2n + 7 bytes must fit the pool's 32-bit sizes.
  if (n > (UINT32_MAX - kPrefixLength - 1) / 2) return nullptr;
  auto* text = static_cast<char*>(ob_realloc_in_pool(ctx, nullptr, 2 * n + kPrefixLength + 1, nullptr));
  if (!text) return nullptr;
  memcpy(text, kPrefix, kPrefixLength);
  const auto* in = static_cast<const uint8_t*>(bytes);
  char* out = text + kPrefixLength;
  for (uint32_t i = 0; i < n; ++i) {
    *out++ = kDigits[in[i] >> 4];
    *out++ = kDigits[in[i] & 0x0F];
  }
  *out = 0;
  return text;
}

int32_t rzScriptBlobTextSize(const char* text, uint32_t* n) {
  const size_t length = text ? strlen(text) : 0;
  if (length <= kPrefixLength || (length - kPrefixLength) % 2 != 0 || memcmp(text, kPrefix, kPrefixLength) != 0 ||
      (length - kPrefixLength) / 2 > UINT32_MAX - 4)
    return -5;
  *n = static_cast<uint32_t>((length - kPrefixLength) / 2);
  return 0;
}

int32_t rzScriptBlobTextDecode(const char* text, uint32_t n, uint8_t* out) {
  const char* in = text + kPrefixLength;
  for (uint32_t i = 0; i < n; ++i) {
    const int high = digit_value(in[2 * i]), low = digit_value(in[2 * i + 1]);
    if (high < 0 || low < 0) return -5;
    out[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return 0;
}

int32_t rzScriptBlobFromText(obThis* ctx, const char* text, void** body) {
  *body = nullptr;
  uint32_t n = 0;
  if (rzScriptBlobTextSize(text, &n) != 0) return -5;
  auto* block = static_cast<uint8_t*>(ob_realloc_in_pool(ctx, nullptr, n + 4, nullptr));
  if (!block) return -6;
  memcpy(block, &n, 4);
  if (rzScriptBlobTextDecode(text, n, block + 4) != 0) {
    // A partly filled block is given up.
    ob_free_memory(ctx, block);
    return -5;
  }
  *body = block;
  return 0;
}

void* rzScriptBlobBody(obThis* ctx, const void* bytes, uint32_t n) {
  if (n > UINT32_MAX - 5) return nullptr;
  auto* block = static_cast<uint8_t*>(ob_realloc_in_pool(ctx, nullptr, n + 5, nullptr));
  if (!block) return nullptr;
  memcpy(block, &n, 4);
  if (n) memcpy(block + 4, bytes, n);
  return block;
}

OT_REFPAK* rzScriptRefTarget(obThis* ctx, uint16_t* type, bool* null) {
  OT_DATA_NODE* item = ot_get_next_lvalue_arg(ctx, nullptr);
  *type = item ? item->type : 0;
  if (!item || (item->flags & OT_FLAG_REFMASK) != OT_FLAG_BYREF || !item->value) {
    *null = true;
    return nullptr;
  }
  *null = *null || (item->flags & OT_FLAG_NULL) != 0;
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(item->value));
}

void rzScriptHandOverBlob(obThis* ctx, HWND window, OT_REFPAK* packet, uint16_t type, void* bytes, int32_t length) {
  if (!bytes) return;
  const auto n = static_cast<uint32_t>(length);
  if (length > 0 && type == OT_BLOB) {
    if (void* body = rzScriptBlobBody(ctx, bytes, n)) ot_assign_ref_blob(ctx, packet, body, 0);
  } else if (length > 0 && type == OT_STRING) {
    if (char* text = rzScriptBlobToText(ctx, bytes, n)) ot_assign_ref_string(ctx, packet, text, 0);
  }
  rzFreeBlob(window, bytes);
}

const void* rzScriptBlobArg(obThis* ctx, bool* null, bool* owned, int32_t* code) {
  *owned = false;
  *code = 0;
  const OT_DATA_NODE* item = ot_get_next_lvalue_arg(ctx, nullptr);
  if (item && (item->flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF)
    item = ot_refpak_target(ctx, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(item->value)));
  if (!item || (item->flags & OT_FLAG_NULL)) {
    *null = true;
    return nullptr;
  }
  const void* value = reinterpret_cast<const void*>(static_cast<uintptr_t>(item->value));
  if (item->type == OT_BLOB) return value;
  if (item->type != OT_STRING) return nullptr;
  void* body = nullptr;
  *code = rzScriptBlobFromText(ctx, static_cast<const char*>(value), &body);
  *owned = body != nullptr;
  return body;
}
