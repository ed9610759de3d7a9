// VARIANT values: made empty, cleared (freeing what they own) and copied.
#include <string.h>

#include "oleauto.h"

namespace {

// A VT_VARIANT|VT_BYREF chain longer than this is refused: a value from
// outside may point at itself.
constexpr int kMaxIndirection = 8;

bool owns_nothing(VARTYPE vt) { return (vt & VT_BYREF) != 0; }

}  // namespace

void WINAPI VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  memset(pvarg, 0, sizeof *pvarg);
  pvarg->vt = VT_EMPTY;
}

HRESULT WINAPI VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  const VARTYPE vt = pvarg->vt;
  if (owns_nothing(vt)) {
    // a reference owns nothing
  } else if (vt & VT_ARRAY) {
    HRESULT hr = SafeArrayDestroy(pvarg->parray);
    if (FAILED(hr)) return hr;
  } else if (vt == VT_BSTR) {
    SysFreeString(pvarg->bstrVal);
  } else if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && pvarg->punkVal) {
    pvarg->punkVal->lpVtbl->Release(pvarg->punkVal);
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT WINAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  VARIANT copy;
  memcpy(&copy, pvargSrc, sizeof copy);
  const VARTYPE vt = pvargSrc->vt;
  if (owns_nothing(vt)) {
    // the reference itself is the value
  } else if (vt & VT_ARRAY) {
    HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
    if (FAILED(hr)) return hr;
  } else if (vt == VT_BSTR && pvargSrc->bstrVal) {
    copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && pvargSrc->punkVal) {
    pvargSrc->punkVal->lpVtbl->AddRef(pvargSrc->punkVal);
  }
  HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  memcpy(pvargDest, &copy, sizeof copy);
  return S_OK;
}

HRESULT WINAPI VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  const VARIANT* source = pvargSrc;
  for (int depth = 0; source->vt == (VT_VARIANT | VT_BYREF); ++depth) {
    if (depth == kMaxIndirection) return DISP_E_BADVARTYPE;
    if (!source->pvarVal) return E_INVALIDARG;
    source = source->pvarVal;
  }
  if (!(source->vt & VT_BYREF)) return VariantCopy(pvarDest, source);
  if (!source->byref) return E_INVALIDARG;
  // The value the reference points at, as an owning value of its type.
  VARIANT value;
  VariantInit(&value);
  value.vt = (VARTYPE)(source->vt & ~VT_BYREF);
  const VARTYPE base = value.vt & VT_TYPEMASK;
  if (value.vt & VT_ARRAY) {
    value.parray = *source->pparray;
  } else {
    switch (base) {
      case VT_I1:
      case VT_UI1:
        value.bVal = *source->pbVal;
        break;
      case VT_I2:
      case VT_UI2:
      case VT_BOOL:
        value.iVal = *source->piVal;
        break;
      case VT_I4:
      case VT_UI4:
      case VT_INT:
      case VT_UINT:
      case VT_ERROR:
      case VT_R4:
      case VT_BSTR:
      case VT_DISPATCH:
      case VT_UNKNOWN:
        value.lVal = *source->plVal;
        break;
      case VT_I8:
      case VT_UI8:
      case VT_R8:
      case VT_CY:
      case VT_DATE:
        value.llVal = *source->pllVal;
        break;
      default:
        return DISP_E_BADVARTYPE;
    }
  }
  // value borrows what the reference points at; the copy owns its own.
  if (pvarDest == pvargSrc) VariantInit(pvarDest);
  return VariantCopy(pvarDest, &value);
}
