// The buffer words of a dotted path ("data", "primary", "current",
// "delete", "filter", "original", "selected"): each sets its bit in the
// node's flags unless a bit that excludes it is already set, so that a
// buffer may be followed by "original" or "current" but not the other way
// round, "original" and "current" exclude each other and "current" is no
// word of a compute object.
#include <string.h>

#include "api/api/rzdotted.h"
#include "kvcrt.h"

namespace {

struct BufferWord {
  const char* word;
  uint16_t sets;
  uint16_t refusedWhen;
};

constexpr uint16_t kBuffers = RZ_NODE_PRIMARY | RZ_NODE_CURRENT | RZ_NODE_SELECTED | RZ_NODE_ORIGINAL |
                              RZ_NODE_FILTER | RZ_NODE_DELETE;

constexpr BufferWord kWords[] = {
    {"data", RZ_NODE_DATA, RZ_NODE_COMPUTE | RZ_NODE_COLUMN | RZ_NODE_DATA},
    {"primary", RZ_NODE_PRIMARY, kBuffers},
    {"current", RZ_NODE_CURRENT, RZ_NODE_CURRENT | RZ_NODE_SELECTED | RZ_NODE_ORIGINAL | RZ_NODE_COMPUTE},
    {"delete", RZ_NODE_DELETE, kBuffers | RZ_NODE_COMPUTE},
    {"filter", RZ_NODE_FILTER, kBuffers | RZ_NODE_COMPUTE},
    {"original", RZ_NODE_ORIGINAL, RZ_NODE_CURRENT | RZ_NODE_SELECTED | RZ_NODE_ORIGINAL},
    {"selected", RZ_NODE_SELECTED, RZ_NODE_PRIMARY | RZ_NODE_SELECTED | RZ_NODE_FILTER},
};

}  // namespace

extern "C" int32_t rzBufferWordApply(RZ_INSTANCE*, RzObjectStorage* record, const char* word) {
  if (!record || !word) return 0;
  for (const BufferWord& w : kWords) {
    if (_stricmp(word, w.word) != 0) continue;
    if (record->flags & w.refusedWhen) return 0;
    record->flags = static_cast<uint16_t>(record->flags | w.sets);
    return 1;
  }
  return 0;
}
