// The stand-in of the application server's connection-cache library
// (kvtesttxn.h): each function records its arguments and answers their sum.
#include "kvtesttxn.h"

namespace {
// Each exported function passes its arguments in declared order to answer(), which records them
// and returns their sum. With 1 to 5, OstCmGetCachebyUser records "OstCmGetCachebyUser(1,2,3,4,5)"
// and returns 15. The sum is unsigned, so a large total wraps before it becomes an int.
int answer(const char* name, const unsigned* args, int count) {
  kvtesttxn::record(name, args, count);
  unsigned sum = 0;
  for (int k = 0; k < count; ++k) sum += args[k];
  return (int)sum;
}
}  // namespace

KVTESTTXN_CALLS_EXPORT

KVTESTTXN_EXPORT int WINAPI OstCmGetCachebyUser(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e) {
  const unsigned args[] = {a, b, c, d, e};
  // The count must match the array, since answer() reads exactly that many elements from the bare
  // pointer.
  return answer("OstCmGetCachebyUser", args, 5);
}
KVTESTTXN_EXPORT int WINAPI OstCmGetCachebyName(unsigned a, unsigned b) {
  const unsigned args[] = {a, b};
  return answer("OstCmGetCachebyName", args, 2);
}
KVTESTTXN_EXPORT int WINAPI OstCmGetConnection(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e, unsigned f,
                                               unsigned g) {
  const unsigned args[] = {a, b, c, d, e, f, g};
  return answer("OstCmGetConnection", args, 7);
}
KVTESTTXN_EXPORT int WINAPI OstCmReleaseConnection(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e,
                                                   unsigned f, unsigned g) {
  const unsigned args[] = {a, b, c, d, e, f, g};
  return answer("OstCmReleaseConnection", args, 7);
}
