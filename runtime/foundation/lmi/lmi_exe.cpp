// Executables that carry a library: built from the launcher template and the
// compiler library's resources, filled through a temporary library, and the
// library appended behind the executable's image with a trailer.
#include <map>
#include <mutex>

#include <windows.h>

#include "foundation/api/fdhooks.h"
#include "lmiint.h"
#include "shlist.h"

namespace {

#define LMI_ID_TEMPLATE_FULL 306  // the template written with its full size
#define LMI_TEMP_COMMENT "KVD For PCODE exe Generation"

typedef int(KVAPI* CM_ADD_RESOURCES)(KVSTG_POOL* pool, const char* executable, DWORD option, int template_flag);

// Libraries made by LMI_CreateExecutable: the executable and the temporary
// library behind each handle.
struct Build {
  std::string executable, temporary;
};
std::mutex g_lock;
std::map<const LMI_LIBRARY*, Build> g_builds;

bool write_template(const std::string& exe, int template_flag) {
  HMODULE module = fd_launcher_module();
  HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(template_flag ? LMI_ID_TEMPLATE_FULL : FD_ID_LAUNCHER),
                            MAKEINTRESOURCEA(FD_RT_LAUNCHER));
  HGLOBAL data = res ? LoadResource(module, res) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) return false;
  DWORD size = template_flag ? SizeofResource(module, res) : fd_launcher_template_size();
  HANDLE f = CreateFileA(exe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(f, bytes, size, &written, nullptr) && written == size;
  return CloseHandle(f) && ok;
}

// The compiler library's resources added to the program; without that
// library the template stays as it is (a program is the launcher with its
// library behind it, which needs nothing more).
bool add_resources(KVSTG_POOL* pool, const std::string& exe, DWORD option, int template_flag) {
  HMODULE compiler = LoadLibraryA("kvcmp70j.dll");
  if (!compiler) return true;
  void* entry = reinterpret_cast<void*>(GetProcAddress(compiler, "cm_addResourcesToExe"));
  auto add = reinterpret_cast<CM_ADD_RESOURCES>(entry);
  bool ok = add && add(pool, exe.c_str(), option, template_flag) > 0;
  FreeLibrary(compiler);
  return ok;
}

// The executable's path with its extension replaced by "tmp".
std::string temporary_path(const std::string& exe) {
  size_t slash = exe.find_last_of("/\\");
  size_t dot = exe.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return exe + ".tmp";
  return exe.substr(0, dot + 1) + "tmp";
}

}  // namespace

KVEXPORT LMI_LIBRARY* KVAPI LMI_CreateExecutable(KVSTG_POOL* pool, const char* executable, DWORD option,
                                                 int template_flag, int buffer_size) {
  return kv_guarded<LMI_LIBRARY*>(nullptr, [&]() -> LMI_LIBRARY* {
    std::string exe;
    if (!pool || !lmi::library_path(executable, exe) || (buffer_size > 0 && buffer_size < LM_BLOCK_SIZE))
      return nullptr;
    if (GetFileAttributesA(exe.c_str()) != INVALID_FILE_ATTRIBUTES) return nullptr;
    if (!write_template(exe, template_flag) || !add_resources(pool, exe, option, template_flag)) {
      DeleteFileA(exe.c_str());
      return nullptr;
    }
    std::string tmp = temporary_path(exe);
    DeleteFileA(tmp.c_str());
    LMI_LIBRARY* lib = nullptr;
    if (LMI_CreateLibrary(pool, tmp.c_str(), LMI_TEMP_COMMENT) == 0)
      lib = LMI_OpenLibrary(pool, tmp.c_str(), LM_MODE_UPDATE, buffer_size);
    if (!lib) {
      DeleteFileA(tmp.c_str());
      DeleteFileA(exe.c_str());
      return nullptr;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    g_builds[lib] = {exe, tmp};
    return lib;
  });
}

KVEXPORT int KVAPI LMI_CloseExecutable(LMI_LIBRARY* lib) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    Build build;
    bool made = false;
    {
      std::lock_guard<std::mutex> hold(g_lock);
      auto it = g_builds.find(lib);
      if (it != g_builds.end()) {
        build = it->second;
        made = true;
        g_builds.erase(it);
      }
    }
    KVSTG_POOL* pool = lib->pool;
    int r = LMI_CloseLibrary(lib);
    if (!made) return r;
    if (r == 0) r = LMI_AppendExecutable(pool, build.executable.c_str(), build.temporary.c_str());
    DeleteFileA(build.temporary.c_str());
    return r;
  });
}

KVEXPORT int KVAPI LMI_AppendExecutable(KVSTG_POOL* pool, const char* executable, const char* library) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    std::string exe, lib_path;
    if (!executable || !library || !lmi::library_path(executable, exe) || !lmi::library_path(library, lib_path))
      return LMI_E_NAME;
    if (!pool) return LMI_E_NULLPOOL;
    int r = LM_AppendEmptyLibrary(exe.c_str());
    if (r < 0) return r == LMI_E_EXECUTABLE ? r : LMI_E_IO;
    LMI_LIBRARY* lib = lmi::open_file(pool, lib_path, LM_MODE_READ, 0);
    if (!lib) return LMI_E_IO;
    LMI_NAME_LIST all{pool, shlist_new(pool, nullptr)};
    if (!all.list) {
      LMI_CloseLibrary(lib);
      return LMI_E_IO;
    }
    r = LMI_ListEntries(lib, ".*", LMI_AppendExecutableList, &all);
    LMI_CloseLibrary(lib);
    for (char* n = static_cast<char*>(shlist_get_first(all.list)); n; n = static_cast<char*>(shlist_get_next(all.list))) {
      int c = LMI_CopyEntry(pool, n, nullptr, lib_path.c_str(), exe.c_str());
      if (c < 0) r = c;
      kvstg_fee(pool, n);
    }
    shlist_delete(all.list);
    return r;
  });
}

KVEXPORT int KVAPI LMI_AppendExecutableList(LMI_ENTRY_INFO* info, void* arg) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    LMI_NAME_LIST* list = static_cast<LMI_NAME_LIST*>(arg);
    if (!info || !list || !list->list) return 0;
    char* copy = kvstg_strdup(list->pool, info->name, nullptr);
    return copy ? shlist_insert(list->list, copy) : 0;
  });
}
