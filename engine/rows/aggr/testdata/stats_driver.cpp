// Compiles the control of the source file named first, recomputes its table
// aggregates and groups as a retrieval ends, and writes one line per row:
// the values of the computed fields named after the file, tab-separated,
// numbers in full precision and "null" for a null value.
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "aggr_fixture.h"
#include "core/api/rzcompile.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::ifstream file(argv[1], std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  rzLibraryStart(GetModuleHandleA(nullptr));
  char error[RZ_COMPILE_ERROR_SIZE] = "";
  auto* in = static_cast<RZ_INSTANCE*>(rzCompile(text.str().c_str(), error, nullptr, 0));
  if (!in) {
    fprintf(stderr, "compile: %s\n", error);
    return 3;
  }
  HWND window = rzCreateWindow(nullptr, "control", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, in);
  if (!window) return 4;
  rzAggrRecalc(in);
  rzGroupsRecalc(in);
  for (int32_t r = 0; r < in->row_store->primaryCount; ++r) {
    for (int i = 2; i < argc; ++i) printf("%s%s", i > 2 ? "\t" : "", aggrtest::Value(in, argv[i], r).c_str());
    printf("\n");
  }
  DestroyWindow(window);
  rzFree(in);
  return 0;
}
