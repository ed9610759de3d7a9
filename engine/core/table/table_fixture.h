// Compiles small syntax texts for the table module's tests and frees what
// they made.
#ifndef KV_TABLE_FIXTURE_H
#define KV_TABLE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/api/rztable.h"
#include "rows/api/rzitem.h"
#include "rzcompile_fixture.h"

class TableTest : public ::testing::Test {
 protected:
  // The instance of "release 7;" and the entries, or null with the message
  // in error_.
  RZ_INSTANCE* compile(const std::string& entries) {
    std::string text = "release 7;\r\n" + entries;
    made_.push_back(std::make_unique<rztest::Compiled>(text.c_str()));
    error_ = made_.back()->error;
    return made_.back()->instance;
  }

  // The row store of the table entry "table(<attributes>)" and the entries
  // after it, or null.
  RZ_ROW_STORE* table(const std::string& attributes, const std::string& more = "") {
    RZ_INSTANCE* instance = compile("table(" + attributes + ")\r\n" + more);
    return instance ? instance->row_store : nullptr;
  }

  std::string error_;

 private:
  std::vector<std::unique_ptr<rztest::Compiled>> made_;
};

// "column=(type=<type> name=c<i> dbname="c<i>")" for i = 1 to n.
inline std::string columns(int n, const std::string& type = "number") {
  std::string text;
  for (int i = 1; i <= n; ++i)
    text += "column=(type=" + type + " name=c" + std::to_string(i) + " dbname=\"c" + std::to_string(i) + "\")\r\n";
  return text;
}

#endif
