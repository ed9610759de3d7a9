// What the writer and the loader of the full state share: the element
// names and whole-stream reads and writes.
#ifndef RZ_PERSIST_STATE_LOCAL_H
#define RZ_PERSIST_STATE_LOCAL_H

#include <stdint.h>

#include <vector>

#include "objidl.h"
#include "persist/api/rzelements.h"

namespace rzstate {

constexpr char kOle[] = "olestg";
constexpr char kSource[] = "source";
constexpr char kObject[] = "object";
constexpr char kRowIds[] = "RSM";
constexpr char kData[] = "data";
constexpr char kNested[] = "neststg";

// One element per row buffer: its rows, the rows of its rows' child
// controls and its original values. The primary buffer's rows and child
// rows are the report file's own "data" and "neststg".
struct BufferNames {
  int16_t buffer;
  const char* data;
  const char* nested;
  const char* originals;
};
constexpr BufferNames kBuffers[3] = {
    {0, kData, kNested, "original_data"},
    {1, "data_deleted", "nestdata_deleted", "original_data_deleted"},
    {2, "data_filtered", "nestdata_filtered", "original_data_filtered"},
};

using rzstg::release;

bool write_all(IStream* stream, const void* bytes, uint32_t length);
// The whole stream, from a stream just opened; false when its length or bytes cannot
// be had.
bool read_all(IStream* stream, std::vector<uint8_t>* bytes);

}  // namespace rzstate

#endif
