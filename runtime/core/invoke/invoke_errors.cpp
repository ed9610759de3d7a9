// The runtime errors that the reasons of a failed invoke stand for.
#include "core/api/obinvoke.h"
#include "core/api/rterror.h"

OBEXPORT int OBAPI ob_invoke_error_id(int32_t code, int fallback) {
  switch (code) {
    case OB_E_ARGCOUNT:
      return RT_ERR_WRONG_ARGCOUNT;
    case OB_E_ACCESS:
      return RT_ERR_NOT_ACCESSIBLE;
    case OB_E_REFERENCE:
      return RT_ERR_REFARG;
    case OB_E_AMBIGUOUS:
      return RT_ERR_AMBIGUOUS;
    default:
      return fallback;
  }
}
