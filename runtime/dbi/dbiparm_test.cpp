// The DBParm scanner, the switches it feeds, and rewriting one key's value.
#include <string>
#include <vector>

#include "dbimock_testing.h"

namespace {

// The parsed entries as key=#number, key='text' or key alone.
std::string render(SH_LIST* list) {
  std::string out;
  for (auto* e = (DBI_PARM*)shlist_get_first(list); e; e = (DBI_PARM*)shlist_get_next(list)) {
    if (!out.empty()) out += " | ";
    out += e->key;
    // A number of 0 prints as the key alone, just like an entry with no value, so a case with "=0"
    // could not tell the two apart.
    if (e->value)
      out += "='" + std::string(e->value) + "'";
    else if (e->number)
      out += "=#" + std::to_string(e->number);
  }
  // The scanner makes its list when it adds the first entry, so a text that yields nothing gives a
  // null list, shown as "(none)".
  return list ? out : "(none)";
}

using DbiParm = MockDriver;

// A key runs up to a blank or "=", so the comma in "a,b=1" is part of the key. In "a=1 b=2" the
// number is followed by other text: the scanner ignores it and skips to the next comma, and at the
// end of the text the key joins bare, as "a". With ",c=3" behind it the key is dropped instead.
TEST_F(DbiParm, ScannerKeepsWhatItCanUse) {
  // At 300 characters both pass the 255 limit of a piece by 45, which is the length of the
  // remainder expected below.
  const std::string k300(300, 'K'), v300(300, 'v');
  struct Case {
    std::string text, parsed;
  } cases[] = {
      {"SQLCache=25, UseContextObject='Yes'", "SQLCache=#25 | UseContextObject='Yes'"},
      {"Opt='it''s'", "Opt='it's'"},
      {"Key=Yes", "Key"},
      {"Key=Yes,Other=1", "Other=#1"},
      {"a=1 b=2", "a"},
      {"a=1 b=2,c=3", "c=#3"},
      {"commitondisconnect", "commitondisconnect"},
      {"k=''", "k"},
      {"k='',x=1", "x=#1"},
      {"k=''''", "k='''"},
      {"  \t\r\n ", "(none)"},
      {"", "(none)"},
      {"a,b=1", "a,b=#1"},
      {"a b=1", "b=#1"},
      {"k = 'v w'", "k='v w'"},
      {"=,, a=007", "a=#7"},
      {"a=1,a=2", "a=#1 | a=#2"},
      {"x=12ab", "x"},
      {"x='abc", "x='abc'"},
      {"x=", "x"},
      {"x=,y='z'", "y='z'"},
      // A key or a value longer than 255 characters: the rest is new text.
      {k300 + "=1", std::string(45, 'K') + "=#1"},
      {"v='" + v300 + "'", "v='" + std::string(255, 'v') + "' | " + std::string(45, 'v') + "'"},
  };
  for (const Case& c : cases) {
    DBI_TRANSACTION* t = DBI_NewTransaction(pool_, "Mock", nullptr, nullptr, nullptr, c.text.c_str(), 0);
    SH_LIST* list = nullptr;
    DBI_ParseParms(t, &list);
    EXPECT_EQ(render(list), c.parsed) << c.text;
    // The result carries the list's address as a 32-bit word. The unary plus hands EXPECT_EQ a
    // value instead of a reference to the field.
    EXPECT_EQ(+t->result, (DWORD)(uintptr_t)list);
    // Freeing needs the block's pool, so it comes before the block is ended.
    DBI_FreeParmList(t, &list);
    EXPECT_EQ(list, nullptr);
    DBI_TerminateSQL(t);
  }
}

// Commit on disconnect is on unless the value is the text "no" in any case. A number leaves the
// entry's text null, so commitondisconnect=0 does not switch it off, nor does UseContextObject=1
// switch that one on.
TEST_F(DbiParm, SwitchesAreReadWhenTheBlockIsMade) {
  struct Case {
    const char* text;
    int commit, context;
  } cases[] = {
      {"commitondisconnect='No'", 0, 0}, {"commitondisconnect='no',UseContextObject='YES'", 0, 1},
      {"commitondisconnect=0", 1, 0},   {"commitondisconnect", 1, 0},
      {"commitondisconnect='off'", 1, 0}, {"", 1, 0},
      {"UseContextObject=1", 1, 0},
  };
  for (const Case& c : cases) {
    DBI_TRANSACTION* t = DBI_NewTransaction(pool_, "Mock", nullptr, nullptr, nullptr, c.text, 0);
    EXPECT_EQ(+t->commitondisconnect, c.commit) << c.text;
    EXPECT_EQ(+t->usecontextobject, (DWORD)c.context) << c.text;
    DBI_TerminateSQL(t);
  }
}

TEST_F(DbiParm, GetParmFindsTheFirstKeyWithoutRegardToCase) {
  DBI_TRANSACTION* t = DBI_NewTransaction(pool_, "Mock", nullptr, nullptr, nullptr, "Async=1,ASYNC=2,Flag='True'", 0);
  SH_LIST* list = nullptr;
  DBI_ParseParms(t, &list);
  DBI_PARM* e = nullptr;
  DBI_GetParm(t, list, "async", &e);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number, 1);
  EXPECT_EQ(DBI_YesTrue1(e), 1);
  DBI_GetParm(t, list, "flag", &e);
  EXPECT_EQ(DBI_YesTrue1(e), 1);
  // At this point e still holds the Flag entry, so the null shows that a failed lookup overwrites
  // the caller's pointer.
  DBI_GetParm(t, list, "missing", &e);
  EXPECT_EQ(e, nullptr);
  DBI_FreeParmList(t, &list);
  DBI_TerminateSQL(t);
  // Entries built by hand, without a list: any number but 0 counts as yes, -3 included.
  const std::pair<DBI_PARM, int> truth[] = {{{(char*)"k", (char*)"yes", 0, {}}, 1},
                                            {{(char*)"k", (char*)"no", 0, {}}, 0},
                                            {{(char*)"k", nullptr, 0, {}}, 0},
                                            {{(char*)"k", nullptr, -3, {}}, 1}};
  for (const auto& [entry, yes] : truth) EXPECT_EQ(DBI_YesTrue1(&entry), yes);
}

// The flag is global to the process and stays set, so its value before the first block depends on
// which tests ran earlier and is not checked.
TEST_F(DbiParm, ThreadSafeIsSetOnceForTheProcess) {
  int flag = -1;
  DBI_TerminateSQL(DBI_NewTransaction(pool_, "Mock", nullptr, nullptr, nullptr, "ThreadSafe='yes'", 0));
  DBI_ThreadSafeEnabled(&flag);
  EXPECT_EQ(flag, 1);
  DBI_TerminateSQL(DBI_NewTransaction(pool_, "Mock", nullptr, nullptr, nullptr, "ThreadSafe='no'", 0));
  DBI_ThreadSafeEnabled(&flag);
  EXPECT_EQ(flag, 1);
}

// An item matches when "=" directly follows the key, so "Rel" does not match "release=10" and is
// appended. A match ignores case and keeps the spelling already in the text. The value 'x'y' has a
// single quote inside, so it is not one quoted text: it is wrapped and its three quotes doubled,
// which gives '''x''y'''.
TEST_F(DbiParm, ReplaceRewritesOneKeysValue) {
  struct Case {
    const char* old;
    const char* key;
    const char* value;
    const char* fresh;
  } cases[] = {
      {"release=10,Async=1", "Release", "20", "release=20,Async=1"},
      {"release=10,Async=1", "Rel", "5", "release=10,Async=1,Rel=5"},
      {nullptr, "a", "1", "a=1"},
      {"", "a", "1", "a=1"},
      // Blanks after a comma belong to the item: it does not match.
      {"a=1, b=2", "b", "3", "a=1, b=2,b=3"},
      {"x='a,b',y=1", "y", "2", "x='a,b',y=2"},
      {"x='a,b',y=1", "x", "'q'", "x='q',y=1"},
      {"SQLCACHE=5", "sqlcache", "7", "SQLCACHE=7"},
      {"Rel,release=1", "release", "2", "Rel,release=2"},
      // A value that is neither a number nor one quoted text is quoted, so it
      // cannot end its item and add keys.
      {"a=1", "a", "2,Evil=1", "a='2,Evil=1'"},
      {"a=1", "a", "it's", "a='it''s'"},
      {"a=1", "a", "'ok'", "a='ok'"},
      {"a=1", "a", "'it''s'", "a='it''s'"},
      {"a=1", "a", "'x'y'", "a='''x''y'''"},
      {"a=1", "a", "", "a=''"},
      {nullptr, "zz", "x='a,b',y=1,pwd=''''", "zz='x=''a,b'',y=1,pwd='''''''''"},
  };
  for (const Case& c : cases) {
    DBI_TRANSACTION* t = DBI_NewTransaction(pool_, "Mock", nullptr, nullptr, nullptr, c.old, 0);
    DBI_ReplaceDbParm(t, c.key, c.value);
    EXPECT_STREQ(t->dbparm, c.fresh) << (c.old ? c.old : "(null)") << " " << c.key;
    DBI_TerminateSQL(t);
  }
  // Whatever the value, it scans back as the one key's.
  for (const char* value : {"2,Evil=1", "x='a,b',y=1,pwd=''''"}) {
    DBI_TRANSACTION* t = DBI_NewTransaction(pool_, "Mock", nullptr, nullptr, nullptr, "a=1", 0);
    DBI_ReplaceDbParm(t, "a", value);
    SH_LIST* list = nullptr;
    DBI_ParseParms(t, &list);
    // The scanner undoes the doubling and render adds plain outer quotes, so the value appears
    // here exactly as it was passed in.
    EXPECT_EQ(render(list), "a='" + std::string(value) + "'");
    DBI_FreeParmList(t, &list);
    DBI_TerminateSQL(t);
  }
}

TEST_F(DbiParm, NewDbParmHandsTheListToTheDriver) {
  DBI_TRANSACTION* t = connected("SQLCache=2");
  EXPECT_EQ(t->cache->limit, 2u);
  // Drops the requests of login and connect, so that codes() shows what DBI_NewDBParm alone sends.
  forget();
  DBI_NewDBParm(t, "SQLCache=9,Async=1");
  ASSERT_EQ(codes(), (std::vector<int>{170}));
  // The list is freed before DBI_NewDBParm returns, so the recorded address can be compared with 0
  // but must not be followed.
  EXPECT_NE(call(170).argc, 0u);
  EXPECT_STREQ(t->dbparm, "SQLCache=9,Async=1");
  EXPECT_EQ(t->cache->limit, 9u);
  forget();
  // A blank text parses to no list, and without entries no request goes out, though the block's
  // text is replaced.
  DBI_NewDBParm(t, " ");
  EXPECT_TRUE(codes().empty());
  EXPECT_EQ(t->cache->limit, 9u);  // a DBParm without the key keeps the limit
  DBI_NewDBParm(t, "SQLCache='x'");
  EXPECT_EQ(t->cache->limit, 0u);
  DBI_Disconnect(t);
}

}  // namespace
