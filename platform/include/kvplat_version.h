/* For tests: the system version the platform reports. */
#ifndef KVPLAT_VERSION_H
#define KVPLAT_VERSION_H
#include "windef.h"

/* The major version GetVersion and GetVersionExA report from now on (the
 * low byte of the value); 0 restores the platform's own, 4. */
KVPLAT_API void kvplat_set_major_version(DWORD major);

#endif
