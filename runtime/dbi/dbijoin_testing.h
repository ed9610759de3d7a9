// The outer joins of a statement as the connection's driver writes them
// back, for the tests that run that text on the DBMS.
#ifndef KV_DBI_DBIJOIN_TESTING_H
#define KV_DBI_DBIJOIN_TESTING_H

#include <string>

#include "kvdbi.h"
#include "kvdbisql.h"

// The join text of the statement's FROM clause ("(no joins)" when the
// parser found none, "(failed)" when the driver wrote none).
inline std::string written_joins(DBI_TRANSACTION* t, const char* statement) {
  DBI_ParseFrom(t, statement, nullptr, nullptr);
  auto* joins = (SH_LIST*)(uintptr_t)t->result;
  if (!joins) return "(no joins)";
  char* text = nullptr;
  DBI_OuterJoinSyntax(t, joins, &text);
  return t->error || !text ? "(failed)" : text;
}

// The row expression "a|b" of two columns "a, b", a NULL shown as "-".
inline std::string joined_row(std::string columns) {
  return "coalesce(" + columns.replace(columns.find(", "), 2, ", '-') || '|' || coalesce(") + ", '-')";
}

#endif
