// Maildir folders: listing, delivery through tmp/, the seen flag.
#include "mapi_folder.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace kvmapi {

namespace {

// Lists, delivers and marks the messages of a Maildir folder, whose state lies in the file names:
// the part before the colon is the id, the part after it holds the flags. Listing scans new/ and
// cur/ but not tmp/, so a message still being written stays out of sight until deliver renames it
// into place. Lookups rescan the folder on each call, and mark_seen works on a path taken from
// such a scan. A sub-folder that cannot be opened adds no entries.
void list(const std::string& folder, const char* sub, std::vector<Entry>* out) {
  const std::string dir = folder + "/" + sub;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    const size_t colon = name.find(':');
    const std::string id = name.substr(0, colon);
    if (id.size() > kMaxId) continue;
    const std::string flags = colon == std::string::npos ? "" : name.substr(colon + 1);
    const bool seen = flags.compare(0, 2, "2,") == 0 && flags.find('S', 2) != std::string::npos;
    out->push_back({id, dir + "/" + name, std::string(sub) == "new" || !seen});
  }
  closedir(d);
}

ULONG write_all(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return MAPI_E_FAILURE;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is read before close and unlink, which may overwrite it.
      const ULONG answer = errno == ENOSPC ? MAPI_E_DISK_FULL : MAPI_E_FAILURE;
      close(fd);
      unlink(path.c_str());
      return answer;
    }
    done += (size_t)n;
  }
  // A write error may surface only at close, so the file is then removed and the delivery fails.
  if (close(fd) != 0) {
    unlink(path.c_str());
    return MAPI_E_DISK_FULL;
  }
  return SUCCESS_SUCCESS;
}

}  // namespace

std::vector<Entry> entries_of(const std::string& folder) {
  std::vector<Entry> out;
  list(folder, "new", &out);
  list(folder, "cur", &out);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  return out;
}

bool find_entry(const std::string& folder, const std::string& id, Entry* entry) {
  if (id.empty()) return false;
  for (const Entry& e : entries_of(folder)) {
    if (e.id == id) {
      *entry = e;
      return true;
    }
  }
  return false;
}

// Joins seconds, microseconds, process id and a counter: 5 s and 42000 ns in process 7 give
// "5.M42P7Q0.kv" on the first call. The atomic counter keeps threads apart within one microsecond.
std::string new_id() {
  static std::atomic<unsigned> serial{0};
  struct timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char id[64];
  snprintf(id, sizeof id, "%lld.M%ldP%dQ%u.kv", (long long)now.tv_sec, now.tv_nsec / 1000, (int)getpid(),
           serial++);
  return id;
}

ULONG deliver(const std::string& folder, const std::string& id, const std::string& text, bool seen) {
  const std::string temporary = folder + "/tmp/" + id;
  const ULONG written = write_all(temporary, text);
  if (written != SUCCESS_SUCCESS) return written;
  const std::string target = folder + (seen ? "/cur/" + id + ":2,S" : "/new/" + id);
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return MAPI_E_FAILURE;
  }
  return SUCCESS_SUCCESS;
}

void mark_seen(const std::string& folder, const Entry& entry) {
  const size_t colon = entry.path.rfind(':');
  const size_t slash = entry.path.rfind('/');
  // A colon counts only after the last slash, since the folder path may hold one too.
  std::string flags = colon != std::string::npos && colon > slash ? entry.path.substr(colon + 1) : "2,";
  if (flags.compare(0, 2, "2,") != 0) flags = "2,";
  if (flags.find('S', 2) == std::string::npos) {
    flags += 'S';
    // Maildir wants the flags in ASCII order: "2,RT" gains S and becomes "2,RST".
    std::sort(flags.begin() + 2, flags.end());
  }
  const std::string target = folder + "/cur/" + entry.id + ":" + flags;
  if (target != entry.path) rename(entry.path.c_str(), target.c_str());
}

}  // namespace kvmapi
