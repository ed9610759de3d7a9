// Copying names and data out to the caller's buffers with the registry's
// size rules.
#ifndef KVPLAT_REGCOPY_H
#define KVPLAT_REGCOPY_H

#include <string>

#include "windef.h"

namespace kvreg {

// A name into buf of *cch bytes (terminator included); on success *cch is
// the length without terminator. ERROR_MORE_DATA when it does not fit.
LONG copy_name(const std::string& name, LPSTR buf, LPDWORD cch);
// Data into buf of *cb bytes; *cb becomes the size of the data (also when
// buf is NULL, a size query, and with ERROR_MORE_DATA when it does not fit).
LONG copy_data(const std::string& data, DWORD type, LPDWORD type_out, LPBYTE buf, LPDWORD cb);
// The FILETIME of a stored time.
FILETIME to_filetime(long long t);

}  // namespace kvreg

#endif
