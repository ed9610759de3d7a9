/* Threads, thread-local storage, processes, environment and command line. */
#ifndef KVPLAT_PROCESSTHREADSAPI_H
#define KVPLAT_PROCESSTHREADSAPI_H
#include "windef.h"

/* ---- Thread-local storage: 1088 indexes (64 + 1024 of the expansion). A
 * new thread reads null everywhere; an index freed and allocated again
 * reads null in every thread. */
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
#define TLS_MINIMUM_AVAILABLE 64

WINBASEAPI DWORD WINAPI TlsAlloc(void);
WINBASEAPI BOOL WINAPI TlsFree(DWORD dwTlsIndex);
/* Sets last error ERROR_SUCCESS on success (a null value is a value). */
WINBASEAPI LPVOID WINAPI TlsGetValue(DWORD dwTlsIndex);
WINBASEAPI BOOL WINAPI TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue);

/* ---- Threads ---------------------------------------------------------- */
typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000
#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259
#endif

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

/* A thread's handle becomes signalled when the thread ends, by returning
 * from its routine or through ExitThread; its exit code is STILL_ACTIVE until
 * then. Thread ids are small numbers of this layer (multiples of 4), distinct
 * for every thread that ever asked for one, including threads not made by
 * CreateThread. Security attributes are ignored; a stack size of 0 is the
 * host's default. */
WINBASEAPI HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                                      LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                      DWORD dwCreationFlags, LPDWORD lpThreadId);
WINBASEAPI void WINAPI ExitThread(DWORD dwExitCode) __attribute__((noreturn));
WINBASEAPI BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
/* Kernel and user time of the current process or the calling thread, in
 * 100-nanosecond units, for their pseudo handles (GetCurrentProcess(),
 * GetCurrentThread()); any other handle fails with ERROR_INVALID_HANDLE.
 * The creation and exit times are not kept: both read 0. */
WINBASEAPI BOOL WINAPI GetProcessTimes(HANDLE hProcess, LPFILETIME lpCreationTime, LPFILETIME lpExitTime,
                                       LPFILETIME lpKernelTime, LPFILETIME lpUserTime);
WINBASEAPI BOOL WINAPI GetThreadTimes(HANDLE hThread, LPFILETIME lpCreationTime, LPFILETIME lpExitTime,
                                      LPFILETIME lpKernelTime, LPFILETIME lpUserTime);
/* Suspension exists only before a thread starts: ResumeThread lowers the
 * count of a thread made with CREATE_SUSPENDED (it starts at 0) and returns
 * the previous count (0 for a running thread); SuspendThread raises it only
 * while it is above 0, and fails with ERROR_CALL_NOT_IMPLEMENTED for a
 * thread that runs. */
WINBASEAPI DWORD WINAPI ResumeThread(HANDLE hThread);
WINBASEAPI DWORD WINAPI SuspendThread(HANDLE hThread);
/* Fails with ERROR_CALL_NOT_IMPLEMENTED: a thread cannot be ended from outside. */
WINBASEAPI BOOL WINAPI TerminateThread(HANDLE hThread, DWORD dwExitCode);
/* The priority is recorded and returned; the host scheduling is not changed. */
WINBASEAPI BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority);
WINBASEAPI int WINAPI GetThreadPriority(HANDLE hThread);
WINBASEAPI BOOL WINAPI SwitchToThread(void);

WINBASEAPI DWORD WINAPI GetCurrentThreadId(void);
/* Pseudo-handles: (HANDLE)-2 and (HANDLE)-1. */
WINBASEAPI HANDLE WINAPI GetCurrentThread(void);
WINBASEAPI HANDLE WINAPI GetCurrentProcess(void);
WINBASEAPI DWORD WINAPI GetCurrentProcessId(void);

/* ---- Environment and command line. Names and values are code page 932 at
 * this interface and UTF-8 in the host environment. Names are looked up
 * without regard to ASCII case (a name that matches exactly wins). */
WINBASEAPI DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
/* A null value removes the variable. */
WINBASEAPI BOOL WINAPI SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);
/* Replaces %NAME% by the value of NAME; an unknown %NAME% stays as it is.
 * Returns the size needed including the terminator; the buffer is written
 * only when it is large enough. 0 with last error on failure. */
WINBASEAPI DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize);
/* The host's argument vector joined with the quoting rules of Windows, in
 * code page 932; the same text for the life of the process. */
WINBASEAPI LPSTR WINAPI GetCommandLineA(void);

/* ---- Programs. Starts the program path (a Windows path, code page 932,
 * translated as every path is; no search along PATH) with the arguments
 * args (a NULL-terminated list, code page 932; NULL for none), each handed
 * over as one argument, never through a shell. The program runs on by
 * itself. FALSE with last error when it cannot be started
 * (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED). */
KVPLAT_API BOOL kvplat_start_program(LPCSTR path, const LPCSTR* args);

/* ---- Processes. CreateProcessA takes the program from the command line
 * (lpApplicationName must be NULL): the text to the closing quote when the
 * line starts with one, else to the first blank or tab. The rest is split
 * into arguments by the C runtime's rules and handed over in UTF-8, never
 * through a shell. A program with a directory part is that file (path
 * translation as for every path); a bare name is looked up in the main
 * program's directory, then in the absolute entries of the host's PATH (the
 * current directory never), as written and, without an extension, with
 * ".exe" added. No descriptor above 2 is inherited; the environment is the
 * process's, the directory lpCurrentDirectory when given. A program that
 * cannot be run fails the call (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED).
 * hProcess and hThread are two handles of one process object, signalled
 * when the program ends; the ended program is reaped once all its handles
 * are closed. dwProcessId and dwThreadId are the host's process id. The
 * startup information, inheritance and creation flags are not used. */
#define STARTF_USESHOWWINDOW 0x00000001
#define CREATE_DEFAULT_ERROR_MODE 0x04000000
typedef struct _STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

WINBASEAPI BOOL WINAPI CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine,
                                      LPSECURITY_ATTRIBUTES lpProcessAttributes,
                                      LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                                      DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                                      LPSTARTUPINFOA lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
/* STILL_ACTIVE until the program ends, then its exit status (128 + the
 * signal number for a program ended by a signal). */
WINBASEAPI BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);

#endif
