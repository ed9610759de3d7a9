// The root of a registry key path.
#include <strings.h>
#include <string.h>

#include "sysfunc/text/sfdbcs.h"
#include "sysfunc/frame/sfhandlers.h"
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

}  // namespace

OBEXPORT int32_t OBAPI FN_RegistryRootKey(const char* path, uint32_t* root, const char** below) {
  *root = 0;
  *below = nullptr;
  if (!path) return 0;
  const size_t n = sf::find_single_byte(path, '\\');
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
