// Named objects looked up by their whole name.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzservices.h"
#include "fjstr.h"
#include "shhash.h"

// Folds a copy to lower case and searches name_hash with that, so the caller's text stays as it
// was.
extern "C" RZ_OBJECT* rzObjectByName(const RZ_INSTANCE* in, const char* name, size_t max) {
  if (!name || !in->name_hash) return nullptr;
  // Measuring one byte past max tells a name of exactly max bytes from a longer one without
  // reading further.
  const size_t length = strnlen(name, max + 1);
  if (length > max) return nullptr;
  char key[256];
  char* copy = length < sizeof key ? key : static_cast<char*>(malloc(length + 1));
  if (!copy) return nullptr;
  memcpy(copy, name, length);
  copy[length] = '\0';
  fjstrlwr(copy);
  auto* object = static_cast<RZ_OBJECT*>(shhash_search(in->name_hash, copy));
  if (copy != key) free(copy);
  return object;
}
