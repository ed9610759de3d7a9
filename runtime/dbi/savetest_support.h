// Test support of the export writers: a table of columns and rows of values
// saved through one family into a file, and the file's bytes.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <variant>
#include <vector>

#include "hostfile.h"
#include "ossave.h"
#include "shdec.h"
#include "shdt.h"

namespace savetest {

struct Col {
  const char* name;
  DWORD width;
  int kind;
};

// One cell: null, text, number, a date-time record or a decimal.
using Value = std::variant<std::monostate, std::string, double, SH_TIME, SH_DEC>;

inline SH_TIME when(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, long us = 0) {
  SH_TIME t;
  shdtBuildTime(&t, y, mo, d, h, mi, s, us);
  return t;
}

inline SH_DEC dec(const char* text) {
  SH_DEC d;
  ConvAsciiToDecimal(&d, text);
  return d;
}

inline const void* pointer_of(const Value& v) {
  switch (v.index()) {
    case 1: return std::get<std::string>(v).c_str();
    case 2: return &std::get<double>(v);
    case 3: return &std::get<SH_TIME>(v);
    case 4: return &std::get<SH_DEC>(v);
    default: return nullptr;
  }
}

// The family of a save-as format number; a test fails when there is none.
inline const OS_SAVE_FAMILY_OPS& family(int format) {
  DWORD flags = 0;
  const OS_SAVE_FAMILY_OPS* ops = osSaveFamilyOf(format, &flags);
  EXPECT_NE(nullptr, ops) << format;
  return *ops;
}

struct Result {
  bool begun = false;
  int columns_ok = 1, items_ok = 1, end = -1;
};

// Drives one save in the protocol's order.
inline Result save(const OS_SAVE_FAMILY_OPS& ops, const std::string& file, DWORD flags, const std::vector<Col>& cols,
                   const std::vector<std::vector<Value>>& rows, LONG announced_rows = -1) {
  Result r;
  KVSTG_POOL* pool = kvstg_begin(0);
  OS_SAVE_CONTEXT* ctx = ops.begin(pool, nullptr, file.empty() ? nullptr : file.c_str(),
                                   announced_rows < 0 ? static_cast<LONG>(rows.size()) : announced_rows,
                                   static_cast<LONG>(cols.size()), flags);
  if (ctx) {
    r.begun = true;
    for (const Col& c : cols)
      if (r.columns_ok && !ops.column(ctx, c.name, c.width, c.kind)) r.columns_ok = 0;
    for (const auto& row : rows)
      for (const Value& v : row)
        if (r.columns_ok && r.items_ok && !ops.item(ctx, pointer_of(v))) r.items_ok = 0;
    r.end = ops.end(ctx);
  }
  kvstg_end(pool);
  return r;
}

inline std::string run(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

inline bool python_has(const char* module) {
  return system(("/usr/bin/python3 -c 'import " + std::string(module) + "' 2>/dev/null").c_str()) == 0;
}

inline std::string temp_dir() {
  char tmpl[] = "/tmp/kvsave_XXXXXX";
  return mkdtemp(tmpl);
}

}  // namespace savetest
