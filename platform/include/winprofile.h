/* Profiles: initialization (.ini) files of sections and "key=value" lines.
 * Section and key names compare without regard to ASCII case (code page 932
 * aware), the first match wins, values lose surrounding blanks and one pair of
 * matching quotes. A file name without a directory part lives in the Windows
 * directory (kvplat_windows_dir()); a NULL file name means win.ini there.
 * Files are read through a cache that notices changes of the file on disk;
 * every write replaces the file atomically (a temporary file in the same
 * directory renamed over it), lines end with CR LF. */
#ifndef KVPLAT_WINPROFILE_H
#define KVPLAT_WINPROFILE_H
#include "windef.h"

/* The value of the key, or the default (trailing blanks removed) when the
 * file, the section or the key is missing; a value that does not fit is cut
 * to nSize-1 bytes. With a NULL key: the keys of the section, with a NULL
 * section: the section names, each ended by a NUL and the list by one more
 * (cut to nSize-2 when too long). Returns the bytes copied, without the
 * terminating NUL. */
WINBASEAPI DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                                 LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
/* The leading decimal number of the value ("12abc" is 12, "-5" is -5, text
 * without digits 0); the default when the key is missing or empty. */
WINBASEAPI UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
/* Sets the key (creating the file and the section when missing); a NULL
 * value deletes the key, a NULL key the section. A NULL section only drops
 * the cached copy of the file (of all files with a NULL file) and answers
 * TRUE. A value is written up to its first line break. */
WINBASEAPI BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                                  LPCSTR lpFileName);
/* The entries of the section as "key=value" texts, each ended by a NUL and
 * the list by one more (cut to nSize-2 when too long). */
WINBASEAPI DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                                  LPCSTR lpFileName);
/* Replaces the lines of the section with the given NUL-separated list
 * (ended by an empty text); a NULL list deletes the section. */
WINBASEAPI BOOL WINAPI WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);
WINBASEAPI DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);

/* The same on win.ini of the Windows directory. */
WINBASEAPI DWORD WINAPI GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                          LPSTR lpReturnedString, DWORD nSize);
WINBASEAPI UINT WINAPI GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
WINBASEAPI BOOL WINAPI WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);

/* A process-wide change counter of the profile file (NULL: win.ini): its
 * value changes whenever the file may have changed, so that a reader may
 * keep what it took from the file while the value stays the same. Writes of
 * this process (and the cache flush of WritePrivateProfileStringA) change it
 * before they return; changes by other processes or editors (written,
 * replaced, renamed, created, deleted) change it as soon as the watch of the
 * file's directory reports them, a moment after they happen. A value never
 * repeats, also not across files. Answered from memory without a system call
 * while the file's directory is watched; where it cannot be watched (no
 * inotify, a missing directory, a symbolic link, a relative path) each call
 * compares the file's status instead. */
KVPLAT_API DWORD kvplat_profile_generation(LPCSTR lpFileName);

#endif
