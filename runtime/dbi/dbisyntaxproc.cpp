// Stored procedures for scripts: the list of procedure names, and the
// declaration of one procedure as a remote procedure call with its alias.
#include <string.h>

#include <string>
#include <vector>

#include "dbiint.h"
#include "kvdbicat.h"
#include "kvdbisql.h"

namespace {

// Each word ends in a blank so that a name can follow directly, for a parameter as for a
// function's result. Types without a case become string.
const char* type_word(DWORD type) {
  switch (type) {
    case DBI_TYPE_DOUBLE: return "double ";
    case DBI_TYPE_DECIMAL: return "decimal ";
    case DBI_TYPE_LONG: case DBI_TYPE_INT: case DBI_TYPE_SMALLINT: case DBI_TYPE_UINT: case DBI_TYPE_ULONG:
    case DBI_TYPE_LONG4:
      return "long ";
    case DBI_TYPE_DATE: return "date ";
    case DBI_TYPE_TIME: return "time ";
    case DBI_TYPE_DATETIME: return "datetime ";
    case 15: return "blob ";
    case DBI_TYPE_REAL: return "real ";
    default: return "string ";
  }
}

// The driver's procedure list (request 73), or null with its error code.
SH_LIST* procedures(DBI_TRANSACTION* t, int* error) {
  // Cleared so that a driver that leaves the result alone gives a null list and not the previous
  // request's answer.
  t->result = 0;
  dbi::send(t, DBI_REQ_PROC_INFO);
  *error = t->error;
  return t->error ? nullptr : dbi::ptr<SH_LIST>(t->result);
}

// The name alone when the owner is the connection's user, else owner.name.
std::string qualified(const DBI_TRANSACTION* t, const DBI_PROC* p) {
  // The comparison minds case, and without a userid every owner is written out.
  // DBI_PubProcRPCSyntax matches the caller's name against this same spelling.
  if (!p->owner || (t->userid && strcmp(p->owner, t->userid) == 0)) return p->name;
  return std::string(p->owner) + "." + p->name;
}

// The declaration of one procedure, or false with the describe's error.
bool declaration(DBI_TRANSACTION* t, const DBI_PROC* p, std::string& out, int* error) {
  const std::string name = qualified(t, p);
  SH_LIST* params = nullptr;
  // On for the describe alone, and reset before the error is looked at, so a failure does not
  // leave it set.
  t->describemode = 1;
  DBI_ProcDescribe(t, name.c_str(), &params);
  t->describemode = 0;
  // The parameter records stay in the block's pool; the block must not take
  // them for its described columns.
  t->columns = nullptr;
  if ((*error = t->error) != 0) return false;
  out = p->hasresult ? std::string("function ") + type_word(p->returntype) : "subroutine ";
  out += p->name;
  out += "(";
  bool first = true;
  for (auto* a = (DBI_PROC_PARAM*)shlist_get_first(params); a; a = (DBI_PROC_PARAM*)shlist_get_next(params)) {
    if (!first) out += ",";
    first = false;
    if (a->output) out += "ref ";
    out += type_word(a->type);
    out += a->name ? a->name : "";
  }
  DBI_TEXT_BUILDER alias{};
  // The owner goes into the alias even when it is the user: f of user is declared as f with the
  // alias user.f.
  DBI_BuildRPCAlias(t, p->owner, p->name, &alias);
  out += ") RPCFUNC ALIAS FOR \"";
  out += alias.text ? alias.text : "";
  out += "\"";
  if (alias.text) kvstg_fee(t->pool, alias.text);
  return true;
}

}  // namespace

// Appends to the builder, which must be zeroed before its first use; a null or empty owner adds
// neither name nor period.
int KVAPI DBI_BuildRPCAlias(DBI_TRANSACTION* t, const char* owner, const char* name, DBI_TEXT_BUILDER* builder) {
  const char delimiter = t->aliasdelimiter ? (char)t->aliasdelimiter : '"';
  const auto append = [&](const char* word) {
    // Room for each character doubled, two delimiters and the end. The buffer starts as zeros, so
    // an empty first byte means that nothing was delimited and the bare word is used.
    std::vector<char> delimited(2 * strlen(word) + 3);
    DBI_DelimitReservedWord(t, word, delimited.data());
    const char* piece = delimited[0] ? delimited.data() : word;
    std::string escaped;
    for (const char* c = piece; *c; ++c) {
      // Escaping comes after delimiting, so the added delimiters get a tilde too: Order Id becomes
      // ~"Order Id~", and x"y becomes x~"y.
      if (*c == delimiter) escaped += '~';
      escaped += *c;
    }
    kvstg_str_build(t->pool, nullptr, &builder->text, &builder->capacity, &builder->length, escaped.c_str());
  };
  if (owner && *owner) {
    append(owner);
    kvstg_str_build(t->pool, nullptr, &builder->text, &builder->capacity, &builder->length, ".");
  }
  append(name ? name : "");
  return 0;
}

int KVAPI DBI_PubProcList(DBI_TRANSACTION* t, char* buffer, DWORD size) {
  int error = 0;
  SH_LIST* list = procedures(t, &error);
  if (error) return error;
  if (size) buffer[0] = 0;
  int answer = 0;
  DWORD used = 0;
  for (auto* p = (DBI_PROC*)shlist_get_first(list); p; p = (DBI_PROC*)shlist_get_next(list)) {
    const std::string line = qualified(t, p) + "\r\n";
    // Lines go in whole or not at all, with one byte kept for the end, so a cut list is still a
    // terminated string.
    if (used + line.size() + 1 > size) {
      answer = DBI_SYNTAX_NO_ROOM;
      break;
    }
    memcpy(buffer + used, line.c_str(), line.size() + 1);
    used += (DWORD)line.size();
  }
  DBI_DeleteProcDir(t->pool, list);
  return answer;
}

int KVAPI DBI_PubProcRPCSyntax(DBI_TRANSACTION* t, const char* procedure, char* buffer, DWORD size) {
  int error = 0;
  SH_LIST* list = procedures(t, &error);
  if (error) return error;
  // Stands when no procedure matches, which includes a null name.
  int answer = DBI_ERROR_RUNTIME;
  for (auto* p = (DBI_PROC*)shlist_get_first(list); p; p = (DBI_PROC*)shlist_get_next(list)) {
    if (!procedure || qualified(t, p) != procedure) continue;
    std::string text;
    if (!declaration(t, p, text, &error)) {
      answer = error;
    } else if (text.size() + 1 > size) {
      // Here the buffer is left untouched, unlike in DBI_PubProcList, which keeps the lines that
      // fit.
      answer = DBI_SYNTAX_NO_ROOM;
    } else {
      memcpy(buffer, text.c_str(), text.size() + 1);
      answer = 0;
    }
    break;
  }
  // Reached by every outcome once the list was obtained, after the last use of its records.
  DBI_DeleteProcDir(t->pool, list);
  return answer;
}
