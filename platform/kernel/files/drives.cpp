// Drive letters: a drive exists when its letter maps to a host directory.
#include <errno.h>
#include <sys/statvfs.h>

#include <algorithm>

#include "files_internal.h"

namespace {
// Answers questions about drives from the host's file system. A letter counts as a drive only
// while its root maps to an existing host directory, and nothing is cached, so each call sees the
// present state. A null root path stands for the root of the current directory, which is taken
// from the directory kept by kvfiles_current_dir.
bool drive_mapped(char letter) {
  char root[4] = {letter, ':', '\\', 0};
  char host[4096];
  struct stat st;
  return kvplat_path_to_host(root, host, sizeof host) >= 0 && stat(host, &st) == 0 && S_ISDIR(st.st_mode);
}

// The root of the current directory ("C:\").
std::string current_root() {
  std::string cwd = kvfiles_current_dir();
  std::string root = cwd.substr(0, kvfiles_root_length(cwd));
  // A root without a closing separator gets one, so that it names the root itself.
  return root.empty() || kvfiles_ends_with_sep(root) ? root : root + "\\";
}
}  // namespace

DWORD WINAPI GetLogicalDrives(void) {
  DWORD drives = 0;
  // Bit 0 stands for A, so a system with only C and Z mapped returns 0x02000004.
  for (int i = 0; i < 26; ++i)
    if (drive_mapped((char)('A' + i))) drives |= 1u << i;
  return drives;
}

UINT WINAPI GetDriveTypeA(LPCSTR lpRootPathName) {
  std::string root = lpRootPathName ? lpRootPathName : current_root();
  // Accepts "C:" and "C:\" in either case, as the 0x20 bit folds the letter to lower case.
  // "C:\dir" is not a root and ends in DRIVE_NO_ROOT_DIR.
  bool drive = root.size() >= 2 && root[1] == ':' && ((root[0] | 0x20) >= 'a' && (root[0] | 0x20) <= 'z') &&
               (root.size() == 2 || (root.size() == 3 && kvfiles_is_sep(root[2])));
  if (drive) return drive_mapped(root[0]) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
  // A host directory named by its own path.
  std::string host;
  KVFILES_STAT st;
  if (root[0] == '/' && kvfiles_host_path(root.c_str(), host) && kvfiles_stat(-1, host.c_str(), &st) == 0 &&
      S_ISDIR(st.mode))
    return DRIVE_FIXED;
  return DRIVE_NO_ROOT_DIR;
}

BOOL WINAPI GetDiskFreeSpaceA(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                              LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
  std::string root = lpRootPathName ? lpRootPathName : current_root();
  std::string host;
  if (!kvfiles_host_path(root.c_str(), host)) return FALSE;
  struct statvfs vfs;
  if (statvfs(host.c_str(), &vfs) != 0) {
    kvfiles_set_path_error(errno, host);
    return FALSE;
  }
  // 512-byte sectors; counts beyond 32 bits are capped.
  uint64_t block = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  // A cluster is at least one sector. With 4096-byte blocks it has 8 sectors; with 256-byte
  // blocks, 1000 blocks become 500 clusters.
  uint64_t cluster = block < 512 ? 512 : block;
  // f_bavail counts what unprivileged users may still use, which can be less than all free blocks.
  uint64_t free_clusters = (uint64_t)vfs.f_bavail * block / cluster;
  uint64_t total_clusters = (uint64_t)vfs.f_blocks * block / cluster;
  if (lpSectorsPerCluster) *lpSectorsPerCluster = (DWORD)(cluster / 512);
  if (lpBytesPerSector) *lpBytesPerSector = 512;
  if (lpNumberOfFreeClusters) *lpNumberOfFreeClusters = (DWORD)std::min<uint64_t>(free_clusters, 0xFFFFFFFFu);
  if (lpTotalNumberOfClusters) *lpTotalNumberOfClusters = (DWORD)std::min<uint64_t>(total_clusters, 0xFFFFFFFFu);
  return TRUE;
}
