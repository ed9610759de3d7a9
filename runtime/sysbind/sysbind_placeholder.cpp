// What a bound handler that is not written yet does when a script calls it.
#include "core/api/rterror.h"
#include "sysbind_local.h"

int32_t sysbind_placeholder(obThis* ctx, const char* name) {
  _rt_formatted_error(ctx, RT_ERR_DLL_FUNCTION, name);
  return 0;
}
