// Option values are decimal texts (atol); a value outside its bounds is
// clamped to the nearer bound.
#include "transport_options.h"

#include <stdlib.h>
#include <string.h>

namespace {

struct Bounds {
  const char* name;
  int32_t TransportOptions::*field;
  int32_t fallback;
  int32_t low;
  int32_t high;
};

constexpr int32_t kMiB = 1024 * 1024;

// Both readers below walk these rows. A fallback is returned without clamping, so a new row needs
// one that already lies within low and high.
constexpr Bounds kBounds[] = {
    {"BufSize", &TransportOptions::bufSize, 4096, 256, 4096},
    {"NetBufSize", &TransportOptions::netBufSize, 4096, 256, 8192},
    {"MaxRetry", &TransportOptions::maxRetry, 1, 1, 100},
    {"MaxListeningThreads", &TransportOptions::maxListeningThreads, 4, 1, 16},
    {"TimeOut", &TransportOptions::timeOut, 20, 1, 1000},
    {"PacketSize", &TransportOptions::packetSize, 4096, 256, 8192},
    {"MaxMessageSize", &TransportOptions::maxMessageSize, 16 * kMiB, 64 * 1024, 256 * kMiB},
};

// The bounds are tested on the long, before the cast, so the narrowing loses no bits.
int32_t clamp(long v, int32_t low, int32_t high) {
  if (v < low) return low;
  if (v > high) return high;
  return static_cast<int32_t>(v);
}

// Just a missing property gives the fallback: text without digits reads as 0 and is raised to low,
// so BufSize "abc" gives 256, not 4096.
int32_t read_bounded(SMI_OBJECT* owner, const Bounds& b, int32_t fallback) {
  const char* text = owner->GetProperty(b.name, nullptr);
  return text ? clamp(atol(text), b.low, b.high) : fallback;
}

}  // namespace

// Uses the table's fallback whatever the owner is, so an unset MaxRetry reads as 1 here even for a
// listener.
int32_t transport_read_option(SMI_OBJECT* owner, const char* name) {
  for (const Bounds& b : kBounds)
    if (strcmp(b.name, name) == 0) return read_bounded(owner, b, b.fallback);
  return 0;
}

void transport_read_options(SMI_OBJECT* owner, bool listener, TransportOptions* out) {
  *out = TransportOptions{};
  for (const Bounds& b : kBounds) {
    int32_t fallback = b.fallback;
    if (listener && b.field == &TransportOptions::maxRetry) fallback = 10;
    out->*b.field = read_bounded(owner, b, fallback);
  }
  const char* noDelay = owner->GetProperty("NoDelay", nullptr);
  // Unset means on; "0" or a negative number turns it off.
  out->noDelay = noDelay ? (atol(noDelay) > 0 ? 1 : 0) : 1;
  if (listener) {
    const char* pooling = owner->GetProperty("ThreadPooling", nullptr);
    // Needs exactly 1: "2" leaves pooling off.
    out->threadPooling = pooling && atol(pooling) == 1 ? 1 : 0;
  }
}
