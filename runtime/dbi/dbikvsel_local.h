// The graphical select syntax inside the database interface: its keyword
// tables (dbikvselwords.cpp holds them, the one place where a word and its
// code are paired) and the lookups the conversion and the argument reader
// share.
#ifndef KV_DBI_DBIKVSEL_LOCAL_H
#define KV_DBI_DBIKVSEL_LOCAL_H

#include <stdint.h>

namespace dbi::kvsel {

// One keyword: a 20-byte name and its code.
struct Keyword {
  char name[20];
  int32_t code;
};
static_assert(sizeof(Keyword) == 24, "a keyword entry is 24 bytes");

struct Table {
  const Keyword* entries;
  int count;
};

// The codes of each table.
enum Tail { kTailArg = 0, kTailOrder = 1, kTailUnion = 2 };
enum Head { kHeadSelect = 0 };
enum Clause {
  kColumn = 0,
  kCompute = 1,
  kDistinct = 2,
  kGroup = 3,
  kHaving = 4,
  kJoin = 5,
  kTable = 6,
  kWhere = 7,
  kVersion = 8,
};
enum ColumnAttr { kColumnName = 0 };
enum GroupAttr { kGroupAll = 0, kGroupName = 1 };
enum HavingAttr { kHavingExp1 = 0, kHavingExp2 = 1, kHavingLogic = 2, kHavingOp = 3 };
enum JoinAttr { kJoinLeft = 0, kJoinRight = 1, kJoinOp = 2, kJoinOuter1 = 3, kJoinOuter2 = 4 };
enum OrderAttr { kOrderName = 0, kOrderAsc = 1 };
enum TableAttr { kTableName = 0, kTableAlias = 1, kTableHoldlock = 2 };
enum ArgAttr { kArgName = 0, kArgType = 1 };
enum WhereAttr { kWhereExp1 = 0, kWhereExp2 = 1, kWhereOp = 2, kWhereLogic = 3, kWhereNest = 4 };

extern const Table kTails, kHeads, kClauses, kColumnAttrs, kGroupAttrs, kHavingAttrs, kJoinAttrs, kOrderAttrs,
    kBooleans, kTableAttrs, kArgAttrs, kWhereAttrs, kArgTypes;

// The code of the word in the table (compared without regard to case), or
// -1 when the table does not hold it.
int lookup(const Table& table, const char* word);

// The pipeline argument type of an argument-type keyword's code.
uint8_t argument_type(int code);

}  // namespace dbi::kvsel

#endif
