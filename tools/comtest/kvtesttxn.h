// The test stand-ins of two of the transaction servers' libraries, each
// built under the name of the library it stands for in a folder of its
// own: "libocm.dll" (the application server's connection cache) and
// "mtxex.dll" (MTS, with its transaction-context class). A process that
// loads one before the runtime asks runs under that server. Each records
// the calls it gets as text, "Name(arg,...)" joined by ';', read (and
// cleared) through KvTestTxn_Calls.
//
// libocm.dll: OstCmGetCachebyUser (5 arguments), OstCmGetCachebyName (2),
// OstCmGetConnection (7), OstCmReleaseConnection (7), each answering the
// sum of its arguments; no OstCmGetConnectionEx.
// mtxex.dll: GetObjectContext hands out an object context whose votes and
// CreateInstance calls (in-process objects of the class store) are
// recorded (IsInTransaction true); its class KVTESTTXN_CONTEXT_CLSID_TEXT
// makes transaction contexts whose Commit answers S_OK and Abort S_FALSE,
// both recorded.
#pragma once

#include "objbase.h"

typedef LONG(WINAPI* KvTestTxnCallsFn)(char* out, LONG size);
#define KVTESTTXN_CALLS "KvTestTxn_Calls"

// The transaction-context class, {7999FC25-D3C6-11CF-ACAB-00A024A55AEF}.
#define KVTESTTXN_CONTEXT_CLSID_TEXT "{7999FC25-D3C6-11CF-ACAB-00A024A55AEF}"

#ifdef __cplusplus
#include <stdio.h>
#include <string.h>

#include <string>

// The recorder each stand-in compiles.
namespace kvtesttxn {
inline std::string& calls() {
  static std::string text;
  return text;
}
inline void record(const char* name, const unsigned* args = nullptr, int count = 0) {
  std::string& t = calls();
  if (!t.empty()) t += ';';
  t += name;
  if (count == 0) return;
  t += '(';
  for (int k = 0; k < count; ++k) {
    char n[16];
    snprintf(n, sizeof n, "%u", args[k]);
    t += (k ? "," : "") + std::string(n);
  }
  t += ')';
}
inline LONG take(char* out, LONG size) {
  std::string& t = calls();
  const LONG n = (LONG)t.size();
  if (out && size > 0) {
    const size_t put = t.size() < (size_t)size - 1 ? t.size() : (size_t)size - 1;
    memcpy(out, t.data(), put);
    out[put] = 0;
  }
  t.clear();
  return n;
}
}  // namespace kvtesttxn

#define KVTESTTXN_EXPORT extern "C" __attribute__((visibility("default")))
#define KVTESTTXN_CALLS_EXPORT \
  KVTESTTXN_EXPORT LONG WINAPI KvTestTxn_Calls(char* out, LONG size) { return kvtesttxn::take(out, size); }
#endif
