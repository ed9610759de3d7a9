/* Building support of the development environment: the version test of a
 * library's compiled objects and the conversion of old global function
 * sources to the current form. */
#ifndef KV_OBBUILD_H
#define KV_OBBUILD_H

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the compiled entry can be used as it is. The session's group
 * status is cleared, then set to 5 for an object of another version (an
 * older one answers 0, a newer one 1 with readable 0) and to 7 for one of
 * group kind 1 (0). readable: 0 when the header cannot be read or the
 * object is newer, else 1. */
OBEXPORT int OBAPI ob_is_vers2_obj(struct obThis* ctx, const char* library, const char* entry, int* readable);
/* Brings the source entry of an old global function (a function entry of a
 * format stamp below 6) to the form with a forward-prototypes block: 1 when
 * none was needed or the converted source was written, 0 on any failure
 * (the library then unchanged). */
OBEXPORT int OBAPI ob_convert_to_ver2_source(struct obThis* ctx, const char* library, const char* entry);

#ifdef __cplusplus
}
#endif

#endif
