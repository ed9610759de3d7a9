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

/* The value types: the low 12 bits name the type, VT_VECTOR, VT_ARRAY
 * (a SAFEARRAY* of that type) and VT_BYREF (a pointer to it) mark. */
#define VT_EMPTY 0
#define VT_NULL 1
#define VT_I2 2
#define VT_I4 3
#define VT_R4 4
#define VT_R8 5
#define VT_CY 6
#define VT_DATE 7
#define VT_BSTR 8
#define VT_DISPATCH 9
#define VT_ERROR 10
#define VT_BOOL 11
#define VT_VARIANT 12
#define VT_UNKNOWN 13
#define VT_DECIMAL 14
#define VT_I1 16
#define VT_UI1 17
#define VT_UI2 18
#define VT_UI4 19
#define VT_I8 20
#define VT_UI8 21
#define VT_INT 22
#define VT_UINT 23
#define VT_VOID 24
#define VT_HRESULT 25
#define VT_PTR 26
#define VT_SAFEARRAY 27
#define VT_CARRAY 28
#define VT_USERDEFINED 29
#define VT_LPSTR 30
#define VT_LPWSTR 31
#define VT_RECORD 36
#define VT_FILETIME 64
#define VT_BLOB 65
#define VT_STREAM 66
#define VT_STORAGE 67
#define VT_STREAMED_OBJECT 68
#define VT_STORED_OBJECT 69
#define VT_BLOB_OBJECT 70
#define VT_CF 71
#define VT_CLSID 72
#define VT_VECTOR 0x1000
#define VT_ARRAY 0x2000
#define VT_BYREF 0x4000
#define VT_TYPEMASK 0xFFF

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

/* Days since 1899-12-30 (negative before it); the fraction's magnitude is
 * the time of day. */
typedef double DATE;
/* Currency: a 64-bit count of ten-thousandths. */
typedef union tagCY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
} CY;
typedef LONG SCODE;

/* An array's bounds: elements and the lowest subscript of one dimension. */
typedef struct tagSAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
} SAFEARRAYBOUND;
/* The array record. Its bounds are stored last dimension first: bound
 * [cDims-1] is dimension 1 (the first SafeArrayCreate names), bound [0]
 * dimension cDims. Subscript lists pair with the stored bounds (index [0]
 * is dimension cDims). In the data dimension 1 varies fastest, dimension
 * cDims slowest. */
typedef struct tagSAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  PVOID pvData;
  SAFEARRAYBOUND rgsabound[1];
} SAFEARRAY;
typedef SAFEARRAY* LPSAFEARRAY;
#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
#define FADF_RECORD 0x0020
#define FADF_HAVEIID 0x0040
#define FADF_HAVEVARTYPE 0x0080
#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800

typedef struct IDispatch IDispatch;

typedef struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    ULONGLONG ullVal;
    LONG lVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    SHORT iVal;
    USHORT uiVal;
    CHAR cVal;
    BYTE bVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    float* pfltVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    CY* pcyVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    struct tagVARIANT* pvarVal;
    PVOID byref;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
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
#define DISPATCH_PROPERTYPUTREF 0x8
#define DISPID_PROPERTYPUT (-3)
#define DISPID_UNKNOWN (-1)
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001L)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007L)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000DL)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000FL)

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

/* Values, their conversions, arrays and the thread's error object. */
#include "oleauto_values.h"

#ifdef __cplusplus
static_assert(sizeof(SAFEARRAY) == 24, "SAFEARRAY layout");
static_assert(sizeof(CY) == 8, "CY layout");
static_assert(sizeof(VARIANT) == 16, "VARIANT layout");
static_assert(sizeof(DISPPARAMS) == 16, "DISPPARAMS layout");
static_assert(sizeof(IDispatchVtbl) == 7 * sizeof(void*), "dispatch slots");
#endif

#endif
