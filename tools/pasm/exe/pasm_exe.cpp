// Writes a program: a copy of the launcher with a library behind it that
// holds the assembled groups and the start record naming the application.
#include <filesystem>
#include <system_error>

#include "lmi.h"
#include "core/api/obexeinfo.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "pasm.h"

namespace {

// The entries of the session's group table up to the last one in use.
uint16_t used_group_count(obThis* ctx) {
  uint16_t count = 0;
  for (uint16_t id = 0; id < ctx->group_table_size; ++id)
    if (ob_group_entry(ctx, id)->entry_name) count = (uint16_t)(id + 1);
  return count;
}

// The group's main class (named like its entry without the extension) as a
// global class declaration of the group, by which the start-up finds it.
bool declare_main_class(obThis* ctx, OB_GROUP* group, const std::string& entry) {
  const std::string main = entry.substr(0, entry.find('.'));
  const uint16_t cls = ob_type_reference(ctx, group, main.c_str());
  if (cls == OB_NO_CLASS) return false;
  OB_GROUP* g = group;
  const uint16_t system = ob_get_ancestor_system_class(ctx, &g, cls);
  return ob_add_glbsym_class(ctx, group, main.c_str(), OB_GLB_DECL, 0, group->group_id, cls, system) != OB_NO_INDEX;
}

}  // namespace

std::string pasm_write_executable(obThis* ctx, const std::string& launcher, const std::string& program,
                                  const std::vector<const obtest::Assembly*>& groups) {
  const obtest::Assembly* application = nullptr;
  for (const obtest::Assembly* a : groups) {
    const size_t dot = a->entry.find('.');
    if (!application && dot != std::string::npos && dot + 1 < a->entry.size() && tolower(a->entry[dot + 1]) == 'a')
      application = a;
  }
  if (!application) return "no application group (an entry \"<name>.apl\") among the sources";
  std::error_code failed;
  std::filesystem::remove(program, failed);
  if (!std::filesystem::copy_file(launcher, program, failed)) return "cannot copy " + launcher + " to " + program + ": " + failed.message();

  KVSTG_POOL* pool = ob_pool(ctx);
  const std::string library = program + ".kvl";
  std::filesystem::remove(library, failed);
  std::string error;
  if (LMI_CreateLibrary(pool, library.c_str(), "pasm") != 0) error = "cannot create " + library;
  for (const obtest::Assembly* a : groups) {
    if (!error.empty()) break;
    if (!declare_main_class(ctx, a->group, a->entry)) error = a->entry + " has no class named like it";
    else if (ob_group_write_entries(ctx, library.c_str(), a->group_id, 0, nullptr) != 0) error = "cannot write " + a->entry;
  }
  if (error.empty()) {
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool, library.c_str(), LM_MODE_UPDATE, 0);
    if (!lib || ob_write_exe_info(ctx, lib, application->entry.c_str(), nullptr, 0, 0, used_group_count(ctx)) != 1)
      error = "cannot write " OB_EXE_INFO_ENTRY;
    if (lib) LMI_CloseLibrary(lib);
  }
  if (error.empty() && LMI_AppendExecutable(pool, program.c_str(), library.c_str()) < 0)
    error = "cannot append the library to " + program;
  std::filesystem::remove(library, failed);
  if (!error.empty()) std::filesystem::remove(program, failed);
  return error;
}
