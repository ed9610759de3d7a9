// From a module name as the program gives it to the file it stands for.
#ifndef KVPLAT_MODULES_MODULE_SEARCH_H
#define KVPLAT_MODULES_MODULE_SEARCH_H
#include <cstdint>
#include <string>
#include <vector>

struct KvModName {
  std::string path;    // code page 932; ".dll" appended when the name had no extension
  size_t name_off = 0; // where the file name starts in path; 0: no directory part
  std::string written; // the file name as written (a trailing '.' removed)
};

// Splits a module name; false when it names no file.
bool kvmod_parse_name(const char* name, KvModName* out);

// The directories a name without a directory part is looked up in, in
// order (UTF-8 host paths): the platform library's, the main program's, then
// those of the setting KVPATH.
std::vector<std::string> kvmod_search_dirs();

// The base of a loaded module, wherever it was loaded from, whose file name
// is that of a name without a directory part (with the ".dll" that
// kvmod_parse_name appends), compared without regard to case; the first the
// loader lists when there are several. 0 when none, and for a name with a
// directory part.
uintptr_t kvmod_loaded_by_name(const KvModName& name);

enum KvModFound { KVMOD_FOUND, KVMOD_FOUND_PLATFORM, KVMOD_NOT_FOUND };

// A name with a directory part is that file only. A name without one is
// looked up in the alias table, then among the loaded modules by file name,
// then in the platform library's directory, the main program's directory
// and the directories of the setting KVPATH. Sets *base to the module's
// base when it is loaded already (the platform library's for
// KVMOD_FOUND_PLATFORM), else to 0 and *host_path (UTF-8) to the file.
KvModFound kvmod_find_file(const KvModName& name, std::string* host_path, uintptr_t* base);

#endif
