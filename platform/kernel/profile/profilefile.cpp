// Profile files on disk: name resolution, the read cache, atomic rewrites.
#include "profilefile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

#include "errhandlingapi.h"
#include "kvplat_base.h"
#include "profilewatch.h"
#include "textfold.h"
#include "winerror.h"

namespace kvprofile {
namespace {

// What decides whether a parsed copy still matches the disk. A file replaced by a rename normally
// shows up through its inode, an edit in place through its size or modification time.
struct Identity {
  dev_t dev;
  ino_t ino;
  off_t size;
  long long mtime_ns;
  bool operator==(const Identity&) const = default;
};

Identity identity_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// The profile is const and shared, so a reader can keep using its copy after the entry is replaced
// or dropped.
struct Cached {
  Identity id;
  std::shared_ptr<const Profile> profile;
};

// A bound on the files kept; the set rarely exceeds a handful.
constexpr size_t kCacheLimit = 64;

// Guards g_cache and is held for map access only, not while a file is read or parsed.
std::mutex g_cache_lock;
std::map<std::string, Cached> g_cache;
// Serialises the writers of this process; the directory lock covers the others.
std::mutex g_write_lock;
// Keeps the temporary names of one process apart; the process id in the name does so between
// processes.
std::atomic<unsigned> g_temp_serial{0};

DWORD error_from_errno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
      return ERROR_DISK_FULL;
    default:
      return ERROR_CANTWRITE;
  }
}

BOOL fail(int e) {
  SetLastError(error_from_errno(e));
  return FALSE;
}

// Reads the whole file; false when it cannot be opened or read.
bool read_file(const std::string& path, std::string* text, Identity* id) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Taken from the open descriptor before reading. If the file changes during the read, the
  // identity on record is the older one, and the next load normally sees a difference and parses
  // again.
  bool ok = fstat(fd, &st) == 0;
  if (ok) {
    *id = identity_of(st);
    text->clear();
    char buf[16384];
    for (;;) {
      ssize_t got = read(fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ok = got == 0;
        break;
      }
      text->append(buf, static_cast<size_t>(got));
    }
  }
  close(fd);
  return ok;
}

void remember(const std::string& path, const Identity& id, std::shared_ptr<const Profile> p) {
  std::lock_guard<std::mutex> guard(g_cache_lock);
  // A full cache is emptied as a whole: the 65th path clears 64 entries and starts again with its
  // own. Updating a known path clears nothing.
  if (g_cache.size() >= kCacheLimit && !g_cache.count(path)) g_cache.clear();
  g_cache[path] = Cached{id, std::move(p)};
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // Treating 0 as a failure keeps the loop from spinning without progress.
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Writes text to a new file beside path and renames it over path.
bool replace_file(const std::string& path, const std::string& text, const struct stat* old) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tmp = dir + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(g_temp_serial++) + ".tmp";
    // O_EXCL refuses a name that is already taken; the loop then tries the next serial number, and
    // any other error ends it.
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return false;
  // The old permission bits carry over, since the rename puts a new inode in place. The fsync
  // comes before the rename, so the name does not move to data that has not been flushed.
  bool ok = (!old || fchmod(fd, old->st_mode & 07777) == 0) && write_all(fd, text) && fsync(fd) == 0;
  // Saved because close and unlink may overwrite errno, which the caller turns into the last
  // error.
  int e = errno;
  ok = close(fd) == 0 && ok;
  if (ok && rename(tmp.c_str(), path.c_str()) == 0) return true;
  e = ok ? errno : e;
  unlink(tmp.c_str());
  errno = e;
  return false;
}

bool has_directory(const std::string& name) {
  // In CP932 a trail byte can equal the backslash, so that search goes by characters. Slash and
  // colon lie below the trail byte range, and a plain find will do.
  return kvtext::find_char(name, '\\') != std::string::npos || name.find('/') != std::string::npos ||
         name.find(':') != std::string::npos;
}

}  // namespace

bool host_path(const char* file, std::string* out) {
  std::string win = file ? file : "win.ini";
  if (win.empty()) return false;
  if (!has_directory(win)) {
    char dir[4096];
    // The directory is converted from UTF-8 first, so the joined name is in one encoding when it
    // is translated to a host path.
    int n = kvplat_utf8_to_cp932(kvplat_windows_dir(), -1, dir, sizeof dir);
    if (n < 0) return false;
    win = std::string(dir, static_cast<size_t>(n)) + "\\" + win;
  }
  char buf[4096];
  int n = kvplat_path_to_host(win.c_str(), buf, sizeof buf);
  if (n < 0) return false;
  out->assign(buf, static_cast<size_t>(n));
  return true;
}

std::shared_ptr<const Profile> load(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    forget(path);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> guard(g_cache_lock);
    auto it = g_cache.find(path);
    if (it != g_cache.end() && it->second.id == identity_of(st)) return it->second.profile;
  }
  std::string text;
  Identity id;
  if (!read_file(path, &text, &id)) return nullptr;
  auto p = std::make_shared<const Profile>(parse(text.data(), text.size()));
  remember(path, id, p);
  return p;
}

void forget(const std::string& path) {
  std::lock_guard<std::mutex> guard(g_cache_lock);
  if (path.empty())
    g_cache.clear();
  else
    g_cache.erase(path);
}

BOOL update(const std::string& given, bool create, const std::function<bool(Profile&)>& edit) {
  std::lock_guard<std::mutex> guard(g_write_lock);
  // A symbolic link keeps pointing at the file it names: rewrite the target.
  char* real = realpath(given.c_str(), nullptr);
  // realpath fails for a file that does not exist yet; the given path is then used as it is.
  std::string path = real ? real : given;
  free(real);
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  // The lock is on the directory because a rewrite replaces the file's inode: a lock on the old
  // file would not hold back a writer that opens the new one.
  int dirfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd < 0) return fail(errno);
  while (flock(dirfd, LOCK_EX) != 0 && errno == EINTR) {
  }
  BOOL result = TRUE;
  struct stat st;
  // Looked up only once the lock is held, and read from disk instead of the cache, so the edit
  // builds on the last writer's text.
  bool exists = stat(path.c_str(), &st) == 0;
  std::string text;
  Identity id;
  if (exists && !read_file(path, &text, &id)) {
    result = fail(errno);
  } else if (exists || create) {
    Profile p = parse(text.data(), text.size());
    // When edit reports no change the file is left alone and the result stays TRUE.
    if (edit(p)) {
      std::string out = serialize(p);
      if (!replace_file(path, out, exists ? &st : nullptr)) {
        result = fail(errno);
        forget(given);
      } else {
        // A file reached through a link has two names, and callers may follow the counter of
        // either.
        note_change(given);
        if (path != given) note_change(path);
        if (stat(path.c_str(), &st) == 0)
          remember(given, identity_of(st), std::make_shared<const Profile>(std::move(p)));
      }
    }
  }
  // Closing the descriptor releases the directory lock, so it comes after the rename and the cache
  // update.
  close(dirfd);
  return result;
}

}  // namespace kvprofile
