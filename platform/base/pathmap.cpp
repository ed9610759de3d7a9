// Path translation between Windows paths (CP932) and host paths (UTF-8).
// The rules are listed with kvplat_path_to_host in kvplat_base.h.
#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "errhandlingapi.h"
#include "kvplat_base.h"
#include "settings.h"
#include "textcodec.h"
#include "winerror.h"

namespace {

int fail(DWORD err) {
  SetLastError(err);
  return -1;
}

int deliver(const std::string& path, char* out, int outsize) {
  if (!out || outsize <= 0 || path.size() >= (size_t)outsize) return fail(ERROR_INSUFFICIENT_BUFFER);
  memcpy(out, path.c_str(), path.size() + 1);
  return (int)path.size();
}

bool is_ascii_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

unsigned char ascii_lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Equal without regard to ASCII case. The texts are UTF-8, where every byte of
// a non-ASCII character is 0x80 or above, so no byte of a double-byte
// character is ever folded.
bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower((unsigned char)a[i]) != ascii_lower((unsigned char)b[i])) return false;
  return true;
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

// "nul" or "nul.<anything>", in any case: the null device.
bool is_nul_name(std::string_view part) {
  return part.size() >= 3 && ascii_iequal(part.substr(0, 3), "nul") &&
         (part.size() == 3 || part[3] == '.');
}

// The parts of a CP932 path after its prefix, with "." and empty parts
// dropped and ".." applied. A separator byte that is the trail byte of a
// double-byte character does not split.
std::vector<std::string_view> split_parts(const char* p, bool absolute) {
  std::vector<std::string_view> parts;
  const char* start = p;
  for (;;) {
    unsigned char c = (unsigned char)*p;
    if (kvplat_cp932_is_lead(c) && kvplat_cp932_is_trail((unsigned char)p[1])) {
      p += 2;
      continue;
    }
    if (c && !is_sep((char)c)) {
      ++p;
      continue;
    }
    std::string_view part(start, (size_t)(p - start));
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (!c) return parts;
    start = ++p;
  }
}

void append_part(std::string& path, std::string_view part) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += part;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.empty() ? "." : path.c_str(), &st) == 0;
}

// The entry of dir equal to name without regard to case (the byte-wise
// smallest of several); empty when there is none.
std::string find_folded(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string best;
  while (struct dirent* e = readdir(d)) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == ".." || !ascii_iequal(entry, name)) continue;
    if (best.empty() || entry < std::string_view(best)) best = entry;
  }
  closedir(d);
  return best;
}

// find_folded with the last matches kept. Listing a directory costs a pass
// over all its entries, and a process asks for the same few paths again and
// again (the library manager opens its files by their lower-case names, in a
// folder that may hold thousands of others). A kept match is trusted while the
// entry it names exists; a variant of the name made after it that would sort
// before it is seen once the kept one goes.
std::string find_folded_kept(const std::string& dir, const std::string& name) {
  struct Kept {
    std::string dir, name, match;
  };
  constexpr size_t kKept = 8;
  // Never destroyed: paths are still resolved by the libraries' teardown at exit.
  static std::mutex& lock = *new std::mutex;
  static Kept* const kept = new Kept[kKept];
  static size_t next = 0;
  {
    std::lock_guard<std::mutex> hold(lock);
    for (size_t i = 0; i < kKept; ++i) {
      const Kept& k = kept[i];
      if (k.match.empty() || k.dir != dir || k.name != name) continue;
      std::string path = dir;
      append_part(path, k.match);
      if (exists(path)) return k.match;
    }
  }
  std::string match = find_folded(dir, name);
  if (!match.empty()) {
    std::lock_guard<std::mutex> hold(lock);
    kept[next] = Kept{dir, name, match};
    next = (next + 1) % kKept;
  }
  return match;
}

// Joins base and parts, matching each missing part without regard to case.
std::string resolve(const std::string& base, const std::vector<std::string>& parts) {
  std::string full = base;
  for (const std::string& p : parts) append_part(full, p);
  if (parts.empty() || exists(full)) return full.empty() ? "." : full;

  // The deepest prefix that exists as written; the part after it does not.
  size_t k = parts.size() - 1;
  std::string cur;
  for (;; --k) {
    cur = base;
    for (size_t i = 0; i < k; ++i) append_part(cur, parts[i]);
    if (k == 0 || exists(cur)) break;
  }
  for (size_t i = k; i < parts.size(); ++i) {
    std::string next = cur;
    append_part(next, parts[i]);
    if (i > k && exists(next)) {
      cur = next;
      continue;
    }
    std::string match = find_folded_kept(cur, parts[i]);
    if (match.empty()) {
      for (size_t j = i; j < parts.size(); ++j) append_part(cur, parts[j]);
      return cur;
    }
    append_part(cur, match);
  }
  return cur;
}

}  // namespace

int kvplat_path_to_host(const char* winpath, char* out, int outsize) {
  if (!winpath) return fail(ERROR_INVALID_PARAMETER);
  if (!*winpath) return fail(ERROR_PATH_NOT_FOUND);
  if (winpath[0] == '\\' && is_sep(winpath[1])) return fail(ERROR_BAD_PATHNAME);

  const kvplat::Settings& s = kvplat::settings();
  std::string base;
  const char* rest = winpath;
  if (is_ascii_letter((unsigned char)winpath[0]) && winpath[1] == ':') {
    base = s.drive_root[(winpath[0] | 0x20) - 'a'];
    rest = winpath + 2;
  } else if (winpath[0] == '\\') {
    base = s.drive_root['c' - 'a'];
  } else if (winpath[0] == '/') {
    base = "/";
  }
  bool absolute = !base.empty();
  std::vector<std::string_view> raw = split_parts(rest, absolute);
  if (!raw.empty() && is_nul_name(raw.back())) return deliver("/dev/null", out, outsize);

  std::vector<std::string> parts;
  parts.reserve(raw.size());
  for (std::string_view p : raw) parts.push_back(kvplat::text::cp932_to_utf8(p.data(), p.size()));
  return deliver(resolve(base, parts), out, outsize);
}

namespace {

// The drive whose root holds the absolute host path, with the longest root;
// -1 when none does. rest gets the path below the root.
int drive_of(const kvplat::Settings& s, std::string_view host, std::string_view& rest) {
  static const char kOrder[] = "CDEFGHIJKLMNOPQRSTUVWXYZAB";
  int best = -1;
  size_t best_len = 0;
  for (const char* l = kOrder; *l; ++l) {
    const std::string& root = s.drive_root[*l - 'A'];
    size_t len = root == "/" ? 0 : root.size();
    bool below = host.substr(0, len) == std::string_view(root).substr(0, len) &&
                 (host.size() == len || host[len] == '/');
    if (below && (best < 0 || len > best_len)) {
      best = *l - 'A';
      best_len = len;
    }
  }
  if (best >= 0) rest = host.substr(best_len);
  return best;
}

}  // namespace

int kvplat_path_from_host(const char* hostpath, char* out, int outsize) {
  if (!hostpath) return fail(ERROR_INVALID_PARAMETER);
  std::string_view host(hostpath);
  std::string win;
  std::string_view rest = host;
  int drive = host.empty() || host[0] != '/' ? -1 : drive_of(kvplat::settings(), host, rest);
  if (drive >= 0) {
    win = std::string(1, (char)('A' + drive)) + ":\\";
    for (char c : rest) {
      if (c != '/')
        win += c;
      else if (win.back() != '\\')
        win += '\\';
    }
  } else if (!host.empty() && host[0] == '/') {
    win = host;
  } else {
    for (char c : host) win += c == '/' ? '\\' : c;
  }
  std::string cp932;
  if (!kvplat::text::utf8_to_cp932_strict(win.data(), win.size(), cp932))
    return fail(ERROR_NO_UNICODE_TRANSLATION);
  return deliver(cp932, out, outsize);
}
