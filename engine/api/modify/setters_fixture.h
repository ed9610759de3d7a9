// What the tests of the object setters share: a control compiled from a
// source, its objects by name, command texts run on it and the constants
// of the statements they stored.
#ifndef KV_MODIFY_SETTERS_FIXTURE_H
#define KV_MODIFY_SETTERS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "api/api/rzmodify.h"
#include "core/api/rzservices.h"
#include "kvrzentries.h"
#include "rows_fixture.h"

namespace modifytest {

inline int32_t Int(const RZ_STATEMENT* s) {
  return s && s->kind == RZX_STMT_INT ? reinterpret_cast<const RZ_STMT_INT_T*>(s)->constant : -999;
}
inline std::string Str(const RZ_STATEMENT* s) {
  const char* t = s && s->kind == RZX_STMT_STR ? reinterpret_cast<const RZ_STMT_STR_T*>(s)->constant : nullptr;
  return t ? t : "(none)";
}

class SetterTest : public ::testing::Test {
 protected:
  explicit SetterTest(const std::string& source) : control_(source) {}
  rowstest::Control control_;
  HWND w() const { return control_.window; }
  RZ_INSTANCE* in() const { return control_.in(); }
  template <typename T>
  T* object(const char* name) const {
    return reinterpret_cast<T*>(rzObjectByName(in(), name, 127));
  }
  // True when the text succeeds; the syntax message is given back.
  bool Run(const std::string& text) {
    char* error = rzModify(w(), text.c_str());
    if (error) rzStgFree(w(), error);
    return error == nullptr;
  }
};

}  // namespace modifytest

#endif
