// What the enumeration operations share.
#ifndef KV_ENUM_LOCAL_H
#define KV_ENUM_LOCAL_H

#include "core/api/obenum.h"
#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"

// The class definition of an enumeration (group becomes the defining
// group), or null when the type is no enumeration.
OB_CLASS_DEF* enum_definition(obThis* ctx, OB_GROUP** group, uint16_t type);

// The name text of an item of an enumeration defined in the group.
const char* enum_item_text(OB_GROUP* group, const OB_ENUM_ITEM& item);

#endif
