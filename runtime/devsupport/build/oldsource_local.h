// The conversion of an old global function's source text to the form with
// a forward-prototypes block holding the function's own declaration.
#pragma once

#include <string>
#include <string_view>

namespace obbuild {

// The converted text, or false when the text lacks "type", the "end type"
// after it, that line's line feed, a "global" behind it or the ")" ending
// that declaration. Searches step over the trail bytes of double-byte
// characters.
bool convert_old_function_source(std::string_view text, std::string* out);

}  // namespace obbuild
