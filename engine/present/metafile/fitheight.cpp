// A graph sized to the window gives the metafile picture its height.
#include "core/api/rzgeometry.h"
#include "present/api/rzmetafile.h"

extern "C" int rzMetafileFitHeight(RZ_INSTANCE* in, RZ_OBJECT* object, void* argument) {
  if (!(object->flags & RZ_OBJF_SIZE_TO_DISPLAY)) return 0;
  RECT rect{};
  rzObjectRect(in, object, &rect, 0);
  *static_cast<int32_t*>(argument) = rect.bottom - rect.top;
  return 1;
}
