// The layout cache an object gets when it is installed.
#include <string.h>

#include "core/api/rzgeometry.h"
#include "kvstg.h"

extern "C" int rzLayoutCacheMake(RZ_INSTANCE* instance, RZ_OBJECT* object) {
  if (!instance || !object) return 0;
  void* cache = kvstg_alc(instance->pool, sizeof(RZ_LAYOUT_CACHE), instance->sub);
  if (!cache) return 0;
  memset(cache, 0, sizeof(RZ_LAYOUT_CACHE));
  object->layout_cache = cache;
  return 1;
}
