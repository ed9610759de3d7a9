// Programs started with an argument vector: posix_spawn, no shell between.
#include <errno.h>
#include <string.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "errhandlingapi.h"
#include "kvplat_base.h"
#include "kvspawn.h"
#include "processthreadsapi.h"
#include "textcodec.h"
#include "winerror.h"

extern char** environ;

int kvplat_spawn(const std::string& file, bool search_path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(file.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int rc = search_path ? posix_spawnp(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ)
                       : posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return rc;
  // The program outlives nothing of ours; a thread of its own waits for its end.
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}

BOOL kvplat_start_program(LPCSTR path, const LPCSTR* args) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[4096];
  if (kvplat_path_to_host(path, host, sizeof host) < 0) return FALSE;
  std::vector<std::string> utf8;
  for (const LPCSTR* a = args; a != nullptr && *a != nullptr; ++a) utf8.push_back(kvplat::text::cp932_to_utf8(*a, strlen(*a)));
  int rc = kvplat_spawn(host, false, utf8);
  if (rc != 0) {
    SetLastError(rc == ENOENT ? ERROR_FILE_NOT_FOUND : rc == EACCES ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
