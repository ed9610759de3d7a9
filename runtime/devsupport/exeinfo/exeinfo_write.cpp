// Writing the start record "ob.exe" of a built program.
#include <string.h>

#include <string>

#include "lmi.h"
#include "core/api/obexeinfo.h"
#include "core/api/obgroup.h"

namespace {

void put_count(std::string& bytes, uint16_t n) {
  bytes.push_back(static_cast<char>(n & 0xFF));
  bytes.push_back(static_cast<char>(n >> 8));
}

void put_name(std::string& bytes, const char* name) {
  bytes.append(name ? name : "");
  bytes.push_back('\0');
}

// The name a separate library is searched under at start-up: its file name
// without directory, from its first "." on replaced by the extension of the
// kind of code it carries.
std::string stored_library_name(const char* path, int machine_code) {
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  return std::string(base, strcspn(base, ".")) + (machine_code ? ".dll" : ".kvd");
}

}  // namespace

OBEXPORT int OBAPI ob_write_exe_info(obThis* ctx, LMI_LIBRARY* target, const char* appl_entry,
                                     const char* const* libraries, int library_count, int machine_code,
                                     uint16_t group_count) {
  if (!ctx || !target || !appl_entry || library_count < 0 || library_count > 0xFFFF ||
      (library_count > 0 && !libraries) || group_count > ctx->group_table_size)
    return 0;
  std::string bytes(1, '\1');
  put_name(bytes, appl_entry);
  put_count(bytes, static_cast<uint16_t>(library_count));
  for (int i = 0; i < library_count; ++i) {
    if (!libraries[i]) return 0;
    put_name(bytes, stored_library_name(libraries[i], machine_code).c_str());
  }
  put_count(bytes, group_count);
  for (uint16_t id = 0; id < group_count; ++id) put_name(bytes, ob_group_entry(ctx, id)->entry_name);

  if (LMI_OpenEntry(target, OB_EXE_INFO_ENTRY, LM_ENTRY_WRITE, nullptr) != 0) return 0;
  const bool written = LMI_WriteEntry(target, bytes.data(), static_cast<DWORD>(bytes.size())) ==
                       static_cast<int>(bytes.size());
  return LMI_CloseEntry(target) == 0 && written ? 1 : 0;
}
