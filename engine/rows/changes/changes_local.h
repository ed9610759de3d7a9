// What the writer and the reader of the change blob share: its texts, the
// record's fixed part and the items of each column type.
#ifndef RZ_ROWS_CHANGES_LOCAL_H
#define RZ_ROWS_CHANGES_LOCAL_H

#include <stdint.h>

#include "rows/api/rzchanges.h"
#include "rows/api/rzrow.h"

constexpr char kBlobTitle[] = "Korvanthemis ChangeBlob";
constexpr char kVersion75[] = "Version 7.5";
constexpr char kVersion70[] = "Velmora 7.0";
constexpr const char* kSectionNames[3] = {"DATA", "DELETE", "FILTER"};

// The byte that ends a status-only record.
constexpr uint8_t kStatusOnlyByte = 5;

// Column markers of the current layout.
constexpr uint8_t kValue = 0, kNullValue = 1, kOriginal = 2, kNullOriginal = 3, kNoOriginal = 4;

// The instance of a control window, or null.
RZ_INSTANCE* rzChangesInstance(HWND window);

// Writes the value block (non-null) of the column type.
void rzChangesWriteValue(DataBlob* stream, uint8_t type, const void* value);
// Reads a value of the column type into a new block of the instance's pool
// (*value; null for a null text); false when the stream is short or the
// value malformed.
bool rzChangesReadValue(RZ_INSTANCE* instance, DataIter* stream, uint8_t type, void** value);

// The pool block of the stream's data (after its header): its length, or
// -1 without memory.
int32_t rzChangesCopyOut(RZ_INSTANCE* instance, DataBlob* stream, void** out);

#endif
