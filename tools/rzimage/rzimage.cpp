// Compiled definitions written as image entries at build time: the engine's
// own compiler and image writer, run inside the build's tool over the
// library that the runtime library will carry. Files are read through the
// platform layer, as the system reads them.
#include "rzimage.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/api/rzlibrary.h"
#include "kvrzentries.h"
#include "windows.h"

namespace {

constexpr char kSourcePattern[] = "/*.srd";
constexpr char kImageExtension[] = ".rzo";
constexpr size_t kErrorSize = 256;

// The engine keeps its resources in the running program.
void start_engine() {
  static bool started = false;
  if (started) return;
  rzLibraryStart(GetModuleHandleA(nullptr));
  started = true;
}

// The names of the folder's definition sources, in name order.
std::vector<std::string> source_names(const char* folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((std::string(folder) + kSourcePattern).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

// The file's whole text; false when it cannot be read.
bool read_text(const std::string& path, std::string* text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  text->assign(size, '\0');
  DWORD got = 0;
  const bool ok = size != INVALID_FILE_SIZE && (size == 0 || ReadFile(file, &(*text)[0], size, &got, nullptr)) &&
                  got == size;
  CloseHandle(file);
  return ok;
}

}  // namespace

int rzimage_write_definitions(const char* library, const char* folder) {
  start_engine();
  for (const std::string& name : source_names(folder)) {
    const std::string path = std::string(folder) + "/" + name;
    std::string source;
    char errors[kErrorSize] = "";
    RZ_INSTANCE* compiled = nullptr;
    if (!read_text(path, &source))
      snprintf(errors, sizeof errors, "cannot be read");
    else
      compiled = rzCompile(source.c_str(), errors, nullptr, 0);
    if (!compiled) {
      fprintf(stderr, "rzimage: %s: %s\n", path.c_str(), errors);
      return 1;
    }
    const std::string entry = name.substr(0, name.rfind('.')) + kImageExtension;
    const int written = rzSaveLibrary(compiled, library, entry.c_str());
    rzFree(compiled);
    if (written != 1) {
      fprintf(stderr, "rzimage: %s: the entry %s cannot be written\n", library, entry.c_str());
      return 1;
    }
  }
  return 0;
}
