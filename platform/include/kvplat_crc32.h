/* The CRC-32 of a block of bytes (the polynomial 0xEDB88320, started and
 * finished with all bits set): the check sum the platform's own file forms
 * carry. */
#ifndef KVPLAT_CRC32_H
#define KVPLAT_CRC32_H

#include <stddef.h>
#include <stdint.h>

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

WINBASEAPI uint32_t kvplat_crc32(const void* data, size_t size);

#ifdef __cplusplus
}
#endif

#endif
