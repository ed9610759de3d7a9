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

int kvplat_spawn_pid(const std::string& file, bool search_path, const std::vector<std::string>& argv,
                     const std::string& dir, pid_t* pid) {
  // The pointers borrow the strings of argv, which must stay unchanged until the spawn returns;
  // the closing null marks the end of the vector.
  std::vector<char*> vec;
  for (const std::string& a : argv) vec.push_back(const_cast<char*>(a.c_str()));
  vec.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child closes descriptors 3 and up, so it inherits only standard input, output and error.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  // Both calls return the error number itself rather than setting errno, and callers get it
  // unchanged.
  int rc = search_path ? posix_spawnp(pid, file.c_str(), &actions, nullptr, vec.data(), environ)
                       : posix_spawn(pid, file.c_str(), &actions, nullptr, vec.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

int kvplat_spawn(const std::string& file, bool search_path, const std::vector<std::string>& args) {
  // The program's own path becomes argument 0, so args holds only what follows it.
  std::vector<std::string> argv{file};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid;
  int rc = kvplat_spawn_pid(file, search_path, argv, std::string(), &pid);
  if (rc != 0) return rc;
  // The program outlives nothing of ours; a thread of its own waits for its end.
  std::thread([pid] {
    // Reaping the child keeps it from staying a zombie. The pid is captured by value because this
    // function returns before the wait ends.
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
  // A null args means no arguments; an empty string does not end the list, only a null pointer
  // does.
  for (const LPCSTR* a = args; a != nullptr && *a != nullptr; ++a) utf8.push_back(kvplat::text::cp932_to_utf8(*a, strlen(*a)));
  int rc = kvplat_spawn(host, false, utf8);
  if (rc != 0) {
    SetLastError(rc == ENOENT ? ERROR_FILE_NOT_FOUND : rc == EACCES ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
