// What the three equality functions share: the kinds of value items and
// the comparison by type code.
#pragma once

#include "core/api/obtypes.h"
#include "otequal.h"
#include "core/api/otvalue.h"

namespace equality {

// A class-typed item that holds an instance (object reference or
// structure): storage style 3, no array, no reference packet.
inline bool is_instance(const OT_DATA_NODE& item) {
  return (item.type & 0xC000u) != 0 && OT_STYLE(item.flags) == OT_STYLE_HEAP && !(item.flags & OT_FLAG_ARRAY) &&
         (item.flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK;
}
// Any other class-typed item holds an enumerated value in its 16-bit word.
inline bool is_enumerated(const OT_DATA_NODE& item) { return (item.type & 0xC000u) != 0 && !is_instance(item); }
inline bool is_autoinstantiated(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_AUTOINST) != 0; }
inline bool is_null(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_NULL) != 0; }

// Two items compared by the type code given (their NULL flags are not
// looked at: a NULL number reads as 0). handled is false for a type code
// that has no comparison; the answer is then false.
bool equal_by_type(obThis* ctx, uint16_t type, const OT_DATA_NODE& a, const OT_DATA_NODE& b, bool* handled);

// Two instances: the same instance when neither is autoinstantiated,
// otherwise equal structures.
bool equal_instances(obThis* ctx, const OT_DATA_NODE& a, const OT_DATA_NODE& b, int32_t* null_seen);

// Reports a type code that a comparison does not handle ("Value" or
// "Array" comparison): the trace line, then the internal runtime error.
void type_not_handled(obThis* ctx, const char* what);

}  // namespace equality
