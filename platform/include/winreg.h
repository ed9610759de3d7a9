/* The registry: a tree of keys with named, typed values below predefined
 * roots, shared by all processes of the user. It is stored in an SQLite
 * database, <root>/registry.db under kvplat_root(); every change is one
 * transaction, so another process sees it as soon as the call returns.
 *
 * Key names compare without regard to ASCII case (code page 932 aware) and
 * keep the case they were created with; paths separate keys with '\'. Sub-keys
 * enumerate in the order of their names without regard to case, values in the
 * order they were first set. Access masks are accepted and not checked. The
 * functions answer Win32 error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a
 * missing key or value, ERROR_INVALID_HANDLE, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS,
 * ERROR_KEY_DELETED for a handle whose key was deleted, and ERROR_ACCESS_DENIED
 * from RegDeleteKeyA for a key that still has sub-keys, as Windows NT does). */
#ifndef KVPLAT_WINREG_H
#define KVPLAT_WINREG_H
#include "windef.h"

typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003)
/* Named by the system; not kept here (ERROR_INVALID_HANDLE). */
#define HKEY_PERFORMANCE_DATA ((HKEY)(ULONG_PTR)0x80000004)
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)0x80000005)
#define HKEY_DYN_DATA ((HKEY)(ULONG_PTR)0x80000006)

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7

#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x00020019
#define KEY_WRITE 0x00020006
#define KEY_EXECUTE 0x00020019
#define KEY_ALL_ACCESS 0x000F003F

/* Paths: a leading '\' or an empty part gives ERROR_BAD_PATHNAME; a trailing
 * '\' is ignored. */
/* Opens an existing key (a NULL or empty sub-key opens hKey again). */
WINBASEAPI LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
/* Opens the key, creating it and the keys on its path when missing; the class
 * text is kept for a new key, the options are ignored (no key is volatile). */
WINBASEAPI LONG WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                                       REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                       PHKEY phkResult, LPDWORD lpdwDisposition);
/* Older forms: a NULL or empty sub-key answers hKey itself. */
WINBASEAPI LONG WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
WINBASEAPI LONG WINAPI RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
/* Closing a predefined root succeeds and does nothing. */
WINBASEAPI LONG WINAPI RegCloseKey(HKEY hKey);

/* A NULL or empty name is the key's default value. With lpData NULL only the
 * type and size are answered; a buffer too small gives ERROR_MORE_DATA and
 * the size needed. Texts (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) are stored
 * with their terminating NUL (one is added when the data lacks it), and their
 * sizes count it. */
WINBASEAPI LONG WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                        LPBYTE lpData, LPDWORD lpcbData);
WINBASEAPI LONG WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                                      const BYTE* lpData, DWORD cbData);
/* The default value of a sub-key as text (an empty text when the key has
 * none); RegSetValueA creates the sub-key and sets its default value (dwType
 * must be REG_SZ; the length is the text's). */
WINBASEAPI LONG WINAPI RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData);
WINBASEAPI LONG WINAPI RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);
WINBASEAPI LONG WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
/* Deletes a key without sub-keys with its values; a key that has sub-keys
 * gives ERROR_ACCESS_DENIED. An empty sub-key deletes hKey's own key. */
WINBASEAPI LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);

/* The sub-key at dwIndex; *lpcName is the buffer size on entry and the length
 * without terminator on return. */
WINBASEAPI LONG WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcName, LPDWORD lpReserved,
                                     LPSTR lpClass, LPDWORD lpcClass, PFILETIME lpftLastWriteTime);
WINBASEAPI LONG WINAPI RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
/* The value at dwIndex: its name (lengths as for RegEnumKeyExA), type and data
 * (sizes as for RegQueryValueExA). */
WINBASEAPI LONG WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                                     LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
WINBASEAPI LONG WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcClass, LPDWORD lpReserved,
                                        LPDWORD lpcSubKeys, LPDWORD lpcMaxSubKeyLen, LPDWORD lpcMaxClassLen,
                                        LPDWORD lpcValues, LPDWORD lpcMaxValueNameLen, LPDWORD lpcMaxValueLen,
                                        LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime);
/* Every change is committed when its call returns: checks the handle only. */
WINBASEAPI LONG WINAPI RegFlushKey(HKEY hKey);

/* Platform extensions: registry files in the REGEDIT4 text form (code page
 * 932, CR LF lines): "[HKEY_...\path]" opens (creates) a key, "[-HKEY_...\path]"
 * deletes it with everything below it; value lines are "name"=... or @=...
 * with "text", dword:hhhhhhhh, hex:bb,bb,... or hex(t):bb,... (a line ending
 * in '\' continues on the next), and =- deletes the value; ';' starts a comment.
 * kvplat_reg_import applies a whole file as one transaction: a file that
 * fails (ERROR_INVALID_DATA when malformed, ERROR_FILE_NOT_FOUND when missing,
 * ERROR_ACCESS_DENIED when it deletes a root) changes nothing.
 * kvplat_reg_export writes the key (hKey with lpSubKey, which may be NULL) and
 * everything below it; texts that the text form cannot hold (line breaks,
 * inner NULs) are written as hex(1). Both answer a Win32 error code. */
KVPLAT_API LONG kvplat_reg_import(LPCSTR lpFileName);
KVPLAT_API LONG kvplat_reg_export(HKEY hKey, LPCSTR lpSubKey, LPCSTR lpFileName);

#endif
