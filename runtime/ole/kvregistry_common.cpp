// The helpers the registry objects share.
#include <errno.h>
#include <stdlib.h>

#include "kvregistry_local.h"

namespace kvregobj {

// Small conversions for the registry objects: string values to and from C text, platform errors to
// HRESULTs, and text to numbers, with null or false standing for failure.
const char* text_of(IValueString* s) {
  if (s == nullptr) return nullptr;
  LPCSTR text = nullptr;
  return SUCCEEDED(s->lpVtbl->GetText(s, &text)) ? text : nullptr;
}

IValueString* make_string(const char* text) {
  IValueString* s = nullptr;
  return SUCCEEDED(CreateString(text, &s)) ? s : nullptr;
}

HRESULT result_of(LONG error) {
  switch (error) {
    case ERROR_SUCCESS: return S_OK;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return KV_E_REG_NOTFOUND;
    case ERROR_NO_MORE_ITEMS: return KV_E_REG_NOMOREITEMS;
    case ERROR_ACCESS_DENIED: return E_ACCESSDENIED;
    case ERROR_INSUFFICIENT_BUFFER:
    case ERROR_MORE_DATA: return KV_E_REG_BUFFERSMALL;
    // Setting the top bit makes any other error a failure code: 87 (0x57) becomes 0x80000057.
    default: return static_cast<HRESULT>(static_cast<ULONG>(error) | 0x80000000u);
  }
}

// Leading blanks are accepted, trailing characters are not: "42x" returns false with 42 already in
// *out.
bool parse_decimal(const char* text, LONG* out) {
  if (text == nullptr) return false;
  char* end = nullptr;
  errno = 0;
  const long value = strtol(text, &end, 10);
  *out = static_cast<LONG>(value);
  return end != text && *end == '\0';
}

}  // namespace kvregobj
