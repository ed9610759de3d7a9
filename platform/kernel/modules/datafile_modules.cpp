// The table of modules loaded as data files: each load has a handle of its
// own, released by one FreeLibrary.
#include "datafile_modules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "datafile_image.h"
#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "winerror.h"

namespace {

// Module files are read whole; one larger than this is refused.
constexpr off_t kMaxFile = 256 * 1024 * 1024;

struct DataTable {
  std::mutex mu;
  std::unordered_map<uintptr_t, KvModDataImage> modules;
};

// Never destroyed: modules may be freed by code that runs at exit.
DataTable& table() {
  static DataTable* t = new DataTable;
  return *t;
}

bool read_file(const char* host_path, std::vector<unsigned char>* bytes) {
  int fd = open(host_path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFile;
  if (ok) {
    bytes->resize((size_t)st.st_size);
    size_t got = 0;
    while (ok && got < bytes->size()) {
      ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
      ok = n > 0;
      if (ok) got += (size_t)n;
    }
  }
  close(fd);
  if (!ok) SetLastError(ERROR_BAD_EXE_FORMAT);
  return ok;
}

} // namespace

uintptr_t kvmod_data_load(const char* host_path) {
  std::vector<unsigned char> bytes;
  if (!read_file(host_path, &bytes)) return 0;
  KvModDataImage image;
  if (!kvmod_data_image_read(bytes.data(), bytes.size(), &image)) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return 0;
  }
  const uintptr_t handle = (uintptr_t)image.block.get() | 1;
  DataTable& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  t.modules.emplace(handle, std::move(image));
  return handle;
}

bool kvmod_data_table(uintptr_t handle, const KVPLAT_RESOURCE_TABLE** found) {
  if ((handle & 1) == 0) return false;
  DataTable& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.modules.find(handle);
  if (it == t.modules.end()) return false;
  *found = it->second.table;
  return true;
}

bool kvmod_data_release(uintptr_t handle) {
  if ((handle & 1) == 0) return false;
  DataTable& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.modules.find(handle);
  if (it == t.modules.end()) return false;
  t.modules.erase(it);
  return true;
}
