// The road test's channel to its program's scripts (external functions of
// theirs, stdcall): the syntax, database and file names the test chose (by
// the environment variable's name), and
// report lines "<what> <value>" on standard output, texts as hex of their
// code page 932 bytes ("-" for an empty or null text).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#define EXPORT extern "C" __attribute__((visibility("default"))) __attribute__((stdcall))

namespace {

// The environment variable's value, "" when it is not set.
const char* setting(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

std::string hex(const char* text) {
  std::string out;
  char byte[3];
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
    snprintf(byte, sizeof byte, "%02x", *p);
    out += byte;
  }
  return out.empty() ? "-" : out;
}

}  // namespace

EXPORT const char* kv_road_setting(const char* name) { return setting(name ? name : ""); }

EXPORT int32_t kv_road_long(const char* what, int32_t value) {
  printf("%s %d\n", what, value);
  fflush(stdout);
  return 0;
}

EXPORT int32_t kv_road_number(const char* what, double value) {
  printf("%s %.17g\n", what, value);
  fflush(stdout);
  return 0;
}

EXPORT int32_t kv_road_text(const char* what, const char* value) {
  printf("%s %s\n", what, hex(value).c_str());
  fflush(stdout);
  return 0;
}

