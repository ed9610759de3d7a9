// The source texts of proxy and interface classes, shared by their
// generation.
#ifndef KV_PROXY_LOCAL_H
#define KV_PROXY_LOCAL_H

#include <string>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

namespace obbuild {

// The proxy text (type name, its proxy name or the class's own name) or the
// interface text (the type under the class's own ancestor) of the class;
// false when the class has no definition or no type name is given.
bool interface_source(obThis* ctx, OB_CLASS_HNDL cls, const char* type_name, const char* proxy_name, bool proxy,
                      std::string* text);

}  // namespace obbuild

#endif
