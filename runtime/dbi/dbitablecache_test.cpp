// The table-list cache of a dialog connection over the mock driver: which
// list loads reach the driver, the lifetime on the platform clock, the
// records of the file as they are written and read back, the file's mode,
// and that the file is never reopened by its name.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dbimock_testing.h"
#include "kvdbicat.h"
#include "kvplat_clock.h"
#include "shprofile.h"

namespace {

using V = std::vector<int>;

class TableListCache : public MockDriver {
 protected:
  void TearDown() override {
    OS_UtilPutProfStr("database", "TableListCache", nullptr);
    kvplat_clock_set_virtual(0);
    MockDriver::TearDown();
  }
  DBI_TRANSACTION* dialog() {
    DBI_CONNECT_RECORD r{};
    r.dbms = (char*)"Mock";
    r.pool = pool_;
    DBI_TRANSACTION* t = nullptr;
    DBI_DialogConnect(&r, 0, &t);
    return t;
  }
  DBI_TABLE* table(const char* name, const char* owner) {
    auto* r = (DBI_TABLE*)kvstg_alc(pool_, sizeof(DBI_TABLE), nullptr);
    memset(r, 0, sizeof *r);
    strcpy(r->name, name);
    r->owner = owner ? kvstg_strdup(pool_, owner, nullptr) : nullptr;
    return r;
  }
  // A list the driver answers once for the request.
  SH_LIST* answer_list(int code, std::initializer_list<const char*> names) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    for (const char* n : names) shlist_insert(list, table(n, "dbo"));
    answer(code, 0, 0, (DWORD)(uintptr_t)list, nullptr, 1);
    return list;
  }
  static std::vector<std::string> names(SH_LIST* tables) {
    std::vector<std::string> out;
    if (!tables) return out;
    for (auto* t = (DBI_TABLE*)shlist_get_first(tables); t; t = (DBI_TABLE*)shlist_get_next(tables))
      out.push_back(t->name);
    return out;
  }
  // Loads and frees the user or system list; the names it had.
  std::vector<std::string> load(DBI_TRANSACTION* t, bool system) {
    SH_LIST* list = nullptr;
    system ? DBI_SystemDatabaseLoad(t, nullptr, &list) : DBI_DatabaseLoad(t, &list);
    std::vector<std::string> out = names(list);
    DBI_DeleteDir(pool_, list);
    return out;
  }
  static std::string bytes_of(const char* file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(TableListCache, LoadsReachTheDriverOnlyWhenTheFileDoesNotHoldTheirList) {
  struct Case {
    const char* setting;  // TableListCache, null for the default
    const char* loads;    // u user, s system, e system answered with no list
    V requests;           // list requests the driver received
  } cases[] = {
      {"0", "uu", {7, 7}},
      {nullptr, "uu", {7}},
      {nullptr, "usu", {7, 106, 7}},
      {nullptr, "ssuu", {106, 7}},
      {nullptr, "ueeu", {7, 106, 7}},  // no list is kept as an empty one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loads + std::string(c.setting ? " off" : ""));
    OS_UtilPutProfStr("database", "TableListCache", c.setting);
    DBI_TRANSACTION* t = dialog();
    EXPECT_EQ(t->tlcachefile == nullptr, c.setting != nullptr);
    forget();
    for (const char* l = c.loads; *l; ++l) {
      if (*l == 'e') {
        answer(106, 0, 0, 0, nullptr, 1);
        EXPECT_EQ(load(t, true), std::vector<std::string>{});
        continue;
      }
      answer_list(*l == 'u' ? 7 : 106, {*l == 'u' ? "users" : "sys"});
      EXPECT_EQ(load(t, *l == 's'), (std::vector<std::string>{*l == 'u' ? "users" : "sys"}));
    }
    V got;
    for (int code : codes())
      if (code == 7 || code == 106) got.push_back(code);
    EXPECT_EQ(got, c.requests);
    DBI_Disconnect(t);
    state_.nanswers = 0;
  }
}

TEST_F(TableListCache, TheListLivesForItsSecondsOnThePlatformClock) {
  kvplat_clock_set_virtual(1);
  OS_UtilPutProfStr("database", "TableListCache", "60");
  DBI_TRANSACTION* t = dialog();
  answer_list(7, {"a", "b"});
  load(t, false);
  kvplat_clock_advance(59 * 1000);
  forget();
  EXPECT_EQ(load(t, false), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(codes(), V{});
  // At the lifetime the driver is asked and both marks are cleared; a
  // failed answer writes nothing that would set them again.
  kvplat_clock_advance(1000);
  answer(7, -5, -1, 0, "down", 1);
  EXPECT_EQ(load(t, false), std::vector<std::string>{});
  EXPECT_EQ(codes(), V{7});
  EXPECT_EQ(+t->tlcacheuser, 0);
  EXPECT_EQ(+t->tlcachesystem, 0);
  DBI_Disconnect(t);
}

// The lifetime is a setting of the initialization file, which each test
// process keeps in its own platform root: no other process's test (another
// shard of this program) changes it under this one.
TEST_F(TableListCache, TheLifetimeIsWrittenToTheProcesssOwnInitializationFile) {
  OS_UtilPutProfStr("database", "TableListCache", "75");
  char ini[MAX_PATH], host[MAX_PATH];
  ASSERT_GT(UtilIniFile(ini, sizeof ini, 0), 0);
  ASSERT_GT(kvplat_path_to_host(ini, host, sizeof host), 0);
  EXPECT_EQ(std::string(host).rfind(std::string(getenv("KVROOT")) + "/", 0), 0u) << host;
  std::ifstream in(host);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("TableListCache=75"), std::string::npos) << text;
}

TEST_F(TableListCache, TheDefaultLifetimeIs1800Seconds) {
  kvplat_clock_set_virtual(1);
  DBI_TRANSACTION* t = dialog();
  EXPECT_EQ(+t->tlcachelifetime, 1800u);
  answer_list(106, {"s"});
  load(t, true);
  kvplat_clock_advance(1799 * 1000);
  forget();
  load(t, true);
  EXPECT_EQ(codes(), V{});
  kvplat_clock_advance(1000);
  answer_list(106, {"s2"});
  EXPECT_EQ(load(t, true), std::vector<std::string>{"s2"});
  EXPECT_EQ(codes(), V{106});
  DBI_Disconnect(t);
}

TEST_F(TableListCache, RecordsCarryTheCopiedWordsAndTexts) {
  DBI_TRANSACTION* t = dialog();
  SH_LIST* list = shlist_new(pool_, nullptr);
  DBI_TABLE* full = table("orders", "sales");
  full->word129 = 1, full->word137 = 2, full->word145 = 3, full->columncount = 4, full->describeonly = 5;
  full->word491 = 6, full->rowidentity = 7, full->word499 = 8, full->word503 = 9;
  full->comment = kvstg_strdup(pool_, "note", nullptr);
  shlist_insert(list, full);
  shlist_insert(list, table("bare", nullptr));
  shlist_insert(list, table("blank", ""));
  answer(7, 0, 0, (DWORD)(uintptr_t)list, nullptr, 1);
  SH_LIST* first = nullptr;
  DBI_DatabaseLoad(t, &first);
  const std::string file = bytes_of(t->tlcachefile);
  // The owner-less table: owner length 1 (one NUL), no text, name "bare".
  const std::string bare = std::string("\x3a\0\0\0", 4) + std::string(36, '\0') + std::string("\1\0\0\0\0\0\0\0\5\0\0\0", 12) +
                           std::string("\0bare\0", 6);
  EXPECT_NE(file.find(bare), std::string::npos);
  EXPECT_EQ(file.size(), (52 + 6 + 5 + 7) + bare.size() + (52 + 1 + 6));

  SH_LIST* second = nullptr;
  t->message[0] = 'x';
  t->error = 5;
  DBI_DatabaseLoad(t, &second);
  EXPECT_EQ(+t->error, 0);
  EXPECT_STREQ(t->message, "");
  ASSERT_EQ(names(second), (std::vector<std::string>{"orders", "bare", "blank"}));
  auto* back = (DBI_TABLE*)shlist_get_first(second);
  EXPECT_NE(back, full);
  const DWORD words[] = {back->word129, back->word137,  back->word145,     back->columncount, back->describeonly,
                         back->word491, back->rowidentity, back->word499, back->word503};
  EXPECT_EQ(std::vector<DWORD>(words, words + 9), (std::vector<DWORD>{1, 2, 3, 4, 5, 6, 7, 0, 9}));
  EXPECT_STREQ(back->owner, "sales");
  EXPECT_STREQ(back->comment, "note");
  for (auto* r = (DBI_TABLE*)shlist_get_next(second); r; r = (DBI_TABLE*)shlist_get_next(second)) {
    ASSERT_NE(+r->owner, nullptr);
    EXPECT_STREQ(r->owner, "");
    EXPECT_EQ(+r->comment, nullptr);
  }
  DBI_DeleteDir(pool_, first);
  DBI_DeleteDir(pool_, second);
  DBI_Disconnect(t);
}

TEST_F(TableListCache, TheFileIsPrivateAndNeverReopenedByName) {
  DBI_TRANSACTION* t = dialog();
  const std::string name = t->tlcachefile;
  struct stat st {};
  ASSERT_EQ(lstat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(name.rfind("dbi"), name.find_last_of('/') + 1);
  answer_list(7, {"first"});
  load(t, false);

  // A link planted in the file's place: the next write goes to the file the
  // connection holds open, not through the link.
  const std::string victim = name + ".victim";
  { std::ofstream(victim) << "keep"; }
  ASSERT_EQ(unlink(name.c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
  answer_list(106, {"second"});
  load(t, true);
  EXPECT_EQ(bytes_of(victim.c_str()), "keep");
  forget();
  EXPECT_EQ(load(t, true), std::vector<std::string>{"second"});
  EXPECT_EQ(codes(), V{});
  // The disconnect removes the name (here the link), never what it points to.
  DBI_Disconnect(t);
  EXPECT_NE(lstat(name.c_str(), &st), 0);
  EXPECT_EQ(bytes_of(victim.c_str()), "keep");
  unlink(victim.c_str());
}

TEST_F(TableListCache, TheFileIsDeletedAtDisconnect) {
  DBI_TRANSACTION* t = dialog();
  const std::string name = t->tlcachefile;
  answer_list(7, {"x"});
  load(t, false);
  struct stat st {};
  EXPECT_EQ(stat(name.c_str(), &st), 0);
  DBI_Disconnect(t);
  EXPECT_NE(stat(name.c_str(), &st), 0);
}

// The reader over files that do not hold together: the list ends at the
// last whole record, and nothing is read past a record or the buffer.
TEST_F(TableListCache, TheReaderStopsAtTheFirstRecordThatDoesNotHoldTogether) {
  auto rec = [](DWORD length, DWORD owner_len, DWORD text_len, DWORD name_len, const std::string& texts) {
    std::string r(52, '\0');
    const DWORD w[] = {length, owner_len, text_len, name_len};
    const int at[] = {0, 40, 44, 48};
    for (int i = 0; i < 4; ++i) memcpy(&r[at[i]], &w[i], 4);
    return r + texts;
  };
  const std::string good = rec(52 + 1 + 3, 1, 0, 3, std::string("\0ab\0", 4));
  // A record that does not hold together is followed by a good one, which
  // the reader must not reach; a cut record ends the file.
  struct Case {
    const char* what;
    std::string tail;
    bool cut;
  } cases[] = {
      {"nothing after", "", true},
      {"a cut length", std::string("\x40\0", 2), true},
      {"a record cut short", rec(52 + 1 + 3, 1, 0, 3, std::string("\0a", 2)), true},
      {"a length beyond the buffer", rec(2763, 1, 0, 2710, std::string(1, '\0') + std::string(2709, 'n') + '\0'), false},
      {"a length below the header", rec(51, 0, 0, 0, ""), false},
      {"parts beyond the length", rec(52 + 4, 1, 0, 0x7FFFFFFF, std::string("\0ab\0", 4)), false},
      {"parts that do not add up", rec(52 + 4, 1, 1, 1, std::string("\0ab\0", 4)), false},
      {"a name without terminator", rec(52 + 4, 1, 0, 3, std::string("\0abc", 4)), false},
      {"a name longer than its room", rec(52 + 1 + 130, 1, 0, 130, std::string(1, '\0') + std::string(129, 'n') + '\0'), false},
      {"an owner without terminator", rec(52 + 4, 2, 0, 2, std::string("ooa\0", 4)), false},
  };
  DBI_TRANSACTION* t = connected();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FILE* f = tmpfile();
    const std::string data = good + c.tail + (c.cut ? "" : good);
    fwrite(data.data(), 1, data.size(), f);
    fflush(f);
    SH_LIST* list = dbi_table_list_read(t, fileno(f));
    EXPECT_EQ(names(list), std::vector<std::string>{"ab"});
    DBI_DeleteDir(pool_, list);
    fclose(f);
  }
  // The longest record the buffer takes is read whole.
  FILE* f = tmpfile();
  const std::string owner(2762 - 52 - 129 - 1, 'o');
  const std::string big = rec(2762, (DWORD)owner.size() + 1, 0, 129, owner + '\0' + std::string(128, 'n') + '\0');
  fwrite(big.data(), 1, big.size(), f);
  fflush(f);
  SH_LIST* list = dbi_table_list_read(t, fileno(f));
  ASSERT_EQ(shlist_get_count(list), 1u);
  EXPECT_EQ(strlen(((DBI_TABLE*)shlist_get_first(list))->owner), owner.size());
  DBI_DeleteDir(pool_, list);
  fclose(f);
  DBI_Disconnect(t);
}

}  // namespace
