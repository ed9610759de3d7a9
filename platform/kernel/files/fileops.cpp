// Deleting, moving and copying files by name.
//
// Deleting or renaming a file needs delete access: an open handle that does
// not share deletion refuses it with ERROR_SHARING_VIOLATION, in this process
// or another. Files carrying the read-only attribute are not deleted or
// replaced, and devices ("nul" is /dev/null) are never deleted, moved or
// replaced.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>

#include "files_internal.h"

namespace {
struct Entry {
  std::string host;
  int err = 0;  // errno of the lookup; 0 when the name exists
  bool dir = false;
  bool regular = false;
  bool device = false;
  KVFILES_STAT st = {};
};

// Looks a name up without following a final symbolic link. False with the
// last error set when the name cannot be translated.
bool lookup(const char* winpath, Entry& e) {
  if (!kvfiles_host_path(winpath, e.host)) return false;
  e.err = kvfiles_stat(-1, e.host.c_str(), &e.st, false);
  e.dir = !e.err && S_ISDIR(e.st.mode);
  e.regular = !e.err && S_ISREG(e.st.mode);
  e.device = !e.err && (S_ISCHR(e.st.mode) || S_ISBLK(e.st.mode));
  return true;
}

// Runs op (returning a Win32 error) when no handle keeps the regular files
// among `files` from being deleted. Lock files are entered in (dev, ino)
// order so that two operations never wait for each other.
template <class Op>
DWORD guarded(std::vector<const Entry*> files, Op op) {
  files.erase(std::remove_if(files.begin(), files.end(), [](const Entry* e) { return !e || !e->regular; }),
              files.end());
  std::sort(files.begin(), files.end(), [](const Entry* a, const Entry* b) {
    return a->st.dev != b->st.dev ? a->st.dev < b->st.dev : a->st.ino < b->st.ino;
  });
  std::vector<KVFILES_SHARE> shares(files.size());
  size_t entered = 0;
  DWORD err = 0;
  for (size_t i = 0; i < files.size() && !err; ++i) {
    if (i && files[i]->st.dev == files[i - 1]->st.dev && files[i]->st.ino == files[i - 1]->st.ino) continue;
    err = kvfiles_share_enter(files[i]->st.dev, files[i]->st.ino, &shares[entered]);
    if (err) break;
    err = kvfiles_share_may_delete(&shares[entered++]);
  }
  if (!err) err = op();
  for (size_t i = 0; i < entered; ++i) kvfiles_share_end(&shares[i], false, std::string(), 0, 0);
  return err;
}

// The host path of the last part of a Windows name as written, in the host
// directory of `host` (renames that only change the case of a name).
bool host_as_written(const char* winpath, const std::string& host, std::string& out) {
  std::string win(winpath);
  std::string name = win.substr(kvfiles_name_offset(win));
  char utf8[1024];
  if (name.empty() || kvplat_cp932_to_utf8(name.c_str(), -1, utf8, sizeof utf8) < 0) return false;
  size_t slash = host.rfind('/');
  out = (slash == std::string::npos ? std::string() : host.substr(0, slash + 1)) + utf8;
  return true;
}

DWORD rename_file(const std::string& from, const std::string& to, bool replace) {
  int r = replace ? rename(from.c_str(), to.c_str())
                  : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (r != 0 && !replace && errno == EINVAL) {
    // A file system without RENAME_NOREPLACE.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) return ERROR_ALREADY_EXISTS;
    r = rename(from.c_str(), to.c_str());
  }
  if (r == 0) return 0;
  if (errno == EEXIST) return ERROR_ALREADY_EXISTS;
  return kvfiles_path_error(errno, errno == ENOENT ? to : from);
}
}  // namespace

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  Entry e;
  if (!lookup(lpFileName, e)) return FALSE;
  if (e.err) {
    kvfiles_set_path_error(e.err, e.host);
    return FALSE;
  }
  if (e.dir || e.device || (e.regular && kvfiles_is_readonly(e.st))) return kvfiles_fail(ERROR_ACCESS_DENIED);
  DWORD err = guarded({&e}, [&] { return unlink(e.host.c_str()) == 0 ? 0 : kvfiles_path_error(errno, e.host); });
  return err ? kvfiles_fail(err) : TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (!lpNewFileName) return kvfiles_fail(ERROR_INVALID_PARAMETER);
  Entry from, to;
  if (!lookup(lpExistingFileName, from) || !lookup(lpNewFileName, to)) return FALSE;
  if (from.err) {
    kvfiles_set_path_error(from.err, from.host);
    return FALSE;
  }
  if (from.device || to.device) return kvfiles_fail(ERROR_ACCESS_DENIED);
  bool replace = dwFlags & MOVEFILE_REPLACE_EXISTING;
  std::string target = to.host;
  if (!to.err && to.host == from.host) {
    // The same name in another case: rename to the name as written.
    if (!host_as_written(lpNewFileName, to.host, target)) return kvfiles_fail(ERROR_INVALID_NAME);
    to.err = ENOENT;
  }
  bool replaces = !to.err;
  if (replaces && !replace) return kvfiles_fail(ERROR_ALREADY_EXISTS);
  if (replaces && (to.dir || from.dir || (to.regular && kvfiles_is_readonly(to.st))))
    return kvfiles_fail(ERROR_ACCESS_DENIED);
  DWORD err = guarded({&from, replaces ? &to : nullptr}, [&] { return rename_file(from.host, target, replace); });
  if (err == ERROR_NOT_SAME_DEVICE && (dwFlags & MOVEFILE_COPY_ALLOWED) && !from.dir)
    return CopyFileA(lpExistingFileName, lpNewFileName, !replace) && DeleteFileA(lpExistingFileName);
  return err ? kvfiles_fail(err) : TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

// The copy gets the permissions and the write time of the source. A copy
// that fails half way is removed.
BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  HANDLE in = CreateFileA(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return FALSE;
  HANDLE out = CreateFileA(lpNewFileName, GENERIC_WRITE, 0, nullptr, bFailIfExists ? CREATE_NEW : CREATE_ALWAYS,
                           0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    CloseHandle(in);
    return kvfiles_fail(err);
  }
  std::vector<char> buf(1 << 16);
  DWORD err = 0;
  for (;;) {
    DWORD got = 0, put = 0;
    if (!ReadFile(in, buf.data(), (DWORD)buf.size(), &got, nullptr) ||
        (got && !WriteFile(out, buf.data(), got, &put, nullptr))) {
      err = GetLastError();
      break;
    }
    if (!got) break;
  }
  KVFILE* src = kvfiles_get(in);
  KVFILE* dst = kvfiles_get(out);
  KVFILES_STAT st;
  if (!err && src && dst && dst->disk) {
    if (int e = kvfiles_stat(src->fd, nullptr, &st))
      err = kvfiles_error_from_errno(e);
    else if (!SetFileTime(out, nullptr, nullptr, &st.write))
      err = GetLastError();
    else if (fchmod(dst->fd, st.mode & 07777) != 0)
      err = kvfiles_error_from_errno(errno);
  }
  if (src) kvfiles_put(src);
  if (dst) kvfiles_put(dst);
  CloseHandle(in);
  CloseHandle(out);
  if (err) {
    DeleteFileA(lpNewFileName);
    return kvfiles_fail(err);
  }
  return TRUE;
}
