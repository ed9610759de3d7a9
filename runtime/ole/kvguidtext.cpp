// The braced text form of GUIDs: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// read after leading blanks (anything after the closing brace ignored) and
// written with upper-case digits.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kvregistry_local.h"

using namespace kvregobj;

namespace {

constexpr size_t kBracedLength = 38;

// The hexadecimal number of the digits at text[at, at + count): the value
// of its leading digits when others follow.
unsigned long field(const char* text, size_t at, size_t count) {
  char copy[9] = {};
  memcpy(copy, text + at, count);
  return strtoul(copy, nullptr, 16);
}

}  // namespace

extern "C" {

KVEXPORT HRESULT KVAPI KV_GUIDFromString(IValueString* string, GUID* out) {
  const char* text = text_of(string);
  if (text == nullptr || out == nullptr) return E_INVALIDARG;
  while (*text == ' ') ++text;
  if (strnlen(text, kBracedLength) < kBracedLength || text[0] != '{' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-' || text[37] != '}')
    return E_FAIL;
  out->Data1 = static_cast<uint32_t>(field(text, 1, 8));
  out->Data2 = static_cast<uint16_t>(field(text, 10, 4));
  out->Data3 = static_cast<uint16_t>(field(text, 15, 4));
  static const size_t kBytes[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) out->Data4[i] = static_cast<uint8_t>(field(text, kBytes[i], 2));
  return S_OK;
}

KVEXPORT HRESULT KVAPI KV_StringFromGUID(const GUID* guid, IValueString** out) {
  if (guid == nullptr || out == nullptr) return E_INVALIDARG;
  char text[kBracedLength + 1];
  snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(guid->Data1),
           guid->Data2, guid->Data3, guid->Data4[0], guid->Data4[1], guid->Data4[2], guid->Data4[3], guid->Data4[4],
           guid->Data4[5], guid->Data4[6], guid->Data4[7]);
  return CreateString(text, out);
}

}  // extern "C"
