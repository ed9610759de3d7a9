// Describe and Modify, which the control slice provides in their least
// form; declared with the programming interface (kvrzentries.h), defined in
// pending.cpp until it lands.
#ifndef KV_BUTTONS_PENDING_H
#define KV_BUTTONS_PENDING_H

#include "kvrzentries.h"

#endif
