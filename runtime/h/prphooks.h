/* The print layer's part of the library entry: what it installs for the
 * foundation (the current printer), called by the window system's attach
 * and detach. */
#ifndef KV_PRPHOOKS_H
#define KV_PRPHOOKS_H

#include <windef.h>

#include "kvapi.h"

KV_BEGIN_C

void prp_install_hooks(void);
void prp_remove_hooks(void);

KV_END_C

#endif
