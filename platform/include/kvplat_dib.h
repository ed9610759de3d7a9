/* Packed DIBs from outside: bitmap resources and BMP files after their file
 * header hold a BITMAPINFO (or a core header), its masks and colour table,
 * then the bits. */
#ifndef KVPLAT_DIB_H
#define KVPLAT_DIB_H
#include "wingdi.h"

/* The bytes of the header, masks and colour table of the packed DIB's first
 * size bytes (the bits start there), with the bytes its bits take in
 * *bits_size; 0 with ERROR_INVALID_PARAMETER when the header is not one of a
 * picture GDI draws or does not fit into size. The bits may still be shorter
 * than *bits_size: the caller compares. */
KVPLAT_API DWORD kvplat_dib_size(const void* packed, DWORD size, UINT usage, DWORD* bits_size);

#endif
