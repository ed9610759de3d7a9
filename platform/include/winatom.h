/* Atom tables: 16-bit values for strings. String atoms are 0xC000-0xFFFF,
 * compared without regard to the case of ASCII and full-width Latin letters
 * (never folding a byte of another double-byte character), and reference
 * counted (each Add adds one, each Delete removes one). Integer atoms
 * (MAKEINTATOM(n) or the text "#n", 1 <= n < 0xC000) are their own value.
 * The local table belongs to the process; the "global" table is another table
 * of the same process here, not one shared with other processes. */
#ifndef KVPLAT_WINATOM_H
#define KVPLAT_WINATOM_H
#include "windef.h"

#define MAXINTATOM 0xC000
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define INVALID_ATOM ((ATOM)0)

/* 0 on failure: ERROR_INVALID_PARAMETER (integer atom 0 or >= 0xC000, a name
 * longer than 255 bytes), ERROR_INVALID_NAME (an empty name),
 * ERROR_NOT_ENOUGH_MEMORY (table full). */
WINBASEAPI ATOM WINAPI AddAtomA(LPCSTR lpString);
/* 0 with ERROR_FILE_NOT_FOUND when the name has no atom. */
WINBASEAPI ATOM WINAPI FindAtomA(LPCSTR lpString);
/* Returns 0 on success, the atom itself with ERROR_INVALID_HANDLE when it is
 * no atom of the table. Integer atoms need no delete and always succeed. */
WINBASEAPI ATOM WINAPI DeleteAtom(ATOM nAtom);
/* The name as first added ("#n" for integer atoms), truncated to nSize-1
 * bytes (whole characters) and terminated; returns the bytes stored, 0 with
 * ERROR_INVALID_HANDLE for an unknown atom. */
WINBASEAPI UINT WINAPI GetAtomNameA(ATOM nAtom, LPSTR lpBuffer, int nSize);

WINBASEAPI ATOM WINAPI GlobalAddAtomA(LPCSTR lpString);
WINBASEAPI ATOM WINAPI GlobalFindAtomA(LPCSTR lpString);
WINBASEAPI ATOM WINAPI GlobalDeleteAtom(ATOM nAtom);
WINBASEAPI UINT WINAPI GlobalGetAtomNameA(ATOM nAtom, LPSTR lpBuffer, int nSize);

#endif
