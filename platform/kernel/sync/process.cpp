// Programs started from a command line: the process object behind their
// handles, signalled when the program ends and reaped at its last release.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "cmdline.h"
#include "errhandlingapi.h"
#include "kvplat_base.h"
#include "kvplat_handles.h"
#include "kvspawn.h"
#include "processthreadsapi.h"
#include "syncobj.h"
#include "textcodec.h"
#include "winerror.h"

namespace {

struct KProcess {
  KVPLAT_KOBJ hdr;
  pid_t pid = 0;
  // Guarded by the wait lock.
  bool ended = false;
  DWORD exit_code = STILL_ACTIVE;
};

BOOL process_signalled(KVPLAT_KOBJ* obj, DWORD) { return ((KProcess*)obj)->ended; }

const KVPLAT_WAIT_OPS kProcessOps = {process_signalled, nullptr};

// The last release comes after the end was seen (the watcher holds a
// reference until then), so the wait cannot block.
void destroy_process(KVPLAT_KOBJ* obj) {
  auto* p = (KProcess*)obj;
  while (waitpid(p->pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  delete p;
}

// Waits for the program's end without reaping it, so that its process id
// stays its own while handles are open.
void watch(KProcess* p) {
  siginfo_t info;
  memset(&info, 0, sizeof info);
  while (waitid(P_PID, (id_t)p->pid, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  kvplat_wait_lock();
  p->exit_code = info.si_code == CLD_EXITED ? (DWORD)info.si_status : 128 + (DWORD)info.si_status;
  p->ended = true;
  kvplat_waitable_wake(&p->hdr);
  kvplat_wait_unlock();
  kvplat_kobj_release(&p->hdr);
}

bool is_executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string main_program_dir() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  std::string path(exe, (size_t)n);
  return path.substr(0, path.rfind('/'));
}

// A bare program name in the main program's directory, then in the absolute
// PATH entries; as written, then with ".exe" when it has no extension.
bool find_bare_program(const std::string& name, std::string* host) {
  std::vector<std::string> dirs{main_program_dir()};
  const char* path = getenv("PATH");
  for (std::string rest = path ? path : ""; !rest.empty();) {
    size_t colon = rest.find(':');
    std::string dir = rest.substr(0, colon);
    rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);
  }
  std::vector<std::string> names{name};
  if (name.find('.') == std::string::npos) names.push_back(name + ".exe");
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    for (const std::string& n : names) {
      if (is_executable(dir + "/" + n)) {
        *host = dir + "/" + n;
        return true;
      }
    }
  }
  return false;
}

DWORD error_of(int err) { return err == EACCES || err == EPERM ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND; }

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

BOOL WINAPI CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                           BOOL, DWORD, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA,
                           LPPROCESS_INFORMATION lpProcessInformation) {
  if (lpApplicationName != nullptr || lpCommandLine == nullptr || lpEnvironment != nullptr ||
      lpProcessInformation == nullptr)
    return fail(ERROR_INVALID_PARAMETER);
  // Quotes, blanks and tabs are never trail bytes, so the program is found
  // in code page 932; the arguments are split in UTF-8, where a trail byte
  // is never a backslash.
  std::string line = lpCommandLine;
  std::string program;
  size_t rest = kv_command_program(line, &program);
  if (program.empty()) return fail(ERROR_FILE_NOT_FOUND);
  std::string host;
  if (program.find_first_of("\\/:") != std::string::npos) {
    char buf[4096];
    if (kvplat_path_to_host(program.c_str(), buf, sizeof buf) < 0) return FALSE;
    host = buf;
  } else if (!find_bare_program(kvplat::text::cp932_to_utf8(program.data(), program.size()), &host)) {
    return fail(ERROR_FILE_NOT_FOUND);
  }
  std::string dir;
  if (lpCurrentDirectory != nullptr) {
    char buf[4096];
    if (kvplat_path_to_host(lpCurrentDirectory, buf, sizeof buf) < 0) return FALSE;
    dir = buf;
  }
  std::vector<std::string> argv{kvplat::text::cp932_to_utf8(program.data(), program.size())};
  for (std::string& a : kv_split_arguments(kvplat::text::cp932_to_utf8(line.data() + rest, line.size() - rest)))
    argv.push_back(std::move(a));
  pid_t pid;
  int rc = kvplat_spawn_pid(host, false, argv, dir, &pid);
  if (rc != 0) return fail(error_of(rc));

  auto* p = new KProcess;
  kvplat_waitable_init(&p->hdr, KVH_PROCESS, destroy_process, &kProcessOps);
  p->pid = pid;
  HANDLE process = kvplat_handle_open(&p->hdr);
  HANDLE thread = process ? kvplat_handle_open(&p->hdr) : nullptr;
  if (thread == nullptr && process != nullptr) {
    CloseHandle(process);
    process = nullptr;
  }
  kvplat_kobj_addref(&p->hdr);  // the watcher's, released once the end is seen
  std::thread(watch, p).detach();
  kvplat_kobj_release(&p->hdr);  // the creator's
  if (process == nullptr) return FALSE;
  lpProcessInformation->hProcess = process;
  lpProcessInformation->hThread = thread;
  lpProcessInformation->dwProcessId = (DWORD)pid;
  lpProcessInformation->dwThreadId = (DWORD)pid;
  return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  return kv_locked<KProcess>(hProcess, KVH_PROCESS, [&](KProcess& p) {
    *lpExitCode = p.exit_code;
    return TRUE;
  });
}
