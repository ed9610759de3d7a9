// The shared initialization file named by the key "sharedIni" of the host
// prefix's section in the initialization file.
#include <string.h>

#include "settings.h"
#include "shprofile.h"
#include "winprofile.h"

namespace kvprof {

namespace {

// The shared file's name into a MAX_PATH buffer; its length, 0 for none.
int shared_ini(char* name) {
  Host host;
  host_program(&host);
  char path[MAX_PATH];
  ini_file(path, MAX_PATH, false);
  return (int)GetPrivateProfileStringA(host.prefix, "sharedIni", "", name, MAX_PATH, path);
}

}  // namespace

}  // namespace kvprof

using namespace kvprof;

KVEXPORT int KVAPI OS_NetworkSharedProfileAccessible(void) {
  char name[MAX_PATH];
  return shared_ini(name);
}

KVEXPORT int KVAPI OS_NetworkGetProfInt(const char* section, const char* key, int def) {
  char name[MAX_PATH];
  return shared_ini(name) ? (int)GetPrivateProfileIntA(section, key, def, name) : def;
}

KVEXPORT int KVAPI OS_NetworkGetProfStr(const char* section, const char* key, const char* def, char* buffer,
                                        int size) {
  char name[MAX_PATH];
  if (shared_ini(name)) return (int)GetPrivateProfileStringA(section, key, def, buffer, size, name);
  return buffer ? copy_text(buffer, size, def ? def : "") : 0;
}

KVEXPORT int KVAPI OS_NetworkPutProfStr(const char* section, const char* key, const char* value) {
  char name[MAX_PATH];
  return shared_ini(name) && WritePrivateProfileStringA(section, key, value, name) ? 1 : 0;
}
