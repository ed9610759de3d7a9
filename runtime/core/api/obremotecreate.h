/* Making remote proxies and reading their object word: the proxy in a calling session of an object that
 * lives in another session, reached through that session's object (a local
 * session's link, or the application server's ORB session). */
#ifndef KV_OBREMOTECREATE_H
#define KV_OBREMOTECREATE_H

#include <stdint.h>

#include "obinst.h"
#include "oblocalsession.h"
#include "obtypes.h"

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

/* The proxy in the session ctx of the instance of another session that the
 * handle exports, reached through ctx's link to the handle's session. On
 * success the handle's reference passes to the proxy, which gives it back
 * when it ends; on failure the caller keeps it. 0 or OB_E_FAIL (the handle
 * holds no instance, or the class is unknown in ctx); out := the proxy or 0. */
OBEXPORT int32_t OBAPI ob_create_remote_object_for_handle(struct obThis* ctx, OB_INSTANCE_HANDLE* handle,
                                                          OB_OBJECT** out);

/* The object word of a proxy made by ob_create_remote_object (for the
 * application server's proxies, their object reference); 0 and *word, or
 * OB_E_NOINTERFACE when the object is no proxy. */
OBEXPORT int32_t OBAPI ob_remote_object_word(OB_OBJECT* object, uint32_t* word);

/* Makes the proxy an instance of the class of that name, the class it is
 * used as from then on (within the library: not exported); 0, OB_E_FAIL
 * when there is no such class, OB_E_NOINTERFACE when the object is no
 * proxy. */
int32_t OBAPI ob_remote_object_change_class(OB_OBJECT* object, const char* class_name);

#ifdef __cplusplus
}
#endif

#endif
