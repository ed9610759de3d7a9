// The process-wide current directory, kept in Windows form (CP932) as it was
// set, and mirrored into the host's current directory so that host paths
// relative to it mean the same.
#include <errno.h>
#include <unistd.h>

#include "files_internal.h"

namespace {
std::mutex g_mu;
std::string g_cwd;  // empty until first asked for or set

// Drops a trailing separator unless the path is a root ("C:\", "/").
std::string without_trailing_sep(std::string p) {
  if (kvfiles_ends_with_sep(p) && kvfiles_root_length(p) < p.size()) p.pop_back();
  return p;
}
}  // namespace

std::string kvfiles_current_dir() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_cwd.empty()) {
    char host[4096];
    if (!getcwd(host, sizeof host) || !kvfiles_windows_path_of_host(host, g_cwd) || g_cwd.empty()) g_cwd.assign(1, '/');
  }
  return g_cwd;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  return kvfiles_copy_out(kvfiles_current_dir(), lpBuffer, nBufferLength);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName) {
  std::string full, host;
  KVFILES_STAT st;
  if (!kvfiles_full_path(lpPathName, full) || !kvfiles_stat_name(full.c_str(), host, st)) return FALSE;
  if (!S_ISDIR(st.mode)) return kvfiles_fail(ERROR_DIRECTORY);
  std::lock_guard<std::mutex> lock(g_mu);
  if (chdir(host.c_str()) != 0) {
    kvfiles_set_path_error(errno, host);
    return FALSE;
  }
  g_cwd = without_trailing_sep(full);
  return TRUE;
}
