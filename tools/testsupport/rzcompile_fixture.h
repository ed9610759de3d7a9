// Test helpers of the engine's syntax reader: a whole compile with a
// 256-byte error buffer, and a compile state over a text for calling one
// entry reader on its own.
#ifndef KV_TESTSUPPORT_RZCOMPILE_FIXTURE_H
#define KV_TESTSUPPORT_RZCOMPILE_FIXTURE_H

#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzcompile.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "core/api/rzwriter.h"
#include "kvstg.h"
#include "windows.h"

namespace rztest {

// The engine's resources are the test program's own.
inline const bool kLibraryStarted = [] {
  rzLibraryStart(GetModuleHandleA(nullptr));
  return true;
}();

// rzCompile of the text with an error buffer; the instance ends with the
// result.
struct Compiled {
  RZ_INSTANCE* instance = nullptr;
  std::string error;
  explicit Compiled(const char* text) {
    char buffer[RZ_COMPILE_ERROR_SIZE];
    memset(buffer, 'x', sizeof buffer);
    buffer[0] = 0;
    instance = static_cast<RZ_INSTANCE*>(rzCompile(text, buffer, nullptr, 0));
    error.assign(buffer, strnlen(buffer, sizeof buffer));
  }
  ~Compiled() {
    rzFree(instance);
  }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
};

// The whole syntax the instance writes.
inline std::string Written(RZ_INSTANCE* instance) {
  KVSTG_POOL* out = kvstg_begin(0);
  RZ_SYNTAX_WRITER w = {};
  w.temp_pool = instance->pool;
  w.instance = instance;
  w.out_pool = out;
  rzWriteSyntax(&w);
  std::string text = w.text ? std::string(w.text, w.length) : std::string();
  kvstg_end(out);
  return text;
}

// The object of the instance with the (lower-case) name; null for none.
inline RZ_OBJECT* Named(RZ_INSTANCE* instance, const char* name) {
  struct Find {
    static int by_name(RZ_INSTANCE*, RZ_OBJECT* o, void* wanted) {
      return o->name && !strcmp(o->name, static_cast<const char*>(wanted));
    }
  };
  return rzForEachObject(instance, const_cast<char*>(name), &Find::by_name, 0);
}

// Message 93 as the compile formats it.
inline std::string SyntaxError(int line, int column) {
  char text[RZ_COMPILE_ERROR_SIZE];
  snprintf(text, sizeof text,
           "%d \x8ds \x83J\x83\x89\x83\x80 %d: \x95s\x93K\x90\xd8\x82\xc8\x8d\x5c\x95\xb6\x82\xc5\x82\xb7\x81"
           "B",
           line, column);
  return text;
}

// Message 104.
inline const char kBadRelease[] =
    "\x83\x8d\x83"
    "E\x83X\x83N\x83\x89\x83"
    "C\x83o\x82\xcc\x8d\x5c\x95\xb6\x82\xc9\x95s\x93K\x90\xd8\x82\xc8\x83\x8a\x83\x8a\x81[\x83X "
    "\x83i\x83\x93\x83o\x81[\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81"
    "B";

// A compile state over the text with a fresh instance and its four
// default bands, as rzCompile makes it, for one entry reader.
struct ReaderState {
  RZ_COMPILE_STATE cs;
  std::string text;
  explicit ReaderState(const char* source) : text(source) {
    memset(&cs, 0, sizeof cs);
    cs.whole_compile = 1;
    cs.deferred_step = 1;
    cs.pool = kvstg_begin_nofast(0);
    cs.sub = kvstg_new_pool(cs.pool);
    cs.deferred = shlist_new(cs.pool, cs.sub);
    cs.statements = shhash_new(509, &ReaderState::source, 0, SHHASH_KEY_TEXT, cs.pool, cs.sub);
    RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(kvstg_alc(cs.pool, sizeof(RZ_INSTANCE), nullptr));
    memset(in, 0, sizeof *in);
    in->pool = cs.pool;
    in->detail_band = rzNewBand(in, 1);
    in->footer_band = rzNewBand(in, 0);
    in->header_bands = rzNewBand(in, 0);
    in->summary_band = rzNewBand(in, 1);
    cs.instance = in;
    cs.tokens = shtokenInit(cs.pool, cs.sub, text.c_str());
  }
  ~ReaderState() {
    shtokenEnd(cs.tokens);
    kvstg_end(cs.pool);
  }
  ReaderState(const ReaderState&) = delete;
  ReaderState& operator=(const ReaderState&) = delete;
  RZ_INSTANCE* instance() { return cs.instance; }
  static void* KVAPI source(void* statement) { return static_cast<RZ_STATEMENT*>(statement)->source; }
  // True when the rest of the text is the closing parenthesis.
  bool at_close() { return shtokenCheck(cs.tokens, SH_TOKEN_RPAREN) != 0; }
};

}  // namespace rztest

#endif
