/* Ending a thread that may be waiting on a message it sent to another
 * thread (internal to the platform layer). */
#ifndef KVPLAT_SENDS_H
#define KVPLAT_SENDS_H
#include "windef.h"

/* From now on the thread's sends to windows of other threads answer 0
 * without waiting, and a send it is waiting on returns 0 at once: the
 * message is taken back unless its receiver is already serving it. A thread
 * that ends may then be joined while the receiver is not taking messages. */
void kvplat_refuse_sends(DWORD thread_id);

#endif
