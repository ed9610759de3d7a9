/* What other modules use of remote objects (proxies of instances that live
 * in another session): making one, and the number it carries. */
#ifndef KV_OBREMOTEAPI_H
#define KV_OBREMOTEAPI_H

#include <stdint.h>

#include "core/api/oblocalsession.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Makes a proxy of the object numbered object_word in the session reached
 * through target, for the session of caller. The class is looked up by the
 * actual class name, then by the declared one (null: none); both texts are
 * copied. 0, or a negative code (OB_E_FAIL when neither class is known);
 * out := the proxy or 0. */
OBEXPORT int32_t OBAPI ob_create_remote_object(struct OB_LOCAL_SESSION* caller, struct OB_SESSION* target,
                                               uint32_t object_word, const char* actual_class,
                                               const char* declared_class, uint32_t creation_word, OB_OBJECT** out);

/* The number under which the proxy's own session exports the object; 0
 * with *word set, or OB_E_NOINTERFACE when the instance is no proxy. */
OBEXPORT int32_t OBAPI ob_remote_object_word(OB_OBJECT* proxy, uint32_t* word);

#ifdef __cplusplus
}
#endif

#endif
