/* The record that describes one variable or field to a debugger or a
 * development tool (74 bytes): local, shared and global variables and the
 * fields of classes and instances. The development-support queries fill
 * it; the virtual machine reads the value (under remote debugging the
 * watched value itself), the flags, the owner with the index, and the
 * element marker and index. */
#ifndef KV_OBVARINFO_H
#define KV_OBVARINFO_H

#include <stddef.h>
#include <stdint.h>

#include "otvalue.h"

struct RT_WATCHPOINT;

/* Bits of OB_VAR_INFO.flags. */
#define RT_VAR_NOT_WATCHABLE 0x01u
#define RT_VAR_FIELD_NOT_WATCHABLE 0x02u
#define RT_VAR_IS_FIELD 0x80u
#define RT_VAR_ARRAY 0x40u

/* Reference kinds of a variable's entry (bits 6-7 of its flag byte). */
#define RT_VAR_REF_DIRECT 0u
#define RT_VAR_REF_GLOBAL 1u
#define RT_VAR_REF_ARGUMENT 2u
#define RT_VAR_REF_READONLY 3u

#pragma pack(push, 1)
typedef struct OB_VAR_INFO {
  uint16_t index;               /* in its symbol table, or the field's index; 0xFFFF for none */
  char* name;
  char* type_name;              /* its type's or class's name */
  OT_DATA_NODE value;           /* the current value item */
  char* enum_item;              /* an enumeration's item the value holds, else 0 */
  uint32_t access;              /* top two bits of the entry's descriptor */
  uint32_t attribute;           /* bits 4 and 5 of the entry's flag byte */
  uint32_t ref_kind;            /* top two bits of the flag byte: RT_VAR_REF_* */
  uint32_t flags;               /* RT_VAR_* */
  uint32_t field_words[2];      /* of a field entry, 0 for variables */
  /* A variable's entries (the OB_LOOKUP_ENTRY array that holds its value:
   * a running routine's value slots, a group's shared-variable entries), a
   * field's instance (0 for class fields). */
  void* owner;
  struct RT_WATCHPOINT* watchpoint; /* the watchpoint that watches this value, or 0 */
  uint32_t element;             /* 1: an array element is watched */
  uint32_t element_index;       /* that element, counted from 0 */
  uint8_t field_entry[12];      /* copied from a field entry, 0 for variables */
} OB_VAR_INFO;
#ifdef __cplusplus
static_assert(sizeof(OB_VAR_INFO) == 74, "the variable information record is 74 bytes");
static_assert(offsetof(OB_VAR_INFO, value) == 10 && offsetof(OB_VAR_INFO, enum_item) == 18 &&
                  offsetof(OB_VAR_INFO, ref_kind) == 30 && offsetof(OB_VAR_INFO, flags) == 34 &&
                  offsetof(OB_VAR_INFO, owner) == 46 && offsetof(OB_VAR_INFO, watchpoint) == 50 &&
                  offsetof(OB_VAR_INFO, element) == 54 && offsetof(OB_VAR_INFO, field_entry) == 62,
              "variable information layout");
#endif
#pragma pack(pop)

#endif
