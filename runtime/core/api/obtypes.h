/* Types every part of the object manager shares: the value item, the
 * built-in type codes, class handles and the "none" values. */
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

/* Built-in value type codes. */
enum OT_TYPE_CODE {
  OT_VOID = 0,
  OT_INTEGER = 1,
  OT_LONG = 2,
  OT_REAL = 3,
  OT_DOUBLE = 4,
  OT_DECIMAL = 5,
  OT_STRING = 6,
  OT_BOOLEAN = 7,
  OT_ANY = 8,
  OT_UINT = 9,
  OT_ULONG = 10,
  OT_BLOB = 11,
  OT_DATE = 12,
  OT_TIME = 13,
  OT_DATETIME = 14,
  OT_CURSOR = 15,
  OT_DBPROC = 16,
  OT_BASICTYPE = 17,
  OT_CHARACTER = 18,
  OT_OBJHANDLE = 19,
  OT_TYPE_COUNT = 20
};

/* Flags of a value item. */
#define OT_FLAG_NULL 0x0001u
#define OT_FLAG_CONST_CLASSREF 0x0002u /* class reference recorded in the pool */
#define OT_FLAG_AUTOINST 0x0004u
#define OT_FLAG_REFMASK 0x00C0u        /* binary 10: by-reference marker */
#define OT_FLAG_BYREF 0x0080u
#define OT_FLAG_INUSE 0x0100u          /* lookup entries: entry in use */
#define OT_FLAG_INSTVAR 0x0200u        /* fields: instance variable */
#define OT_FLAG_ARRAY 0x2000u
#define OT_STYLE_SHIFT 10
#define OT_STYLE_MASK 0x1C00u
#define OT_STYLE(flags) ((((uint16_t)(flags)) & OT_STYLE_MASK) >> OT_STYLE_SHIFT)
#define OT_WITH_STYLE(flags, style) \
  ((uint16_t)((((uint16_t)(flags)) & ~OT_STYLE_MASK) | (((style) & 7u) << OT_STYLE_SHIFT)))
/* Storage styles (bits 10-12). */
#define OT_STYLE_U16 1u      /* inline 16-bit value */
#define OT_STYLE_U32 2u      /* inline 32-bit word */
#define OT_STYLE_HEAP 3u     /* held by pointer */
#define OT_STYLE_CONST 4u    /* offset into the group's constant pool */
#define OT_STYLE_INDEX 5u    /* 16-bit index */
#define OT_STYLE_WORD 7u     /* 32-bit word */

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
