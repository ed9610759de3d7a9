// Navigation to a web address: the address goes, as one argument, to the
// browser program of the setting KVBROWSER.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "kvspawn.h"
#include "winnls.h"
#include "urlmon.h"
#include "winerror.h"

namespace {

const char kDefaultBrowser[] = "xdg-open";

// The UTF-8 form of a UTF-16 text; false when it holds a CR or LF.
bool to_utf8(LPCWSTR w, std::string& out) {
  size_t len = 0;
  for (; w[len]; ++len) {
    if (w[len] == '\r' || w[len] == '\n') return false;
  }
  out.assign(len * 3, '\0');  // at most three bytes a unit
  int n = WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(len), &out[0], static_cast<int>(out.size()), nullptr,
                              nullptr);
  out.resize(static_cast<size_t>(n > 0 ? n : 0));
  return n > 0;
}

}  // namespace

HRESULT WINAPI HlinkSimpleNavigateToString(LPCWSTR szTarget, LPCWSTR, LPCWSTR, void*, void*, void*, DWORD, DWORD) {
  std::string address;
  if (szTarget == nullptr || *szTarget == 0 || !to_utf8(szTarget, address)) return E_INVALIDARG;
  const char* setting = getenv("KVBROWSER");
  std::string program = setting != nullptr && *setting ? setting : kDefaultBrowser;
  return kvplat_spawn(program, program.find('/') == std::string::npos, {address}) == 0 ? S_OK : E_FAIL;
}
