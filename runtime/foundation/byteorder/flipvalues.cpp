// The native flag and the flips of single values and of the shared records.
#include <stddef.h>

#include "shdec.h"
#include "shdt.h"
#include "shflip.h"

namespace {

int g_native = 1;

// Reverses n bytes in place; returns the address behind them.
void* reverse(void* address, size_t n) {
  auto* p = static_cast<unsigned char*>(address);
  for (size_t i = 0, j = n - 1; i < j; ++i, --j) {
    unsigned char t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
  return p + n;
}

static_assert(offsetof(SH_DEC, fill) == 7 * 2, "seven 16-bit words before the fill word");
static_assert(offsetof(SH_TIME, microsecond) == 0 && offsetof(SH_TIME, year) == 4, "SH_TIME words");

}  // namespace

int KVAPI shSetFlipDataNative(int flag) { return g_native = flag; }

int KVAPI shGetFlipDataNative(void) { return g_native; }

void* KVAPI shFlipShort(void* address) { return reverse(address, 2); }

void* KVAPI shFlipLong(void* address) { return reverse(address, 4); }

void* KVAPI shFlipDouble(void* address) { return reverse(address, 8); }

void* KVAPI shFlipTimeT(void* address, int) { return reverse(address, 4); }

void* KVAPI shFlipSHDEC(void* address) {
  void* p = address;
  for (int i = 0; i < 7; ++i) p = shFlipShort(p);
  return static_cast<char*>(address) + sizeof(SH_DEC);
}

void* KVAPI shFlipSHTime(void* address, int) {
  shFlipShort(shFlipLong(address));
  return static_cast<char*>(address) + sizeof(SH_TIME);
}
