// A generation context over a pool of its own, at 96 dots per inch, for
// calling the generator's pieces one at a time.
#ifndef KV_SYNTAXGEN_FIXTURE_H
#define KV_SYNTAXGEN_FIXTURE_H

#include <string.h>

#include <string>
#include <vector>

#include "syntaxgen_local.h"

namespace syntest {

struct Context {
  RZ_SYNTAXGEN ctx;
  char errors[kSynErrorRoom];
  explicit Context(const RZ_COLDESC* desc = nullptr) {
    memset(&ctx, 0, sizeof ctx);
    memset(errors, 'x', sizeof errors);
    errors[0] = 0;
    ctx.pool = kvstg_begin(0);
    ctx.subpool = kvstg_new_pool(ctx.pool);
    ctx.errorText = errors;
    ctx.desc = desc;
    ctx.dpiX = ctx.dpiY = 96;
    ctx.charHeight = 16;
    ctx.charWidth = 7;
  }
  ~Context() { kvstg_end(ctx.pool); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  RZ_SYNTAXGEN* operator->() { return &ctx; }
  RZ_SYNTAXGEN* get() { return &ctx; }
  // What was appended since the last call.
  std::string Take() {
    std::string out = ctx.result ? std::string(ctx.result, ctx.resultLength) : std::string();
    if (ctx.result) {
      ctx.result[0] = 0;
      ctx.resultLength = 0;
    }
    return out;
  }
};

// A column description with its entries, packed as the generator reads it.
struct Description {
  std::vector<uint8_t> bytes;
  explicit Description(const std::vector<RZ_COLDESC_ENTRY>& entries, const RZ_DESCSOURCE* source = nullptr)
      : bytes(sizeof(RZ_COLDESC) + entries.size() * sizeof(RZ_COLDESC_ENTRY)) {
    auto* d = reinterpret_cast<RZ_COLDESC*>(bytes.data());
    d->source = source;
    d->count = static_cast<int16_t>(entries.size());
    if (!entries.empty()) memcpy(d->entries, entries.data(), entries.size() * sizeof(RZ_COLDESC_ENTRY));
  }
  const RZ_COLDESC* get() const { return reinterpret_cast<const RZ_COLDESC*>(bytes.data()); }
};

inline RZ_COLDESC_ENTRY Entry(const char* name, uint8_t type, uint32_t length = 10, const char* heading = nullptr,
                              const char* expression = nullptr) {
  RZ_COLDESC_ENTRY e = {};
  strncpy(e.name, name, sizeof e.name - 1);
  e.type = type;
  e.length = length;
  e.heading = heading;
  e.expression = expression;
  return e;
}

}  // namespace syntest

#endif
