// The initialization file: located once per process, read and written
// through the platform's profile functions.
#include <string.h>

#include "settings.h"
#include "shprofile.h"
#include "winprofile.h"

namespace kvprof {

namespace {

// The kept name; empty until computed. Used from the application's thread.
char g_ini_name[MAX_PATH];

// dir + prefix + ".ini" when it fits limit bytes with its terminator,
// otherwise prefix + ".ini" alone.
void name_in(char* out, int limit, const char* dir, const char* prefix) {
  out[0] = '\0';
  if ((int)(strlen(dir) + strlen(prefix) + 4) < limit) strcpy(out, dir);
  strcat(out, prefix);
  strcat(out, ".ini");
}

}  // namespace

void forget_ini_name() { g_ini_name[0] = '\0'; }

int ini_file(char* path, int limit, bool creating) {
  if (!g_ini_name[0]) {
    if (limit > MAX_PATH) limit = MAX_PATH;
    Host host;
    host_program(&host);
    char dir[MAX_PATH + 1];
    read_init_path(host, dir);
    name_in(g_ini_name, limit, dir, host.prefix);
    if (creating && !file_exists(g_ini_name)) {
      OS_UtilPutInitPath("");
      strcpy(dir, host.program_dir);
      strcat(dir, "\\");
      name_in(g_ini_name, limit, dir, host.prefix);
    }
  }
  strcpy(path, g_ini_name);
  return (int)strlen(path);
}

}  // namespace kvprof

using namespace kvprof;

KVEXPORT int KVAPI UtilIniFile(char* buffer, int size, int creating) {
  if (!buffer || size <= 0) return 0;
  memset(buffer, 0, size);
  char path[MAX_PATH];
  ini_file(path, size, creating != 0);
  return copy_text(buffer, size, path);
}

KVEXPORT int KVAPI OS_UtilGetProfInt(const char* section, const char* key, int def) {
  char path[MAX_PATH];
  ini_file(path, MAX_PATH, false);
  return (int)GetPrivateProfileIntA(section, key, def, path);
}

KVEXPORT int KVAPI OS_UtilGetProfStr(const char* section, const char* key, const char* def, char* buffer,
                                     int size) {
  char path[MAX_PATH];
  ini_file(path, MAX_PATH, false);
  return (int)GetPrivateProfileStringA(section, key, def, buffer, size, path);
}

KVEXPORT int KVAPI OS_UtilPutProfStr(const char* section, const char* key, const char* value) {
  char path[MAX_PATH];
  ini_file(path, MAX_PATH, true);
  return WritePrivateProfileStringA(section, key, value, path) ? 1 : 0;
}
