/* Named pipes of this computer, served over Unix stream sockets.
 *
 * A pipe name is "\\<computer>\PIPE\<name>" ("pipe" in any case). The
 * computer is ".", "localhost", this host's name (GetComputerNameA, any
 * case) or, for a client, empty; any other computer answers
 * ERROR_FILE_NOT_FOUND: there are no pipes of other computers.
 *
 * Every pipe name has one socket file in the user's private pipe directory,
 * $XDG_RUNTIME_DIR/kvpipe or else /tmp/kvpipe-<uid>: a directory owned by
 * the user, mode 0700, not a link (anything else answers
 * ERROR_ACCESS_DENIED). The file's name is the pipe name after "\PIPE\",
 * ASCII letters lower-cased (pipe names ignore case), every byte other than
 * a letter, digit, '.', '_' or '-' written as '%' and two hex digits; a
 * name that would not fit a socket address keeps its first 48 characters,
 * '~' and the 16 hex digits of its 64-bit FNV-1a hash.
 *
 * Both ends check the peer's credentials (SO_PEERCRED): a peer of another
 * user is refused (ERROR_ACCESS_DENIED), so a pipe serves its own user only
 * and impersonating the client changes nothing. The instances of a name
 * live in one process; another process asking for the same name is refused
 * with ERROR_ACCESS_DENIED while the first serves it.
 *
 * The socket speaks, after connecting:
 *   client -> server  one byte: 'C' to open the pipe, or 'W' and a u32
 *                     (little-endian) time-out in ms, 0 = the server's
 *                     default, 0xFFFFFFFF = none, to wait for a free instance
 *   server -> client  one byte: 0 = done (open: an instance is yours; wait:
 *                     an instance is free), 1 = busy (open) or timed out
 *                     (wait), 2 = refused (another user)
 * and then, after an open, each WriteFile as one record in both directions:
 * a u32 length (little-endian) and that many bytes. A read never crosses a
 * record; in message read mode a read that leaves bytes of its record
 * answers ERROR_MORE_DATA. A read returns the bytes of its record that have
 * arrived (at least one).
 *
 * Overlapped I/O (FILE_FLAG_OVERLAPPED): WriteFile and a ReadFile that finds
 * bytes complete at once (TRUE, the event set). A ReadFile without bytes
 * answers ERROR_IO_PENDING; its event is set when bytes (or the end) arrive,
 * and the bytes move into the buffer when GetOverlappedResult takes the
 * result, so an abandoned read never writes into its buffer. A pending
 * ConnectNamedPipe completes when a client arrives. CloseHandle and CancelIo
 * end pending operations with ERROR_OPERATION_ABORTED. */
#ifndef KVPLAT_NAMEDPIPEAPI_H
#define KVPLAT_NAMEDPIPEAPI_H
#include "fileapi.h"
#include "windef.h"

#ifndef ERROR_SEM_TIMEOUT
#define ERROR_SEM_TIMEOUT 121L
#endif
#ifndef ERROR_BAD_PIPE
#define ERROR_BAD_PIPE 230L
#endif
#ifndef ERROR_PIPE_BUSY
#define ERROR_PIPE_BUSY 231L
#endif
#ifndef ERROR_NO_DATA
#define ERROR_NO_DATA 232L
#endif
#ifndef ERROR_PIPE_NOT_CONNECTED
#define ERROR_PIPE_NOT_CONNECTED 233L
#endif
#ifndef ERROR_PIPE_CONNECTED
#define ERROR_PIPE_CONNECTED 535L
#endif
#ifndef ERROR_PIPE_LISTENING
#define ERROR_PIPE_LISTENING 536L
#endif
#ifndef ERROR_OPERATION_ABORTED
#define ERROR_OPERATION_ABORTED 995L
#endif
#ifndef ERROR_IO_INCOMPLETE
#define ERROR_IO_INCOMPLETE 996L
#endif
#ifndef ERROR_IO_PENDING
#define ERROR_IO_PENDING 997L
#endif
#ifndef ERROR_CANNOT_IMPERSONATE
#define ERROR_CANNOT_IMPERSONATE 1368L
#endif

#define PIPE_ACCESS_INBOUND 0x00000001
#define PIPE_ACCESS_OUTBOUND 0x00000002
#define PIPE_ACCESS_DUPLEX 0x00000003
#define PIPE_TYPE_BYTE 0x00000000
#define PIPE_TYPE_MESSAGE 0x00000004
#define PIPE_READMODE_BYTE 0x00000000
#define PIPE_READMODE_MESSAGE 0x00000002
#define PIPE_WAIT 0x00000000
#define PIPE_NOWAIT 0x00000001
#define PIPE_UNLIMITED_INSTANCES 255
#define NMPWAIT_USE_DEFAULT_WAIT 0x00000000
#define NMPWAIT_WAIT_FOREVER 0xFFFFFFFF

#ifndef STATUS_PENDING
#define STATUS_PENDING 0x00000103L
#endif
#define HasOverlappedIoCompleted(lpOverlapped) (((DWORD)(lpOverlapped)->Internal) != STATUS_PENDING)

/* The server end of one instance. nMaxInstances 1 to 255 (255: no limit)
 * must agree between the instances of a name (else ERROR_ACCESS_DENIED);
 * one more instance than allowed answers ERROR_PIPE_BUSY. The buffer sizes
 * are advisory. nDefaultTimeOut (0: 50 ms) is what a waiting client with
 * NMPWAIT_USE_DEFAULT_WAIT waits. The security attributes are ignored (the
 * pipe serves its user only). A fresh instance takes a client at once; a
 * client that arrives before ConnectNamedPipe makes it answer
 * ERROR_PIPE_CONNECTED. */
WINBASEAPI HANDLE WINAPI CreateNamedPipeA(LPCSTR lpName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD nMaxInstances,
                                          DWORD nOutBufferSize, DWORD nInBufferSize, DWORD nDefaultTimeOut,
                                          LPSECURITY_ATTRIBUTES lpSecurityAttributes);
/* Waits for a client: TRUE when one came; FALSE with ERROR_PIPE_CONNECTED
 * when it had come already, ERROR_NO_DATA when it has left again (call
 * DisconnectNamedPipe first), ERROR_IO_PENDING for an overlapped wait. */
WINBASEAPI BOOL WINAPI ConnectNamedPipe(HANDLE hNamedPipe, LPOVERLAPPED lpOverlapped);
/* Drops the instance's client (its reads and writes fail); the instance
 * takes no client until the next ConnectNamedPipe. */
WINBASEAPI BOOL WINAPI DisconnectNamedPipe(HANDLE hNamedPipe);
/* Waits until an instance of the name is free: TRUE, or FALSE with
 * ERROR_SEM_TIMEOUT, ERROR_FILE_NOT_FOUND (no such pipe) or
 * ERROR_ACCESS_DENIED. */
WINBASEAPI BOOL WINAPI WaitNamedPipeA(LPCSTR lpNamedPipeName, DWORD nTimeOut);
/* The client is always this user: TRUE on a connected server end, else
 * FALSE with ERROR_CANNOT_IMPERSONATE (ERROR_INVALID_HANDLE for a handle
 * that is no server end). */
WINBASEAPI BOOL WINAPI ImpersonateNamedPipeClient(HANDLE hNamedPipe);
WINBASEAPI BOOL WINAPI RevertToSelf(void);
/* lpMode may change the read mode (PIPE_READMODE_*); the other two
 * arguments must be null. */
WINBASEAPI BOOL WINAPI SetNamedPipeHandleState(HANDLE hNamedPipe, LPDWORD lpMode, LPDWORD lpMaxCollectionCount,
                                               LPDWORD lpCollectDataTimeout);
/* The result of an overlapped operation on a pipe; bWait waits for it.
 * FALSE with ERROR_IO_INCOMPLETE while it runs and bWait is FALSE. */
WINBASEAPI BOOL WINAPI GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                                           LPDWORD lpNumberOfBytesTransferred, BOOL bWait);
/* Ends every pending operation on the handle with ERROR_OPERATION_ABORTED. */
WINBASEAPI BOOL WINAPI CancelIo(HANDLE hFile);

#endif
