// The parameter markers of a statement text: each "?" that stands outside
// string constants, quoted names, dollar-quoted texts and comments becomes
// PostgreSQL's "$n", numbered from 1 in text order.
#ifndef KV_PGMARKERS_H
#define KV_PGMARKERS_H

#include <string>

namespace pgdrv {

// The text with its markers numbered; *count receives how many there were.
std::string number_markers(const std::string& sql, int* count);

}  // namespace pgdrv

#endif
