// Appending to the caller's output text of the template expander.
#ifndef KV_TEMPLATE_TEXTOUT_H
#define KV_TEMPLATE_TEXTOUT_H

#include <stddef.h>

#include "shtemplate.h"

namespace kvtpl {

// Each appends and zero-terminates; false when the text could not grow (the
// text is then as it was). One character grows the capacity by 501 when
// fewer than 2 bytes are free; n bytes grow it by max(capacity / 4, 512) + n
// when n or fewer are free. Nothing is appended for n = 0.
bool text_put_char(SH_TEMPLATE_TEXT* out, char c);
bool text_put(SH_TEMPLATE_TEXT* out, const char* s, size_t n);

}  // namespace kvtpl

#endif
