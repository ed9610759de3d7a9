/* The engine library started once per process, for the targets whose
 * readers are a part of it (their controls need its window classes), and
 * the controls those targets feed: compiled from a source text that must
 * compile, showing no user interface. */
#ifndef KV_FUZZ_ENGINE_H
#define KV_FUZZ_ENGINE_H

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "core/api/rzwriter.h"
#include "kvstg.h"
#include "windows.h"

inline void FuzzEngineStart() {
  static const bool started = [] {
    rzLibraryStart(GetModuleHandleA(nullptr));
    return true;
  }();
  (void)started;
}

/* The syntax the instance writes, in the pool. */
inline std::string FuzzWritten(RZ_INSTANCE* instance, KVSTG_POOL* out) {
  RZ_SYNTAX_WRITER w = {};
  w.temp_pool = instance->pool;
  w.instance = instance;
  w.out_pool = out;
  rzWriteSyntax(&w);
  return std::string(w.text ? w.text : "", w.length);
}

/* The syntax a compiled instance writes compiles again and is written the
 * same; aborts otherwise. The instance is freed. */
inline void FuzzCheckFixedPoint(RZ_INSTANCE* first) {
  char error[RZ_COMPILE_ERROR_SIZE];
  KVSTG_POOL* out = kvstg_begin(0);
  const std::string text = FuzzWritten(first, out);
  rzFree(first);
  RZ_INSTANCE* second = static_cast<RZ_INSTANCE*>(rzCompile(text.c_str(), error, nullptr, 0));
  if (!second) {
    fprintf(stderr, "written syntax does not compile: %s\n%s\n", error, text.c_str());
    abort();
  }
  const std::string again = FuzzWritten(second, out);
  rzFree(second);
  kvstg_end(out);
  if (again != text) {
    fprintf(stderr, "written syntax changes when compiled again:\n%s\n---\n%s\n", text.c_str(), again.c_str());
    abort();
  }
}

/* The head of a fuzz control's source text, before its table. */
#define FUZZ_SOURCE_HEAD "release 7;\r\nrowscriber(units=0 processing=0)\r\ndetail(height=60 )\r\n"

inline RZ_INSTANCE* FuzzInstance(const char* syntax) {
  FuzzEngineStart();
  char error[RZ_COMPILE_ERROR_SIZE];
  RZ_INSTANCE* made = static_cast<RZ_INSTANCE*>(rzCompile(syntax, error, nullptr, 0));
  if (!made) {
    fprintf(stderr, "the fuzz instance does not compile: %s\n", error);
    abort();
  }
  made->state2 |= RZ_SF2_NO_USER_INTERFACE;
  return made;
}

/* The instance written as source syntax. */
inline std::string FuzzWrittenSyntax(RZ_INSTANCE* in) {
  RZ_SYNTAX_WRITER w{};
  w.temp_pool = w.out_pool = in->pool;
  w.temp_sub = w.out_sub = in->sub;
  w.instance = in;
  rzWriteSyntax(&w);
  if (!w.text) abort();
  std::string text = w.text;
  kvstg_fee(in->pool, w.text);
  return text;
}

#endif
