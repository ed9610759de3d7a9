// A definition rebuilt from an open storage of a full state: from its
// compiled image, or compiled from its source text.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "kvrzentries.h"
#include "persist/api/rzfullstate.h"
#include "state_local.h"

using namespace rzstate;

RZ_INSTANCE* rzLoadSource(IStorage* storage, obThis* context, int16_t number) {
  char name[24] = "source";
  if (number != -1) snprintf(name, sizeof name, "source_%d", static_cast<int>(number));
  IStream* stream = nullptr;
  if (!open_stream_read(storage, name, &stream)) return nullptr;
  std::vector<uint8_t> text;
  const bool read = read_all(stream, &text);
  release(stream);
  if (!read) return nullptr;
  text.push_back(0);
  // A stored text that does not compile is refused without a message box:
  // the definition comes from a block, not from its author.
  char errors[RZ_COMPILE_ERROR_SIZE];
  return rzCompile(reinterpret_cast<const char*>(text.data()), errors, context, 0);
}

RZ_INSTANCE* rzLoadFileBlob(const void*, obThis* context, int32_t, IStorage* storage) {
  // A definition without its "object" stream is no saved definition.
  IStream* object = nullptr;
  if (!open_stream_read(storage, kObject, &object)) return nullptr;
  release(object);
  // UNFINISHED: the compiled image of "object" is read and rebuilt into
  // the instance once the definition loaders finish an image's instance
  // (its run-time fields and row store) as rzCompile does; until then the
  // definition is compiled from "source", the loaders' road for an image
  // they cannot use.
  RZ_INSTANCE* in = rzLoadSource(storage, context, -1);
  if (!in) return nullptr;
  in->library_names = nullptr;
  in->library_count = 0;
  in->library_list = nullptr;
  // UNFINISHED: OLE objects read their data from "olestg" and child
  // definitions are looked up in "rzstg" once report files keep them; a
  // full state is not written for a control that has either.
  return in;
}
