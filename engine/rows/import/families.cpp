// The reader families the engine exports, found by a file's extension. The
// table is generated from the library's export list, so that an extension
// can name only readers the engine itself exports.
#include <cstring>

#include "import_local.h"
#include "rzimport_families.h"

extern "C" const RZ_IMPORT_FAMILY* rzImportFamily(const char* extension) {
  if (!extension || !*extension) return nullptr;
  for (const char* p = extension; *p; ++p)
    if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'))) return nullptr;
  for (const RZ_IMPORT_FAMILY& family : kImportFamilies)
    if (strcmp(family.extension, extension) == 0) return &family;
  return nullptr;
}
