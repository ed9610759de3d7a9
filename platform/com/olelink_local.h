// The link object of the platform, for the loader of embedded objects.
#ifndef KVPLAT_OLELINK_LOCAL_H
#define KVPLAT_OLELINK_LOCAL_H

#include "ole2.h"

namespace olelink {

// The class a link's storage is stamped with: {00000300-0000-0000-C000-000000000046}.
extern const CLSID kClass;
// A new, empty link object (its storage's Load fills it).
IUnknown* create();

}  // namespace olelink

#endif
