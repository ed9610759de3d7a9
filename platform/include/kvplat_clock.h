/* The virtual clock for tests. While it is on, GetTickCount, message times,
 * timers and the time-outs of waits follow a clock that moves only when
 * kvplat_clock_advance is called; waits with a time-out return once the
 * virtual time has passed it. Real time is the default. */
#ifndef KVPLAT_CLOCK_H
#define KVPLAT_CLOCK_H
#include "windef.h"

/* Switching on starts the virtual clock at the current real tick time. */
KVPLAT_API void kvplat_clock_set_virtual(int on);
/* Moves the virtual clock forward and wakes the waits to look at it. */
KVPLAT_API void kvplat_clock_advance(DWORD milliseconds);
/* Nonzero while the virtual clock is on. */
KVPLAT_API int kvplat_clock_is_virtual(void);
/* The tick count as of the host clock's last tick: up to one tick behind
 * GetTickCount (never ahead of it), read at a fraction of its cost; for
 * time stamps and time-outs that count in seconds. The virtual clock's
 * count while that is on. */
KVPLAT_API DWORD kvplat_coarse_tick_count(void);

#endif
