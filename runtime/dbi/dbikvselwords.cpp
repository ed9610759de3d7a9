// The keyword tables of the graphical select syntax. Each table is searched
// by binary search without regard to case, so its rows stand in that order;
// the build refuses a table whose rows do not.
#include "dbikvsel_local.h"

namespace dbi::kvsel {

namespace {

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// The order of both the build check and the search, so the two cannot disagree. Only ASCII letters
// are folded, whatever the locale. A word sorts before its own extensions because the terminator
// is the smallest byte: "date" stands before "datelist".
constexpr int compare(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char x = (unsigned char)lower(*a), y = (unsigned char)lower(*b);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

// Equal neighbours fail too, so a word cannot appear twice in a table, not even in different case.
template <int N>
constexpr bool sorted(const Keyword (&rows)[N]) {
  for (int i = 1; i < N; ++i)
    if (compare(rows[i - 1].name, rows[i].name) >= 0) return false;
  return true;
}

// The count comes from the array itself, so a new row needs no other change here. The rows must be
// a true array, not a pointer, for both sizeof and sorted() to work.
#define KV_TABLE(var, rows_name)                                              \
  static_assert(sorted(rows_name), #rows_name " must stand in search order"); \
  const Table var{rows_name, (int)(sizeof rows_name / sizeof rows_name[0])}

constexpr Keyword kTailRows[] = {{"ARG", kTailArg}, {"ORDER", kTailOrder}, {"UNION", kTailUnion}};
constexpr Keyword kHeadRows[] = {{"KVSELECT", kHeadSelect}};
constexpr Keyword kClauseRows[] = {
    {"COLUMN", kColumn}, {"COMPUTE", kCompute}, {"DISTINCT", kDistinct}, {"GROUP", kGroup},   {"HAVING", kHaving},
    {"JOIN", kJoin},     {"TABLE", kTable},     {"VERSION", kVersion},   {"WHERE", kWhere},
};
constexpr Keyword kColumnRows[] = {{"NAME", kColumnName}};
constexpr Keyword kGroupRows[] = {{"ALL", kGroupAll}, {"NAME", kGroupName}};
constexpr Keyword kHavingRows[] = {
    {"EXP1", kHavingExp1}, {"EXP2", kHavingExp2}, {"LOGIC", kHavingLogic}, {"OP", kHavingOp}};
// Rows follow the alphabet, not the codes: RIGHT has code 1 but stands last. A new row goes where
// its word sorts.
constexpr Keyword kJoinRows[] = {{"LEFT", kJoinLeft},     {"OP", kJoinOp},       {"OUTER1", kJoinOuter1},
                                 {"OUTER2", kJoinOuter2}, {"RIGHT", kJoinRight}};
constexpr Keyword kOrderRows[] = {{"ASC", kOrderAsc}, {"NAME", kOrderName}};
constexpr Keyword kBooleanRows[] = {{"FALSE", 0}, {"NO", 0}, {"TRUE", 1}, {"YES", 1}};
constexpr Keyword kTableRows[] = {{"ALIAS", kTableAlias}, {"HOLDLOCK", kTableHoldlock}, {"NAME", kTableName}};
constexpr Keyword kArgRows[] = {{"NAME", kArgName}, {"TYPE", kArgType}};
constexpr Keyword kWhereRows[] = {
    {"EXP1", kWhereExp1}, {"EXP2", kWhereExp2}, {"LOGIC", kWhereLogic}, {"NEST", kWhereNest}, {"OP", kWhereOp}};
// Argument types, with the pipeline argument type of each code below.
constexpr Keyword kArgTypeRows[] = {
    {"date", 0},   {"datelist", 5},     {"datetime", 1},   {"datetimelist", 6}, {"number", 2},
    {"numberlist", 7}, {"string", 3}, {"stringlist", 8}, {"time", 4},         {"timelist", 9},
};
// By argument-type code: date, datetime, number, string, time, then the
// lists of each.
constexpr uint8_t kPipelineArgTypes[] = {7, 5, 1, 3, 9, 8, 6, 2, 4, 10};

}  // namespace

// These have external linkage only because the header declares them extern first; a
// namespace-scope const would otherwise be local to its file.
KV_TABLE(kTails, kTailRows);
KV_TABLE(kHeads, kHeadRows);
KV_TABLE(kClauses, kClauseRows);
KV_TABLE(kColumnAttrs, kColumnRows);
KV_TABLE(kGroupAttrs, kGroupRows);
KV_TABLE(kHavingAttrs, kHavingRows);
KV_TABLE(kJoinAttrs, kJoinRows);
KV_TABLE(kOrderAttrs, kOrderRows);
KV_TABLE(kBooleans, kBooleanRows);
KV_TABLE(kTableAttrs, kTableRows);
KV_TABLE(kArgAttrs, kArgRows);
KV_TABLE(kWhereAttrs, kWhereRows);
KV_TABLE(kArgTypes, kArgTypeRows);

// Whole words only, no prefixes. "group" among the nine clauses meets HAVING (row 4), COMPUTE (1),
// DISTINCT (2), then GROUP (3), whose code is 3. A word not found leaves low above high and gives
// -1, which is never a keyword's code.
int lookup(const Table& table, const char* word) {
  int low = 0, high = table.count - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int c = compare(word, table.entries[mid].name);
    if (c == 0) return table.entries[mid].code;
    if (c < 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return -1;
}

// The code is an index into the byte array, whose sizeof is therefore its number of entries:
// "date" (0) gives 7, "numberlist" (7) gives 2. A code out of range, such as the -1 of a failed
// lookup, gives 0, a value no keyword maps to.
uint8_t argument_type(int code) {
  return code >= 0 && code < (int)sizeof kPipelineArgTypes ? kPipelineArgTypes[code] : 0;
}

}  // namespace dbi::kvsel
