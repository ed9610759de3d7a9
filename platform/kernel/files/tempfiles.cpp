// The temporary directory and unique temporary file names.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "files_internal.h"

namespace {
// The first number a GetTempFileNameA call tries; calls of one process
// start at different numbers, processes at numbers of their own.
unsigned first_unique() {
  static std::atomic<unsigned> counter{(unsigned)time(nullptr) * 2654435761u ^ (unsigned)getpid() * 40503u};
  return counter.fetch_add(1);
}

// At most three characters (a double-byte character is one).
std::string prefix_of(LPCSTR prefix) {
  std::string out;
  for (int n = 0; prefix && *prefix && n < 3; ++n) {
    size_t len = kvfiles_char_len(prefix);
    out.append(prefix, len);
    prefix += len;
  }
  return out;
}
}  // namespace

// The setting TMP, else TEMP (host paths), else /tmp, in Windows form with a
// trailing backslash.
DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* value = getenv("TMP");
  if (!value || !*value) value = getenv("TEMP");
  if (!value || !*value) value = "/tmp";
  std::string path;
  char cp932[4096];
  bool ok = value[0] == '/'
                ? kvfiles_windows_path_of_host(value, path)
                : kvplat_utf8_to_cp932(value, -1, cp932, sizeof cp932) >= 0 && kvfiles_full_path(cp932, path);
  if (!ok) return kvfiles_fail(ERROR_INVALID_NAME);
  if (!kvfiles_ends_with_sep(path)) path += '\\';
  return kvfiles_copy_out(path, lpBuffer, nBufferLength);
}

// "<path>\<prefix><hex>.TMP". With uUnique 0 the file is created exclusively
// (mode 0600), trying the next number while one exists, so that no two
// callers get the same file; otherwise only the name is made.
UINT WINAPI GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) return kvfiles_fail(ERROR_INVALID_PARAMETER);
  std::string base(lpPathName);
  if (!base.empty() && !kvfiles_ends_with_sep(base)) base += '\\';
  base += prefix_of(lpPrefixString);
  auto name_of = [&](unsigned unique) {
    char hex[8];
    snprintf(hex, sizeof hex, "%X", unique);
    return base + hex + ".TMP";
  };
  uUnique &= 0xFFFF;
  if (uUnique) {
    std::string name = name_of(uUnique);
    if (name.size() >= MAX_PATH) return kvfiles_fail(ERROR_BUFFER_OVERFLOW);
    kvfiles_copy_out(name, lpTempFileName, MAX_PATH);
    return uUnique;
  }
  unsigned start = first_unique();
  for (unsigned i = 0; i < 0xFFFF; ++i) {
    unsigned unique = (start + i) % 0xFFFF + 1;
    std::string name = name_of(unique);
    if (name.size() >= MAX_PATH) return kvfiles_fail(ERROR_BUFFER_OVERFLOW);
    std::string host;
    if (!kvfiles_host_path(name.c_str(), host)) return 0;
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      kvfiles_copy_out(name, lpTempFileName, MAX_PATH);
      return unique;
    }
    if (errno == EEXIST) continue;
    return kvfiles_fail(errno == ENOENT || errno == ENOTDIR ? ERROR_DIRECTORY : kvfiles_error_from_errno(errno));
  }
  return kvfiles_fail(ERROR_FILE_EXISTS);
}
