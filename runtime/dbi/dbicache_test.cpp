// The statement cache: lookups, returns within the limit, statistics, and
// the copies of described columns it keeps.
#include <string>
#include <vector>

#include "dbimock_testing.h"

namespace {

class DbiCache : public MockDriver {
 protected:
  void SetUp() override {
    MockDriver::SetUp();
    t_ = connected();
    forget();
  }
  void TearDown() override {
    DBI_Disconnect(t_);
    MockDriver::TearDown();
  }
  DBI_SQLCACHE_ENTRY* registered(const char* sql, DWORD statement) {
    DBI_SQLCACHE_ENTRY* e = nullptr;
    DBI_SQLCacheRegisterSQLStatement(t_, sql, statement, &e);
    return e;
  }
  DBI_SQLCACHE_ENTRY* lookup(const char* sql) {
    DBI_SQLCACHE_ENTRY* e = nullptr;
    DBI_SQLCacheRequestSqlStatement(t_, t_->cache, sql, &e);
    return e;
  }
  void give_back(DBI_SQLCACHE_ENTRY* e) { DBI_SQLCacheMakeSQLStatementAvailable(t_, e, t_->cache); }
  std::vector<DWORD> cached_statements() {
    std::vector<DWORD> out;
    SH_LIST* l = t_->cache->entries;
    for (auto* e = (DBI_SQLCACHE_ENTRY*)shlist_get_first(l); e; e = (DBI_SQLCACHE_ENTRY*)shlist_get_next(l))
      out.push_back(e->statement);
    return out;
  }

  DBI_TRANSACTION* t_ = nullptr;
};

TEST_F(DbiCache, LookupComparesTheTextWithoutItsLeadingBlanksOnly) {
  t_->cache->limit = 5;
  give_back(registered("\t\r\n select 1", 11));
  struct Case {
    const char* sql;
    bool hit;
  } cases[] = {{"select 1", true}, {"SELECT 1", false}, {"select 1 ", false}, {"  \n\tselect 1", true}};
  DWORD hits = 0, misses = 0;
  for (const Case& c : cases) {
    DBI_SQLCACHE_ENTRY* e = lookup(c.sql);
    EXPECT_EQ(e != nullptr, c.hit) << c.sql;
    c.hit ? ++hits : ++misses;
    if (e) {
      EXPECT_STREQ(e->sql, "select 1");
      // Held by its statement until it is returned: the same lookup misses.
      EXPECT_EQ(lookup(c.sql), nullptr);
      ++misses;
      give_back(e);
    }
  }
  EXPECT_EQ(t_->cache->hits, hits);
  EXPECT_EQ(t_->cache->misses, misses);
  DBI_SQLCACHE_ENTRY* e = lookup("select 1");
  EXPECT_EQ(e->uses, 3u);
  give_back(e);
}

TEST_F(DbiCache, ReturnBeyondTheLimitDiscardsTheOldest) {
  t_->cache->limit = 3;
  for (DWORD s = 1; s <= 3; ++s) give_back(registered(("q" + std::to_string(s)).c_str(), s));
  EXPECT_TRUE(codes().empty());
  EXPECT_EQ(cached_statements(), (std::vector<DWORD>{3, 2, 1}));
  DBI_SQLCACHE_ENTRY* oldest = (DBI_SQLCACHE_ENTRY*)shlist_get_last(t_->cache->entries);
  give_back(registered("q4", 4));
  ASSERT_EQ(codes(), (std::vector<int>{247}));
  EXPECT_EQ(call(247).argb, 0u);
  EXPECT_EQ(call(247).argc, (DWORD)(uintptr_t)oldest);
  EXPECT_EQ(cached_statements(), (std::vector<DWORD>{4, 3, 2}));
}

TEST_F(DbiCache, LimitZeroKeepsOnlyTheEntryReturnedLast) {
  t_->cache->limit = 0;
  for (DWORD s = 1; s <= 3; ++s) {
    give_back(registered(("q" + std::to_string(s)).c_str(), s));
    EXPECT_EQ(cached_statements(), (std::vector<DWORD>{s}));
  }
  EXPECT_EQ(codes(), (std::vector<int>{247, 247}));
}

// A driver returns a statement to the cache in the middle of a request of
// its own (a prepare with a parameter list, say): the discard it causes
// hands the entry over in the block's argument words and gives them back.
TEST_F(DbiCache, DiscardGivesTheBlocksArgumentWordsBack) {
  t_->cache->limit = 0;
  give_back(registered("q1", 1));
  DBI_SQLCACHE_ENTRY* old = (DBI_SQLCACHE_ENTRY*)shlist_get_first(t_->cache->entries);
  forget();
  t_->request = 242, t_->argb = 3, t_->argc = 0x5150;
  give_back(registered("q2", 2));
  ASSERT_EQ(codes(), (std::vector<int>{247}));
  EXPECT_EQ(call(247).argb, 0u);
  EXPECT_EQ(call(247).argc, (DWORD)(uintptr_t)old);
  EXPECT_EQ(+t_->request, 242);
  EXPECT_EQ(+t_->argb, 3u);
  EXPECT_EQ(+t_->argc, 0x5150u);
  EXPECT_EQ(cached_statements(), (std::vector<DWORD>{2}));
}

TEST_F(DbiCache, ReturningNoEntryReportsToTheDriverAndRestoresTheBlock) {
  t_->request = 23, t_->error = 1, t_->result = 77, t_->argc = 5;
  give_back(nullptr);
  ASSERT_EQ(codes(), (std::vector<int>{241}));
  EXPECT_STREQ((const char*)(uintptr_t)call(241).argc, "assertion failed! pEntry && pListkvdbi6");
  EXPECT_EQ(+t_->request, 23);
  EXPECT_EQ(+t_->error, 1);
  EXPECT_EQ(+t_->result, 77u);
  EXPECT_EQ(+t_->argc, 5u);
  EXPECT_EQ(shlist_get_count(t_->cache->entries), 0u);
}

TEST_F(DbiCache, StatisticsCountHitsMissesAndEntries) {
  EXPECT_STREQ(DBI_SQLCacheStatistics(t_, 0), "");
  t_->cache->limit = 4;
  give_back(registered("a", 1));
  give_back(lookup("a"));
  lookup("b");
  lookup("c");
  const char* text = DBI_SQLCacheStatistics(t_, 1);
  EXPECT_STREQ(text, "1 Cache Hits,2 Cache Misses,1 entries in Cache");
  EXPECT_EQ(+t_->returntext, text);
}

TEST_F(DbiCache, DescribedColumnsComeBackFromTheEntry) {
  DBI_COLUMN d{};
  d.name = (char*)"id";
  d.sqlname = (char*)"ID";
  d.type = DBI_TYPE_LONG, d.length = 4, d.precision = 10;
  d.colflags = 2, d.position = 1, d.updatable = 1, d.keycolumn = 1, d.alignment = 3;
  d.label = (char*)"not kept";
  SH_LIST* columns = shlist_new(pool_, nullptr);
  shlist_insert(columns, &d);
  DBI_SQLCACHE_ENTRY* e = registered("select id from t", 9);
  EXPECT_EQ(DBI_SQLCacheRequestDescribe(t_, e), nullptr);
  DBI_SQLCacheRegisterDescribe(t_, e, columns);
  shlist_delete(columns);
  SH_LIST* back = DBI_SQLCacheRequestDescribe(t_, e);
  ASSERT_EQ(shlist_get_count(back), 1u);
  auto* c = (DBI_COLUMN*)shlist_get_first(back);
  EXPECT_STREQ(c->name, "id");
  EXPECT_STREQ(c->sqlname, "ID");
  EXPECT_EQ(+c->type, (DWORD)DBI_TYPE_LONG);
  EXPECT_EQ(+c->length, 4u);
  EXPECT_EQ(+c->precision, 10u);
  EXPECT_EQ(+c->colflags + c->position + c->updatable + c->keycolumn + c->alignment, 8u);
  EXPECT_EQ(+c->label, nullptr);
  t_->columns = back;
  DBI_CleanUpColumnList(t_);
  give_back(e);
}

TEST_F(DbiCache, DisconnectDiscardsEveryCachedEntry) {
  t_->cache->limit = 5;
  give_back(registered("a", 1));
  give_back(registered("b", 2));
  DBI_Disconnect(t_);
  EXPECT_EQ(codes(), (std::vector<int>{247, 247, 4, 219}));
  t_ = connected("SQLCache=10");
  EXPECT_EQ(t_->cache->limit, 10u);
}

}  // namespace
