/* Object instances as the runtime library hands them to code outside its
 * object manager: the 8-byte value item with its type codes, flags and
 * storage styles, making an instance of a system
 * class, its reference count and destruction, pointer fields, and the
 * instance the running script method was invoked on. */
#ifndef KV_KVOBINST_H
#define KV_KVOBINST_H

#include <stdint.h>

#include "kvapi.h"

#ifdef __cplusplus
class OB_OBJECT;
#else
typedef struct OB_OBJECT OB_OBJECT;
#endif
struct obThis;

/* The 8-byte value item of variables, fields, arguments and constants. */
#pragma pack(push, 1)
typedef struct OT_DATA_NODE {
  uint32_t value;  /* the value, or a pointer, or a constant-pool offset */
  uint16_t flags;  /* see OT_FLAG_* */
  uint16_t type;   /* type code, or class id with bits 14-15 set */
} OT_DATA_NODE;
#pragma pack(pop)
static_assert(sizeof(OT_DATA_NODE) == 8, "value item is 8 bytes");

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

/* Whether the type code is a numeric one: integer, long, real, double,
 * decimal and the unsigned ones. */
static inline int ot_type_is_numeric(uint16_t type) {
  return type == OT_INTEGER || type == OT_LONG || type == OT_REAL || type == OT_DOUBLE || type == OT_DECIMAL ||
         type == OT_UINT || type == OT_ULONG;
}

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

#ifdef __cplusplus
extern "C" {
#endif

/* A new instance of the system class (KV_SYSCLASS_<name>) into *out (null
 * when none could be made); 1. */
KVEXPORT int KVAPI ob_instantiate_system_object(struct obThis* ctx, uint16_t class_id, OB_OBJECT** out);
/* A new child instance of the system class made into the parent's field
 * of that index (*out: the child, null when none could be made); 1. */
KVEXPORT int KVAPI ob_instantiate_child_object(struct obThis* ctx, OB_OBJECT* parent, uint16_t class_id,
                                               uint32_t field_index, OB_OBJECT** out);
/* Destruction: destroy (0, 0); 1 when it did not fail. */
KVEXPORT int KVAPI ob_destroy_obinst(struct obThis* ctx, OB_OBJECT* inst);
/* The number of references that hold the instance; 0 for none. */
KVEXPORT int32_t KVAPI ob_object_reference_count(struct obThis* ctx, OB_OBJECT* inst);

/* A counted reference to the instance from the holder word (file and line
 * serve diagnostics only), and its removal: the holder becomes 0 and the
 * instance is destroyed when nothing else holds it. */
KVEXPORT void KVAPI ob_insert_inst_ref_dbg(struct obThis* ctx, OB_OBJECT* inst, uint32_t* holder, const char* file,
                                           int line);
KVEXPORT void KVAPI ob_clear_instance_ref(struct obThis* ctx, uint32_t* holder);

/* A copy of the field's item into out (a failed read: a NULL item of no
 * type); out. */
KVEXPORT OT_DATA_NODE* KVAPI ob_get_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, OT_DATA_NODE* out);
/* The pointer in the field (a NULL field may still hold its last one);
 * set_field's answer for the setter (a null pointer makes the field NULL). */
KVEXPORT void* KVAPI ob_get_ptr_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);
KVEXPORT int32_t KVAPI ob_set_ptr_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, void* value);

/* The session's protection word: nonzero while the session is protected
 * (it then reaches no files, profile files, registry, programs or help). */
KVEXPORT int32_t KVAPI ob_get_protection(struct obThis* ctx);

/* Writes the current object instance into the item; *null = 0. */
KVEXPORT OT_DATA_NODE* KVAPI ot_get_curr_obinst_expr(struct obThis* ctx, OT_DATA_NODE* item, int32_t* null);

#ifdef __cplusplus
}
#endif

#endif
