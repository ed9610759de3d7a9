// Activation that names a machine. There is no remote activation: the
// local machine, by no name, "localhost" or its own name, activates in
// process; any other machine is unavailable at once, without traffic, or
// answers what a test set for it.
#include <string.h>
#include <strings.h>

#include <map>
#include <mutex>
#include <string>

#include "com_local.h"
#include "sysinfoapi.h"
#include "winerror.h"
#include "winnls.h"

namespace {

// Decides whether a named machine can activate a class, and creates objects in process when it
// can. CoCreateInstanceEx first readies the result array, then asks machine_answer, creates the
// object, and lets answer_all or fail_all fill in the results. The answers set through
// kvcom_test_host_answer are shared by the whole process and guarded by their lock.
struct HostAnswers {
  std::mutex lock;
  std::map<std::string, HRESULT> by_host;  // lower-case names
};

HostAnswers& answers() {
  // Made on first use and never deleted, so it stays usable while static objects are destroyed at
  // exit.
  static HostAnswers* a = new HostAnswers;
  return *a;
}

// Folds ASCII letters only, whatever the locale; storing and looking up both use it.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return text;
}

bool is_this_machine(const std::string& host) {
  if (host.empty() || strcasecmp(host.c_str(), "localhost") == 0) return true;
  char name[256];
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) && strcasecmp(host.c_str(), name) == 0;
}

}  // namespace

HRESULT kvcom::machine_answer(const COSERVERINFO* server) {
  if (!server || !server->pwszName) return S_OK;
  const std::string host = kvcom::narrow(server->pwszName, CP_UTF8);
  if (is_this_machine(host)) return S_OK;
  HostAnswers& a = answers();
  std::lock_guard<std::mutex> hold(a.lock);
  auto it = a.by_host.find(lower(host));
  return it != a.by_host.end() ? it->second : HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
}

// A null host forgets all answers, and S_OK forgets one, which makes that host unavailable again.
void kvcom_test_host_answer(const char* host, HRESULT answer) {
  HostAnswers& a = answers();
  std::lock_guard<std::mutex> hold(a.lock);
  if (!host)
    a.by_host.clear();
  else if (answer == S_OK)
    a.by_host.erase(lower(host));
  else
    a.by_host[lower(host)] = answer;
}

HRESULT WINAPI CoCreateInstanceEx(REFCLSID Clsid, IUnknown* punkOuter, DWORD dwClsCtx, COSERVERINFO* pServerInfo,
                                  DWORD dwCount, MULTI_QI* pResults) {
  if (!Clsid || !kvcom::results_ready(dwCount, pResults)) return E_INVALIDARG;
  HRESULT hr = kvcom::machine_answer(pServerInfo);
  // This answer is a success code, so the object is still made, but only the first interface asked
  // for is served.
  const bool first_only = hr == CO_S_NOTALLINTERFACES;
  IUnknown* object = nullptr;
  if (SUCCEEDED(hr)) hr = kvcom::create_inproc(Clsid, punkOuter, dwClsCtx | CLSCTX_INPROC_SERVER, &object);
  if (FAILED(hr)) return kvcom::fail_all(hr, dwCount, pResults);
  return kvcom::answer_all(object, first_only, dwCount, pResults);
}

// Clears the pointers before activation starts, so fail_all need only set the codes.
bool kvcom::results_ready(DWORD count, MULTI_QI* results) {
  if (count == 0 || !results) return false;
  for (DWORD i = 0; i < count; ++i) {
    if (!results[i].pIID) return false;
    results[i].pItf = nullptr;
  }
  return true;
}

HRESULT kvcom::fail_all(HRESULT hr, DWORD count, MULTI_QI* results) {
  for (DWORD i = 0; i < count; ++i) results[i].hr = hr;
  return hr;
}

// Uses up the caller's reference to object. Of 3 interfaces asked for, 3 served give S_OK, 2 give
// CO_S_NOTALLINTERFACES and 0 give E_NOINTERFACE.
HRESULT kvcom::answer_all(IUnknown* object, bool first_only, DWORD dwCount, MULTI_QI* pResults) {
  DWORD served = 0;
  for (DWORD i = 0; i < dwCount; ++i) {
    if (first_only && i > 0) {
      pResults[i].hr = E_NOINTERFACE;
      continue;
    }
    pResults[i].hr = object->lpVtbl->QueryInterface(object, pResults[i].pIID, (void**)&pResults[i].pItf);
    if (SUCCEEDED(pResults[i].hr))
      ++served;
    else
      pResults[i].pItf = nullptr;
  }
  object->lpVtbl->Release(object);
  if (served == 0) return E_NOINTERFACE;
  return served == dwCount ? S_OK : CO_S_NOTALLINTERFACES;
}
