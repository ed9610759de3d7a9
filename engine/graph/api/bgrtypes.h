/* The graph types: the family whose layout draws each, and the flags and
 * view defaults a type sets. */
#ifndef KV_BGRTYPES_H
#define KV_BGRTYPES_H

#include <stdint.h>

#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The string resource of a type's display name: 2400 + type, 2417 (the
 * name of an invalid type) for any type above 16. */
#define BGR_TYPE_NAME_BASE 2400
#define BGR_TYPE_NAME_INVALID 2417

/* What a type sets; the values of one row of the type table. */
typedef struct BgrGraphTypeInfo {
  uint32_t family;
  uint32_t is3D, solid, stacked;
  int16_t elevation, rotation, perspective;
  double depth;
} BgrGraphTypeInfo;

/* The settings of a type into info: 0, or -1 for a type above 16 (info
 * unchanged). */
int32_t BgrGraphTypeSettings(uint32_t type, BgrGraphTypeInfo* info);
/* The family of a type, or -1 for a type above 16. */
int32_t BgrGraphTypeFamily(uint32_t type);
/* The display name of a type from the module's resources into buffer:
 * the byte count, cut on a character boundary. */
int32_t BgrGraphTypeName(HINSTANCE module, uint32_t type, char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif

#endif
