/* A socket's readability as a kernel object: a handle that is signalled
 * while the socket can be read (bytes are there, its peer closed, or it
 * has an error to tell). WaitForSingleObject, WaitForMultipleObjects and
 * MsgWaitForMultipleObjects wait on it together with their other objects,
 * so one thread can wait for a socket, its events and its window messages
 * at once. A wait takes nothing from the socket: the handle stays signalled
 * until the bytes are received. The socket stays the caller's; the handle
 * (CloseHandle) is closed before the socket. */
#ifndef KVPLAT_SOCKET_HANDLE_H
#define KVPLAT_SOCKET_HANDLE_H
#include "synchapi.h"
#include "winsock.h"

/* The handle, or NULL: ERROR_INVALID_HANDLE for INVALID_SOCKET,
 * ERROR_NOT_ENOUGH_MEMORY when the object or its handle could not be made. */
KVPLAT_API HANDLE kvplat_socket_readable_handle(SOCKET s);

#endif
