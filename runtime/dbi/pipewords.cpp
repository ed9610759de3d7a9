// The names of the pipeline syntax: column types, retrieval-argument types
// and pipeline kinds.
#include <string.h>

#include <kvcrt.h>

#include "pipeint.h"

namespace dp {

// Code 6 is written as "int"; the second "int" (11) is only read.
const Word kColumnTypes[] = {
    {1, "char"},    {2, "varchar"}, {3, "double"}, {4, "decimal"},    {5, "long"},  {6, "int"},
    {7, "date"},    {8, "time"},    {9, "datetime"}, {11, "int"},     {14, "string"}, {15, "blob"},
    {16, "bit"},    {17, "money"},  {18, "timestamp"}, {19, "uint"},  {20, "ulong"}, {21, "real"},
    {0, nullptr},
};

// The entry with a null name ends the table; both lookups below run until they meet it, so it has
// to stay last.
const Word kArgTypes[] = {
    {DP_ARG_NUMBER, "Number"},       {DP_ARG_NUMBER_ARRAY, "Number array"},
    {DP_ARG_STRING, "String"},       {DP_ARG_STRING_ARRAY, "String array"},
    {DP_ARG_DATETIME, "Datetime"},   {DP_ARG_DATETIME_ARRAY, "Datatime array"},
    {DP_ARG_DATE, "Date"},           {DP_ARG_DATE_ARRAY, "Date array"},
    {DP_ARG_TIME, "Time"},           {DP_ARG_TIME_ARRAY, "Time array"},
    {0, nullptr},
};

// DP_BlocksToText writes these words as the pipeline's type and fails for a kind that is not
// listed.
const Word kKinds[] = {
    {DP_KIND_CREATE, "create"}, {DP_KIND_REPLACE, "replace"}, {DP_KIND_REFRESH, "refresh"},
    {DP_KIND_APPEND, "append"}, {DP_KIND_UPDATE, "update"},   {0, nullptr},
};

// Ignores case and returns the first match, so table order decides between equal names: "int"
// gives 6, not 11.
int32_t code_of(const Word* table, const char* name) {
  for (; table->name; ++table)
    if (_mbsicmp((const unsigned char*)table->name, (const unsigned char*)name) == 0) return table->code;
  // Not 0, which is the code of the end entry.
  return -1;
}

// Null tells the caller that the code has no word: 22 is not among the column types, so writing
// such a column fails.
const char* name_of(const Word* table, int32_t code) {
  for (; table->name; ++table)
    if (table->code == code) return table->name;
  return nullptr;
}

}  // namespace dp
