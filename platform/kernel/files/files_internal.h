// Shared parts of the file services: CP932 scanning, error mapping, path
// translation, file metadata, the cross-process share/lock table and the file
// object behind a file handle.
#ifndef KVPLAT_FILES_INTERNAL_H
#define KVPLAT_FILES_INTERNAL_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "fileapi.h"
#include "kvplat_base.h"
#include "kvplat_handles.h"
#include "windef.h"
#include "winerror.h"

// ---- CP932 text ---------------------------------------------------------
// A trail byte may be 0x5C ('\'), so separators are only found by walking
// the text character by character.
inline size_t kvfiles_char_len(const char* p) {
  return kvplat_cp932_is_lead((unsigned char)p[0]) && kvplat_cp932_is_trail((unsigned char)p[1]) ? 2 : 1;
}
inline bool kvfiles_is_sep(char c) { return c == '\\' || c == '/'; }
// Offset of the character after the last separator of s (0 when none).
size_t kvfiles_name_offset(const std::string& s);
// Whether the last character of s is a separator.
bool kvfiles_ends_with_sep(const std::string& s);

// ---- errors -------------------------------------------------------------
DWORD kvfiles_error_from_errno(int err);
// The error of a failed operation on host path `host`; ENOENT becomes
// ERROR_FILE_NOT_FOUND when the parent directory exists and
// ERROR_PATH_NOT_FOUND otherwise. The second form sets it as last error.
DWORD kvfiles_path_error(int err, const std::string& host);
void kvfiles_set_path_error(int err, const std::string& host);
inline BOOL kvfiles_fail(DWORD err) {
  SetLastError(err);
  return FALSE;
}
// Win32 text results: copies s (with terminator) and returns its length when
// it fits into size bytes, else returns the size needed (with terminator).
DWORD kvfiles_copy_out(const std::string& s, char* buf, DWORD size);

// ---- paths --------------------------------------------------------------
// The Windows full path of a path (GetFullPathNameA rules). False with the
// last error set when the path is empty or cannot be resolved.
bool kvfiles_full_path(const char* winpath, std::string& out);
// The UTF-8 host path of a Windows path, relative names resolved against
// the current directory. False with the last error set.
bool kvfiles_host_path(const char* winpath, std::string& out);
// The current directory in Windows form (CP932).
std::string kvfiles_current_dir();
// Length of the root of a path as written: 3 for "C:\x", 2 for "C:x", 1 for
// "\x", the whole "\\server\share\" or "\\.\" prefix, 0 for a relative path.
size_t kvfiles_root_length(const std::string& p);
// A host path (UTF-8) in Windows form: drive-letter form when it lies on a
// mapped drive, else the host path itself in CP932.
bool kvfiles_windows_path_of_host(const char* host, std::string& out);

// Whether a CP932 name matches a Windows wildcard pattern (see wildcard.cpp).
bool kvfiles_wildcard_match(const char* pattern, const char* name);

// ---- metadata -----------------------------------------------------------
struct KVFILES_STAT {
  mode_t mode;
  uint64_t size;
  uint64_t dev;
  uint64_t ino;
  uint32_t nlink;
  FILETIME creation;  // birth time where the file system keeps one, else the write time
  FILETIME access;
  FILETIME write;
};
// statx of a path (following a final link unless `follow` is false), or of
// an open descriptor when path is null. Returns 0 or an errno value.
int kvfiles_stat(int fd, const char* path, KVFILES_STAT* out, bool follow = true);
// The host path and metadata of a Windows name; false with the last error set.
bool kvfiles_stat_name(const char* winpath, std::string& host, KVFILES_STAT& st);
void kvfiles_filetime_from_unix(int64_t sec, long nsec, FILETIME* ft);
// The time of a FILETIME as seconds and nanoseconds since 1970.
void kvfiles_filetime_to_unix(const FILETIME* ft, int64_t* sec, long* nsec);
// Win32 attributes of a file: DIRECTORY, READONLY for files without the
// owner's write bit or that the caller may not write, HIDDEN for names
// beginning with '.', NORMAL when nothing else applies.
DWORD kvfiles_attributes(const KVFILES_STAT& st, const std::string& host);
// Attributes, times and size (0 for directories) as Win32 records them.
void kvfiles_attribute_data(const KVFILES_STAT& st, const std::string& host, WIN32_FILE_ATTRIBUTE_DATA* out);
// A file that carries the read-only attribute (owner write bit clear).
inline bool kvfiles_is_readonly(const KVFILES_STAT& st) { return !S_ISDIR(st.mode) && !(st.mode & S_IWUSR); }

// ---- share modes and byte-range locks ------------------------------------
// Access kinds of a handle; the same bits as the FILE_SHARE_* flags.
enum { KVF_READ = FILE_SHARE_READ, KVF_WRITE = FILE_SHARE_WRITE, KVF_DELETE = FILE_SHARE_DELETE };

// One participant's view of the lock file of one (device, inode).
struct KVFILES_SHARE {
  int fd = -1;
  std::string path;
};
// Opens the lock file of a file and takes its entry lock. Returns 0 or a
// Win32 error.
DWORD kvfiles_share_enter(uint64_t dev, uint64_t ino, KVFILES_SHARE* s);
// With the entry lock held: checks the access and share of a new handle
// against all other handles and records them. Returns 0,
// ERROR_SHARING_VIOLATION or ERROR_ACCESS_DENIED (delete pending).
DWORD kvfiles_share_acquire(KVFILES_SHARE* s, DWORD access, DWORD share);
// With the entry lock held: whether the file may be deleted or renamed now.
DWORD kvfiles_share_may_delete(KVFILES_SHARE* s);
// Drops the entry lock (the handle's records stay).
void kvfiles_share_leave(KVFILES_SHARE* s);
// Ends the participation: drops the records; when the handle was opened for
// deletion on close the file is marked for deletion; the last handle of a
// marked file deletes it (host path, checked against dev/ino).
void kvfiles_share_end(KVFILES_SHARE* s, bool delete_on_close, const std::string& host, uint64_t dev,
                       uint64_t ino);
// Byte-range locks of a handle: ERROR_LOCK_VIOLATION when another handle
// holds an overlapping range.
DWORD kvfiles_share_lock_range(KVFILES_SHARE* s, uint64_t offset, uint64_t length);
void kvfiles_share_unlock_range(KVFILES_SHARE* s, uint64_t offset, uint64_t length);

// ---- the file object -----------------------------------------------------
struct KVFILE : KVPLAT_KOBJ {
  int fd = -1;
  DWORD access = 0;  // KVF_* bits
  bool disk = false;  // a regular file: takes part in share modes and locks
  bool delete_on_close = false;
  uint64_t dev = 0, ino = 0;
  std::string host;
  KVFILES_SHARE share;
  std::mutex mu;  // guards locks
  std::vector<std::pair<uint64_t, uint64_t>> locks;  // (offset, length) held by this handle
};
// The file object of a handle with a reference added, or null with the last
// error ERROR_INVALID_HANDLE; null with ERROR_ACCESS_DENIED when `any_of`
// names access kinds and the handle has none of them.
KVFILE* kvfiles_get(HANDLE h, DWORD any_of = 0);
void kvfiles_put(KVFILE* f);

#endif
