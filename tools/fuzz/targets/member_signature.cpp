// A member name of an application-server call: its signature (the text
// after the first "__") decoded as the component host decodes it; the
// result is never longer than the text, and the marker test agrees with
// the name's end.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../fuzz_target.h"
#include "component_local.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  const std::string name =
      size ? std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size)) : "";
  const size_t mark = name.find("__");
  const std::string text = mark == std::string::npos ? name : name.substr(mark + 2);
  char* decoded = kvcomp_decode_signature(text.c_str());
  if (!decoded) return 0;
  if (strlen(decoded) > text.size()) __builtin_trap();
  const bool marker = text.size() > 2 && text.compare(text.size() - 3, 3, "__N") == 0;
  if (kvcomp_ends_in_marker(text.c_str()) != marker) __builtin_trap();
  free(decoded);
  return 0;
}
