// A control's columns by name and type, its own connection fields with
// their passwords kept from view, the error of its last statement, cancel,
// and the statement its host previews, on a control retrieved over SQLite.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "kvrzentries.h"
#include "core/api/rzobjects.h"
#include "core/api/rzstatement.h"
#include "kvrznotify.h"
#include "present/api/rzlookup.h"
#include "shhash.h"
#include "rows/api/rztrans.h"
#include "rows/retrieve/retrieve_fixture.h"


// Reads of a block the pool has taken back: a sanitized build poisons it.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Makes the bytes readable again, since under the address sanitizer a look at a poisoned block
// would end the test with a report.
inline void kvtest_unpoison(const void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
// Does nothing without the sanitizer, so the tests can call it without conditions of their own.
inline void kvtest_unpoison(const void*, size_t) {}
#endif

namespace {

using namespace retrievetest;

// A column name of 49 bytes, the longest looked up.
const std::string kLongName(49, 'w');

// Adds to the shared columns an eighth one with the longest name, and the objects whose names the
// lookups need: a column object named amount over column 3, two computed fields and a plain text.
// The caller may replace the retrieve clause.
std::string columns_source(const std::string& retrieve = std::string(" retrieve=\"") + kPythonQuery + "\"") {
  return source(std::string(kColumns) + " column=(type=long name=" + kLongName + " dbname=\"id\")" + retrieve) +
         "column(band=detail id=3 name=amount x=\"1\" y=\"1\" height=\"16\" width=\"60\")\r\n"
         "compute(band=detail name=twice expression=\"n * 2\" x=\"70\" y=\"1\" height=\"16\" width=\"60\")\r\n"
         "compute(band=detail name=label expression=\"t + '!'\" x=\"140\" y=\"1\" height=\"16\" width=\"60\")\r\n"
         "text(band=header name=caption text=\"Id\" x=\"1\" y=\"1\" height=\"16\" width=\"30\")\r\n";
}

using Columns = PythonRowsTest<3>;

// A computed field can be used by number only after its name was looked up, so the order of the
// lookups here is part of the test.
TEST_F(Columns, NamesAreLookedUpWholeAndComputeObjectsGetTheirNumbers) {
  make_control(columns_source());
  EXPECT_EQ(in_->computed_field_count, 0);
  EXPECT_EQ(rzGetColumnType(control_, 1002), -2) << "not addressable before its name is asked";
  // The label field comes up here but twice does not. That leaves a table of two slots with the
  // first one null, which the checks after the loop rely on. The caption is found as an object but
  // has no number, so it answers 0 like an unknown name.
  const struct {
    std::string name;
    int16_t number;
  } cases[] = {
      {"t", 2},      {"T", 2},         {"t\t3", 2},           {"amount", 3},       {"AMOUNT\t12", 3},
      {"label", 1002}, {"caption", 0}, {"nothing", 0},        {"", 0},             {"\t2", 0},
      {kLongName, 8},  {kLongName + "w", 0}, {kLongName + "\t1", 8}, {"ts", 7},
  };
  for (const auto& k : cases) EXPECT_EQ(rzGetColumnNumber(control_, k.name.c_str()), k.number) << k.name;
  EXPECT_EQ(in_->computed_field_count, 2) << "the table grows to the largest number asked";
  EXPECT_EQ(in_->computed_fields[0], nullptr);
  // Asking for the lower number later fills the gap left in slot 0.
  EXPECT_EQ(rzGetColumnNumber(control_, "twice"), 1001);
  EXPECT_NE(in_->computed_fields[0], nullptr);
  EXPECT_EQ(rzGetColumnNumber(control_, nullptr), -5);
  EXPECT_EQ(rzGetColumnNumber(nullptr, "t"), -5);
}

TEST_F(Columns, TypesByColumnAndByComputedExpression) {
  make_control(columns_source());
  // Both names are asked first, since without that 1001 and 1002 would answer -2 in the table
  // below. Number 1003 still does, being past the two slots then in use.
  ASSERT_EQ(rzGetColumnNumber(control_, "twice"), 1001);
  ASSERT_EQ(rzGetColumnNumber(control_, "label"), 1002);
  // Column 8 is the long-named one and the last; 0, 9 and -1 lie just outside the range on either
  // side. For these types both entries agree.
  const struct {
    int16_t column, column_type, item_type;
  } cases[] = {
      {1, 12, 12}, {2, 1, 1},  {3, 2, 2},        {4, 10, 10},       {5, 4, 4},   {6, 5, 5},
      {7, 3, 3},   {8, 12, 12}, {0, -2, -2},     {9, -2, -2},       {-1, -2, -2}, {1001, 2, 2},
      {1002, 1, 1}, {1003, -2, -2},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(rzGetColumnType(control_, k.column), k.column_type) << k.column;
    EXPECT_EQ(rzGetItemType(control_, k.column), k.item_type) << k.column;
  }
  EXPECT_EQ(rzGetColumnType(nullptr, 1), -5);
  EXPECT_EQ(rzGetItemType(nullptr, 1), -5);
}

// These are types on which the two entries differ: the timestamp is 1 as a column type but 6 as
// stored, and the blob is refused with -5 but stored as 7.
TEST_F(Columns, TimestampsReadAsTextsAndBlobsAreRefused) {
  make_control(source("column=(type=timestamp name=stamp dbname=\"ts\") column=(type=blob name=b dbname=\"b\")"));
  EXPECT_EQ(rzGetColumnType(control_, 1), 1);
  EXPECT_EQ(rzGetItemType(control_, 1), 6);
  EXPECT_EQ(rzGetColumnType(control_, 2), -5);
  EXPECT_EQ(rzGetItemType(control_, 2), 7);
}

// Reads one entry as a string. A refusal comes back as a text such as "answer -5", so it can't be
// mistaken for an empty entry. The buffer holds 256 bytes, and a larger size is passed only where
// a refusal is expected.
std::string entry(HWND window, int16_t column, int16_t index, int16_t size = 64, int16_t* answer = nullptr) {
  char buffer[256];
  memset(buffer, 'x', sizeof buffer);
  const int16_t a = rzGetColumnValue(window, column, buffer, size, index);
  if (answer) *answer = a;
  // An entry that fills the whole size has no terminator, so the length is bounded by the size.
  return a == 0 ? std::string(buffer, strnlen(buffer, static_cast<size_t>(size))) : "answer " + std::to_string(a);
}

// Entries are numbered from 1, and each is a display text, a tab and a value. The steps build on
// one another: the final check relies on the entry appended near the start.
TEST_F(Columns, ValueListEntriesAreReadSetAppendedAndEmptied) {
  make_control(source("column=(type=char(10) name=c dbname=\"t\" values=\"apple\tA/banana\tB/cherry\tC/\") "
                      "column=(type=long name=n dbname=\"id\")") +
               "column(band=detail id=1 name=c x=\"1\" y=\"1\" height=\"16\" width=\"60\")\r\n");
  ASSERT_NE(rzColumnCodeTable(in_, 1), nullptr);
  EXPECT_EQ(entry(control_, 1, 2), "banana\tB");
  // Six bytes of display text, the tab and one byte of value make 8.
  EXPECT_EQ(rzGetColumnValueLength(control_, 1, 2), 8);
  // An index past the end is answered with an empty text and length 0, not with an error; a loop
  // over the entries can stop there.
  EXPECT_EQ(entry(control_, 1, 4), "") << "past the end";
  EXPECT_EQ(rzGetColumnValueLength(control_, 1, 4), 0);
  // Index 10 of three entries appends entry 4.
  EXPECT_EQ(rzSetColumnValue(control_, 1, "date\tD", 10), 0);
  EXPECT_EQ(entry(control_, 1, 4), "date\tD");
  EXPECT_EQ(entry(control_, 1, 5), "");
  // Without a tab the text is both; a replaced entry is found by its new
  // texts only.
  EXPECT_EQ(rzSetColumnValue(control_, 1, "fig", 2), 0);
  EXPECT_EQ(entry(control_, 1, 2), "fig\tfig");
  EXPECT_EQ(rzGetColumnValueLength(control_, 1, 2), 2 * 3 + 1);
  // The table is fetched after the append and the replacement, so the checks below see its present
  // entries.
  RZ_CODETABLE* t = rzColumnCodeTable(in_, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->count, 4);
  // B was the value of the entry replaced by fig; its key has to leave the hash along with the
  // text.
  EXPECT_EQ(shhash_search(t->byValue, "B"), nullptr);
  // The hashes hold pointers into the entries array, so after an append they must lead to the
  // array now in use. Entry 4 is at index 3.
  EXPECT_EQ(static_cast<RZ_CODE_ENTRY*>(shhash_search(t->byValue, "D")), &t->entries[3]);
  EXPECT_EQ(static_cast<RZ_CODE_ENTRY*>(shhash_search(t->byDisplay, "fig")), &t->entries[1]);
  // Cut to the buffer without a terminator.
  EXPECT_EQ(entry(control_, 1, 1, 3), "app");
  // A column without a list gets one by appending.
  EXPECT_EQ(rzSetColumnValue(control_, 2, "one\t1", 3), 0);
  EXPECT_EQ(entry(control_, 2, 1), "one\t1");
  // The reset takes away the table itself and not just its entries, which is why a second reset
  // finds no list and answers -2.
  EXPECT_EQ(rzResetColumnValues(control_, 2), 0);
  EXPECT_EQ(entry(control_, 2, 1), "");
  EXPECT_EQ(rzResetColumnValues(control_, 2), -2) << "no list left";
  // Refusals.
  int16_t answer = 0;
  // A column that doesn't exist answers -2, while an index of 0 or a size outside 1 to 256 answers
  // -5.
  const struct {
    int16_t column, index, size, answer;
  } refused[] = {{0, 1, 64, -2}, {3, 1, 64, -2}, {1, 0, 64, -5}, {1, 1, 0, -5}, {1, 1, 257, -5}};
  for (const auto& k : refused) {
    entry(control_, k.column, k.index, k.size, &answer);
    EXPECT_EQ(answer, k.answer) << k.column << " " << k.index << " " << k.size;
  }
  EXPECT_EQ(rzSetColumnValue(control_, 1, nullptr, 1), -5);
  EXPECT_EQ(rzSetColumnValue(control_, 1, "x", 0), -5);
  EXPECT_EQ(rzSetColumnValue(control_, 9, "x", 1), -2);
  EXPECT_EQ(rzSetColumnValue(nullptr, 1, "x", 1), -5);
  EXPECT_EQ(rzResetColumnValues(nullptr, 1), -5);
  EXPECT_EQ(entry(control_, 1, 4), "date\tD") << "the refusals changed nothing";
}

// Column 1 is shown by a column object and column 2 is not. A format belongs to that object, so
// column 2 has none to read or set, but a validation rule belongs to the column itself and can be
// given to either.
TEST_F(Columns, FormatsAndValidationRulesAreReadAndReplaced) {
  make_control(source("column=(type=number name=n dbname=\"n\" validation=\"n > 0\") "
                      "column=(type=char(10) name=t dbname=\"t\")") +
               "column(band=detail id=1 name=n x=\"1\" y=\"1\" height=\"16\" width=\"60\" format=\"0.00\")\r\n");
  auto format = [&](int16_t column, int16_t size, int16_t* answer) {
    char buffer[32];
    // The fill makes bytes the entry did not write show up as x in the comparison.
    memset(buffer, 'x', sizeof buffer);
    *answer = rzGetColumnFormat(control_, column, buffer, size);
    // All size bytes are returned, zeros included, so the padding is compared as well as the text.
    return std::string(buffer, static_cast<size_t>(size > 0 ? size : 0));
  };
  auto validation = [&](int16_t column, int16_t size, int16_t* answer) {
    char buffer[32];
    memset(buffer, 'x', sizeof buffer);
    *answer = rzGetColumnValidation(control_, column, buffer, size);
    return std::string(buffer, static_cast<size_t>(size > 0 ? size : 0));
  };
  int16_t answer = 0;
  // Four characters are followed by two zeros to fill the size of 6. With a size of 2 the text is
  // cut to "0." and gets no terminator.
  EXPECT_EQ(format(1, 6, &answer), std::string("0.00\0\0", 6));
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(format(1, 2, &answer), "0.");
  EXPECT_EQ(rzGetColumnFormatLength(control_, 1), 4);
  // Column 2 exists without an object and column 3 doesn't exist at all; the format entries answer
  // -2 for both.
  format(2, 6, &answer);
  EXPECT_EQ(answer, -2) << "no column object shows it";
  EXPECT_EQ(rzGetColumnFormatLength(control_, 3), -2);
  format(1, 0, &answer);
  EXPECT_EQ(answer, -5);
  EXPECT_EQ(rzSetColumnFormat(control_, 1, "#,##0.000"), 0);
  EXPECT_EQ(rzGetColumnFormatLength(control_, 1), 9);
  // The new statement must be given the column's type when it is set, since the format text alone
  // doesn't carry it.
  EXPECT_EQ(reinterpret_cast<RZ_STMT_FORMAT_T*>(
                reinterpret_cast<RZ_COLUMN_OBJ*>(in_->row_store->column[1].displayObject)->format)
                ->value_type,
            RZ_TYPE_NUMBER);
  // The missing object is noticed before the text is compiled, so the answer is -2 even though "0"
  // is a usable format.
  EXPECT_EQ(rzSetColumnFormat(control_, 2, "0"), -2);
  EXPECT_EQ(rzSetColumnFormat(control_, 1, nullptr), -5);

  EXPECT_EQ(validation(1, 8, &answer), std::string("n > 0\0\0\0", 8));
  EXPECT_EQ(answer, 0);
  // A column without a rule has a source of length 0, unlike a missing column, which answers -2.
  EXPECT_EQ(rzGetColumnValidationLength(control_, 2), 0) << "no rule";
  // The text is compiled before the old rule is released, so a failure with -7 leaves the five
  // characters of "n > 0" readable.
  EXPECT_EQ(rzSetColumnValidation(control_, 1, "n >"), -7);
  EXPECT_EQ(rzGetColumnValidationLength(control_, 1), 5) << "the old rule stays";
  EXPECT_EQ(rzSetColumnValidation(control_, 2, "len(t) < 5"), 0);
  EXPECT_EQ(validation(2, 12, &answer), std::string("len(t) < 5\0\0", 12));
  EXPECT_EQ(rzSetColumnValidation(control_, 1, ""), 0);
  EXPECT_EQ(rzGetColumnValidationLength(control_, 1), 0);
  // The statement is null and not a compiled empty text, so the column has no rule left at all.
  EXPECT_EQ(in_->row_store->column[1].validation.statement, nullptr);
  EXPECT_EQ(rzSetColumnValidation(control_, 3, "1 = 1"), -2);
  EXPECT_EQ(rzSetColumnValidation(control_, 1, nullptr), -5);
  EXPECT_EQ(rzSetColumnValidation(nullptr, 1, ""), -5);
  EXPECT_EQ(rzGetColumnValidationLength(nullptr, 1), -5);
}

// Each field through its getter, length getter and setter.
struct LogonEntries {
  const char* name;
  int16_t(KVAPI* get)(HWND, char*, int16_t);
  int32_t(KVAPI* length)(HWND);
  int16_t(KVAPI* set)(HWND, const char*);
  // Points at the stored text in the row store, so that a test can compare what is kept with what
  // the getter shows.
  char* RZ_ROW_STORE::* field;
  // True for the fields whose getters show a mask in place of the text.
  bool secret;
};
// The suffix is pasted into the entry names: logpass gives rzGetDBlogpass, rzGetDBlogpassLength
// and rzSetDBlogpass, and also the name shown in failure messages.
#define KV_ENTRIES(suffix, member, secret) \
  {#suffix, rzGetDB##suffix, rzGetDB##suffix##Length, rzSetDB##suffix, &RZ_ROW_STORE::member, secret}
const LogonEntries kLogon[] = {
    KV_ENTRIES(vendor, dbVendor, false),       KV_ENTRIES(logid, dbLogid, false),
    KV_ENTRIES(logpass, dbLogpass, true),      KV_ENTRIES(server, dbServer, false),
    KV_ENTRIES(database, dbDatabase, false),   KV_ENTRIES(userid, dbUserid, false),
    KV_ENTRIES(databasepass, dbDatabasepass, true), KV_ENTRIES(parm, dbParm, false),
};
#undef KV_ENTRIES

// Returns all size bytes, zeros included, so that padding and cuts can be compared exactly. The
// size must not exceed the buffer's 64; a size of 0 gives an empty string.
std::string got(HWND window, const LogonEntries& e, int16_t size, int16_t* answer) {
  char buffer[64];
  memset(buffer, 'x', sizeof buffer);
  *answer = e.get(window, buffer, size);
  return std::string(buffer, static_cast<size_t>(size));
}

// Each field goes from unset to set, to empty, and then through the refusals, which must leave it
// empty.
TEST_F(Columns, ConnectionFieldsAreKeptAndPasswordsReadAsAMask) {
  make_control(columns_source());
  RZ_ROW_STORE* s = in_->row_store;
  int16_t answer = 0;
  for (const auto& e : kLogon) {
    EXPECT_EQ(got(control_, e, 4, &answer), std::string(4, '\0')) << e.name << ": unset reads as empty";
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(e.length(control_), 0) << e.name;
    const std::string value = std::string("value of ") + e.name;
    EXPECT_EQ(e.set(control_, value.c_str()), 0) << e.name;
    EXPECT_STREQ(s->*e.field, value.c_str()) << e.name << ": the real text is kept for the log-on";
    // The mask is eight asterisks whatever the password is: "value of logpass" has 16 characters,
    // yet its length is given as 8, so the length isn't disclosed either.
    const std::string shown = e.secret ? "********" : value;
    EXPECT_EQ(e.length(control_), static_cast<int32_t>(shown.size())) << e.name;
    EXPECT_EQ(got(control_, e, 40, &answer), shown + std::string(40 - shown.size(), '\0')) << e.name;
    EXPECT_EQ(got(control_, e, 5, &answer), shown.substr(0, 5)) << e.name << ": cut without a terminator";
    // An empty password is not masked; showing eight asterisks here would claim that one is set.
    EXPECT_EQ(e.set(control_, ""), 0);
    EXPECT_EQ(e.length(control_), 0) << e.name << ": an empty password reads as empty";
    // Refusals change nothing.
    EXPECT_EQ(e.set(control_, nullptr), -5);
    EXPECT_EQ(e.get(control_, nullptr, 10), -5);
    EXPECT_EQ(got(control_, e, 0, &answer), "");
    EXPECT_EQ(answer, -5);
    EXPECT_EQ(e.set(nullptr, "x"), -5);
    EXPECT_EQ(e.length(nullptr), -5);
    // The comparison also requires a real empty string in the field, because a null pointer would
    // not equal "".
    EXPECT_STREQ(s->*e.field, "") << e.name;
  }
}

TEST_F(Columns, AReplacedPasswordIsZeroedBeforeItIsFreed) {
  make_control(columns_source());
  RZ_ROW_STORE* s = in_->row_store;
  // Both password fields have to pass, each through its own setter.
  for (char* RZ_ROW_STORE::* field : {&RZ_ROW_STORE::dbLogpass, &RZ_ROW_STORE::dbDatabasepass}) {
    const char secret[] = "correct horse battery staple";
    ASSERT_EQ(field == &RZ_ROW_STORE::dbLogpass ? rzSetDBlogpass(control_, secret) : rzSetDBdatabasepass(control_, secret), 0);
    // The address is taken before the second call, which puts another text in the field.
    const char* old = s->*field;
    ASSERT_EQ(field == &RZ_ROW_STORE::dbLogpass ? rzSetDBlogpass(control_, "new") : rzSetDBdatabasepass(control_, "new"), 0);
    // The pool may link the freed block through its first bytes; the rest
    // of the old text must be gone. The block stays in the pool's chunk
    // (it may even hold the new text); a sanitized pool poisons it, so it
    // is opened for this look.
    const size_t kept = 16;
    kvtest_unpoison(old, sizeof secret);
    EXPECT_EQ(std::string(old + kept, sizeof secret - 1 - kept), std::string(sizeof secret - 1 - kept, '\0'));
  }
}

// Covers the other way a password's memory is given up: the whole pool ends without the field
// being set again.
TEST_F(Columns, ThePasswordsAreZeroedBeforeTheInstancesPoolEnds) {
  make_control(columns_source());
  RZ_ROW_STORE* s = in_->row_store;
  const char secret[] = "correct horse battery staple";
  ASSERT_EQ(rzSetDBlogpass(control_, secret), 0);
  ASSERT_EQ(rzSetDBdatabasepass(control_, secret), 0);
  ASSERT_EQ(rzSetDBlogid(control_, "scott"), 0);
  // The erase clears the fields, so the addresses have to be kept beforehand to look at the old
  // bytes.
  const char* const old[] = {s->dbLogpass, s->dbDatabasepass};
  // The step the instance's end takes before its pool goes.
  rzStoreSecretsErase(in_);
  // The fields become null as well as the bytes zero, which is what makes a second erase harmless.
  EXPECT_EQ(s->dbLogpass, nullptr);
  EXPECT_EQ(s->dbDatabasepass, nullptr);
  // The log-on name is not a password and must survive the erase.
  EXPECT_STREQ(s->dbLogid, "scott");
  const size_t kept = 16;
  for (const char* text : old) {
    // Opened in case the block is poisoned; the bytes are read through the address kept above.
    kvtest_unpoison(text, sizeof secret);
    EXPECT_EQ(std::string(text + kept, sizeof secret - 1 - kept), std::string(sizeof secret - 1 - kept, '\0'));
  }
  // Nothing left to erase: nothing happens.
  rzStoreSecretsErase(in_);
  EXPECT_EQ(s->dbLogpass, nullptr);
}

// Without a retrieve clause the row store's source is not a select, and all three entries of each
// field answer -5.
TEST_F(Columns, OnlyASelectOrAProcedureHasConnectionFields) {
  make_control(source(std::string(kColumns)));
  // Guards the premise: on a select the refusals below would not be expected.
  ASSERT_NE(in_->row_store->sourceKind, RZ_SOURCE_SELECT);
  char buffer[8] = {};
  for (const auto& e : kLogon) {
    EXPECT_EQ(e.get(control_, buffer, sizeof buffer), -5) << e.name;
    EXPECT_EQ(e.length(control_), -5) << e.name;
    EXPECT_EQ(e.set(control_, "x"), -5) << e.name;
  }
}

TEST_F(Columns, TheLastDatabaseErrorAndCancelWithoutARequest) {
  make_control(columns_source());
  char buffer[16];
  memset(buffer, 'x', sizeof buffer);
  // Before any statement has failed the code is 0, and the whole buffer is filled with zeros,
  // leaving none of the x bytes.
  EXPECT_EQ(rzGetDBError(control_, buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0'));
  EXPECT_EQ(rzGetDBErrorLength(control_), 0);
  // While the host hears of a failed statement, its code and text.
  attach();
  // Replaces the control's statement with one naming a table that doesn't exist, so that the
  // retrieve fails in the database.
  in_->row_store->select = kvstg_strdup(in_->pool, "SELECT nothing FROM nowhere", in_->sub);
  std::string text;
  int32_t code = 0;
  Reaction r = answering(1);
  // Runs while the host is being notified. The assertion leaves only this function when it fails;
  // code then stays 0 and the check after the retrieve fails too.
  r.during = [&] {
    const int32_t length = rzGetDBErrorLength(control_);
    ASSERT_GT(length, 0);
    // One byte more than the length leaves room for the terminator, which the comparison below
    // expects.
    text.assign(static_cast<size_t>(length) + 1, 'x');
    // The entry returns the database's code as its answer and puts the text in the buffer.
    code = rzGetDBError(control_, text.data(), static_cast<uint16_t>(text.size()));
    EXPECT_EQ(text, std::string(in_->row_store->dbErrorText) + '\0');
  };
  host_.reactions[RZ_NOTIFY_DBERROR] = r;
  EXPECT_LT(retrieve(), 0);
  EXPECT_NE(code, 0);
  // The code read during the notification is compared with the one the row store still holds after
  // the retrieve.
  EXPECT_EQ(code, in_->row_store->dbErrorCode);
  EXPECT_NE(text.find("nothing"), std::string::npos) << text;
  EXPECT_EQ(rzGetDBError(control_, buffer, 0), -5);
  EXPECT_EQ(rzGetDBError(control_, nullptr, 4), -5);
  EXPECT_EQ(rzGetDBErrorLength(nullptr), -5);

  EXPECT_EQ(rzDBCancel(control_), -3) << "an idle control has nothing to cancel";
  EXPECT_EQ(rzDBCancel(nullptr), -5);
}

TEST_F(Columns, ThePreviewedStatementIsReadAndReplacedOnlyDuringThePreview) {
  make_control(columns_source());
  attach();
  // Before a preview there is no statement to read, so the getter answers null and the others -5.
  EXPECT_EQ(rzSQLGetSyntax(control_), nullptr);
  EXPECT_EQ(rzSQLSetSyntax(control_, "SELECT 1"), -5);
  EXPECT_EQ(rzUpdateSQLGetRow(control_), -5);
  EXPECT_EQ(rzUpdateSQLGetQ(control_), -5);
  // These outlive the notification, so that its findings can be checked once the retrieve is over.
  std::string seen;
  const char* in_place = nullptr;
  const char* after_short = nullptr;
  Reaction r;
  r.during = [&] {
    const char* sql = rzSQLGetSyntax(control_);
    ASSERT_NE(sql, nullptr);
    // A copy is needed, because the next call writes the shorter statement over these bytes.
    seen = sql;
    // Shorter fits where it is; longer is made anew.
    in_place = sql;
    EXPECT_EQ(rzSQLSetSyntax(control_, "SELECT id"), 0);
    after_short = rzSQLGetSyntax(control_);
    // The 200 spaces make the text longer than the original, so it can't be stored in the same
    // place. The limit of 2 makes the change visible in the number of rows.
    const std::string longer = std::string(kPythonQuery) + " LIMIT 2" + std::string(200, ' ');
    EXPECT_EQ(rzSQLSetSyntax(control_, longer.c_str()), 0);
    EXPECT_EQ(rzSQLGetSyntax(control_), longer);
    // The null text is refused and leaves the longer statement to be run.
    EXPECT_EQ(rzSQLSetSyntax(control_, nullptr), -5);
  };
  host_.reactions[RZ_NOTIFY_SQL] = r;
  EXPECT_EQ(retrieve(), 2) << "the replaced statement ran";
  EXPECT_EQ(seen, kPythonQuery);
  // Compares addresses, not texts: the shorter statement was written into the same memory.
  EXPECT_EQ(after_short, in_place);
  // Once the retrieve is over the statement is out of reach again, as it was before.
  EXPECT_EQ(rzSQLGetSyntax(control_), nullptr);
}

}  // namespace
