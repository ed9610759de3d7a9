// Strings of the runtime library's table for the insert-object road.
#include "foundation/api/rtentry.h"
#include "ole/kvroitext_local.h"

std::string kvroi_resource_text(UINT id) {
  char text[512] = "";
  LoadStringA(rt_lib_instance(), id, text, sizeof text);
  return text;
}
