// The result of an external function as the routine's return value.
#include <string.h>

#include "dll_local.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/otargconv.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "shdec.h"
#include "shdt.h"

namespace {

// Serves the results whose value fits one 32-bit word; doubles and decimals go through setters of
// their own.
void set_item(obThis* ctx, uint32_t value, uint16_t flags, uint16_t type) {
  const OT_DATA_NODE item{value, flags, type};
  ot_set_return_val(ctx, &item);
}

}  // namespace

// The result buffer must hold eight readable bytes for every type, because the 32-bit and the
// double view are both read before the type is looked at.
int dll_set_result(obThis* ctx, const char* name, uint16_t ret_type, const uint8_t* result) {
  uint32_t word = 0;
  double real = 0;
  memcpy(&word, result, sizeof word);
  memcpy(&real, result, sizeof real);
  switch (dll_type_use(ret_type).result) {
    case DLL_RESULT_NONE:
      ot_no_return_val(ctx);
      return 1;
    // The upper half is dropped: 0xFFFFFFFE becomes 0xFFFE, which is -2 as a 16-bit integer.
    case DLL_RESULT_LOW16:
      set_item(ctx, word & 0xFFFFu, OT_CNV_FLAGS_U16, ret_type);
      return 1;
    case DLL_RESULT_WORD32:
      set_item(ctx, word, OT_CNV_FLAGS_WORD, ret_type);
      return 1;
    case DLL_RESULT_FLOAT: {
      // The value word carries the float's bit pattern, not a converted integer: 1.0 / 3.0 is
      // stored as 0x3EAAAAAB.
      const float narrowed = static_cast<float>(real);
      uint32_t bits = 0;
      memcpy(&bits, &narrowed, sizeof bits);
      set_item(ctx, bits, OT_CNV_FLAGS_U32, ret_type);
      return 1;
    }
    case DLL_RESULT_DOUBLE:
      ot_set_return_double(ctx, &real, 0);
      return 1;
    case DLL_RESULT_DECIMAL: {
      auto* dec = static_cast<SH_DEC*>(ob_alloc_dec(ctx));
      // Returns 0 without raising an error here.
      if (!dec) return 0;
      ConvDoubleToDecimal(dec, &real);
      ot_set_return_dec(ctx, dec, 0);
      return 1;
    }
    case DLL_RESULT_TEXT: {
      // A null address gives an empty string, not a null value.
      const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(word));
      char* copy = ob_dup_string_in_pool(ctx, text ? text : "", ctx->lvalue_subpool);
      if (!copy) return 0;
      set_item(ctx, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), OT_CNV_FLAGS_HEAP, ret_type);
      return 1;
    }
    case DLL_RESULT_TIME: {
      void* record = ob_alloc_time(ctx);
      if (!record) return 0;
      // A null address gives a record of zero bytes.
      const void* from = reinterpret_cast<const void*>(static_cast<uintptr_t>(word));
      if (from)
        memcpy(record, from, sizeof(SH_TIME));
      else
        memset(record, 0, sizeof(SH_TIME));
      set_item(ctx, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)), OT_CNV_FLAGS_HEAP, ret_type);
      return 1;
    }
    // Reached only once the function has run, so its effects stand although the routine fails.
    case DLL_RESULT_REFUSED:
      break;
  }
  _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, name);
  return 0;
}
