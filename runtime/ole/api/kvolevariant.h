/* Script values and VARIANTs: the one place where a value item of the
 * virtual machine becomes an automation VARIANT and back, with by-reference
 * arguments, byte arrays as blobs, dates, texts (code page 932 <-> BSTR
 * through the platform, never a C locale) and objects. Arrays other than
 * blobs go through the array iterator (kvolearray.h). */
#ifndef KV_KVOLEVARIANT_H
#define KV_KVOLEVARIANT_H

#include <stdint.h>

#include <oleauto.h>

#include "kvapi.h"
#include "kvobinst.h"
#include "kvoleguids.h"

struct obThis;
struct KVOLEKORVANTHEMISSESSION;

KV_BEGIN_C

/* System classes the mapping names. */
#define KVOLE_CLASS_KORVOBJECT 16478
#define KVOLE_CLASS_OLEOBJECT 16508
#define KVOLE_CLASS_OLESTORAGE 16509
#define KVOLE_CLASS_OLESTREAM 16510
#define KVOLE_CLASS_OLETXNOBJECT 16511
#define KVOLE_CLASS_RESULTSET 16518
#define KVOLE_CLASS_ADORESULTSET 16624

/* Flag words the conversions write. */
#define KVOLE_FLAGS_U16 0x0500u
#define KVOLE_FLAGS_REAL 0x0900u
#define KVOLE_FLAGS_LONG 0x1D00u
#define KVOLE_FLAGS_HEAP 0x0D00u
#define KVOLE_FLAGS_HEAP_NULL 0x0D01u

/* Codes of the conversions. */
#define KVOLE_E_UNSUPPORTED ((int32_t)-6113) /* a value that cannot go into a VARIANT */
#define KVOLE_E_COERCE ((int32_t)-6247)      /* a returned VARIANT does not fit its variable */
#define KVOLE_E_OUTSIDE_VALUE ((int32_t)-8)  /* message 8: a damaged VARIANT from outside */

/* ---- Texts ---- */
/* A BSTR's characters (SysStringLen of them) as a NUL-terminated code page
 * 932 text of the runtime's pool (an empty text for a null BSTR); null when
 * no memory is left. */
char* KVOLE_BstrToText(struct obThis* rt, BSTR text);
/* A new BSTR of a code page 932 text (null text: null); the caller frees
 * it. */
BSTR KVOLE_TextToBstr(const char* text);
/* A wide text as code page 932 into a buffer of size bytes: whole
 * characters that fit with the NUL, always NUL-terminated; the bytes
 * written before the NUL. */
uint32_t KVOLE_WideToBuffer(const WCHAR* text, char* buffer, uint32_t size);

/* ---- VARIANT to value item ---- */
/* With blob mode 1 a byte SAFEARRAY becomes a blob. 0 or a negative code:
 * an outside VARIANT that is damaged (a null VT_BYREF, a VT_VARIANT chain
 * deeper than 8, a SAFEARRAY without a dimension, data or a fitting element
 * size, NaN or a date out of range) answers KVOLE_E_OUTSIDE_VALUE and leaves
 * the item as it was. */
KVEXPORT int32_t KVAPI KVOLE_VariantToObData(struct obThis* rt, VARIANT* v, OT_DATA_NODE* item, int32_t blob_mode);
/* The two steps of KVOLE_VariantToObData: the whole conversion with a
 * by-reference flag to end in a reference packet, and the conversion of one
 * value that is not an array. */
int32_t KVOLE_VariantToItem(struct obThis* rt, VARIANT* v, OT_DATA_NODE* item, int32_t blob_mode, int32_t by_ref);
int32_t KVOLE_SimpleVariantToItem(struct obThis* rt, VARIANT* v, OT_DATA_NODE* item, int32_t blob_mode,
                                  int32_t by_ref);
/* The converted item moved into a by-reference temporary of the runtime's
 * pool; the item becomes a reference packet to it. 0, or -1 when no memory
 * is left. */
int32_t KVOLE_MakeByRefArgument(struct obThis* rt, OT_DATA_NODE* item);
/* An OLE date as a date-time (SH_TIME) of the runtime's pool into *out;
 * 0, KVOLE_E_OUTSIDE_VALUE for NaN or a date out of range. */
int32_t KVOLE_DateToDateTime(struct obThis* rt, const VARIANT* v, void** out);
/* The product of the extents of every dimension: 1, or -1 when the array
 * has no dimension or a bound cannot be read. */
int32_t KVOLE_SafeArrayCount(SAFEARRAY* array, int32_t* count);

/* ---- Value item to VARIANT ---- */
/* With a session, script objects that are not automation objects go out as
 * inbound automation objects of that session. 0 or a negative code. */
KVEXPORT int32_t KVAPI KVOLE_ObDataToVariant(struct obThis* rt, OT_DATA_NODE* item, VARIANT* v,
                                             struct KVOLEKORVANTHEMISSESSION* session);
/* The VT of a type code or class id, and of a value item. */
VARTYPE KVOLE_TypeToVarType(uint16_t type);
VARTYPE KVOLE_ItemVarType(struct obThis* rt, const OT_DATA_NODE* item);
/* The item's data written into the VARIANT, or with VT_BYREF through its
 * data pointer; 0 or KVOLE_E_UNSUPPORTED. */
int32_t KVOLE_ItemToVariantData(struct obThis* rt, const OT_DATA_NODE* item, VARIANT* v,
                                struct KVOLEKORVANTHEMISSESSION* session);
/* The IDispatch of a resultset or adoresultset instance; S_OK, E_FAIL with
 * *out null. */
HRESULT KVOLE_ObInstGetIDispatch(struct obThis* rt, OB_OBJECT* inst, IDispatch** out);

/* ---- Typed parameters and results of outbound calls ---- */
/* One outbound parameter converted to the VT its description wants (the
 * parameter's type and flags: VT_PTR and VT_BYREF or PARAMFLAG_FOUT pass it
 * by reference);
 * *variant_ref is set when the caller must pass a VT_VARIANT|VT_BYREF to
 * this VARIANT. 0 or negative. */
int32_t KVOLE_ObDataToParamVariant(struct obThis* rt, OT_DATA_NODE* item, VARIANT* v, const ELEMDESC* desc,
                                   int32_t* variant_ref);
/* A call's result VARIANT as the current call's return value. */
int32_t KVOLE_SetReturnFromVariant(struct obThis* rt, VARIANT* v, OB_OBJECT* calling_object);
/* An out-argument written back into its reference packet's target after an
 * outbound call; 0 or negative (KVOLE_E_COERCE). The VARIANT is cleared. */
int32_t KVOLE_CopyBackOutArgument(struct obThis* rt, VARIANT* v, OT_DATA_NODE* argument);
int32_t KVOLE_CoerceToTarget(struct obThis* rt, const OT_DATA_NODE* target, VARIANT* v);
void KVOLE_PrepareObjectTarget(struct obThis* rt, OT_DATA_NODE* argument);

/* ---- Arguments of inbound calls ---- */
/* Marks (flags[i] = 1) the VT_UI1 arrays that meet a blob parameter of the
 * routine: VARIANT i pairs with parameter count - 1 - i. 0. */
KVEXPORT int32_t KVAPI KVOLE_CheckFuncConvertToBlob(struct obThis* rt, OB_OBJECT* object, const char* routine,
                                                    VARIANT* args, uint32_t count, int32_t* flags);
/* After the script routine returned: a by-reference argument's temporary
 * written back through the VARIANT and freed; 0. */
KVEXPORT int32_t KVAPI KVOLE_CleanUpOLEToKVCallArgument(struct obThis* rt, VARIANT* v, OT_DATA_NODE* argument,
                                                        struct KVOLEKORVANTHEMISSESSION* session);
int32_t KVOLE_CopyBackByRefArgument(struct obThis* rt, VARIANT* v, OT_DATA_NODE* argument,
                                    struct KVOLEKORVANTHEMISSESSION* session);

/* ---- Type descriptions in script terms ---- */
/* The parameter description of a method, kept with its name in a client
 * object's name cache: the result's ELEMDESC, the parameter count and one
 * ELEMDESC per parameter whose pointed-to type (of a VT_PTR or
 * VT_SAFEARRAY parameter) lies in a second row of as many entries. */
typedef struct KVOLE_PARAMDESC {
  ELEMDESC result;
  int32_t count;
  ELEMDESC* params; /* KVROI_Alloc: 2 x count entries */
} KVOLE_PARAMDESC;
#define KVOLE_E_NO_MEMBER_DESC ((int32_t)-6000)
/* Fills the description of the method with that member id (ITypeInfo2's
 * index lookup first, else a search of at most 128 functions): 0, or
 * KVOLE_E_NO_MEMBER_DESC. */
int32_t KVOLE_EnumTypeInfo(ITypeInfo* info, KVOLE_PARAMDESC* desc, MEMBERID id);
void KVOLE_FreeParamDesc(KVOLE_PARAMDESC* desc);
#define KVOLE_TYPENAME_LIST_VALUES 1u   /* list an enumeration's value names */
#define KVOLE_TYPENAME_VALUES_LISTED 2u /* set when such a list was made */
/* A type-name request: the type information that owns the description,
 * the description, the parameter flags, the text (size bytes), options
 * and the value list (freed with KVOLE_FreeTypeNameValues). */
typedef struct KVOLE_TYPENAME {
  ITypeInfo* info;
  const TYPEDESC* desc;
  USHORT param_flags;
  char* text;
  uint32_t size;
  uint32_t options;
  int32_t value_count;
  BSTR* values;
} KVOLE_TYPENAME;
/* "REF " for an out (or, without flags, by-reference) parameter, the
 * type's name, "[]" for an array ("REF long", "string[]"); 0. */
int32_t KVOLE_TypeDescText(KVOLE_TYPENAME* request);
void KVOLE_FreeTypeNameValues(KVOLE_TYPENAME* request);
/* The script type of a full type description: VT_BYREF and VT_PTR set
 * *by_ref, VT_ARRAY *array; user-defined types by what they are
 * (enumeration integer, record, dispatch interface or coclass oleobject,
 * alias what it names, else 0). */
uint16_t KVOLE_TypeDescToType(ITypeInfo* info, const TYPEDESC* desc, VARTYPE vt, int32_t* by_ref, int32_t* array);
uint16_t KVOLE_UserDefinedToType(ITypeInfo* info, HREFTYPE ref, int32_t* by_ref, int32_t* array);
/* The name resource a pointer to a type of that name takes: "string" for
 * the character types, "long" for VOID, "Pointer" for none (0). */
UINT KVOLE_PointerTypeName(UINT id);

/* ---- What the server side lends the conversions ----
 * The inbound automation object answers IID_IKvOleInbound: a script object
 * handed to a client and passed back arrives as itself when it belongs to
 * the converting runtime. */
typedef struct IKvOleInbound IKvOleInbound;
typedef struct IKvOleInboundVtbl {
  KVPLAT_UNKNOWN_SLOTS(IKvOleInbound);
  /* S_OK with the script instance when the object belongs to rt, else
   * S_FALSE with *out null. */
  HRESULT(STDMETHODCALLTYPE* GetScriptInstance)(IKvOleInbound* self, struct obThis* rt, OB_OBJECT** out);
} IKvOleInboundVtbl;
struct IKvOleInbound {
  const IKvOleInboundVtbl* lpVtbl;
};
/* The fixed identifier of the runtime's identifier table. */
#define IID_IKvOleInbound KVOLE_GUID_INBOUNDOBJECT

/* The session's wrapping of a script object for a client: sets the VARIANT
 * to VT_DISPATCH with a reference added; 0 or negative. The server side
 * registers it; until then a script object goes out as nothing. */
typedef int32_t (*KVOLE_WRAP_INSTANCE)(struct KVOLEKORVANTHEMISSESSION* session, OB_OBJECT* inst, VARIANT* out);
void KVOLE_SetSessionWrapper(KVOLE_WRAP_INSTANCE wrap);

KV_END_C

#endif
