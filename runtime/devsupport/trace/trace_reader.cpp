// The reader reads the file whole with one read and then walks memory: a
// stream position can never be taken past the group table, and the bytes a
// record names are checked before they are touched.
#include "devsupport/api/trreader.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

namespace {

// The file's bytes in a new buffer (never null on success, also when empty).
uint8_t* read_file(const char* name, uint32_t* size) {
  HANDLE f = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER length;
  uint8_t* bytes = nullptr;
  if (GetFileSizeEx(f, &length) && length.QuadPart >= 0 && length.QuadPart < 0x7FFFFFFF) {
    DWORD want = (DWORD)length.QuadPart, got = 0;
    bytes = (uint8_t*)malloc(want ? want : 1);
    if (bytes && (!ReadFile(f, bytes, want, &got, nullptr) || got != want)) {
      free(bytes);
      bytes = nullptr;
    }
    *size = want;
  }
  CloseHandle(f);
  return bytes;
}

}  // namespace

extern "C" {

int trace_reader_open(TRACE_READER* reader, const char* name) {
  if (!name) return 5;
  if (reader->open) return 9;
  uint32_t size = 0;
  uint8_t* bytes = read_file(name, &size);
  if (!bytes) return 5;
  TRACE_PARSER parser;
  if (trace_parse_init(&parser, bytes, size) != 1 || trace_parse_check(&parser) != 1) {
    free(bytes);
    return 11;
  }
  char* copy = strdup(name);
  if (!copy) {
    free(bytes);
    return 5;
  }
  free(reader->name);
  reader->name = copy;
  reader->bytes = bytes;
  reader->parser = parser;
  reader->count = reader->next = 0;
  reader->open = 1;
  return 1;
}

int trace_reader_close(TRACE_READER* reader) {
  if (!reader->open) return 8;
  free(reader->bytes);
  reader->bytes = nullptr;
  reader->parser.data = nullptr;
  reader->count = reader->next = 0;
  reader->open = 0;
  return 1;
}

int trace_reader_rewind(TRACE_READER* reader) {
  if (!reader->open) return 8;
  trace_parse_rewind(&reader->parser);
  reader->count = reader->next = 0;
  return 1;
}

int trace_reader_next(TRACE_READER* reader, TraceActivityRecord* out) {
  if (!reader->open) return 0;
  if (reader->next == reader->count) {
    reader->count = trace_parse_batch(&reader->parser, &reader->batch, TRACE_BATCH_SIZE);
    reader->next = 0;
    if (!reader->count) return 0;
  }
  *out = reader->batch.records[reader->next++];
  // A bad kind byte comes as a record of that kind.
  return out->kind >= 1 && out->kind <= OB_ACT_LAST;
}

int trace_reader_check(TRACE_READER* reader, const char* name, int64_t* ticks_per_second) {
  int rc = trace_reader_open(reader, name);
  if (rc != 1) return rc;
  *ticks_per_second = (int64_t)reader->parser.header.ticks_per_second;
  trace_reader_close(reader);
  return 1;
}

void trace_reader_release(TRACE_READER* reader) {
  trace_reader_close(reader);
  free(reader->name);
  reader->name = nullptr;
}

}  // extern "C"
