// The library files an instance loads nested definitions and pictures from.
#include <string.h>

#include "core/api/rzinstance.h"
#include "kvcrt.h"
#include "kvrzentries.h"

namespace {

constexpr int32_t kRefused = -5;

// A name loads from a library only when it names a library file.
bool names_library_file(const char* name) {
  static const char* const kExtensions[] = {".exe", ".dll", ".kvd"};
  for (const char* extension : kExtensions)
    if (_mbsstr(reinterpret_cast<const unsigned char*>(name), reinterpret_cast<const unsigned char*>(extension)))
      return true;
  return false;
}

void free_names(RZ_INSTANCE* in, char** names) {
  if (!names) return;
  for (char** name = names; *name; ++name) kvstg_fee(in->pool, *name);
  kvstg_fee(in->pool, names);
}

}  // namespace

// The new list is made before the old one goes, so that a list that cannot
// be made (no memory left, a missing name) leaves the instance as it was.
KVEXPORT int32_t KVAPI rzSetLibrary(RZ_INSTANCE* in, const char* const* libraries, uint16_t count) {
  if (!in || memcmp(in->tag, RZ_INSTANCE_TAG, 3) != 0 || (in->state2 & RZ_SF2_NESTED)) return kRefused;
  if (count && !libraries) return kRefused;
  for (uint16_t i = 0; i < count; ++i)
    if (!libraries[i]) return kRefused;
  auto** names = static_cast<char**>(kvstg_alc(in->pool, (count + 1u) * sizeof(char*), in->sub));
  if (!names) return kRefused;
  memset(names, 0, (count + 1u) * sizeof(char*));
  bool loads = false;
  for (uint16_t i = 0; i < count; ++i) {
    names[i] = kvstg_strdup(in->pool, libraries[i], in->sub);
    if (!names[i]) {
      free_names(in, names);
      return kRefused;
    }
    _mbslwr(reinterpret_cast<unsigned char*>(names[i]));
    loads = loads || names_library_file(names[i]);
  }
  free_names(in, in->library_names);
  in->library_names = names;
  in->library_count = count;
  in->library_list = loads ? names : nullptr;
  return 0;
}
