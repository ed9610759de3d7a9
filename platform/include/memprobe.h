/* Probes of the calling process's memory that never fault: whether every
 * byte of a range can be read (or written). The answer is TRUE when some
 * byte cannot (a bad pointer), FALSE when all can; an empty range is never
 * bad, a null pointer with a length always is. The answer says how the
 * memory stood at the probe; another thread may change it at any time. */
#ifndef KVPLAT_MEMPROBE_H
#define KVPLAT_MEMPROBE_H
#include "windef.h"

WINBASEAPI BOOL WINAPI IsBadReadPtr(const void* lp, UINT_PTR ucb);
/* Each page's probed byte is read and written back unchanged. */
WINBASEAPI BOOL WINAPI IsBadWritePtr(LPVOID lp, UINT_PTR ucb);
#endif
