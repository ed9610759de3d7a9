// The tests of texts that the built-in instructions and the value
// inspection functions share.
#include "core/api/rtinspect.h"
#include "shdt.h"
#include "shintl.h"

namespace rtinspect {

bool text_is(const char* text, int kind) {
  // The parser changes its result only on success: a scratch record.
  SH_TIME parsed;
  return text && shdtParse(&parsed, text, kind) == 0;
}

bool text_is_number(const char* text) { return text && text[0] && shIsValidReal(text); }

}  // namespace rtinspect
