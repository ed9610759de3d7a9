// Test support of the driver tests: messages in the runtime's code page,
// the outcome fields of a block, and parameter records of values.
#pragma once

#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "kvdbi.h"
#include "kvplat_base.h"

// A UTF-8 text in the code page of the runtime's messages.
inline std::string cp932(const char* utf8) {
  char out[512];
  kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return out;
}

// The block's outcome: its error code (259), return code (503) and message.
inline void expect_outcome(const DBI_TRANSACTION* t, int error, int dbcode, const std::string& message) {
  EXPECT_EQ(+t->error, error);
  EXPECT_EQ(+t->dbcode, dbcode);
  EXPECT_EQ(std::string(+t->message), message);
}

// A parameter record of the value (of size bytes; none for NULL), from the
// pool, appended to the list.
inline DP_PARAM* add_param(KVSTG_POOL* pool, SH_LIST* list, DWORD type, const void* value, DWORD size,
                           bool null = false) {
  auto* p = (DP_PARAM*)kvstg_alc(pool, sizeof(DP_PARAM), nullptr);
  memset(p, 0, sizeof *p);
  p->type = type;
  p->indicator = null ? -1 : 0;
  if (!null) {
    p->value = (BYTE*)kvstg_alc(pool, size + 1, nullptr);
    memcpy(p->value, value, size);
    p->value[size] = 0;
    p->capacity = size + 1;
    if (type == DBI_TYPE_VARCHAR) p->textlength = size, p->indicator = (int32_t)size;
  }
  shlist_insert(list, p);
  return p;
}
