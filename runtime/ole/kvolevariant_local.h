/* The steps the VARIANT conversions share inside the OLE module: the check
 * of a VARIANT from outside, automation objects as items, and arrays. */
#ifndef KV_KVOLEVARIANT_LOCAL_H
#define KV_KVOLEVARIANT_LOCAL_H

#include <string.h>

#include "ole/api/kvolevariant.h"

/* Codes of the array copies. */
#define KVOLE_E_ARRAY_DIMS ((int32_t)-6219)      /* no dimension, or another dimension count */
#define KVOLE_E_ARRAY_ELEMENT ((int32_t)-6229)   /* an element could not be read or stored */
#define KVOLE_E_ARRAY_CREATE ((int32_t)-6232)    /* the script array could not be made */
#define KVOLE_E_ARRAY_SAFEARRAY ((int32_t)-6236) /* SafeArrayCreate failed */
#define KVOLE_E_ARRAY_NOT_ARRAY ((int32_t)-6239)
#define KVOLE_E_ARRAY_NULL ((int32_t)-6241)
#define KVOLE_E_ARRAY_LBOUND ((int32_t)-6242)
#define KVOLE_E_ARRAY_UBOUND ((int32_t)-6243)
#define KVOLE_FLAGS_ARRAY 0x2D00u

/* 0 for a sound VARIANT, else KVOLE_E_OUTSIDE_VALUE. */
int32_t KVOLE_CheckOutsideVariant(const VARIANT* v);
/* An interface as an item: null as a NULL korvobject, a script object of
 * this runtime handed out and back as itself, any other as an oleobject. */
int32_t KVOLE_DispatchToItem(struct obThis* rt, IDispatch* dispatch, OT_DATA_NODE* item);
/* A SAFEARRAY as a new script array of its bounds. */
int32_t KVOLE_ArrayToItem(struct obThis* rt, VARIANT* v, OT_DATA_NODE* item);
/* A SAFEARRAY copied into an existing script array: the same dimension
 * count (else -6219), only elements within a bounded array's bounds. */
int32_t KVOLE_ArrayCopyBack(struct obThis* rt, VARIANT* v, OT_DATA_NODE* target);
/* A script array as a new SAFEARRAY, each dimension from 0. */
int32_t KVOLE_ItemToArrayVariant(struct obThis* rt, const OT_DATA_NODE* item, VARIANT* v,
                                 struct KVOLEKORVANTHEMISSESSION* session);
/* A function description's invocation kind as a number: a damaged
 * library may hold any value there, which the enumeration type cannot. */
static inline unsigned KVOLE_InvokeKind(const FUNCDESC* f) {
  unsigned kind = 0;
  memcpy(&kind, &f->invkind, sizeof kind < sizeof f->invkind ? sizeof kind : sizeof f->invkind);
  return kind;
}
/* The same for a type's kind. */
static inline unsigned KVOLE_TypeKind(const TYPEATTR* attr) {
  unsigned kind = 0;
  memcpy(&kind, &attr->typekind, sizeof kind < sizeof attr->typekind ? sizeof kind : sizeof attr->typekind);
  return kind;
}
/* The script type of a VT (0 for none). */
uint16_t KVOLE_VarTypeToType(VARTYPE vt);

#endif
