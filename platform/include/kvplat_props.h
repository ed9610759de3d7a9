/* The count of the changes of all windows' properties: a property set or
 * removed, or a window gone. An answer of GetPropA or
 * kvplat_window_atom_prop holds while the count is the same, so that a
 * caller may keep the answers it asks for again and again. */
#ifndef KVPLAT_PROPS_H
#define KVPLAT_PROPS_H
#include "windef.h"

KVPLAT_API DWORD kvplat_window_props_stamp(void);

#endif
