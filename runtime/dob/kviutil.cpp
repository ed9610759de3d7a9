// The identifier utilities of the interface objects: identifiers to their
// 38-character text and back, copies, new identifiers, the one description
// of every result, and library lists moved to another directory.
#include <comclass.h>
#include <fjstr.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include "dob/api/kvi.h"

namespace {

int32_t string_for(const KVIID* id, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  if (!id) return KVRESULT_FAIL;
  char text[40];
  snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned)id->Data1,
           (unsigned)id->Data2, (unsigned)id->Data3, id->Data4[0], id->Data4[1], id->Data4[2], id->Data4[3],
           id->Data4[4], id->Data4[5], id->Data4[6], id->Data4[7]);
  return CreateKVIString(text, out);
}

// One field of the text: the hexadecimal digits of exactly its characters;
// a character that is no digit ends the value there.
unsigned long field(const char* text, int at, int length) {
  char copy[9] = {};
  memcpy(copy, text + at, length);
  return strtoul(copy, nullptr, 16);
}

int32_t for_string(KVIString* string, KVIID* out) {
  const char* text = kvi_string_text(string);
  if (!text || !out) return KVRESULT_FAIL;
  while (*text == ' ') ++text;
  if (strnlen(text, 38) < 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
      text[24] != '-' || text[37] != '}')
    return KVRESULT_FAIL;
  KVIID id;
  id.Data1 = (uint32_t)field(text, 1, 8);
  id.Data2 = (uint16_t)field(text, 10, 4);
  id.Data3 = (uint16_t)field(text, 15, 4);
  static const int kBytes[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) id.Data4[i] = (uint8_t)field(text, kBytes[i], 2);
  *out = id;
  return 0;
}

// The file name and extension of a path: drive and directory dropped
// (either separator; a trail byte that looks like one does not count).
const char* file_part(const char* path) {
  const char* file = (path[0] && path[1] == ':') ? path + 2 : path;
  for (unsigned short separator : {'\\', '/'})
    if (const char* last = fjstrrchr(file, separator)) file = last + 1;
  return file;
}

}  // namespace

extern "C" {

int32_t KVAPI KVUtil_StringForKVIID(const KVIID* id, KVIString** out) { return string_for(id, out); }
int32_t KVAPI KVUtil_StringForKVCLSID(const KVCLSID* id, KVIString** out) { return string_for(id, out); }
int32_t KVAPI KVUtil_KVIIDForString(KVIString* text, KVIID* out) { return for_string(text, out); }
int32_t KVAPI KVUtil_KVCLSIDForString(KVIString* text, KVCLSID* out) { return for_string(text, out); }

int32_t KVAPI KVUtil_CopyKVIID(KVIID* destination, const KVIID* source) {
  if (!destination || !source) return KVRESULT_FAIL;
  memcpy(destination, source, sizeof *destination);
  return 0;
}
int32_t KVAPI KVUtil_CopyKVCLSID(KVCLSID* destination, const KVCLSID* source) {
  return KVUtil_CopyKVIID(destination, source);
}

int32_t KVUtil_CreateKVIID(KVIID* out) {
  if (!out) return KVRESULT_FAIL;
  GUID guid;
  HRESULT hr = CoCreateGuid(&guid);
  if (hr < 0) {
    memset(out, 0, sizeof *out);
    return hr;
  }
  static_assert(sizeof guid == sizeof *out, "an identifier is a GUID");
  memcpy(out, &guid, sizeof *out);
  return 0;
}

int32_t KVAPI KVUtil_DescriptionFor(int32_t, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  return CreateKVIString("KVRESULT_FAIL", out);
}

// Every element of the list becomes directory\name.ext; the result grows
// with what it holds, so long names are never cut.
int32_t KVAPI KVUtil_ReplaceLibraryPathsIn(KVIString* list, KVIString* directory, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  const char* text = kvi_string_text(list);
  const char* folder = kvi_string_text(directory);
  if (!text || !directory || !folder) return KVRESULT_FAIL;
  std::string work(text), result;
  char* element = &work[0];
  for (;;) {
    char* semicolon = fjstrchr(element, ';');
    if (semicolon) *semicolon = 0;
    result += folder;
    result += '\\';
    result += file_part(element);
    if (!semicolon) break;
    result += ';';
    element = semicolon + 1;
  }
  return CreateKVIString(result.c_str(), out);
}

}  // extern "C"
