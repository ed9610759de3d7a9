/* The 16-byte identifier the object manager and the interfaces above it
 * share: call chains, sessions, interface and class identifiers. Its bytes
 * are those of a GUID held little-endian (Data1, Data2 and Data3 are the
 * first three groups of the text form), so both views name one value. */
#ifndef KV_CORE_KVIID_H
#define KV_CORE_KVIID_H

#include <stdint.h>

#pragma pack(push, 1)
typedef struct KVIID {
  union {
    struct {
      uint32_t Data1;
      uint16_t Data2;
      uint16_t Data3;
      uint8_t Data4[8];
    };
    uint8_t bytes[16];
  };
} KVIID;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(KVIID) == 16, "16-byte identifier");
#endif

#endif
