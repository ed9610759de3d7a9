/* Types every part of the object manager shares: the value item with its
 * type codes and flags (kvobinst.h), class handles and the "none" values. */
#ifndef KV_OBTYPES_H
#define KV_OBTYPES_H

#include <stddef.h>
#include <stdint.h>

#include "kvapi.h"
#include "kvobinst.h"
/* The system classes' and enumerations' ids (KV_SYSCLASS_<name>,
 * KV_SYSENUM_<name>), generated from the system class library's
 * declarations. */
#include "kvsysclass.h"

/* The object manager's operations: C linkage, stdcall, visible from the
 * runtime library. */
#define OBEXPORT KVEXPORT
#define OBAPI KVAPI

/* "None" values. */
#define OB_NO_GROUP 0xFFFFu
#define OB_NO_CLASS 0xC000u
#define OB_NO_INDEX 0xFFFFu
#define OB_NO_HANDLE 0xFFFFFFFFu

/* A class handle: group id in the low half, class id in the high half. A
 * class id holds the class-table index in bits 0-13 and its kind in bits
 * 14-15 (0 a built-in type code, 1 a system class, 2 a class of an
 * application group, 0xC000 no class). */
typedef uint32_t OB_CLASS_HNDL;
#define OB_HNDL(group, cls) ((OB_CLASS_HNDL)(((uint32_t)(uint16_t)(cls) << 16) | (uint16_t)(group)))
#define OB_HNDL_GROUP(h) ((uint16_t)((h) & 0xFFFFu))
#define OB_HNDL_CLASS(h) ((uint16_t)((h) >> 16))
#define OB_CLASS_KIND(id) (((uint16_t)(id)) >> 14)
#define OB_CLASS_INDEX(id) (((uint16_t)(id)) & 0x3FFFu)
#define OB_KIND_TYPE 0u
#define OB_KIND_SYSTEM 1u
#define OB_KIND_APPL 2u
#define OB_SYSTEM_CLASS_ID(index) ((uint16_t)(0x4000u | ((index) & 0x3FFFu)))
#define OB_APPL_CLASS_ID(index) ((uint16_t)(0x8000u | ((index) & 0x3FFFu)))

struct obThis;
struct OB_GROUP;
struct OB_GROUP_ENTRY;
struct OB_CONPOOL;
struct OB_LOOKUP;
struct OB_LOOKSYM;
struct OB_SYMTAB;
struct OB_GLBSYM;
struct OB_TYPEDEF;
struct OB_CLASS_DEF;
struct OB_RUNTIME_CLASS;
struct OB_ROUTLIST;
struct OB_ROUTINE;
struct OB_PROTOTYPE;
struct OB_NARRAY;
struct OB_PCODE_BLK;

#endif
