/* A ready set: sockets each armed for one report that it can be read (or
 * that its peer closed or it failed), followed for a report at each
 * arrival, or watched for a report at every wait while it can be read.
 * Several threads may arm and remove sockets while one thread waits on the
 * set; an armed socket is reported to that waiting thread at once when it
 * becomes readable, and arming a socket never wakes the waiter. A report
 * disarms an armed socket until it is armed again, so one thread at a time
 * owns a reported socket. */
#ifndef KVPLAT_READYSET_H
#define KVPLAT_READYSET_H
#include "synchapi.h"
#include "winsock.h"

typedef struct KVPLAT_READYSET KVPLAT_READYSET;

/* A new empty set, or NULL (the Windows Sockets error is set). */
KVPLAT_API KVPLAT_READYSET* kvplat_readyset_create(void);
/* Frees the set; its sockets stay open. */
KVPLAT_API void kvplat_readyset_close(KVPLAT_READYSET* set);
/* Arms the socket with the key its report answers (added when the set does
 * not hold it, re-armed with the new key when it does). 0, or
 * SOCKET_ERROR. */
KVPLAT_API int kvplat_readyset_arm(KVPLAT_READYSET* set, SOCKET s, void* key);
/* Arms the socket as kvplat_readyset_arm does, except that a report leaves
 * it armed: it is reported to every wait while it can be read (or its peer
 * has closed, or it failed), until it is disarmed, armed for one report or
 * removed. One thread alone should wait on a set that watches sockets. 0,
 * or SOCKET_ERROR. */
KVPLAT_API int kvplat_readyset_watch(KVPLAT_READYSET* set, SOCKET s, void* key);
/* Registers the socket as kvplat_readyset_arm does, except that it is
 * reported each time bytes arrive (or its peer closes, or it fails), and a
 * report leaves it registered: the next arrival is reported again without
 * a new arming. Bytes that arrive while a report's thread still reads are
 * reported to another waiting thread; a report may also tell of bytes that
 * were read meanwhile, so its thread receives without waiting
 * (kvplat_recv_ready). Registering it again with the set reports it at
 * once if it can be read. 0, or SOCKET_ERROR. */
KVPLAT_API int kvplat_readyset_follow(KVPLAT_READYSET* set, SOCKET s, void* key);
/* Receives up to len bytes that the socket holds now, without waiting, as
 * recv does: their number, 0 when the peer has closed, SOCKET_ERROR with
 * WSAEWOULDBLOCK when no bytes are there (or another error). */
KVPLAT_API int kvplat_recv_ready(SOCKET s, char* buf, int len);
/* Takes the socket out of the set; 0, or SOCKET_ERROR when the set did not
 * hold it. A report of it cannot be waiting afterwards. */
KVPLAT_API int kvplat_readyset_remove(KVPLAT_READYSET* set, SOCKET s);
/* Keeps the socket in the set without reporting its bytes until it is
 * armed again (cheaper than a removal and a new arming); none can be
 * waiting afterwards, but an error or hang-up of the socket may still end
 * a wait once, with no report (the wait answers 0 when it took no other).
 * 0, or SOCKET_ERROR when the set did not hold it. */
KVPLAT_API int kvplat_readyset_disarm(KVPLAT_READYSET* set, SOCKET s);
/* Waits up to the time-out (milliseconds of real time; INFINITE waits
 * without limit) for armed sockets to be reported, and takes up to max (at
 * most 64) of those reported by then: their number, with their keys in
 * keys[]; 0 when the time ran out or the set was interrupted, SOCKET_ERROR
 * on failure. Several threads may wait on one set at once: each report
 * goes to one of them. */
KVPLAT_API int kvplat_readyset_wait(KVPLAT_READYSET* set, DWORD milliseconds, void** keys, int max);
/* Ends the set's wait under way and every later one at once (answering
 * 0): a set is interrupted when its waiter is to stop. */
KVPLAT_API void kvplat_readyset_interrupt(KVPLAT_READYSET* set);

#endif
