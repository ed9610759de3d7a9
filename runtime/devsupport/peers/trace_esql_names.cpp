// The one table of the embedded-SQL statement names.
#include "devsupport/peers/trace_esql_names.h"

namespace {

// Turns a statement code into its display name by a linear search of a constant table. The codes
// have gaps (15 to 20, 26 to 450), so every entry carries its own code instead of being found by
// index.
struct EsqlName {
  uint32_t code;
  const char* text;
};

constexpr EsqlName kNames[] = {
    {4, "DB Connect"},
    {5, "DB Commit"},
    {6, "DB Rollback"},
    {7, "DB Disconnect"},
    {8, "DB Close"},
    {9, "DB Open"},
    {10, "DB Delete"},
    {11, "DB Update"},
    {12, "DB Execute"},
    {13, "DB Fetch"},
    {14, "DB Insert"},
    {15, "DB Select"},
    {20, "DB Execute Dynamic"},
    {21, "DB Prepare"},
    {22, "DB Open Dynamic"},
    {23, "DB Execute Dynamic Procedure"},
    {24, "DB Describe"},
    {25, "DB Select Blob"},
    {26, "DB Update Blob"},
    {450, "DB Delete with cursor"},
    {451, "DB Execute Immediate"},
    {452, "DB Execute Dynamic with Description"},
    {453, "DB Fetch with Description"},
    {454, "DB Open Dynamic with Description"},
    {455, "DB Update with Cursor"},
};

}  // namespace

// The result is never null and is a constant text that the caller must not free.
extern "C" const char* trace_esql_name(uint32_t code) {
  for (const EsqlName& n : kNames)
    if (n.code == code) return n.text;
  return "DM <unknown>";
}
