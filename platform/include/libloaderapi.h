/* Modules (shared objects loaded by name) and the resources compiled into
 * them. An HMODULE is the address the module is mapped at, so the module's
 * own code finds its handle from any of its addresses (GetModuleHandleExA
 * with GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS).
 *
 * Names without a directory part are searched in the directory of the
 * platform library and of the main program, then in the directories of the
 * setting KVPATH (host paths, separated by ';' or ':'); never along PATH or
 * LD_LIBRARY_PATH, never in the current directory unless it is named. Names of
 * Windows system libraries go through an alias table: some are the platform
 * library itself, the others are "not present" (ERROR_MOD_NOT_FOUND). */
#ifndef KVPLAT_LIBLOADERAPI_H
#define KVPLAT_LIBLOADERAPI_H
#include "windef.h"

#ifndef ERROR_BAD_EXE_FORMAT
#define ERROR_BAD_EXE_FORMAT 193L
#endif
#ifndef ERROR_RESOURCE_LANG_NOT_FOUND
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
#endif

/* LoadLibraryExA flags. DONT_RESOLVE_DLL_REFERENCES and AS_DATAFILE load the
 * module as a plain module with lazy binding (its constructors run and its
 * exports stay reachable); ALTERED_SEARCH_PATH changes nothing, since a
 * module finds its dependencies through its own run path. */
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#endif

/* Resource types. */
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_FONTDIR MAKEINTRESOURCEA(7)
#define RT_FONT MAKEINTRESOURCEA(8)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_HTML MAKEINTRESOURCEA(23)

/* Language identifiers of resources. */
#ifndef MAKELANGID
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#endif
#ifndef LANG_NEUTRAL
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#endif

WINBASEAPI HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
/* hFile must be NULL; unknown flags fail with ERROR_INVALID_PARAMETER. */
WINBASEAPI HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
/* Releases one reference taken by LoadLibrary*; the module is unloaded when
 * the last one goes. A module the program was linked with stays loaded. */
WINBASEAPI BOOL WINAPI FreeLibrary(HMODULE hLibModule);
/* By name; a stdcall decoration ("_name@12") is removed before the lookup.
 * Only the module's own exports are found, not those of its dependencies.
 * Lookup by ordinal fails with ERROR_PROC_NOT_FOUND: shared objects have no
 * ordinals. */
WINBASEAPI FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
/* NULL: the main program. A name finds a module only when it is loaded (a
 * name without directory is compared with the file names of the loaded
 * modules, without regard to case); no reference is added. */
WINBASEAPI HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
WINBASEAPI BOOL WINAPI GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule);
/* The module's full path in Windows form (code page 932). When it does not
 * fit, nSize-1 bytes (whole characters) and a terminator are stored, the
 * result is nSize and the last error ERROR_INSUFFICIENT_BUFFER. */
WINBASEAPI DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
/* Shared objects get no thread notifications; returns TRUE. */
WINBASEAPI BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule);

/* Resources of a module (kvplat_resources.h); hModule NULL is the main
 * program. Names and types are integer ids (MAKEINTRESOURCE), "#123", or
 * names compared without regard to case. FindResourceA takes the
 * language-neutral resource first, then the Japanese one, then any. */
WINBASEAPI HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
/* Calls lpEnumFunc with each name the module has resources of the type
 * under (MAKEINTRESOURCE ids or names), each once, in the table's order;
 * FALSE with ERROR_RESOURCE_TYPE_NOT_FOUND when there are none, with
 * ERROR_RESOURCE_ENUM_USER_STOP when the callback answers FALSE. */
typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE hModule, LPSTR lpType, LPSTR lpName, LONG_PTR lParam);
WINBASEAPI BOOL WINAPI EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc,
                                          LONG_PTR lParam);
/* Exact language first, then the same primary language, then neutral. */
WINBASEAPI HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
/* The resource's data (read-only); LockResource returns it unchanged. */
WINBASEAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI LPVOID WINAPI LockResource(HGLOBAL hResData);
WINBASEAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
/* Resources need no release; returns FALSE as Win32 does. */
WINBASEAPI BOOL WINAPI FreeResource(HGLOBAL hResData);

/* String tables (type RT_STRING, block (id / 16) + 1 of 16 counted UTF-16
 * strings). On Windows these sit with the window manager; here they live
 * with the resources. LoadStringA converts to code page 932, stores at most
 * nBufferMax-1 bytes (whole characters) and a terminator, and returns the
 * bytes stored; 0 and an empty text when the string is absent
 * (ERROR_RESOURCE_NAME_NOT_FOUND or ERROR_RESOURCE_TYPE_NOT_FOUND). LoadStringW with nBufferMax 0 stores a
 * pointer to the read-only, unterminated text in *lpBuffer and returns its
 * length. */
WINBASEAPI int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);
WINBASEAPI int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int nBufferMax);

#endif
