// The group generation in line, as the object manager's folders include it;
// it is defined in the shared header, which the window system's readers of
// the kept event answers include too.
#ifndef KV_GROUP_GENERATION_FWD_H
#define KV_GROUP_GENERATION_FWD_H

#include "obgeneration.h"

#endif
