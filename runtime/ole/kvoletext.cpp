// Texts across automation: a BSTR's characters as code page 932 and back,
// through the platform's conversions (never the C library's locale).
#include <string.h>
#include <winnls.h>

#include "ole/api/kvolevariant.h"
#include "core/api/obfield.h"

namespace {
constexpr UINT kCodePage = 932;
}

char* KVOLE_BstrToText(obThis* rt, BSTR text) {
  const int chars = static_cast<int>(SysStringLen(text));
  const int bytes = chars > 0 ? WideCharToMultiByte(kCodePage, 0, text, chars, nullptr, 0, nullptr, nullptr) : 0;
  char* out = ob_alloc_string(rt, static_cast<uint32_t>(bytes) + 1);
  if (out == nullptr) return nullptr;
  if (bytes > 0) WideCharToMultiByte(kCodePage, 0, text, chars, out, bytes, nullptr, nullptr);
  out[bytes] = '\0';
  return out;
}

BSTR KVOLE_TextToBstr(const char* text) {
  if (text == nullptr) return nullptr;
  const int chars = MultiByteToWideChar(kCodePage, 0, text, -1, nullptr, 0);
  if (chars < 1) return SysAllocStringLen(nullptr, 0);
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(chars - 1));
  if (out != nullptr) MultiByteToWideChar(kCodePage, 0, text, -1, out, chars);
  return out;
}

uint32_t KVOLE_WideToBuffer(const WCHAR* text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  if (!text) return 0;
  // Whole characters only: a character that would not fit with the NUL
  // ends the text before it.
  uint32_t used = 0;
  char one[4];
  for (const WCHAR* c = text; *c; ++c) {
    const int bytes = WideCharToMultiByte(kCodePage, 0, c, 1, one, sizeof one, nullptr, nullptr);
    if (bytes < 1 || used + static_cast<uint32_t>(bytes) + 1 > size) break;
    memcpy(buffer + used, one, static_cast<size_t>(bytes));
    used += static_cast<uint32_t>(bytes);
  }
  buffer[used] = '\0';
  return used;
}
