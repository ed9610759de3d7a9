/* Byte-order flips of stored data.
 *
 * Stored records may come from a machine of the other byte order. Readers and
 * writers turn them around field by field with these operations, in place;
 * each returns the address just behind the value it turned, so that a record
 * is flipped by chaining calls. Whether stored data are in native order is
 * one process-wide flag (1 at start, no lock): the flips themselves always
 * swap, the flag tells callers whether to call them. */
#ifndef KV_SHFLIP_H
#define KV_SHFLIP_H

#include "kvapi.h"

/* A flip operation of a loop: the address of one item and the caller's
 * argument; returns the address behind the item. The loop puts the stack
 * back after every call, so an operation that takes the address alone (the
 * one-argument flips below, through SH_FLIP_OP_OF) serves as well. */
typedef void*(KVAPI* SH_FLIP_OP)(void* address, int argument);
/* A flip of the address alone as a loop operation. */
#define SH_FLIP_OP_OF(flip) ((SH_FLIP_OP)(void (*)(void))(flip))

/* Sets the native flag (1: stored data are in native order); returns it. */
KVEXPORT int KVAPI shSetFlipDataNative(int flag);
KVEXPORT int KVAPI shGetFlipDataNative(void);

/* Swap the two bytes; reverse the four bytes; reverse the eight bytes. */
KVEXPORT void* KVAPI shFlipShort(void* address);
KVEXPORT void* KVAPI shFlipLong(void* address);
KVEXPORT void* KVAPI shFlipDouble(void* address);
/* A stored 32-bit time value: its four bytes reversed; the argument is not
 * used. Returns address + 4. */
KVEXPORT void* KVAPI shFlipTimeT(void* address, int argument);
/* An SH_DEC in its 16-byte slot: the bytes of each of its seven 16-bit words
 * swapped, the fill word left alone. Returns address + 16. */
KVEXPORT void* KVAPI shFlipSHDEC(void* address);
/* An SH_TIME: the 32-bit microseconds reversed and the 16-bit year swapped;
 * month, day, hour, minute, second and spare stay. The argument is not used.
 * Returns address + 12. */
KVEXPORT void* KVAPI shFlipSHTime(void* address, int argument);

/* Calls op count times, each time with the address returned by the call
 * before (the given address first) and the argument; returns the last
 * address returned. A null address or a count below 1 does nothing and
 * returns the given address. */
KVEXPORT void* KVAPI shFlipDataLoop(void* address, SH_FLIP_OP op, int count, int argument);
/* The loop used where stored data are in native order: does nothing. */
KVEXPORT void KVAPI shFlipDataLoopNative(void* address, SH_FLIP_OP op, int count, int argument);

#endif
