// A stand-in of the application server's dispatch library for the tests of
// the transaction context and of result sets, built as "libodispatch.dll"
// into a folder of its own. It says the process runs inside the server (a
// test may say it does not), in a transaction that can still commit (a test
// may say it runs outside any transaction); it journals every vote and log
// line and every result call, each row sent with the values of the bound
// buffers; and its object context has security on and puts the caller in
// the role "managers" only. A test may make the n-th call of a result call
// fail. Built with ODISPATCH_WITHOUT_END_RESULTS it lacks "OstEndResults",
// as an older server's library does.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "kvapi.h"
#include "kvappserver.h"
#include "ole/api/txncontext.h"

namespace {

std::string g_journal;
int g_in_transaction = 1;
int g_in_server = 1;
std::string g_failing_call;
int g_failing_nth = 0;
int g_calls_seen = 0;

struct Bound {
  int32_t datatype;
  const unsigned char* buffer;
  int32_t buffer_length;
  const int32_t* length;
  const int16_t* indicator;
};
std::vector<Bound> g_bound;
std::string g_user;
std::string g_password;

// Copies the identity text into the caller's buffer; 1000, or 0 when it
// does not fit.
int32_t identity(const std::string& text, char* buffer, uint32_t size, uint32_t* length, const char* name) {
  g_journal += std::string(name) + ";";
  if (!buffer || !length || text.size() >= size) return 0;
  memcpy(buffer, text.c_str(), text.size() + 1);
  *length = static_cast<uint32_t>(text.size());
  return 1000;
}

// Journals a result call and answers it: success, or 0 for the call a test
// made fail.
int result_call(const char* name, const std::string& arguments) {
  g_journal += std::string(name) + "(" + arguments + ");";
  if (g_failing_call == name && ++g_calls_seen == g_failing_nth) return 0;
  return KV_OST_SUCCEED;
}

// A fixed-size value of a bound buffer, printed with the format.
template <typename T>
std::string printed(const Bound& b, const char* format) {
  T x;
  memcpy(&x, b.buffer, sizeof x);
  char text[64];
  snprintf(text, sizeof text, format, x);
  return text;
}

// The value of a bound buffer as the row sends it.
std::string bound_value(const Bound& b) {
  if (*b.indicator == -1) return "null";
  switch (b.datatype) {
    case KV_OST_FLOAT8: return printed<double>(b, "%g");
    case KV_OST_REAL: return printed<float>(b, "%gf");
    case KV_OST_INT4: return printed<int32_t>(b, "%d");
    case KV_OST_DATETIME: {
      KV_OST_DATETIME_VALUE x;
      memcpy(&x, b.buffer, sizeof x);
      return std::to_string(x.days) + "/" + std::to_string(x.ticks);
    }
    case KV_OST_DECIMAL:
      // The client-library stand-in writes its decimal as text.
      return "dec:" + std::string(reinterpret_cast<const char*>(b.buffer),
                                  strnlen(reinterpret_cast<const char*>(b.buffer), b.buffer_length));
    default: {
      // A text: its length, and the byte past it must be clear.
      std::string value = "'" + std::string(reinterpret_cast<const char*>(b.buffer), *b.length) + "'";
      if (*b.length >= b.buffer_length || b.buffer[*b.length] != 0) value += "!";
      return value;
    }
  }
}

HRESULT STDMETHODCALLTYPE query(KV_OBJECT_CONTEXT*, const GUID*, void**) { return (HRESULT)0x80004002L; }
ULONG STDMETHODCALLTYPE add_ref(KV_OBJECT_CONTEXT*) { return 2; }
ULONG STDMETHODCALLTYPE release(KV_OBJECT_CONTEXT*) {
  g_journal += "Release;";
  return 1;
}
HRESULT STDMETHODCALLTYPE create(KV_OBJECT_CONTEXT*, const GUID*, const GUID*, void**) { return (HRESULT)0x80004001L; }
HRESULT STDMETHODCALLTYPE vote(KV_OBJECT_CONTEXT*) {
  g_journal += "ContextVote;";
  return 0;
}
BOOL STDMETHODCALLTYPE yes(KV_OBJECT_CONTEXT*) { return TRUE; }
HRESULT STDMETHODCALLTYPE in_role(KV_OBJECT_CONTEXT*, const char16_t* role, BOOL* answer) {
  const std::u16string given(role);
  g_journal += "IsCallerInRole(" + std::to_string(reinterpret_cast<const uint32_t*>(role)[-1]) + ");";
  *answer = given == u"managers" ? TRUE : FALSE;
  return 0;
}

const KV_OBJECT_CONTEXT_VTBL kContextMethods = {query, add_ref, release, create, vote, vote,
                                                vote,  vote,    yes,     yes,    in_role};
KV_OBJECT_CONTEXT g_context = {&kContextMethods};

int journal(const char* call) {
  g_journal += call;
  g_journal += ';';
  return 1;
}

}  // namespace

KVEXPORT int KVAPI OstInOstrel(void) { return g_in_server; }
// The caller's name and password as the server hands them: plain C calls
// that fill the buffer (size bytes) and the length, 1000 on success; the
// password is never journalled.
extern "C" __attribute__((visibility("default"))) int32_t OstGetUserName(char* buffer, uint32_t size,
                                                                         uint32_t* length) {
  return identity(g_user, buffer, size, length, "OstGetUserName");
}
extern "C" __attribute__((visibility("default"))) int32_t OstGetPassword(char* buffer, uint32_t size,
                                                                         uint32_t* length) {
  return identity(g_password, buffer, size, length, "OstGetPassword");
}
KVEXPORT int KVAPI OstInTransaction(void) { return g_in_transaction; }
KVEXPORT int KVAPI OstIsRollbackOnly(void) { return 0; }
KVEXPORT int KVAPI OstCompleteWork(void) { return journal("OstCompleteWork"); }
KVEXPORT int KVAPI OstRollbackWork(void) { return journal("OstRollbackWork"); }
KVEXPORT int KVAPI OstContinueWork(void) { return journal("OstContinueWork"); }
KVEXPORT int KVAPI OstDisallowCommit(void) { return journal("OstDisallowCommit"); }
KVEXPORT void KVAPI OstLog(int level, const char* line) {
  g_journal += "OstLog(" + std::to_string(level) + "," + line + ");";
}
KVEXPORT HRESULT KVAPI GetObjectContext(KV_OBJECT_CONTEXT** context) {
  *context = &g_context;
  return 0;
}

KVEXPORT int KVAPI OstBeginResults(int32_t columns) {
  g_bound.clear();
  return result_call("OstBeginResults", std::to_string(columns));
}
KVEXPORT int KVAPI OstDescribeCol(int32_t column, int32_t zero, const char* name, int32_t datatype,
                                  int32_t max_length, int32_t precision, int32_t scale, int32_t one) {
  char text[200];
  snprintf(text, sizeof text, "%d,%d,%s,%d,%d,%d,%d,%d", column, zero, name, datatype, max_length, precision, scale,
           one);
  return result_call("OstDescribeCol", text);
}
KVEXPORT int KVAPI OstBindCol(int32_t column, int32_t zero, int32_t datatype, void* buffer, int32_t buffer_length,
                              int32_t* length, int16_t* indicator) {
  if (column >= 1) {
    if (g_bound.size() < static_cast<size_t>(column)) g_bound.resize(column);
    g_bound[column - 1] = {datatype, static_cast<const unsigned char*>(buffer), buffer_length, length, indicator};
  }
  char text[64];
  snprintf(text, sizeof text, "%d,%d,%d,%d", column, zero, datatype, buffer_length);
  return result_call("OstBindCol", text);
}
KVEXPORT int KVAPI OstSendData(void) {
  std::string row;
  for (const Bound& b : g_bound) row += (row.empty() ? "" : ",") + bound_value(b);
  return result_call("OstSendData", row);
}
#ifndef ODISPATCH_WITHOUT_END_RESULTS
KVEXPORT int KVAPI OstEndResults(int32_t rows) { return result_call("OstEndResults", std::to_string(rows)); }
#endif

// What the library was asked since the last call, cleared.
KVEXPORT const char* KVAPI odispatch_journal(void) {
  static std::string taken;
  taken.swap(g_journal);
  g_journal.clear();
  return taken.c_str();
}

// Whether the process runs inside a server transaction from now on.
KVEXPORT void KVAPI odispatch_set_in_transaction(int in_transaction) { g_in_transaction = in_transaction; }

// The identity of the caller the server answers from now on.
KVEXPORT void KVAPI odispatch_set_caller(const char* user, const char* password) {
  g_user = user ? user : "";
  g_password = password ? password : "";
}

// Whether the process runs inside the application server from now on.
KVEXPORT void KVAPI odispatch_set_in_server(int in_server) { g_in_server = in_server; }

// The nth call (from 1) of the named result call fails from now on; 0 none.
KVEXPORT void KVAPI odispatch_fail_call(const char* name, int nth) {
  g_failing_call = name ? name : "";
  g_failing_nth = nth;
  g_calls_seen = 0;
}
