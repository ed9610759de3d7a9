// The root of a registry key path.
#include <strings.h>
#include <string.h>

#include "sfhandlers.h"
#include "winreg.h"

namespace {

struct Root {
  const char* name;
  HKEY key;
};

const Root kRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},         {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", HKEY_USERS},                       {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA}, {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Where the root part ends: the first backslash that is no trail byte.
size_t root_length(const char* path) {
  size_t i = 0;
  while (path[i] && path[i] != '\\') i += is_lead((unsigned char)path[i]) && path[i + 1] ? 2 : 1;
  return i;
}

}  // namespace

OBEXPORT int32_t OBAPI FN_RegistryRootKey(const char* path, uint32_t* root, const char** below) {
  *root = 0;
  *below = nullptr;
  if (!path) return 0;
  const size_t n = root_length(path);
  const Root* found = nullptr;
  for (const Root& r : kRoots) {
    if (n == 0 || n > strlen(r.name) || strncasecmp(path, r.name, n) != 0) continue;
    if (n == strlen(r.name)) {  // the full name
      found = &r;
      break;
    }
    if (found) return 0;  // a beginning that two names share
    found = &r;
  }
  if (!found) return 0;
  *root = (uint32_t)(uintptr_t)found->key;
  *below = path[n] ? path + n + 1 : path + n;
  return 1;
}
