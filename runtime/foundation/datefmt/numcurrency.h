// [CURRENCY] in numeric masks: the currency patterns of the locale.
#ifndef KV_NUMCURRENCY_H
#define KV_NUMCURRENCY_H

#include <string>

#include "intl.h"

namespace kvfmt {

// The length of the numeric mask element at p: '\' with its character, a
// quoted text with its quotes, a bracket with its brackets, or one character
// (two for a double-byte one); 0 at the end, -1 when the mask ends inside an
// element.
int numeric_element(const char* p);

// The mask with every [CURRENCY] replaced by the positive pattern (first and
// third section) or the negative one (second section); the whole mask
// "[currency]" becomes both, separated by ';'. 0, or error 5 for [CURRENCY]
// in another section.
int expand_currency(const char* mask, const IntlSettings& intl, std::string* work);

}  // namespace kvfmt

#endif
