// Pipe names, the computers that name this one, and the private directory
// that holds one socket file per pipe name.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "pipes_internal.h"
#include "sysinfoapi.h"
#include "winerror.h"

namespace kvpipe {
namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

bool names_this_computer(const std::string& computer, bool client) {
  if (computer == ".") return true;
  if (!client) return false;
  if (computer.empty() || strcasecmp(computer.c_str(), "localhost") == 0) return true;
  char mine[64];
  DWORD size = sizeof mine;
  return GetComputerNameA(mine, &size) && strcasecmp(computer.c_str(), mine) == 0;
}

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

}  // namespace

std::string escape_name(const std::string& name) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : name) {
    if (c >= 'A' && c <= 'Z') c = (unsigned char)(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-') {
      out += (char)c;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

DWORD private_dir(bool create, std::string* dir) {
  const char* run = getenv("XDG_RUNTIME_DIR");
  *dir = run && run[0] == '/' ? std::string(run) + "/kvpipe" : "/tmp/kvpipe-" + std::to_string(getuid());
  if (create && mkdir(dir->c_str(), 0700) != 0 && errno != EEXIST) return ERROR_ACCESS_DENIED;
  struct stat st;
  if (lstat(dir->c_str(), &st) != 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
  // Only a directory of this user that no one else may enter.
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077)) return ERROR_ACCESS_DENIED;
  return 0;
}

DWORD socket_path(const char* name, bool client, bool create, std::string* path) {
  if (!name || !is_sep(name[0]) || !is_sep(name[1])) return ERROR_INVALID_NAME;
  const char* p = name + 2;
  const char* q = p;
  while (*q && !is_sep(*q)) ++q;
  std::string computer(p, q);
  if (!*q || strncasecmp(q + 1, "pipe", 4) != 0 || !is_sep(q[5]) || !q[6]) return ERROR_INVALID_NAME;
  if (!names_this_computer(computer, client)) return client ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME;
  std::string dir;
  if (DWORD e = private_dir(create, &dir)) return e;
  std::string file = escape_name(q + 6);
  const size_t room = sizeof(((sockaddr_un*)nullptr)->sun_path) - 1;
  if (dir.size() + 1 + file.size() > room) {
    char tail[24];
    snprintf(tail, sizeof tail, "~%016llx", (unsigned long long)fnv1a(file));
    file = file.substr(0, 48) + tail;
  }
  if (dir.size() + 1 + file.size() > room) return ERROR_FILENAME_EXCED_RANGE;
  *path = dir + "/" + file;
  return 0;
}

}  // namespace kvpipe
