/* The event log of the window acceptance tests: the scripts hand each event's
 * code to kv_log_event (an external function of theirs, stdcall), and the
 * test takes the codes back in the order they came. */
#include <stdint.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

enum { kCapacity = 256 };

static int32_t codes[kCapacity];
static int32_t count;

/* Appends the code; answers how many codes the log holds, 0 when it is full
 * and the code is lost. */
EXPORT __attribute__((stdcall)) int32_t kv_log_event(int32_t code) {
  if (count == kCapacity) return 0;
  codes[count] = code;
  return ++count;
}

/* Copies up to capacity of the codes in order to out and empties the log;
 * answers how many it held. */
EXPORT int32_t kv_take_events(int32_t* out, int32_t capacity) {
  const int32_t held = count;
  memcpy(out, codes, (size_t)(held < capacity ? held : capacity) * sizeof *codes);
  count = 0;
  return held;
}
