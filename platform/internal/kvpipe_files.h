/* What the file services hand to the named pipes: CreateFileA of a pipe
 * name, and ReadFile and WriteFile through a pipe handle. */
#ifndef KVPLAT_PIPE_FILES_INTERNAL_H
#define KVPLAT_PIPE_FILES_INTERNAL_H
#include "fileapi.h"
#include "windef.h"

/* Whether a name is a pipe name ("\\<computer>\PIPE\..."). */
bool kvpipe_is_pipe_name(LPCSTR name);
/* Opens the client end of a pipe (CreateFileA of a pipe name):
 * INVALID_HANDLE_VALUE with the last error set on failure. */
HANDLE kvpipe_open_client(LPCSTR name, DWORD access, DWORD flags);
/* ReadFile and WriteFile through a pipe end, with the call's answer in
 * *result; false (nothing done, the last error untouched) when the handle is
 * no pipe end. */
bool kvpipe_read_file(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped, BOOL* result);
bool kvpipe_write_file(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped, BOOL* result);

#endif
