// Runtime errors across the application server: the user exception's
// text both ways, the statuses' names, a reply's exception turned into an
// error record, and the operation names requests travel under.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "core/api/rterror.h"
#include "ob_session.h"
#include "ost_local.h"
#include "ost_opnames.h"
#include "ost_tagged_stream.h"
#include "ost_userexc.h"

namespace {

// Each of the six fields ends in a semicolon, the last one too. A null or empty name is written as
// one blank, because the splitting side counts a run of separators as one and an empty field would
// shift the fields after it.
TEST(OstUserException, TextHasSixFieldsWithBlanksForMissingNames) {
  char message[] = "割り算エラー", window[] = "w_main", object[] = "cb_ok", event[] = "clicked", empty[] = "";
  RT_ERROR_STRUCT record{nullptr, message, 22, 7, window, object, event};
  char* text = ost_user_exception_text(&record);
  EXPECT_STREQ(text, "割り算エラー;22;7;w_main;cb_ok;clicked;");
  // The text is a malloc'd block that the caller owns and releases with free.
  free(text);
  // The error number is held unsigned but printed as a signed 16-bit value: -3 is stored as 65533
  // and must come out as "-3".
  RT_ERROR_STRUCT bare{nullptr, message, static_cast<uint16_t>(-3), 0, nullptr, empty, nullptr};
  text = ost_user_exception_text(&bare);
  EXPECT_STREQ(text, "割り算エラー;-3;0; ; ; ;");
  free(text);
}

TEST(OstUserException, TextSplitsIntoItsFields) {
  struct Case {
    const char* text;
    const char* fields[6];
    int16_t number;
    uint16_t line;
  } cases[] = {
      {"割り算エラー;22;7;w_main;cb_ok;clicked;", {"割り算エラー", "22", "7", "w_main", "cb_ok", "clicked"}, 22, 7},
      // Fewer than six fields leave the rest empty; runs of separators
      // count as one; numbers end at their first non-digit.
      {"oops;5x;9", {"oops", "5x", "9", "", "", ""}, 5, 9},
      {"a;;12;;3;w", {"a", "12", "3", "w", "", ""}, 12, 3},
      {"", {"", "", "", "", "", ""}, 0, 0},
      {"m;-4;2;w;o;e;extra;", {"m", "-4", "2", "w", "o", "e"}, -4, 2},
  };
  // In "a;;12;;3;w" the doubled separators give no empty fields, so 12 lands in the number field
  // and 3 in the line field. A seventh field, as in "extra", is dropped.
  for (const Case& c : cases) {
    OstUserExceptionFields f;
    ost_split_user_exception_text(c.text, &f);
    for (int i = 0; i < 6; i++) EXPECT_EQ(f.field[i], c.fields[i]) << c.text << " field " << i;
    EXPECT_EQ(f.number, c.number) << c.text;
    EXPECT_EQ(f.line, c.line) << c.text;
  }
}

TEST(OstUserException, StatusNames) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "DUMMY_ENTRY"},          {1, "CORBA_USER_EXCEPTION"},    {2, "CORBA_BAD_CONTEXT"},
      {7, "CORBA_COMM_FAILURE"},   {16, "CORBA_INVALID_TRANSACTION"}, {25, "CORBA_OBJECT_NOT_EXIST"},
      {29, "CORBA_TRANSIENT"},     {30, "CORBA_UNKNOWN"},          {31, "CORBA_UNKNOWN"},
  };
  // Code 31 gets the same name as code 30, so a status past the known ones still has a printable
  // name.
  for (const auto& c : cases) EXPECT_STREQ(ost_status_name(c.first), c.second) << c.first;
}

TEST(OstUserException, IdentifierTestIgnoresCase) {
  EXPECT_TRUE(ost_is_runtime_error_exception(OST_USER_EXCEPTION_ID));
  // Neither the part before the slash nor the version decides the match: "Other" and "2.0" still
  // pass, and the case of the name is ignored.
  EXPECT_TRUE(ost_is_runtime_error_exception("IDL:Other/KVUSEREXCEPTION:2.0"));
  EXPECT_FALSE(ost_is_runtime_error_exception("IDL:QEL/Other:1.0"));
  EXPECT_FALSE(ost_is_runtime_error_exception(nullptr));
}

// A reply is built by hand: put_text queues the strings a server would send, then read sets the
// status and lets ost_error_from_reply consume them.
class OstReplyErrors : public ::testing::Test {
 protected:
  OstReplyErrors() {
    table_.mode = OST_BIND_LINKED;
    ost_bind_client_table_from(&table_, nullptr);
  }
  void put_text(const char* text) {
    stream_.stream()->ops->write_string(stream_.stream(), &text, nullptr);
  }
  RT_ERROR_STRUCT* read(int32_t status) {
    // The status is set just before the call, since it tells ost_error_from_reply which sort of
    // exception the queued strings belong to.
    stream_.base.status = status;
    return ost_error_from_reply(session_.ctx(), stream_.stream(), &table_);
  }
  obtest::Session session_;
  OST_CLIENT_TABLE table_{};
  osttest::TaggedStream stream_;
};

TEST_F(OstReplyErrors, TheRuntimeErrorExceptionBecomesItsRecord) {
  put_text(OST_USER_EXCEPTION_ID);
  put_text("割り算エラー;22;7;w_main;cb_ok;clicked;");
  RT_ERROR_STRUCT* r = read(1);
  ASSERT_NE(r, nullptr);
  // Turning the exception into a record also clears the stream's status, so the stream can be used
  // again.
  EXPECT_EQ(stream_.base.status, 0);
  EXPECT_EQ(int32_t{r->id}, 22);
  EXPECT_EQ(int32_t{r->line}, 7);
  EXPECT_STREQ(r->text, "割り算エラー");
  EXPECT_STREQ(r->group, "w_main");
  EXPECT_STREQ(r->class_name, "cb_ok");
  EXPECT_STREQ(r->routine, "clicked");
  EXPECT_TRUE(stream_.at_end());
  rt_free_error_struct(session_.ctx(), r);
}

TEST_F(OstReplyErrors, OtherExceptionsBecomeTheirRuntimeErrors) {
  put_text("IDL:Pkg/Oops:1.0");
  // Status 1 with a foreign identifier: no text follows it on the stream, and the identifier
  // itself has to appear in the error's text.
  RT_ERROR_STRUCT* user = read(1);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(int32_t{user->id}, OST_ERROR_USER_EXCEPTION);
  EXPECT_NE(strstr(user->text, "IDL:Pkg/Oops:1.0"), nullptr) << user->text;
  rt_free_error_struct(session_.ctx(), user);
  put_text("IDL:omg.org/CORBA/COMM_FAILURE:1.0");
  // A system exception is named from its status, here 7, which ost_status_name gives as
  // CORBA_COMM_FAILURE.
  RT_ERROR_STRUCT* system = read(7);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(int32_t{system->id}, OST_ERROR_SYSTEM_EXCEPTION);
  EXPECT_NE(strstr(system->text, "CORBA_COMM_FAILURE"), nullptr) << system->text;
  rt_free_error_struct(session_.ctx(), system);
  // Status 0 means no exception, so there is no record to free.
  EXPECT_EQ(read(0), nullptr);
}

TEST(OstOperationNames, NamesAndSuffixes) {
  struct Case {
    const char* name;
    const char* alias;
    const char* signature;
    const char* operation;
  } cases[] = {
      {"of_get", nullptr, "LS,I", "of_get__LS_I"},
      {"+clicked", nullptr, "L", "KVEVT_clicked__L"},
      {"_narrow", nullptr, "LRCkorvobject.XS", "_narrow__LRCkorvobject__CXS"},
      {"_is_a", nullptr, "BXS", "_is_a__BXS"},
      {"of_rows", nullptr, "LL[],S", "of_rows__LL_____S"},
      {"of_get", "getIt", "LS,I", "getIt"},
  };
  // An alias replaces the whole name. Otherwise name and signature are joined by "__", a leading
  // "+" becomes "KVEVT_", a comma becomes "_" and a dot "__C". In "LL[],S" the brackets take four
  // underscores and the comma one, which makes five.
  for (const Case& c : cases) EXPECT_EQ(ost_operation_name(c.name, c.alias, c.signature), c.operation);
  EXPECT_TRUE(ost_takes_null_flags("of_set__LS__N"));
  EXPECT_TRUE(ost_takes_null_flags("x__n"));
  // The marker needs two underscores in front: "_N" after a signature is part of that signature,
  // not a request for null flags.
  EXPECT_FALSE(ost_takes_null_flags("of_set__LS_N"));
  EXPECT_FALSE(ost_takes_null_flags("of_set__LS"));
  EXPECT_TRUE(ost_is_out_only_name("a_result__OUT"));
  EXPECT_TRUE(ost_is_out_only_name("x__out"));
  EXPECT_FALSE(ost_is_out_only_name("a_out"));
  EXPECT_FALSE(ost_is_out_only_name("result"));
}

TEST(OstOperationNames, RepositoryIdentifiersOfTheLocalCalls) {
  // The prefix is brought to upper case. A bare name gets both the prefix and ":1.0", a complete
  // identifier passes unchanged, and null gives an empty string.
  EXPECT_EQ(ost_repository_id("idl:Pkg/Iface:1.0"), "IDL:Pkg/Iface:1.0");
  EXPECT_EQ(ost_repository_id("Pkg/Iface"), "IDL:Pkg/Iface:1.0");
  EXPECT_EQ(ost_repository_id("IDL:QEL/KVUserException:1.0"), "IDL:QEL/KVUserException:1.0");
  EXPECT_EQ(ost_repository_id(nullptr), "");
}

}  // namespace
