// The files a job writes: the output named by the caller, or a spool file
// named after the document in $KVROOT/spool.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "print.h"

namespace kvprint {
namespace {

constexpr size_t kMostNameBytes = 64;
// Names taken by earlier jobs are passed over, this many at the most.
constexpr int kMostTries = 1000;

// The document name as a file name: path separators, drive colons, control
// characters and ".." replaced, double-byte characters kept whole; CP932.
std::string clean_name(const char* doc) {
  std::string out;
  const unsigned char* s = (const unsigned char*)(doc ? doc : "");
  while (*s && out.size() < kMostNameBytes) {
    if (kvplat_cp932_is_lead(s[0]) && kvplat_cp932_is_trail(s[1])) {
      out.append((const char*)s, 2);
      s += 2;
      continue;
    }
    bool bad = *s < 0x20 || *s == 0x7F || *s == '/' || *s == '\\' || *s == ':' || (*s == '.' && s[1] == '.');
    out += bad ? '_' : (char)*s;
    ++s;
  }
  if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
  return out;
}

}  // namespace

FILE* create_output(const std::string& path, bool exclusive) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
  int fd = open(path.c_str(), flags, exclusive ? 0600 : 0666);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "wb");
  if (!f) close(fd);
  return f;
}

FILE* create_spool_file(const char* doc_name, int first, const char* ext, std::string* path) {
  std::string dir = std::string(kvplat_root()) + "/spool";
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return nullptr;
  std::string name = clean_name(doc_name);
  char utf8[kMostNameBytes * 3 + 4];
  if (kvplat_cp932_to_utf8(name.data(), (int)name.size(), utf8, sizeof utf8) < 0) return nullptr;
  for (int n = first; n < first + kMostTries; ++n) {
    std::string p = dir + "/" + utf8 + "-" + std::to_string(n) + ext;
    if (FILE* f = create_output(p, true)) {
      *path = p;
      return f;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

std::string page_file(const std::string& path, int n) {
  if (n <= 1) return path;
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(n) + path.substr(dot);
}

}  // namespace kvprint
