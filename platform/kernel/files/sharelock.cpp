// Share modes, deletion on close and byte-range locks, held between all
// handles of all processes that use the same platform root.
//
// Every open regular file (keyed by device and inode) has a lock file
// <root>/locks/<dev>-<ino>. Each handle opens the lock file itself, so each
// handle is its own open file description, and records its state with
// open-file-description locks (F_OFD_*), which conflict between
// descriptions whether they belong to one process or to several, and vanish
// when the description is closed, also when a process dies:
//
//   byte 0        entry lock: held exclusively while a participant checks
//                 and changes the records, so that check and record are one step
//   bytes 1..3    one shared lock per access kind the handle has (read,
//                 write, delete)
//   bytes 4..6    one shared lock per access kind the handle does not share
//   byte 7        a shared lock held by every handle ("still open")
//   bytes 16..    the handle's LockFile ranges, exclusive, at 16 + offset
//
// A conflict is seen with F_OFD_GETLK: a write lock that would conflict
// means another handle holds the byte. The content of the lock file is one
// byte: 1 when the file is to be deleted by its last handle (a mark that no
// handle holds any more is one left by a process that died; it is dropped).
//
// The last participant removes the lock file. A participant that opened the
// lock file just before it was removed notices, once it holds the entry lock,
// that its descriptor no longer names the file at the path, and starts over.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <climits>

#include "files_internal.h"

namespace {
constexpr off_t kEntry = 0;
constexpr off_t kAccess = 1;
constexpr off_t kDeny = 4;
constexpr off_t kOpen = 7;
constexpr off_t kRanges = 16;
constexpr int kKinds[] = {KVF_READ, KVF_WRITE, KVF_DELETE};

int ofd_lock(int fd, int cmd, short type, off_t start, off_t len) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  int r;
  while ((r = fcntl(fd, cmd, &fl)) < 0 && errno == EINTR) {
  }
  return r;
}

// Whether a handle other than this participant holds a lock in the range.
bool held_by_other(int fd, off_t start, off_t len) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
  return fl.l_type != F_UNLCK;
}

int kind_index(int kind) { return kind == KVF_READ ? 0 : kind == KVF_WRITE ? 1 : 2; }

bool delete_pending(int fd) {
  char flag = 0;
  return pread(fd, &flag, 1, 0) == 1 && flag == 1;
}

// The lock-file range of a file range. Offsets beyond what the host can
// lock are folded onto the last lockable byte.
void host_range(uint64_t offset, uint64_t length, off_t* start, off_t* len) {
  const uint64_t limit = (uint64_t)LLONG_MAX - kRanges;
  uint64_t end = offset + length < offset ? UINT64_MAX : offset + length;
  uint64_t s = offset < limit ? offset : limit - 1;
  uint64_t e = end < limit ? end : limit;
  if (e <= s) e = s + 1;
  *start = (off_t)(kRanges + s);
  *len = (off_t)(e - s);
}
}  // namespace

DWORD kvfiles_share_enter(uint64_t dev, uint64_t ino, KVFILES_SHARE* s) {
  std::string dir = std::string(kvplat_root()) + "/locks";
  char name[48];
  snprintf(name, sizeof name, "/%llx-%llx", (unsigned long long)dev, (unsigned long long)ino);
  s->path = dir + name;
  for (;;) {
    int fd = open(s->path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENOENT && mkdir(dir.c_str(), 0700) == 0)
      fd = open(s->path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return kvfiles_error_from_errno(errno);
    if (ofd_lock(fd, F_OFD_SETLKW, F_WRLCK, kEntry, 1) != 0) {
      int err = errno;
      close(fd);
      return kvfiles_error_from_errno(err);
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && stat(s->path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      s->fd = fd;
      return 0;
    }
    close(fd);
  }
}

DWORD kvfiles_share_acquire(KVFILES_SHARE* s, DWORD access, DWORD share) {
  if (delete_pending(s->fd)) {
    if (held_by_other(s->fd, kEntry + 1, 0)) return ERROR_ACCESS_DENIED;
    // Left by a process that ended without closing its last handle: the
    // file stays.
    const char clear = 0;
    if (pwrite(s->fd, &clear, 1, 0) != 1) return ERROR_ACCESS_DENIED;
  }
  // A handle without data access takes no part in sharing.
  DWORD deny = access ? ~share & (KVF_READ | KVF_WRITE | KVF_DELETE) : 0;
  for (int kind : kKinds) {
    if ((access & kind) && held_by_other(s->fd, kDeny + kind_index(kind), 1)) return ERROR_SHARING_VIOLATION;
    if ((deny & kind) && held_by_other(s->fd, kAccess + kind_index(kind), 1)) return ERROR_SHARING_VIOLATION;
  }
  for (int kind : kKinds) {
    if (access & kind) ofd_lock(s->fd, F_OFD_SETLK, F_RDLCK, kAccess + kind_index(kind), 1);
    if (deny & kind) ofd_lock(s->fd, F_OFD_SETLK, F_RDLCK, kDeny + kind_index(kind), 1);
  }
  ofd_lock(s->fd, F_OFD_SETLK, F_RDLCK, kOpen, 1);
  return 0;
}

DWORD kvfiles_share_may_delete(KVFILES_SHARE* s) {
  return held_by_other(s->fd, kDeny + kind_index(KVF_DELETE), 1) ? ERROR_SHARING_VIOLATION : 0;
}

void kvfiles_share_leave(KVFILES_SHARE* s) { ofd_lock(s->fd, F_OFD_SETLK, F_UNLCK, kEntry, 1); }

void kvfiles_share_end(KVFILES_SHARE* s, bool delete_on_close, const std::string& host, uint64_t dev,
                       uint64_t ino) {
  if (s->fd < 0) return;
  ofd_lock(s->fd, F_OFD_SETLKW, F_WRLCK, kEntry, 1);
  bool pending = delete_pending(s->fd);
  if (delete_on_close && !pending) {
    const char flag = 1;
    pending = pwrite(s->fd, &flag, 1, 0) == 1;
  }
  ofd_lock(s->fd, F_OFD_SETLK, F_UNLCK, kEntry + 1, 0);
  if (!held_by_other(s->fd, kEntry + 1, 0)) {
    KVFILES_STAT st;
    if (pending && !host.empty() && kvfiles_stat(-1, host.c_str(), &st) == 0 && st.dev == dev && st.ino == ino)
      unlink(host.c_str());
    unlink(s->path.c_str());
  }
  close(s->fd);
  s->fd = -1;
}

DWORD kvfiles_share_lock_range(KVFILES_SHARE* s, uint64_t offset, uint64_t length) {
  off_t start, len;
  host_range(offset, length, &start, &len);
  if (ofd_lock(s->fd, F_OFD_SETLK, F_WRLCK, start, len) == 0) return 0;
  return errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : kvfiles_error_from_errno(errno);
}

void kvfiles_share_unlock_range(KVFILES_SHARE* s, uint64_t offset, uint64_t length) {
  off_t start, len;
  host_range(offset, length, &start, &len);
  ofd_lock(s->fd, F_OFD_SETLK, F_UNLCK, start, len);
}
