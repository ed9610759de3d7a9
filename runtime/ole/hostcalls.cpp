// The host interface of the OLE layer: what a program that embeds a
// runtime calls to run scripts with automation arguments and to set the
// runtime's error hook and protected session.
// Global names are resolved by the object manager's searches (those the
// development services' global references wrap, which the OLE module's
// users do not all link).
#include <string.h>

#include <vector>

#include "core/api/obthis.h"
#include "core/api/obref.h"
#include "core/api/rtexec.h"
#include "core/api/obglbsym.h"
#include "core/api/obsearch.h"
#include "kvroi.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolehost.h"
#include "ole/api/kvolevariant.h"
#include "ole/api/kvroiapp.h"
#include "ole/server_local.h"

namespace {

// The protected session's word, as the functions that refuse test it.
constexpr int32_t kProtectedSession = -97;

void raise_depth(obThis* rt) {
  if (++rt->call_depth == 0) ob_run_garbage_collection(rt, 0);
}
void lower_depth(obThis* rt) {
  if (--rt->call_depth == 0) ob_run_garbage_collection(rt, 0);
}

}  // namespace

HRESULT KVAPI KVOLE_InvokeKVFunction(obThis* rt, OB_OBJECT* object, uint32_t, int32_t event, const OLECHAR* name,
                                     uint32_t count, VARIANT* args, VARIANT* result) {
  if (rt == nullptr || name == nullptr) return DISP_E_EXCEPTION;
  SAFEARRAY* array = nullptr;
  LONG lower = 0;
  if (count != 0) {
    if (args == nullptr || args->vt != (VT_ARRAY | VT_VARIANT) || args->parray == nullptr) return DISP_E_EXCEPTION;
    array = args->parray;
    int32_t elements = 0;
    if (SafeArrayGetDim(array) != 1 || KVOLE_SafeArrayCount(array, &elements) != 1 || (uint32_t)elements < count ||
        FAILED(SafeArrayGetLBound(array, 1, &lower)))
      return DISP_E_EXCEPTION;
  }
  const int size = WideCharToMultiByte(932, 0, name, -1, nullptr, 0, nullptr, nullptr);
  std::string routine((size_t)(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(932, 0, name, -1, &routine[0], size, nullptr, nullptr);
  std::vector<OT_DATA_NODE> items(count, OT_DATA_NODE{0, OT_FLAG_NULL, 0});
  std::vector<VARIANT> elements(count);
  uint32_t converted = 0;
  bool ok = true;
  for (; ok && converted < count; ++converted) {
    VARIANT& element = elements[converted];
    VariantInit(&element);
    LONG index = lower + (LONG)converted;
    // Every element goes by reference, so that what the routine changes
    // comes back into the array.
    ok = SUCCEEDED(SafeArrayGetElement(array, &index, &element)) &&
         KVOLE_VariantToObData(rt, &element, &items[converted], 0) == 0 &&
         ((items[converted].flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK ||
          KVOLE_MakeByRefArgument(rt, &items[converted]) == 0);
  }
  int32_t ran = RT_EXEC_FAILED;
  if (ok) {
    raise_depth(rt);
    ran = rtRoutineExecByName(rt, routine.c_str(), 0, object, RT_MODE_OBJECT, 0, items.data(), count,
                              event ? RT_KIND_EVENT : RT_KIND_FUNCTION, 1);
    lower_depth(rt);
    if (ran == RT_EXEC_RAN && result != nullptr) {
      OT_STACK_NODE* ret = rtReturnValGet(rt);
      VariantInit(result);
      if (ret != nullptr) KVOLE_ObDataToVariant(rt, &ret->item, result, nullptr);
    }
    rtReturnValFree(rt);
  }
  // Every argument goes back into its element, changed or not.
  for (uint32_t i = 0; i < converted; ++i) {
    if (ok) {
      // Written through a reference to a fresh VARIANT, which takes the
      // value's own type.
      VARIANT value, through;
      VariantInit(&value);
      VariantInit(&through);
      through.vt = VT_VARIANT | VT_BYREF;
      through.pvarVal = &value;
      if ((items[i].flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK) {
        KVOLE_CopyBackByRefArgument(rt, &through, &items[i], nullptr);
        LONG index = lower + (LONG)i;
        SafeArrayPutElement(array, &index, &value);
        VariantClear(&value);
      } else {
        rtDataFree(rt, &items[i]);
      }
    } else {
      KVOLE_CleanUpOLEToKVCallArgument(rt, &elements[i], &items[i], nullptr);
    }
    VariantClear(&elements[i]);
  }
  return ok && ran == RT_EXEC_RAN ? S_OK : DISP_E_EXCEPTION;
}

// The system function Timer run with the interval and the window: 1 when
// the call ran, whatever Timer itself answers.
int32_t KVAPI KVOLE_InvokeKVTimer(obThis* rt, OB_OBJECT* window, uint32_t, int32_t seconds) {
  if (rt == nullptr) return -1;
  void* block = nullptr;
  if (KVROI_Alloc(&block, 2 * sizeof(OT_DATA_NODE), "Memory for pObData in KVOLE_InvokeKVTimer") != 0 || block == nullptr)
    return DISP_E_EXCEPTION;
  auto* items = static_cast<OT_DATA_NODE*>(block);
  items[0] = OT_DATA_NODE{static_cast<uint32_t>(seconds), KVOLE_FLAGS_LONG, OT_LONG};
  items[1] = OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)),
                          static_cast<uint16_t>(window != nullptr ? KVOLE_FLAGS_HEAP : KVOLE_FLAGS_HEAP_NULL),
                          static_cast<uint16_t>(OB_SYS_WINDOW)};
  uint16_t group = OB_NO_GROUP;
  const uint16_t functions = ob_global_class_search(rt, "SystemFunctions", &group);
  int32_t ran = RT_EXEC_FAILED;
  if (group != OB_NO_GROUP && functions != OB_NO_CLASS && functions != OB_NO_INDEX) {
    raise_depth(rt);
    ran = rtRoutineExecByName(rt, "Timer", OB_HNDL(group, functions), nullptr, RT_MODE_CLASS, 0, items, 2,
                              RT_KIND_FUNCTION, 1);
    lower_depth(rt);
    rtReturnValFree(rt);
  }
  KVROI_Free(&block);
  return ran == RT_EXEC_RAN ? 1 : -1;
}

int32_t KVAPI KVOLE_ObGlobalRefInLib(obThis* rt, const char* library, const char* const* names, int32_t count) {
  if (rt == nullptr || library == nullptr || names == nullptr || count < 1) return 0;
  // Only the application's own entry (the name with the application suffix)
  // declares it; the global search leaves applications out.
  for (int32_t i = 0; i < count; ++i)
    if (names[i] != nullptr &&
        ob_class_srch_in_entry(rt, library, names[i], OB_SYS_APPLICATION) != OB_NO_INDEX)
      return 1;
  return 0;
}

KVOLE_ERROR_HOOK KVAPI KVOLE_AccessErrCallBack(obThis* rt, KVOLE_ERROR_HOOK hook, int32_t set) {
  if (rt == nullptr) return nullptr;
  if (!set) return rt->error_hook;
  rt->error_hook = hook;
  return nullptr;
}

int32_t KVAPI KVOLE_SetSecureMode(obThis* rt, int32_t on) {
  if (rt == nullptr) return 0;
  rt->protected_session = on ? kProtectedSession : 0;
  return rt->protected_session;
}

HRESULT KVAPI KVOLE_CreateHostObject(obThis* rt, OB_OBJECT** out, IDispatch* dispatch) {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  void* made = nullptr;
  if (rt == nullptr || dispatch == nullptr || !rt_create_obinst(rt, "oleObject", &made) || made == nullptr)
    return E_FAIL;
  auto* inst = (OB_OBJECT*)made;
  KvOleDispatcher* dispatcher = KVOLE_ObInstDispatcher(rt, inst);
  if (dispatcher == nullptr || KvOleDispatcher_AttachDispatch(dispatcher, dispatch) != 0) {
    ob_destroy_obinst(rt, inst);
    return E_FAIL;
  }
  KVROI_IncrementObjectCount();
  *out = inst;
  return S_OK;
}
