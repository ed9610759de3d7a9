// The interface objects' tests: a text object held for the length of a
// scope.
#ifndef KV_DOB_KVI_TEST_LOCAL_H
#define KV_DOB_KVI_TEST_LOCAL_H

#include <gtest/gtest.h>

#include <string>

#include "dob/api/kvi.h"

struct Text {
  KVIString* s = nullptr;
  explicit Text(const char* text) { EXPECT_EQ(0, CreateKVIString(text, &s)); }
  ~Text() {
    if (s) kvi_release(s);
  }
  std::string str() const { return kvi_string_text(s) ? kvi_string_text(s) : "<null>"; }
};

#endif
