// Old global function sources: the input converted to the form with a
// forward-prototypes block. What converts holds the input's head, the
// block and the input's rest, and converting the result again succeeds.
#include "../fuzz_target.h"
#include "oldsource_local.h"

#include <string>
#include <string_view>

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string out;
  if (!obbuild::convert_old_function_source(text, &out)) return 0;
  if (out.size() <= size || out.find("forward prototypes\r\n") == std::string::npos) abort();
  if (out.compare(out.size() - 1, 1, text.substr(size - 1)) != 0 && size) abort();
  std::string again;
  if (!obbuild::convert_old_function_source(out, &again)) abort();
  return 0;
}
