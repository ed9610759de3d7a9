// Test support of the driver tests: messages in the runtime's code page,
// the outcome fields of a block, values as bytes, parameter records and
// value buffers.
#pragma once

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kvdbi.h"
#include "kvplat_base.h"
#include "shdec.h"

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

// The bytes of a value as the interface holds it.
template <typename T>
std::string bytes_of(const T& value) {
  return std::string((const char*)&value, sizeof value);
}

// A decimal of one 16-bit digit group.
inline SH_DEC decimal(uint16_t flags, int16_t scale, uint16_t low) {
  SH_DEC d{};
  d.flags = flags, d.scale = scale, d.mag[0] = low;
  return d;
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

// A value buffer (indicator, then value) of each described column, set in
// the column.
inline std::vector<std::vector<BYTE>> value_buffers(SH_LIST* columns) {
  std::vector<std::vector<BYTE>> buffers;
  buffers.reserve(shlist_get_count(columns));
  for (auto* c = (DBI_COLUMN*)shlist_get_first(columns); c; c = (DBI_COLUMN*)shlist_get_next(columns)) {
    buffers.emplace_back(c->length + 4);
    c->valuebuffer = buffers.back().data();
    c->valuesize = c->length;
  }
  return buffers;
}
