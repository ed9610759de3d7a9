// Arrays of automation values: a descriptor with the bounds, the element
// data in one block, and the element type stored in the four bytes before
// the descriptor. Counts are computed in 64 bits and bounded, so no
// arithmetic on outside bounds can wrap.
#include <stdlib.h>
#include <string.h>

#include "com_local.h"
#include "oleauto.h"

namespace {

constexpr uint64_t kMaxBytes = 0x80000000ull;  // 2^31
constexpr size_t kPrefix = 16;                 // the element type at its end

size_t descriptor_size(UINT dims) { return sizeof(SAFEARRAY) + (size_t)(dims - 1) * sizeof(SAFEARRAYBOUND); }

}  // namespace

ULONG kvcom::element_size(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
      return 8;
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

namespace {

using kvcom::element_size;

USHORT features_of(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN:
      return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH:
      return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT:
      return FADF_VARIANT | FADF_HAVEVARTYPE;
    default:
      return FADF_HAVEVARTYPE;
  }
}

VARTYPE stored_type(const SAFEARRAY* psa) {
  DWORD vt;
  memcpy(&vt, (const BYTE*)psa - sizeof vt, sizeof vt);
  return (VARTYPE)vt;
}

// The element count, or false when it exceeds the byte limit.
bool element_count(const SAFEARRAY* psa, uint64_t* count) {
  uint64_t n = 1;
  for (UINT i = 0; i < psa->cDims; ++i) {
    n *= psa->rgsabound[i].cElements;
    if (n * psa->cbElements > kMaxBytes) return false;
  }
  *count = n;
  return true;
}

// Releases what the elements own, from first to first + count.
void release_elements(SAFEARRAY* psa, uint64_t first, uint64_t count) {
  BYTE* data = (BYTE*)psa->pvData;
  if (!data) return;
  for (uint64_t i = first; i < first + count; ++i) {
    void* element = data + i * psa->cbElements;
    if (psa->fFeatures & FADF_BSTR) {
      SysFreeString(*(BSTR*)element);
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      IUnknown* unknown = *(IUnknown**)element;
      if (unknown) unknown->lpVtbl->Release(unknown);
    } else if (psa->fFeatures & FADF_VARIANT) {
      VariantClear((VARIANT*)element);
    }
  }
  memset(data + first * psa->cbElements, 0, (size_t)(count * psa->cbElements));
}

// Copies one element of the array's kind from src into the zeroed dst.
HRESULT copy_element(const SAFEARRAY* psa, void* dst, const void* src) {
  if (psa->fFeatures & FADF_BSTR) {
    BSTR text = *(const BSTR*)src;
    BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
    if (text && !copy) return E_OUTOFMEMORY;
    *(BSTR*)dst = copy;
    return S_OK;
  }
  if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    IUnknown* unknown = *(IUnknown* const*)src;
    if (unknown) unknown->lpVtbl->AddRef(unknown);
    *(IUnknown**)dst = unknown;
    return S_OK;
  }
  if (psa->fFeatures & FADF_VARIANT) {
    VariantInit((VARIANT*)dst);
    return VariantCopy((VARIANT*)dst, (const VARIANT*)src);
  }
  memcpy(dst, src, psa->cbElements);
  return S_OK;
}

}  // namespace

HRESULT WINAPI SafeArrayAllocDescriptorEx(VARTYPE vt, UINT cDims, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (cDims == 0 || cDims > 0xFFFF) return E_INVALIDARG;
  BYTE* block = (BYTE*)calloc(1, kPrefix + descriptor_size(cDims));
  if (!block) return E_OUTOFMEMORY;
  auto* psa = (SAFEARRAY*)(block + kPrefix);
  psa->cDims = (USHORT)cDims;
  const DWORD stored = vt;
  memcpy(block + kPrefix - sizeof stored, &stored, sizeof stored);
  if (ULONG size = element_size(vt)) {
    psa->cbElements = size;
    psa->fFeatures = features_of(vt);
  }
  *ppsaOut = psa;
  return S_OK;
}

HRESULT WINAPI SafeArrayAllocDescriptor(UINT cDims, SAFEARRAY** ppsaOut) {
  return SafeArrayAllocDescriptorEx(VT_EMPTY, cDims, ppsaOut);
}

HRESULT WINAPI SafeArrayAllocData(SAFEARRAY* psa) {
  uint64_t count;
  if (!psa || psa->cbElements == 0 || psa->pvData || !element_count(psa, &count)) return E_INVALIDARG;
  psa->pvData = calloc(1, count ? (size_t)(count * psa->cbElements) : 1);
  return psa->pvData ? S_OK : E_OUTOFMEMORY;
}

SAFEARRAY* WINAPI SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  if (!rgsabound || element_size(vt) == 0) return nullptr;
  SAFEARRAY* psa = nullptr;
  if (FAILED(SafeArrayAllocDescriptorEx(vt, cDims, &psa))) return nullptr;
  for (UINT i = 0; i < cDims; ++i) psa->rgsabound[cDims - 1 - i] = rgsabound[i];
  if (FAILED(SafeArrayAllocData(psa))) {
    SafeArrayDestroyDescriptor(psa);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* WINAPI SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound = {cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT WINAPI SafeArrayDestroyData(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  uint64_t count;
  if (psa->pvData && element_count(psa, &count)) release_elements(psa, 0, count);
  if (!(psa->fFeatures & (FADF_STATIC | FADF_AUTO | FADF_EMBEDDED))) {
    free(psa->pvData);
    psa->pvData = nullptr;
  }
  return S_OK;
}

HRESULT WINAPI SafeArrayDestroyDescriptor(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  free((BYTE*)psa - kPrefix);
  return S_OK;
}

HRESULT WINAPI SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  HRESULT hr = SafeArrayDestroyData(psa);
  return FAILED(hr) ? hr : SafeArrayDestroyDescriptor(psa);
}

UINT WINAPI SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT WINAPI SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT WINAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT WINAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = (LONG)((int64_t)b.lLbound + (int64_t)b.cElements - 1);
  return S_OK;
}

HRESULT WINAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  if (!(psa->fFeatures & FADF_HAVEVARTYPE)) return E_INVALIDARG;
  *pvt = stored_type(psa);
  return S_OK;
}

HRESULT WINAPI SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT WINAPI SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT WINAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(psa);
  *ppvData = SUCCEEDED(hr) ? psa->pvData : nullptr;
  return hr;
}

HRESULT WINAPI SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT WINAPI SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!psa || !rgIndices || !ppvData || psa->cDims == 0) return E_INVALIDARG;
  *ppvData = nullptr;
  if (!psa->pvData) return E_INVALIDARG;
  uint64_t offset = 0, stride = 1;
  // The first dimension (stored last) varies fastest.
  for (UINT k = psa->cDims; k-- > 0;) {
    const SAFEARRAYBOUND& b = psa->rgsabound[k];
    const int64_t at = (int64_t)rgIndices[k] - b.lLbound;
    if (at < 0 || at >= (int64_t)b.cElements) return DISP_E_BADINDEX;
    offset += (uint64_t)at * stride;
    stride *= b.cElements;
  }
  *ppvData = (BYTE*)psa->pvData + offset * psa->cbElements;
  return S_OK;
}

HRESULT WINAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!pv) return E_INVALIDARG;
  void* element = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &element);
  if (FAILED(hr)) return hr;
  memset(pv, 0, psa->cbElements);
  return copy_element(psa, pv, element);
}

HRESULT WINAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  void* element = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &element);
  if (FAILED(hr)) return hr;
  // Arrays of texts and interfaces take the value itself, the others a
  // pointer to it.
  const void* source = pv;
  if (psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH))
    source = &pv;
  else if (!pv)
    return E_INVALIDARG;
  BYTE fresh[sizeof(VARIANT)] = {};
  hr = copy_element(psa, fresh, source);
  if (FAILED(hr)) return hr;
  const uint64_t index = (uint64_t)((BYTE*)element - (BYTE*)psa->pvData) / psa->cbElements;
  release_elements(psa, index, 1);
  memcpy(element, fresh, psa->cbElements);
  return S_OK;
}

HRESULT WINAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  uint64_t count;
  if (psa->cbElements == 0 || !element_count(psa, &count)) return E_INVALIDARG;
  SAFEARRAY* copy = nullptr;
  HRESULT hr = SafeArrayAllocDescriptorEx(stored_type(psa), psa->cDims, &copy);
  if (FAILED(hr)) return hr;
  memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
  copy->cbElements = psa->cbElements;
  copy->fFeatures = (USHORT)(psa->fFeatures & ~(FADF_STATIC | FADF_AUTO | FADF_EMBEDDED));
  hr = SafeArrayAllocData(copy);
  for (uint64_t i = 0; SUCCEEDED(hr) && psa->pvData && i < count; ++i)
    hr = copy_element(copy, (BYTE*)copy->pvData + i * copy->cbElements,
                      (const BYTE*)psa->pvData + i * psa->cbElements);
  if (FAILED(hr)) {
    SafeArrayDestroy(copy);
    return hr;
  }
  *ppsaOut = copy;
  return S_OK;
}

HRESULT WINAPI SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew || psa->cDims == 0) return E_INVALIDARG;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  if (psa->fFeatures & FADF_FIXEDSIZE) return E_INVALIDARG;
  uint64_t old_count;
  if (!element_count(psa, &old_count)) return E_INVALIDARG;
  // The last dimension is stored first and varies slowest in the data: the
  // elements it keeps stay where they are.
  SAFEARRAYBOUND& last = psa->rgsabound[0];
  const SAFEARRAYBOUND saved = last;
  last = *psaboundNew;
  uint64_t new_count;
  if (!element_count(psa, &new_count)) {
    last = saved;
    return E_INVALIDARG;
  }
  if (new_count < old_count) release_elements(psa, new_count, old_count - new_count);
  void* data = realloc(psa->pvData, new_count ? (size_t)(new_count * psa->cbElements) : 1);
  if (!data) {
    last = saved;
    return E_OUTOFMEMORY;
  }
  psa->pvData = data;
  if (new_count > old_count)
    memset((BYTE*)data + old_count * psa->cbElements, 0, (size_t)((new_count - old_count) * psa->cbElements));
  return S_OK;
}
