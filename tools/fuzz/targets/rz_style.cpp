// The presentation-style text of the generator of new definitions: any
// bytes as the style text over a small column description with a computed
// field. What is generated must compile, and the compiled object's own
// syntax must compile again and be written the same.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "kvrzcoldesc.h"
#include "kvrzentries.h"
#include "kvstg.h"

namespace {

// Three columns: text, number, date, and a computed field.
struct Description {
  alignas(4) unsigned char bytes[sizeof(RZ_COLDESC) + 4 * sizeof(RZ_COLDESC_ENTRY)] = {};
  Description() {
    auto* d = reinterpret_cast<RZ_COLDESC*>(bytes);
    d->count = 4;
    const struct {
      const char* name;
      uint8_t type;
      const char* heading;
      const char* expression;
    } columns[] = {{"name", 1, "Name \"~\r\n", nullptr},
                   {"qty", 2, nullptr, nullptr},
                   {"due", 4, nullptr, nullptr},
                   {"twice", 2, nullptr, "qty * 2"}};
    for (int i = 0; i < 4; ++i) {
      RZ_COLDESC_ENTRY& e = d->entries[i];
      strcpy(e.name, columns[i].name);
      e.type = columns[i].type;
      e.length = 8;
      e.heading = columns[i].heading;
      e.expression = columns[i].expression;
    }
  }
};

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();
  FuzzText in(data, size);
  static const Description desc;
  KVSTG_POOL* pool = kvstg_begin(0);
  char errors[256];
  char* syntax = rzSyntaxFromDesc(pool, nullptr, reinterpret_cast<const RZ_COLDESC*>(desc.bytes), "SELECT 1", nullptr,
                                  in.get(), errors);
  if (!syntax) {
    if (strnlen(errors, sizeof errors) == sizeof errors) abort();
    kvstg_end(pool);
    return 0;
  }
  char error[RZ_COMPILE_ERROR_SIZE];
  RZ_INSTANCE* first = static_cast<RZ_INSTANCE*>(rzCompile(syntax, error, nullptr, 0));
  if (!first) {
    fprintf(stderr, "generated syntax does not compile: %s\n%s\n", error, syntax);
    abort();
  }
  FuzzCheckFixedPoint(first);
  rzSyntaxFree(pool, syntax);
  kvstg_end(pool);
  return 0;
}
