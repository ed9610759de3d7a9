// What the report-file loaders and writers share: the definition's image
// into and out of a stream, and the instance's fields a loader sets.
#ifndef RZ_PERSIST_REPORTFILE_LOCAL_H
#define RZ_PERSIST_REPORTFILE_LOCAL_H

#include <stdint.h>

#include <string>

#include "core/api/rzinstance.h"
#include "objidl.h"

namespace rzrf {

// "<base>" for the top definition, else "<base>_<number>".
std::string element_name(const char* base, uint16_t number);

// The instance rebuilt from the image of the stream in the pool (which it
// then owns), or null (the pool keeps the blocks read, for its end).
RZ_INSTANCE* read_image(IStream* stream, KVSTG_POOL* pool, struct obThis* C);

// The definition from the storage's stream "object" (or "object_<n>"),
// else compiled from "source" (or "source_<n>"), in a new pool labelled
// with the label; the session bound, the library lists empty. Null when
// "object" is missing or neither yields a definition.
RZ_INSTANCE* load_definition(IStorage* storage, struct obThis* C, const char* label, uint16_t number);

// The image of the instance into the stream, through a sub-pool of the
// instance's labelled with the label: 1, or 0.
int write_image(RZ_INSTANCE* instance, IStream* stream, const char* label);

// The text without its NUL into the stream: whether it was all written.
bool write_text(IStream* stream, const char* text);

// The streams "source" and "object" (named with the number) of the
// definition: 1, or 0 when a stream cannot be made, the text (when
// check_text) or the image cannot be written.
int write_definition(IStorage* storage, const char* text, RZ_INSTANCE* instance, uint16_t number,
                     const char* label, bool check_text);

// The file's root and its "olestg", opened in the modes: 0, or -8 with
// both null when either cannot be opened.
int16_t open_ole_storage(const WCHAR* file, DWORD file_mode, DWORD mode, IStorage** root, IStorage** ole);

}  // namespace rzrf

#endif
