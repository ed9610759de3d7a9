// The trace driver ("Trace <dbms>"): loads the inner driver of the DBMS value
// after "Trace " by the same name rule, forwards every request to it and
// writes one line per request into the trace log: the request with its
// arguments, the outcome (error code, DBMS error code, result word and
// message) and the time the inner driver took. Passwords never reach the
// log: the log-in and database passwords and the DBParm values of keys
// that name a password show as "****".
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include <windows.h>

#include "dbi_request_codes.h"
#include "dbi_request_names.h"
#include "kvcrt.h"
#include "kvdbi.h"
#include "kvdbitext.h"
#include "kvplat_base.h"

namespace {

constexpr const char kHidden[] = "****";
constexpr UINT kMsgDriverMissing = 137;
constexpr int kMaxInner = 8;

struct Inner {
  char library[16];
  DBI_ENTRY entry;
};

std::mutex g_lock;
Inner g_inner[kMaxInner];
int g_ninner = 0;

// The inner DBMS value: what follows the word "Trace" and its blanks.
const char* inner_dbms(const char* dbms) {
  const char* p = dbms + (strncasecmp(dbms, "Trace", 5) == 0 ? 5 : 0);
  while (*p == ' ') ++p;
  return p;
}

// The inner driver's entry point, its library loaded once for the process.
DBI_ENTRY inner_entry(const char* dbms) {
  char library[16];
  DBI_LibraryName(nullptr, 0, library, inner_dbms(dbms), nullptr);
  _mbslwr((unsigned char*)library);
  std::lock_guard<std::mutex> hold(g_lock);
  for (int i = 0; i < g_ninner; ++i)
    if (strcmp(g_inner[i].library, library) == 0) return g_inner[i].entry;
  HMODULE module = library[0] && strcmp(library, "kvtra70j.dll") != 0 ? LoadLibraryA(library) : nullptr;
  if (!module) return nullptr;
  DBI_ENTRY entry = KVGetDBIProc(library, module);
  if (entry && g_ninner < kMaxInner) {
    memcpy(g_inner[g_ninner].library, library, sizeof library);
    g_inner[g_ninner++].entry = entry;
  }
  return entry;
}

void inner_missing(DBI_TRANSACTION* t) {
  HMODULE runtime = GetModuleHandleA("kvvm70j.dll");
  if (!runtime) runtime = GetModuleHandleA(nullptr);  // a program that carries the runtime itself
  char format[sizeof t->message];
  LoadStringA(runtime, kMsgDriverMissing, format, (int)sizeof format);
  const char* at = strstr(format, "%s");
  const std::string message =
      at ? std::string(format, (size_t)(at - format)) + inner_dbms(t->dbms) + (at + 2) : std::string(format);
  kvdbi_copy_cut(t->message, sizeof t->message, message.c_str());
  t->error = DBI_ERROR_RUNTIME;
  t->dbcode = DBI_DBCODE_FAILED;
}

bool names_a_password(const std::string& key) {
  std::string lower;
  for (char c : key) lower += (char)(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower.find("pass") != std::string::npos || lower.find("pwd") != std::string::npos;
}

// The DBParm text with the values of password keys hidden.
std::string masked_dbparm(const char* text) {
  std::string out;
  for (const char* p = text; *p;) {
    const char* eq = p;
    while (*eq && *eq != '=' && *eq != ',') ++eq;
    out.append(p, eq);
    if (*eq != '=') {
      if (*eq) out += *eq++;
      p = eq;
      continue;
    }
    const char* end = eq + 1;
    for (bool quoted = false; *end && (quoted || *end != ','); ++end)
      if (*end == '\'') quoted = !quoted;
    const std::string key(p, eq);
    out += '=';
    if (names_a_password(key))
      out += kHidden;
    else
      out.append(eq + 1, end);
    p = end;
  }
  return out;
}

void add_text(std::string& line, const char* name, const char* text) {
  line += ' ';
  line += name;
  line += text ? "='" + std::string(text) + "'" : std::string("=null");
}

void add_hidden(std::string& line, const char* name, const char* text) {
  line += ' ';
  line += name;
  line += text ? std::string("=") + kHidden : std::string("=null");
}

// The connection texts of a log-in or connect request.
void add_connection(std::string& line, const DBI_TRANSACTION* t) {
  add_text(line, "dbms", t->dbms);
  add_text(line, "servername", t->servername);
  add_text(line, "logid", t->logid);
  add_hidden(line, "logpass", t->logpass);
  add_text(line, "dbparm", t->dbparm ? masked_dbparm(t->dbparm).c_str() : nullptr);
  add_text(line, "database", t->database);
  add_text(line, "userid", t->userid);
  add_hidden(line, "dbpass", t->dbpass);
  add_text(line, "lock", t->lock);
}

DWORD word_at(const DBI_TRANSACTION* t, int offset) {
  DWORD w;
  memcpy(&w, (const char*)t + offset, sizeof w);
  return w;
}

std::string request_text(const DBI_TRANSACTION* t, int code) {
  const DBI_REQUEST_INFO* info = dbi_request_info(code);
  std::string line = std::to_string(code) + " " + (info ? info->name : "REQUEST");
  char word[16];
  for (int i = 0; info && i < 6 && info->args[i].offset; ++i) {
    const DWORD w = word_at(t, info->args[i].offset);
    const std::string name = std::to_string(info->args[i].offset);
    if (info->args[i].text && w) {
      add_text(line, name.c_str(), (const char*)(uintptr_t)w);
    } else {
      snprintf(word, sizeof word, "0x%X", (unsigned)w);
      line += " " + name + "=" + word;
    }
  }
  if (code == DBI_REQ_LOGIN || code == DBI_REQ_CONNECT || code == DBI_REQ_DIALOG_CONNECT) add_connection(line, t);
  return line;
}

// The log's file: the setting LogFile of the section DBTrace, else
// dbtrace.log in the Windows directory.
std::string log_path() {
  char setting[MAX_PATH] = "";
  GetProfileStringA("DBTrace", "LogFile", "", setting, sizeof setting);
  char host[1024];
  if (setting[0] && kvplat_path_to_host(setting, host, sizeof host) >= 0) return host;
  return std::string(kvplat_windows_dir()) + "/dbtrace.log";
}

void write_line(const std::string& cp932) {
  std::string utf8(cp932.size() * 3 + 1, '\0');
  const int n = kvplat_cp932_to_utf8(cp932.c_str(), (int)cp932.size(), utf8.data(), (int)utf8.size());
  utf8.resize(n > 0 ? (size_t)n : 0);
  utf8 += '\n';
  std::lock_guard<std::mutex> hold(g_lock);
  const int fd = open(log_path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  fchmod(fd, 0600);
  if (write(fd, utf8.data(), utf8.size()) < 0) {
    // A log that cannot be written loses the line; the request has run.
  }
  close(fd);
}

double seconds(const timespec& a, const timespec& b) {
  return (double)(b.tv_sec - a.tv_sec) + (double)(b.tv_nsec - a.tv_nsec) / 1e9;
}

}  // namespace

KVEXPORT int KVAPI TraceMainDispatcher(DBI_TRANSACTION* t) {
  const int code = t->request;
  // The arguments as they were sent: the inner driver may change them.
  std::string line = request_text(t, code);
  timespec wall{}, start{}, end{};
  clock_gettime(CLOCK_REALTIME, &wall);
  clock_gettime(CLOCK_MONOTONIC, &start);
  int answer = 0;
  if (DBI_ENTRY entry = inner_entry(t->dbms))
    answer = entry(t);
  else
    inner_missing(t);
  clock_gettime(CLOCK_MONOTONIC, &end);
  tm local{};
  localtime_r(&wall.tv_sec, &local);
  char head[64], tail[96];
  strftime(head, sizeof head, "%Y-%m-%d %H:%M:%S", &local);
  snprintf(tail, sizeof tail, " | 259=%d 503=%d 267=0x%X | ", (int)t->error, (int)t->dbcode, (unsigned)t->result);
  char took[32];
  snprintf(took, sizeof took, " | %.6f s", seconds(start, end));
  snprintf(head + strlen(head), sizeof head - strlen(head), ".%06ld ", (long)(wall.tv_nsec / 1000));
  write_line(head + line + tail + t->message + took);
  return answer;
}
