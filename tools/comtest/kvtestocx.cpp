// A control file for the registration tests: its DllRegisterServer writes a
// control class (a "Control" key, the file as its server, its bitmap 1 as
// the toolbox picture) and DllUnregisterServer removes it. Built with
// KVTESTOCX_FAILS it declares no self-registration and its entry only marks
// that it was called, then answers E_FAIL.
#include <dlfcn.h>

#include <string>

#include "windows.h"

#include "kvtestocx.h"

namespace {

std::string own_path() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&own_path), &info);
  return info.dli_fname != nullptr ? info.dli_fname : "";
}

bool set_value(const std::string& key, const std::string& value) {
  HKEY h;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LONG set = RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>(value.size() + 1));
  RegCloseKey(h);
  return set == ERROR_SUCCESS;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT WINAPI DllRegisterServer(void) {
  const std::string key = std::string("CLSID\\") + KVTESTOCX_CLSID;
#ifdef KVTESTOCX_FAILS
  set_value(key + "\\" + KVTESTOCX_ATTEMPTED, "1");
  return E_FAIL;
#else
  const std::string path = own_path();
  const bool done = set_value(key, KVTESTOCX_NAME) && set_value(key + "\\Control", "") &&
                    set_value(key + "\\InprocServer32", path) && set_value(key + "\\ToolboxBitmap32", path + ",1");
  return done ? S_OK : E_FAIL;
#endif
}

extern "C" __attribute__((visibility("default"))) HRESULT WINAPI DllUnregisterServer(void) {
  const std::string key = std::string("CLSID\\") + KVTESTOCX_CLSID;
  for (const char* sub : {"\\Control", "\\InprocServer32", "\\ToolboxBitmap32", ""})
    RegDeleteKeyA(HKEY_CLASSES_ROOT, (key + sub).c_str());
  return S_OK;
}
