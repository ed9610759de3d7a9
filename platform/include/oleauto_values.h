/* Automation values: copies and conversions of VARIANTs, dates, arrays
 * (SAFEARRAY) and the thread's error object. Included by oleauto.h. */
#ifndef KVPLAT_OLEAUTO_VALUES_H
#define KVPLAT_OLEAUTO_VALUES_H

/* ---- Copies and conversions ---- */

/* VariantChangeType flags. */
#define VARIANT_NOVALUEPROP 0x01 /* an object is not asked for its value */
#define VARIANT_ALPHABOOL 0x02   /* booleans as "True"/"False" */

/* A deep copy: a new BSTR, a new array, a reference on an interface.
 * pvargDest is cleared first. By-reference values are copied as references. */
WINBASEAPI HRESULT WINAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
/* The same, following a by-reference value to what it points at. A null
 * reference answers E_INVALIDARG, a VT_VARIANT|VT_BYREF chain deeper than
 * eight DISP_E_BADVARTYPE. */
WINBASEAPI HRESULT WINAPI VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
/* The value converted to vt (no VT_BYREF; VT_ARRAY only between arrays of
 * the same type); source and destination may be the same. Numbers convert
 * with rounding half to even and DISP_E_OVERFLOW out of range; texts are
 * read as numbers, dates ("yyyy/mm/dd", "yyyy-mm-dd", a time "h:mm[:ss]"
 * after or alone) or booleans ("True", "False", "#TRUE#", "#FALSE#",
 * either case), DISP_E_TYPEMISMATCH otherwise; an object converts by its
 * value property (DISPID 0) unless VARIANT_NOVALUEPROP; an interface to
 * VT_DISPATCH/VT_UNKNOWN is asked for that interface. VT_EMPTY converts to
 * 0, "" or false, VT_NULL to nothing but VT_NULL and VT_EMPTY
 * (DISP_E_TYPEMISMATCH). NaN and dates outside 0100-01-01 to 9999-12-31
 * fail with DISP_E_OVERFLOW. */
WINBASEAPI HRESULT WINAPI VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags,
                                            VARTYPE vt);
WINBASEAPI HRESULT WINAPI VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid,
                                              USHORT wFlags, VARTYPE vt);

/* A double as a date: DISP_E_OVERFLOW for NaN or outside the date range
 * (-657434 to 2958465.99999...). */
WINBASEAPI HRESULT WINAPI VarDateFromR8(double dblIn, DATE* pdateOut);
/* A date as calendar fields (to the nearest second) and back; FALSE out of
 * range. */
WINBASEAPI INT WINAPI VariantTimeToSystemTime(DATE vtime, LPSYSTEMTIME lpSystemTime);
WINBASEAPI INT WINAPI SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DATE* pvtime);

/* ---- Arrays ----
 * Every count is computed in 64 bits: an array of more than 2^31 bytes, a
 * dimension count of 0 or an element size of 0 is refused (null, or
 * E_INVALIDARG). Subscripts are checked against the bounds
 * (DISP_E_BADINDEX); a locked array cannot be destroyed or resized
 * (DISP_E_ARRAYISLOCKED). */
WINBASEAPI SAFEARRAY* WINAPI SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
WINBASEAPI SAFEARRAY* WINAPI SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
/* The elements are released (BSTRs freed, interfaces released, VARIANTs
 * cleared), then the array. */
WINBASEAPI HRESULT WINAPI SafeArrayDestroy(SAFEARRAY* psa);
WINBASEAPI HRESULT WINAPI SafeArrayAllocDescriptor(UINT cDims, SAFEARRAY** ppsaOut);
WINBASEAPI HRESULT WINAPI SafeArrayAllocDescriptorEx(VARTYPE vt, UINT cDims, SAFEARRAY** ppsaOut);
WINBASEAPI HRESULT WINAPI SafeArrayAllocData(SAFEARRAY* psa);
WINBASEAPI HRESULT WINAPI SafeArrayDestroyData(SAFEARRAY* psa);
WINBASEAPI HRESULT WINAPI SafeArrayDestroyDescriptor(SAFEARRAY* psa);
WINBASEAPI UINT WINAPI SafeArrayGetDim(SAFEARRAY* psa);
WINBASEAPI UINT WINAPI SafeArrayGetElemsize(SAFEARRAY* psa);
/* nDim counts from 1 (the first dimension). */
WINBASEAPI HRESULT WINAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
WINBASEAPI HRESULT WINAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
WINBASEAPI HRESULT WINAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
WINBASEAPI HRESULT WINAPI SafeArrayLock(SAFEARRAY* psa);
WINBASEAPI HRESULT WINAPI SafeArrayUnlock(SAFEARRAY* psa);
WINBASEAPI HRESULT WINAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
WINBASEAPI HRESULT WINAPI SafeArrayUnaccessData(SAFEARRAY* psa);
/* rgIndices: one subscript per dimension in the order of the stored bounds
 * (rgIndices[0] is dimension cDims, the last). */
WINBASEAPI HRESULT WINAPI SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData);
/* A copy of the element (a new BSTR, a reference, a copied VARIANT). */
WINBASEAPI HRESULT WINAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
/* Stores a copy of *pv (for VT_BSTR, VT_UNKNOWN and VT_DISPATCH arrays pv is
 * the BSTR or the interface itself), releasing the element it replaces. */
WINBASEAPI HRESULT WINAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
WINBASEAPI HRESULT WINAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
/* New bounds of the last dimension (stored first; the only one that may
 * change):
 * elements past the new end are released, new ones zeroed. */
WINBASEAPI HRESULT WINAPI SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);

/* ---- Exceptions of a call and the thread's error object ---- */
typedef struct tagEXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  PVOID pvReserved;
  HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(struct tagEXCEPINFO* info);
  SCODE scode;
} EXCEPINFO;

typedef struct IErrorInfo IErrorInfo;
typedef struct IErrorInfoVtbl {
  KVPLAT_UNKNOWN_SLOTS(IErrorInfo);
  HRESULT(STDMETHODCALLTYPE* GetGUID)(IErrorInfo* self, GUID* guid);
  HRESULT(STDMETHODCALLTYPE* GetSource)(IErrorInfo* self, BSTR* source);
  HRESULT(STDMETHODCALLTYPE* GetDescription)(IErrorInfo* self, BSTR* description);
  HRESULT(STDMETHODCALLTYPE* GetHelpFile)(IErrorInfo* self, BSTR* help_file);
  HRESULT(STDMETHODCALLTYPE* GetHelpContext)(IErrorInfo* self, DWORD* help_context);
} IErrorInfoVtbl;
struct IErrorInfo {
  const IErrorInfoVtbl* lpVtbl;
};
typedef struct ICreateErrorInfo ICreateErrorInfo;
typedef struct ICreateErrorInfoVtbl {
  KVPLAT_UNKNOWN_SLOTS(ICreateErrorInfo);
  HRESULT(STDMETHODCALLTYPE* SetGUID)(ICreateErrorInfo* self, const GUID* guid);
  HRESULT(STDMETHODCALLTYPE* SetSource)(ICreateErrorInfo* self, LPOLESTR source);
  HRESULT(STDMETHODCALLTYPE* SetDescription)(ICreateErrorInfo* self, LPOLESTR description);
  HRESULT(STDMETHODCALLTYPE* SetHelpFile)(ICreateErrorInfo* self, LPOLESTR help_file);
  HRESULT(STDMETHODCALLTYPE* SetHelpContext)(ICreateErrorInfo* self, DWORD help_context);
} ICreateErrorInfoVtbl;
struct ICreateErrorInfo {
  const ICreateErrorInfoVtbl* lpVtbl;
};
typedef struct ISupportErrorInfo ISupportErrorInfo;
typedef struct ISupportErrorInfoVtbl {
  KVPLAT_UNKNOWN_SLOTS(ISupportErrorInfo);
  HRESULT(STDMETHODCALLTYPE* InterfaceSupportsErrorInfo)(ISupportErrorInfo* self, const IID* iid);
} ISupportErrorInfoVtbl;
struct ISupportErrorInfo {
  const ISupportErrorInfoVtbl* lpVtbl;
};
/* {1CF2B120-547D-101B-8E65-08002B2BD119}, {22F03340-547D-101B-8E65-08002B2BD119},
 * {DF0B3D60-548F-101B-8E65-08002B2BD119} */
WINBASEAPI const IID IID_IErrorInfo;
WINBASEAPI const IID IID_ICreateErrorInfo;
WINBASEAPI const IID IID_ISupportErrorInfo;

/* A new error object, answering both interfaces. */
WINBASEAPI HRESULT WINAPI CreateErrorInfo(ICreateErrorInfo** pperrinfo);
/* Replaces the calling thread's error object (null clears it); the thread
 * holds a reference. dwReserved must be 0. */
WINBASEAPI HRESULT WINAPI SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
/* Hands the thread's error object to the caller and clears it: S_FALSE
 * with null when there is none. */
WINBASEAPI HRESULT WINAPI GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);

/* Type information. */
#include "typelib.h"

#ifdef __cplusplus
static_assert(sizeof(EXCEPINFO) == 32, "EXCEPINFO layout");
#endif

#endif
