// Test support for the operators on any-typed values: a session, value
// items of every kind built in its lvalue sub-pool as the any-typed pushes
// leave them, and a readable form of a result item.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "kvplat_base.h"
#include "kvstg.h"
#include "ob_session.h"
#include "core/api/obfield.h"
#include "core/api/otany.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"
#include "shdec.h"
#include "shdt.h"

namespace anytest {

// Text of the runtime's string table as it is stored (code page 932).
inline std::string cp932(const std::string& utf8) {
  char out[1024] = {};
  const int n = kvplat_utf8_to_cp932(utf8.data(), static_cast<int>(utf8.size()), out, sizeof out);
  return n > 0 ? std::string(out, static_cast<size_t>(n)) : std::string();
}

inline OT_DATA_NODE word16(uint16_t type, int32_t v) {
  return OT_DATA_NODE{static_cast<uint32_t>(v) & 0xFFFFu, 0x0500, type};
}
inline OT_DATA_NODE I(int16_t v) { return word16(OT_INTEGER, v); }
inline OT_DATA_NODE U(uint16_t v) { return word16(OT_UINT, v); }
inline OT_DATA_NODE Bool(bool v) { return word16(OT_BOOLEAN, v ? 1 : 0); }
inline OT_DATA_NODE Char(char c) { return word16(OT_CHARACTER, static_cast<unsigned char>(c)); }
inline OT_DATA_NODE L(int32_t v) { return OT_DATA_NODE{static_cast<uint32_t>(v), 0x1D00, OT_LONG}; }
inline OT_DATA_NODE UL(uint32_t v) { return OT_DATA_NODE{v, 0x1D00, OT_ULONG}; }
inline OT_DATA_NODE R(float v) {
  OT_DATA_NODE item{0, 0x0900, OT_REAL};
  std::memcpy(&item.value, &v, sizeof v);
  return item;
}
inline OT_DATA_NODE Null(OT_DATA_NODE item) {
  item.flags |= OT_FLAG_NULL;
  return item;
}

// An item description resolved against a session: a kind and its text,
// so that tables can be written before the session exists.
struct Value {
  enum Kind { kItem, kDouble, kDecimal, kString, kBlob, kDate, kTime, kDateTime } kind;
  OT_DATA_NODE item;  // kItem; also the NULL flag of the others
  double d;
  std::string text;   // decimal digits, string or blob bytes, "Y-M-D h:m:s.u"
};
inline Value V(OT_DATA_NODE item) { return Value{Value::kItem, item, 0.0, {}}; }
inline Value D(double d) { return Value{Value::kDouble, {}, d, {}}; }
inline Value X(const char* digits) { return Value{Value::kDecimal, {}, 0.0, digits}; }
inline Value S(const char* text) { return Value{Value::kString, {}, 0.0, text}; }
inline Value Blob(const std::string& bytes) { return Value{Value::kBlob, {}, 0.0, bytes}; }
inline Value Date(const char* ymd) { return Value{Value::kDate, {}, 0.0, ymd}; }
inline Value Time(const char* hms) { return Value{Value::kTime, {}, 0.0, hms}; }
inline Value DateTime(const char* text) { return Value{Value::kDateTime, {}, 0.0, text}; }
inline Value Null(Value v) {
  v.item.flags |= OT_FLAG_NULL;
  return v;
}

class AnyTest : public ::testing::Test {
 protected:
  // system_library: the session's system library (null: the default name).
  explicit AnyTest(const char* system_library = nullptr) : session_(system_library) {}
  void SetUp() override {
    obtest::bind_thread_slots();
    ctx_ = session_.ctx();
    ASSERT_NE(ctx_, nullptr);
    rt_vm_state(ctx_)->errors_absorbed = 1;  // an absorbed error lets the substitute result be seen
  }
  void TearDown() override {
    rt_vm_state(ctx_)->errors_absorbed = 0;
    ctx_->stop = 0;
  }

  // The item of the description, its data of its own in the lvalue sub-pool.
  OT_DATA_NODE make(const Value& v) {
    const uint16_t null = v.item.flags & OT_FLAG_NULL;
    switch (v.kind) {
      case Value::kItem:
        return v.item;
      case Value::kDouble: {
        double* block = ob_alloc_double(ctx_);
        *block = v.d;
        return heap(block, OT_DOUBLE, null);
      }
      case Value::kDecimal: {
        auto* block = static_cast<SH_DEC*>(ob_alloc_dec(ctx_));
        EXPECT_NE(ConvAsciiToDecimal(block, v.text.c_str()), nullptr) << v.text;
        return heap(block, OT_DECIMAL, null);
      }
      case Value::kString:
        return heap(ob_dup_string(ctx_, v.text.c_str()), OT_STRING, null);
      case Value::kBlob: {
        auto* body = static_cast<uint8_t*>(ob_alloc_blob(ctx_, static_cast<uint32_t>(v.text.size())));
        const uint32_t length = static_cast<uint32_t>(v.text.size());
        std::memcpy(body, &length, 4);
        std::memcpy(body + 4, v.text.data(), v.text.size());
        return heap(body, OT_BLOB, null);
      }
      default: {
        int y = 0, mo = 1, d = 1, h = 0, mi = 0, s = 0, us = 0, fields = 0;
        if (v.kind == Value::kTime)
          std::sscanf(v.text.c_str(), "%d:%d:%d.%d", &h, &mi, &s, &us);
        else
          fields = std::sscanf(v.text.c_str(), "%d-%d-%d %d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &us);
        auto* t = static_cast<SH_TIME*>(ob_alloc_time(ctx_));
        shdtBuildTime(t, y, mo, d, h, mi, s, us);
        if (v.kind == Value::kTime) t->year = SH_NO_DATE;
        // A date given without a time of day has the no-time mark.
        if (v.kind == Value::kDate && fields <= 3) t->hour = SH_NO_TIME;
        const uint16_t type = v.kind == Value::kDate ? OT_DATE : v.kind == Value::kTime ? OT_TIME : OT_DATETIME;
        return heap(t, type, null);
      }
    }
  }

  // "type value", "NULL type" (with the value where it is defined: a
  // double or decimal zero), "" for an untouched result.
  std::string show(const OT_DATA_NODE& item) {
    if (item.type == 0xFFFF) return "";
    const char* name = ot_get_class_name(ctx_, nullptr, item.type);
    std::string out = (item.flags & OT_FLAG_NULL) ? std::string("NULL ") : std::string();
    out += name ? name : "?";
    const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(item.value));
    switch (item.type) {
      case OT_INTEGER:
        return out + " " + std::to_string(static_cast<int16_t>(item.value));
      case OT_UINT:
        return out + " " + std::to_string(static_cast<uint16_t>(item.value));
      case OT_BOOLEAN:
        return out + ((item.value & 0xFFFF) ? " true" : " false");
      case OT_LONG:
        return out + " " + std::to_string(static_cast<int32_t>(item.value));
      case OT_ULONG:
        return out + " " + std::to_string(item.value);
      case OT_REAL: {
        float f;
        std::memcpy(&f, &item.value, sizeof f);
        return out + " " + shortest(f);
      }
      case OT_DOUBLE:
        return data ? out + " " + shortest(*static_cast<const double*>(data)) : out + " -";
      case OT_DECIMAL: {
        char text[SHDEC_TEXT_SIZE];
        return data ? out + " " + ConvDecimalToAscii(text, static_cast<const SH_DEC*>(data)) : out + " -";
      }
      case OT_STRING:
        return data ? out + " " + static_cast<const char*>(data) : out + " -";
      case OT_BLOB: {
        if (!data) return out + " -";
        uint32_t length;
        std::memcpy(&length, data, 4);
        return out + " " + std::string(static_cast<const char*>(data) + 4, length);
      }
      case OT_DATE:
      case OT_TIME:
      case OT_DATETIME: {
        if (!data) return out + " -";
        const auto* t = static_cast<const SH_TIME*>(data);
        char text[64];
        std::snprintf(text, sizeof text, " %d-%02d-%02d %02d:%02d:%02d.%06d", t->year + 1900, t->month + 1, t->day,
                      t->hour, t->minute, t->second, static_cast<int>(t->microsecond));
        return out + text;
      }
      default:
        return out + " " + std::to_string(item.value);
    }
  }

  template <typename T>
  static std::string shortest(T value) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
  }

  // Blocks in use in the session's pool.
  uint32_t blocks() {
    KVSTG_STAT stat{};
    kvstg_stat(session_.pool(), &stat);
    return stat.blocks_in_use;
  }

  // The result item before an operator writes it: recognisably untouched.
  static OT_DATA_NODE untouched() { return OT_DATA_NODE{0xDEADu, 0, 0xFFFF}; }

  std::string error_text() const { return rt_vm_state(ctx_)->rt_error_text ? std::string(rt_vm_state(ctx_)->rt_error_text) : std::string(); }

  obtest::Session session_;
  obThis* ctx_ = nullptr;

 private:
  static OT_DATA_NODE heap(const void* block, uint16_t type, uint16_t null) {
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)),
                        static_cast<uint16_t>(OT_FLAGS_ANY_HEAP | null), type};
  }
};

}  // namespace anytest
