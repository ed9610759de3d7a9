/* The C library locale as the system sets and reads it. The host C library
 * has no code page 932 locale and the double-byte functions are the layer's
 * own, so the locale is kept here by name, in the Windows form. */
#ifndef KVPLAT_KVCRT_LOCALE_H
#define KVPLAT_KVCRT_LOCALE_H
#include "windef.h"

/* Categories, numbered as the system expects them. */
#define CRT_LC_ALL 0
#define CRT_LC_COLLATE 1
#define CRT_LC_CTYPE 2
#define CRT_LC_MONETARY 3
#define CRT_LC_NUMERIC 4
#define CRT_LC_TIME 5

/* Sets the locale of a category (all of them for CRT_LC_ALL) and answers its
 * full name, or answers the current name when locale is NULL. Known names:
 * "C", "" (the user default, Japanese here) and the Japanese names
 * ("Japanese", "jpn", "Japanese_Japan", "Japanese_Japan.932", ".932").
 * Any other name changes nothing and answers NULL. For CRT_LC_ALL with
 * categories that differ the answer lists them as the C library does:
 * "LC_COLLATE=...;LC_CTYPE=...;...". The answer is per process and stays
 * valid until the next call. */
KVPLAT_API const char* crt_setlocale(int category, const char* locale);

#endif
