/* Automation: length-prefixed wide strings (BSTR), the VARIANT value record
 * and IDispatch, the late-bound calling of an object's members by name. */
#ifndef KVPLAT_OLEAUTO_H
#define KVPLAT_OLEAUTO_H
#include "unknwn.h"

/* A BSTR points at its first character; the 32-bit byte length (without the
 * terminator) stands in the four bytes before it, a 16-bit NUL after it. */
typedef OLECHAR* BSTR;
typedef WORD VARTYPE;
typedef LONG DISPID;
typedef short VARIANT_BOOL;

/* A new BSTR holding the NUL-terminated text (null for a null text or when
 * memory runs out). */
WINBASEAPI BSTR WINAPI SysAllocString(const OLECHAR* psz);
/* The same for the first len characters (psz may be null: len characters of
 * zeros). */
WINBASEAPI BSTR WINAPI SysAllocStringLen(const OLECHAR* psz, UINT len);
/* Frees a BSTR; null is accepted. */
WINBASEAPI void WINAPI SysFreeString(BSTR bstr);
/* The length in characters (0 for null). */
WINBASEAPI UINT WINAPI SysStringLen(BSTR bstr);

#define VT_EMPTY 0
#define VT_NULL 1
#define VT_I2 2
#define VT_I4 3
#define VT_R8 5
#define VT_BSTR 8
#define VT_DISPATCH 9
#define VT_BOOL 11
#define VT_UNKNOWN 13

typedef struct IDispatch IDispatch;

typedef struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    SHORT iVal;
    VARIANT_BOOL boolVal;
    double dblVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
  };
} VARIANT, VARIANTARG;

typedef struct tagDISPPARAMS {
  VARIANTARG* rgvarg; /* the arguments, last first */
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
} DISPPARAMS;

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPID_PROPERTYPUT (-3)
#define DISPID_UNKNOWN (-1)
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)

typedef struct IDispatchVtbl {
  KVPLAT_UNKNOWN_SLOTS(IDispatch);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfoCount)(IDispatch* self, UINT* count);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfo)(IDispatch* self, UINT index, LCID lcid, void** info);
  HRESULT(STDMETHODCALLTYPE* GetIDsOfNames)(IDispatch* self, const IID* riid, LPOLESTR* names, UINT count,
                                            LCID lcid, DISPID* ids);
  HRESULT(STDMETHODCALLTYPE* Invoke)(IDispatch* self, DISPID id, const IID* riid, LCID lcid, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, void* excepinfo, UINT* argerr);
} IDispatchVtbl;
struct IDispatch {
  const IDispatchVtbl* lpVtbl;
};

/* VT_EMPTY. */
WINBASEAPI void WINAPI VariantInit(VARIANTARG* pvarg);
/* Frees a BSTR, releases an interface, leaves VT_EMPTY. */
WINBASEAPI HRESULT WINAPI VariantClear(VARIANTARG* pvarg);

/* {00020400-0000-0000-C000-000000000046}; the null identifier. */
WINBASEAPI const IID IID_IDispatch;
WINBASEAPI const IID IID_NULL;

#ifdef __cplusplus
static_assert(sizeof(VARIANT) == 16, "VARIANT layout");
static_assert(sizeof(DISPPARAMS) == 16, "DISPPARAMS layout");
static_assert(sizeof(IDispatchVtbl) == 7 * sizeof(void*), "dispatch slots");
#endif

#endif
