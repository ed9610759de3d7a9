// The search rules of module names.
#include "module_search.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cp932_text.h"
#include "kvplat_base.h"
#include "loaded_modules.h"
#include "module_alias.h"

namespace {

// "/opt/a.so" gives "/opt". A file in the root gives "/" and not an empty string; a path without a
// slash gives the empty string, which add_dir drops.
std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

// The list is in order of priority, so a directory that comes up again keeps its first place. Only
// the text is compared: "/a" and "/a/" are two entries.
void add_dir(std::vector<std::string>* dirs, const std::string& dir) {
  if (dir.empty()) return;
  for (const std::string& d : *dirs)
    if (d == dir) return;
  dirs->push_back(dir);
}

} // namespace

std::vector<std::string> kvmod_search_dirs() {
  std::vector<std::string> dirs;
  std::string path;
  if (kvmod_module_path(kvmod_platform_base(), &path)) add_dir(&dirs, directory_of(path));
  if (kvmod_module_path(kvmod_main_base(), &path)) add_dir(&dirs, directory_of(path));
  const char* setting = getenv("KVPATH");
  if (setting == nullptr) return dirs;
  char cwd[PATH_MAX];
  std::string list(setting);
  size_t start = 0;
  // With "a;b" start takes the values 0 and 2, then 4 ends the loop. Empty pieces, as in "a;;b",
  // get as far as add_dir, which ignores them.
  while (start <= list.size()) {
    size_t end = list.find_first_of(";:", start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    // A relative entry follows the current directory at the time of the call, since the list is
    // built afresh each time. It stays relative when getcwd fails.
    if (!dir.empty() && dir[0] != '/' && getcwd(cwd, sizeof cwd)) dir = std::string(cwd) + "/" + dir;
    add_dir(&dirs, dir);
    start = end + 1;
  }
  return dirs;
}

namespace {

bool is_file(const char* host) {
  struct stat st;
  return stat(host, &st) == 0 && S_ISREG(st.st_mode);
}

// The absolute host path of a Windows path when it names an existing file.
// Absolute, since dlopen searches the system's directories for a name
// without a slash.
bool existing_file(const std::string& winpath, std::string* host_path) {
  char host[PATH_MAX], real[PATH_MAX];
  // *host_path is written only after all three steps succeed, so a failed try leaves the caller's
  // string as it was.
  if (kvplat_path_to_host(winpath.c_str(), host, sizeof host) < 0 || !is_file(host) || !realpath(host, real))
    return false;
  *host_path = real;
  return true;
}

} // namespace

bool kvmod_parse_name(const char* name, KvModName* out) {
  out->path = name;
  out->name_off = kvmod_cp932_name_offset(name);
  // "name." means: no extension, and none is appended.
  bool trailing_dot = out->path.size() > out->name_off && out->path.back() == '.';
  if (trailing_dot) out->path.pop_back();
  // Taken before the extension is appended, because the alias table is asked for the name as
  // written: "foo" gives written "foo" and path "foo.dll".
  out->written = out->path.substr(out->name_off);
  if (!trailing_dot && out->written.find('.') == std::string::npos) out->path += ".dll";
  // A name of "." alone loses its dot and is refused here; *out has been changed even then.
  return !out->written.empty();
}

uintptr_t kvmod_loaded_by_name(const KvModName& name) {
  char file[PATH_MAX];
  if (name.name_off > 0 || kvplat_cp932_to_utf8(name.path.c_str(), -1, file, sizeof file) < 0) return 0;
  for (const KvModLoaded& m : kvmod_loaded_modules()) {
    size_t slash = m.path.rfind('/');
    if (strcasecmp(m.path.c_str() + (slash == std::string::npos ? 0 : slash + 1), file) == 0) return m.base;
  }
  return 0;
}

KvModFound kvmod_find_file(const KvModName& name, std::string* host_path, uintptr_t* base) {
  *base = 0;
  if (name.name_off > 0) {
    if (!existing_file(name.path, host_path)) return KVMOD_NOT_FOUND;
    *base = kvmod_base_of_file(host_path->c_str());
    return KVMOD_FOUND;
  }
  switch (kvmod_alias_of(name.written.c_str())) {
  case KVMOD_ALIAS_PLATFORM: *base = kvmod_platform_base(); return KVMOD_FOUND_PLATFORM;
  case KVMOD_ALIAS_ABSENT: return KVMOD_NOT_FOUND;
  case KVMOD_ALIAS_NONE: break;
  }
  // As on Windows, a module of that file name loaded already answers before
  // any directory is searched.
  *base = kvmod_loaded_by_name(name);
  if (*base != 0) return KVMOD_FOUND;
  for (const std::string& dir : kvmod_search_dirs()) {
    char dir932[PATH_MAX];
    // existing_file takes a code page 932 path, so a directory that cannot be converted is passed
    // over and the search goes on with the next.
    if (kvplat_utf8_to_cp932(dir.c_str(), -1, dir932, sizeof dir932) < 0) continue;
    if (existing_file(std::string(dir932) + "/" + name.path, host_path)) {
      *base = kvmod_base_of_file(host_path->c_str());
      return KVMOD_FOUND;
    }
  }
  return KVMOD_NOT_FOUND;
}
