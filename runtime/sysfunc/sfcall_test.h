// Test support of the conversion tests: blob arguments, and the data of
// string and blob results.
#pragma once

#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "sfhandler_testing.h"

class HandlerTest : public HandlerCallTest {
 protected:
  static bool is_null(const OT_STACK_NODE& r) { return (r.item.flags & OT_FLAG_NULL) != 0; }
  // A blob value of the bytes, with a body of its own.
  OT_DATA_NODE blob(const std::string& bytes) {
    const uint32_t n = (uint32_t)bytes.size();
    std::string body(reinterpret_cast<const char*>(&n), sizeof n);
    body += bytes;
    return heap(OT_BLOB, body.data(), body.size());
  }
  OT_DATA_NODE blob(const void* bytes, uint32_t n) { return blob(std::string((const char*)bytes, n)); }
  // A string result's text or a blob result's bytes, freed; "<null>" for a
  // null result, which carries no data.
  std::string text(Handler h, std::vector<OT_DATA_NODE> args) { return result_data(h, std::move(args), OT_STRING); }
  std::string bytes(Handler h, std::vector<OT_DATA_NODE> args) { return result_data(h, std::move(args), OT_BLOB); }

 private:
  std::string result_data(Handler h, std::vector<OT_DATA_NODE> args, uint16_t type) {
    OT_STACK_NODE r = call(h, std::move(args));
    EXPECT_EQ(type, r.item.type);
    if (is_null(r)) return r.item.value ? "<null with data>" : "<null>";
    char* data = at<char>(r.item.value);
    std::string s = type == OT_STRING ? std::string(data) : std::string(data + 4, *(const uint32_t*)data);
    kvstg_fee(pool_, data);
    return s;
  }
};
