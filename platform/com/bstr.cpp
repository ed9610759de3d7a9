// Length-prefixed wide strings.
#include <stdlib.h>
#include <string.h>

#include "oleauto.h"

namespace {

// The block: a 32-bit byte length, the characters, a 16-bit terminator.
BSTR make(const OLECHAR* text, UINT len) {
  // The limit keeps the byte count within the 32-bit prefix and leaves room for the prefix and the
  // terminator in the sum passed to malloc.
  const size_t bytes = (size_t)len * sizeof(OLECHAR);
  if (bytes > 0x7FFFFFF0u) return nullptr;
  auto* block = (BYTE*)malloc(sizeof(DWORD) + bytes + sizeof(OLECHAR));
  if (!block) return nullptr;
  const DWORD stored = (DWORD)bytes;
  memcpy(block, &stored, sizeof stored);
  auto* chars = (OLECHAR*)(block + sizeof(DWORD));
  if (text)
    memcpy(chars, text, bytes);
  else
    memset(chars, 0, bytes);
  chars[len] = 0;
  return chars;
}

}  // namespace

BSTR WINAPI SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  UINT len = 0;
  while (psz[len]) ++len;
  return make(psz, len);
}

BSTR WINAPI SysAllocStringLen(const OLECHAR* psz, UINT len) { return make(psz, len); }

void WINAPI SysFreeString(BSTR bstr) {
  // The pointer callers hold is sizeof(DWORD) past the start of the malloc block, so free needs it
  // moved back.
  if (bstr) free((BYTE*)bstr - sizeof(DWORD));
}

UINT WINAPI SysStringLen(BSTR bstr) {
  if (!bstr) return 0;
  DWORD bytes;
  memcpy(&bytes, (BYTE*)bstr - sizeof(DWORD), sizeof bytes);
  // The length comes from the prefix, so zero characters inside the string count too.
  return bytes / sizeof(OLECHAR);
}
