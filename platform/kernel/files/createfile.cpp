// CreateFileA and the file object behind a file handle.
//
// Each handle has its own host descriptor (so its own file pointer). A file
// is never truncated before the share check has passed, so that a refused
// open cannot cut another handle's file short. Files carrying the read-only
// attribute are not opened for writing, also not by a privileged user. A
// file opened for deletion on close and shared with nobody loses its name
// at once.
#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include "files_internal.h"
#include "kvpipe_files.h"

namespace {
bool kvfiles_is_program_name(const std::string& host) {
  return host.size() > 4 && strcasecmp(host.c_str() + host.size() - 4, ".exe") == 0;
}

void destroy_file(KVPLAT_KOBJ* obj) {
  KVFILE* f = static_cast<KVFILE*>(obj);
  if (f->disk) kvfiles_share_end(&f->share, f->delete_on_close, f->host, f->dev, f->ino);
  if (f->fd >= 0) close(f->fd);
  delete f;
}

DWORD access_kinds(DWORD desired, DWORD flags) {
  DWORD kinds = 0;
  if (desired & (GENERIC_READ | GENERIC_ALL)) kinds |= KVF_READ;
  if (desired & (GENERIC_WRITE | GENERIC_ALL)) kinds |= KVF_WRITE;
  if ((desired & (DELETE | GENERIC_ALL)) || (flags & FILE_FLAG_DELETE_ON_CLOSE)) kinds |= KVF_DELETE;
  return kinds;
}

// Opens the host file for a disposition; *existed tells whether the file
// was there before. Returns the descriptor or -1 with the last error set.
int open_host(const std::string& host, DWORD disposition, int oflags, mode_t mode, bool* existed) {
  *existed = false;
  if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
    int fd = open(host.c_str(), oflags);
    if (fd < 0) kvfiles_set_path_error(errno, host);
    *existed = fd >= 0;
    return fd;
  }
  // Never O_PATH here: the file may have to be created.
  oflags &= ~O_PATH;
  for (;;) {
    int fd = open(host.c_str(), oflags | O_CREAT | O_EXCL, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
    if (disposition == CREATE_NEW) {
      SetLastError(ERROR_FILE_EXISTS);
      return -1;
    }
    fd = open(host.c_str(), oflags);
    if (fd >= 0) {
      *existed = true;
      return fd;
    }
    if (errno != ENOENT) break;  // removed meanwhile: create it again
  }
  kvfiles_set_path_error(errno, host);
  return -1;
}
}  // namespace

KVFILE* kvfiles_get(HANDLE h, DWORD any_of) {
  KVPLAT_KOBJ* obj = kvplat_handle_get(h, KVH_FILE);
  if (!obj) return nullptr;
  KVFILE* f = static_cast<KVFILE*>(obj);
  if (any_of && !(f->access & any_of)) {
    kvfiles_put(f);
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return f;
}

void kvfiles_put(KVFILE* f) { kvplat_kobj_release(f); }

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  if (kvpipe_is_pipe_name(lpFileName)) return kvpipe_open_client(lpFileName, dwDesiredAccess, dwFlagsAndAttributes);
  // File handles are synchronous only.
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING ||
      (dwFlagsAndAttributes & FILE_FLAG_OVERLAPPED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  DWORD kinds = access_kinds(dwDesiredAccess, dwFlagsAndAttributes);
  bool truncates = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;
  if (dwCreationDisposition == TRUNCATE_EXISTING && !(kinds & KVF_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  std::string host;
  if (!kvfiles_host_path(lpFileName, host)) return INVALID_HANDLE_VALUE;

  bool writes = (kinds & KVF_WRITE) || truncates;
  int oflags = O_CLOEXEC | O_NOCTTY;
  if (writes)
    oflags |= (kinds & KVF_READ) ? O_RDWR : O_WRONLY;
  else
    oflags |= (kinds & KVF_READ) ? O_RDONLY : O_PATH;
  if (dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH) oflags |= O_DSYNC;
  mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  // A program is known by its name: a new ".exe" file can be run, as far as
  // the umask allows.
  if (kvfiles_is_program_name(host)) mode |= (mode & 0444) >> 2;

  bool existed;
  int fd = open_host(host, dwCreationDisposition, oflags, mode, &existed);
  if (fd < 0) return INVALID_HANDLE_VALUE;

  KVFILE* f = new KVFILE;
  kvplat_kobj_init(f, KVH_FILE, destroy_file);
  f->fd = fd;
  f->access = kinds;
  f->host = host;
  KVFILES_STAT st;
  DWORD err = kvfiles_stat(fd, nullptr, &st) ? ERROR_ACCESS_DENIED : 0;
  if (!err && S_ISDIR(st.mode)) err = ERROR_ACCESS_DENIED;
  if (!err && existed && writes && kvfiles_is_readonly(st)) err = ERROR_ACCESS_DENIED;
  if (!err && S_ISREG(st.mode)) {
    f->dev = st.dev;
    f->ino = st.ino;
    err = kvfiles_share_enter(st.dev, st.ino, &f->share);
    if (!err) {
      f->disk = true;
      err = kvfiles_share_acquire(&f->share, kinds, dwShareMode);
      kvfiles_share_leave(&f->share);
    }
  }
  if (!err && f->disk && existed && truncates && ftruncate(fd, 0) != 0) err = kvfiles_error_from_errno(errno);
  if (err) {
    kvplat_kobj_release(f);
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
  }
  f->delete_on_close = f->disk && (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE);
  // Shared with nobody, the file can never be opened again by name: it goes
  // at once, so that it also goes with a process that is killed. The last
  // close then finds no host file of this inode to delete.
  if (f->delete_on_close && dwShareMode == 0) unlink(host.c_str());
  if (dwFlagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (dwFlagsAndAttributes & FILE_FLAG_RANDOM_ACCESS) posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);

  HANDLE h = kvplat_handle_open(f);
  kvplat_kobj_release(f);
  if (!h) return INVALID_HANDLE_VALUE;
  SetLastError(existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : NO_ERROR);
  return h;
}
