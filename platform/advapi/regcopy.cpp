// Copying registry names and data to the caller.
#include "regcopy.h"

#include <string.h>

#include "winerror.h"

namespace kvreg {

LONG copy_name(const std::string& name, LPSTR buf, LPDWORD cch) {
  if (!buf || !cch) return ERROR_INVALID_PARAMETER;
  // A refusal leaves *cch as the caller set it, unlike copy_data, which reports the size needed.
  if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
  memcpy(buf, name.c_str(), name.size() + 1);
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG copy_data(const std::string& data, DWORD type, LPDWORD type_out, LPBYTE buf, LPDWORD cb) {
  if (buf && !cb) return ERROR_INVALID_PARAMETER;
  if (type_out) *type_out = type;
  if (!cb) return ERROR_SUCCESS;
  // The caller's room is saved before *cb is overwritten, because the fit is tested against it
  // afterwards.
  DWORD room = *cb;
  *cb = static_cast<DWORD>(data.size());
  if (!buf) return ERROR_SUCCESS;
  if (data.size() > room) return ERROR_MORE_DATA;
  memcpy(buf, data.data(), data.size());
  return ERROR_SUCCESS;
}

FILETIME to_filetime(long long t) {
  // 0x0000000100000002 gives low part 2 and high part 1.
  return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(static_cast<unsigned long long>(t) >> 32)};
}

}  // namespace kvreg
