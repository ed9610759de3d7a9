// Reporting of the decimal result codes: every failure and every warning is
// passed to a process-wide hook with the code and 0. The library's own hook
// does nothing; the tests put a recorder in its place. Also the argument
// checks and the delivery of results shared by the exported operations.
#ifndef KV_DECIMAL_DECERROR_H
#define KV_DECIMAL_DECERROR_H

#include <stdint.h>

#include "deccore.h"
#include "shdec.h"

namespace kvdec {

using ErrorHook = void (*)(int32_t code, int32_t detail);
extern ErrorHook g_error_hook;

// Passes code to the hook and returns it.
int report(int code);

// Reports code and returns null: the failure return of the record operations.
template <class T>
T* fail(int code) {
  report(code);
  return nullptr;
}

// 0 for an operand that may be read, else the reported code (-301 for null,
// -303 for a scale outside 0 to 28).
int check_operand(const SH_DEC* d);

// Checks a, then b, then the result pointer, and loads the operands: 0 or
// the reported code.
int load_operands(const SH_DEC* result, const SH_DEC* a, const SH_DEC* b, Num& x, Num& y);

// Stores r and returns result for code 0 or the warning -305 (reported);
// reports any other code and returns null.
SH_DEC* deliver(SH_DEC* result, const Num& r, int code);

}  // namespace kvdec

#endif
