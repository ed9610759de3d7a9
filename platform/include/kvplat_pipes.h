/* What a reader of a pipe end needs to wait for it together with sockets:
 * the socket the end reads from now and whether bytes it received ahead of
 * its reader are waiting in the end (a select on the socket does not see
 * those); and a writer's several messages written at once. */
#ifndef KVPLAT_PIPES_H
#define KVPLAT_PIPES_H
#include "windef.h"

/* A descriptor of its own (a SOCKET: close it with closesocket) for the
 * socket a connected pipe end reads from; it becomes readable when bytes or
 * the end arrive, and when the pipe is closed or disconnected. ~0
 * (INVALID_SOCKET) with the last error set for a handle that is no pipe
 * end, or ERROR_PIPE_NOT_CONNECTED for an end without a client. */
KVPLAT_API UINT_PTR kvplat_pipe_read_socket(HANDLE pipe);
/* Whether the end holds bytes received ahead of its reader, which a read
 * takes without the socket becoming readable. */
KVPLAT_API BOOL kvplat_pipe_bytes_ahead(HANDLE pipe);

typedef struct KVPLAT_PIPE_RECORD {
  const void* data;
  DWORD size;
} KVPLAT_PIPE_RECORD;
/* Writes count messages, each as a WriteFile of its bytes would, in order
 * and together: no other writer's message comes between them, and they
 * travel in as few sends as the socket takes (a reader woken by the first
 * finds the others there). *written (if given) is the sum of their sizes;
 * FALSE with the last error as WriteFile's (nothing told about how many
 * went out) on failure. The write is done when the call returns. */
KVPLAT_API BOOL kvplat_pipe_write_records(HANDLE pipe, const KVPLAT_PIPE_RECORD* records, DWORD count,
                                          LPDWORD written);

#endif
