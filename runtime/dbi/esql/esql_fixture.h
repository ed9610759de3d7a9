// Test support of the embedded-SQL runtime: a session over the system
// classes the runtime library carries, transaction objects in it, and the
// mock driver recording what the runtime sends.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include <algorithm>

#include "dbi_request_codes.h"
#include "dbi/dbimock_testing.h"
#include "esql_local.h"
#include "esql_ops.h"
#include "esql_outcome_testing.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "foundation/api/rtentry.h"
#include "runtime_group.h"

class EsqlTest : public MockDriver {
 protected:
  void SetUp() override {
    MockDriver::SetUp();
    ASSERT_TRUE(session_.opened());
    ctx_ = session_.ctx();
  }
  void TearDown() override {
    rtdb_shutdown_transactions(ctx_);
    for (OB_OBJECT* o : objects_) ob_destroy_obinst(ctx_, o);
    MockDriver::TearDown();
  }
  OB_OBJECT* make(const char* cls) {
    const uint16_t id = kvtest::system_class(ctx_, cls);
    OB_OBJECT* o = id == OB_NO_CLASS ? nullptr : ob_create_obinst(ctx_, OB_HNDL(ctx_->system_group_id, id));
    if (o) objects_.push_back(o);
    return o;
  }
  // A transaction object for the mock driver.
  OB_OBJECT* transaction(bool autocommit = false, const char* logpass = "secret") {
    return for_mock(make("transaction"), autocommit, logpass);
  }
  // The object (of transaction or a class below it) given the mock
  // driver's logon fields.
  OB_OBJECT* for_mock(OB_OBJECT* t, bool autocommit = false, const char* logpass = "secret") {
    if (!t) return nullptr;
    esql::set_text_field(ctx_, t, RT_TRANS_DBMS, "Mock");
    esql::set_text_field(ctx_, t, RT_TRANS_SERVERNAME, "srv");
    esql::set_text_field(ctx_, t, RT_TRANS_LOGID, "me");
    esql::set_text_field(ctx_, t, RT_TRANS_LOGPASS, logpass);
    esql::set_text_field(ctx_, t, RT_TRANS_DATABASE, "db");
    esql::set_text_field(ctx_, t, RT_TRANS_USERID, "user");
    esql::set_text_field(ctx_, t, RT_TRANS_DBPASS, "dbsecret");
    ob_set_int_field(ctx_, t, RT_TRANS_AUTOCOMMIT, autocommit ? 1 : 0);
    return t;
  }
  using Outcome = esqltest::Outcome;
  Outcome outcome_of(OB_OBJECT* t) { return esqltest::outcome_of(ctx_, t); }
  static std::string message(int id) { return esqltest::message(id); }
  // SetTransPool through its native handler.
  int16_t set_trans_pool(std::vector<int16_t> args) {
    std::vector<OT_DATA_NODE> items;
    for (int16_t a : args) items.push_back(OT_DATA_NODE{static_cast<uint16_t>(a), 0x0500, OT_INTEGER});
    ot_set_arglist(ctx_, items.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    EXPECT_EQ(rtdb_set_trans_pool(ctx_, static_cast<uint32_t>(items.size())), 1);
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    return static_cast<int16_t>(ot_get_return_value(ctx_, &group)->item.value);
  }

  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obThis* ctx_ = nullptr;
  std::vector<OB_OBJECT*> objects_;
};
