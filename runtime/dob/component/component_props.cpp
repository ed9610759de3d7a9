// A component's definition from the application server's repository: the
// properties the server's support library answers for the component's full
// name, applied to the factory, the library list split and its "$" entries
// expanded below the component's deployment directory, and every library
// checked to exist.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <string_view>

#include "component_local.h"
#include "osfile.h"

namespace {

// The repository keys the host understands, compared by length first.
enum Key { kAppName, kClass, kLibraryList, kMachineCode, kCookie, kLiveEdit, kDebug, kServerDebug, kKeys };
constexpr std::string_view kKeyTexts[kKeys] = {
    "com.tamrel.ostrel.component.kv.appname",     "com.tamrel.ostrel.component.kv.class",
    "com.tamrel.ostrel.component.kv.librarylist", "com.tamrel.ostrel.component.kv.machinecode",
    "com.tamrel.ostrel.component.kv.cookie",      "com.tamrel.ostrel.component.kv.live_edit",
    "com.tamrel.ostrel.component.kv.debug",       "com.tamrel.ostrel.component.debug",
};

int key_of(const char* name) {
  if (!name) return kKeys;
  const size_t length = strlen(name);
  for (int k = 0; k < kKeys; k++)
    if (kKeyTexts[k].size() == length && strncasecmp(name, kKeyTexts[k].data(), length) == 0) return k;
  return kKeys;
}

bool is_true(const char* value) { return value && strcmp(value, "true") == 0; }

// The component's deployment directory: OSTREL, then
// \Repository\Component\<full name, "/" as "\">\C<cookie>\. False when it
// would be longer than the reading's paths may be, or when the name would
// lead out of the repository.
bool deployment_directory(const char* full_name, int32_t cookie, std::string* out) {
  if (strstr(full_name, "..")) return false;
  const char* root = getenv("OSTREL");
  std::string dir = root ? root : "";
  dir += "\\Repository\\Component\\";
  for (const char* p = full_name; *p; p++) dir += *p == '/' ? '\\' : *p;
  dir += "\\C" + std::to_string(cookie) + "\\";
  if (dir.size() > KV_COMPONENT_PATH_MAX) return false;
  *out = dir;
  return true;
}

// A library exists when the existence test succeeds or fails only because
// the file is in use.
bool library_exists(const char* path) {
  OS_OFSTRUCT of{};
  of.cBytes = sizeof of;
  if (osOpenFile(path, &of, OS_OF_EXIST) != INVALID_HANDLE_VALUE) return true;
  return of.nErrCode == 32 || of.nErrCode == 80;
}

void free_libraries(KV_Component* f) {
  for (uint32_t i = 0; f->libraries && i < f->library_count; i++) free(f->libraries[i]);
  free(f->libraries);
  f->libraries = nullptr;
  f->library_count = 0;
}

// Splits the list at ";" into the factory's entries (empty pieces
// skipped), expands each "$" entry below the directory and checks each
// entry; false (and no list) at the first entry that is too long or does
// not exist.
bool take_libraries(KV_Component* f, const char* list, const std::string* directory) {
  std::string_view rest(list);
  while (!rest.empty()) {
    const size_t end = rest.find(';');
    const std::string_view piece = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (piece.empty()) continue;
    std::string entry(piece);
    if (directory && entry[0] == '$') entry = *directory + entry.substr(1);
    char* copy = entry.size() <= KV_COMPONENT_PATH_MAX ? strdup(entry.c_str()) : nullptr;
    auto* grown = copy ? static_cast<char**>(realloc(f->libraries, (f->library_count + 1) * sizeof(char*))) : nullptr;
    if (grown) f->libraries = grown;
    if (!grown || !library_exists(copy)) {
      free(copy);
      free_libraries(f);
      return false;
    }
    f->libraries[f->library_count++] = copy;
  }
  return f->library_count > 0;
}

// Component name after the last "/" (searched down to the second
// character), package name before it; without one the package is the
// whole name.
bool split_name(KV_Component* f, const char* full_name) {
  const size_t length = strlen(full_name);
  size_t slash = 0;
  for (size_t i = length; i-- > 1;)
    if (full_name[i] == '/') {
      slash = i;
      break;
    }
  free(f->component_name);
  free(f->package_name);
  f->component_name = strdup(slash ? full_name + slash + 1 : "");
  f->package_name = slash ? strndup(full_name, slash) : strdup(full_name);
  return f->component_name && f->package_name;
}

}  // namespace

void kvcomp_forget_definition(KV_Component* f) {
  free_libraries(f);
  for (uint32_t i = 0; f->pairs && i < f->pair_count; i++) {
    free(f->pairs[i].name);
    free(f->pairs[i].value);
  }
  free(f->pairs);
  f->pairs = nullptr;
  f->pair_count = 0;
  f->app_name = nullptr;
  f->class_name = nullptr;
}

int32_t kvcomp_read_definition(KV_Component* f, const char* full_name) {
  if (!full_name) return 1;
  kvcomp_forget_definition(f);
  HMODULE support = LoadLibraryA(KV_OST_SUPPORT_LIBRARY);
  auto read = support ? reinterpret_cast<KV_OST_PROPERTY_FN>(
                            reinterpret_cast<void*>(GetProcAddress(support, KV_OST_PROPERTY_ENTRY)))
                      : nullptr;
  if (!read) {
    if (support) FreeLibrary(support);
    return 1;
  }
  KV_PROPERTY_PAIR* pairs = nullptr;
  uint32_t count = 0;
  if (read(full_name, &pairs, &count) < 0) {
    KVOstLog("KV Unable to get component information from repository for %s", full_name);
    FreeLibrary(support);
    return 1;
  }
  f->pairs = pairs;
  f->pair_count = pairs ? count : 0;
  const char* list = nullptr;
  int32_t cookie = -1;
  for (uint32_t i = 0; i < f->pair_count; i++) {
    const char* value = pairs[i].value;
    switch (key_of(pairs[i].name)) {
      case kAppName: f->app_name = value; break;
      case kClass: f->class_name = value; break;
      case kLibraryList: list = value; break;
      case kMachineCode: f->machine_code = value && strcasecmp(value, "true") == 0; break;
      case kCookie: cookie = value ? static_cast<int32_t>(strtol(value, nullptr, 10)) : 0; break;
      case kLiveEdit: f->live_edit = is_true(value); break;
      case kDebug: f->debug = is_true(value); break;
      case kServerDebug:
        if (is_true(value)) f->debug = 1;
        break;
      default: break;
    }
  }
  if (list && *list) {
    std::string directory;
    if (cookie < 0 || deployment_directory(full_name, cookie, &directory))
      take_libraries(f, list, cookie >= 0 ? &directory : nullptr);
  }
  if (!f->class_name || !f->app_name || !f->library_count) {
    KVOstLog("KV Unable to get component class, application name or librarylist from repository for %s", full_name);
    FreeLibrary(support);
    return 1;
  }
  return split_name(f, full_name) ? 0 : 1;
}
