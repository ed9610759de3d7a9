// Stands in for the script compiler library in tests: records the calls it
// gets in a log the tests read through standin_log, answers a block compile
// with the result the test asks for (STANDIN_COMPILE_RESULT, default 1),
// and scans sources in which a line starting with '@' and a kind digit
// opens a block. Built without the block compile entry when
// STANDIN_NO_COMPILE is defined.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>


#define STANDIN_API extern "C" __attribute__((visibility("default"))) __attribute__((stdcall))

namespace {

std::string log_text;
int compile_context = 0;

struct Scanner {
  unsigned words[3];
  unsigned* records;
  unsigned count;
};
Scanner scanner;
std::vector<unsigned> records;

void note(const std::string& line) { log_text += line + "\n"; }

}  // namespace

STANDIN_API const char* standin_log() { return log_text.c_str(); }
STANDIN_API void standin_clear() { log_text.clear(); }

STANDIN_API void _cm_compiler_error(void* context, int message, const char* text) {
  note("error " + std::to_string(message) + " " + (text ? text : "-") +
       (context == &compile_context ? " ctx" : " noctx"));
}

STANDIN_API void* cm_get_curr_this(void*) { return &compile_context; }

STANDIN_API void cm_free_error_list(void* context) { note(context == &compile_context ? "free ctx" : "free noctx"); }

#ifndef STANDIN_NO_COMPILE
STANDIN_API int cm_src_block_compile(void* context, const char* entry, char** texts, unsigned* kinds,
                                     unsigned count, int scripts) {
  std::string line = "compile " + std::string(entry ? entry : "-") + " " + std::to_string(count) + " " +
                     std::to_string(scripts) + (context == &compile_context ? " ctx" : " noctx");
  for (unsigned i = 0; i < count; ++i) line += " [" + std::to_string(kinds[i]) + "]" + texts[i];
  note(line);
  const char* answer = getenv("STANDIN_COMPILE_RESULT");
  return answer ? atoi(answer) : 1;
}
#endif

// Machine-code generation: each step noted with what it was given; the
// group step fails for a group id the test names in STANDIN_GEN_FAIL.
STANDIN_API int cm_gen_exe_setup(void* session, void* request) {
  note(std::string("gen setup") + (session && request ? "" : " null"));
  return 1;
}
STANDIN_API int cm_gen_group_code(void*, void*, unsigned short group) {
  note("gen group " + std::to_string(group));
  const char* fail = getenv("STANDIN_GEN_FAIL");
  return !fail || atoi(fail) != group;
}
STANDIN_API int cm_gen_finish_up(void*, void*, int failed) {
  note("gen finish " + std::to_string(failed));
  return 1;
}

// Debugger expressions: "true" and "false" give a boolean, a number a long,
// anything else fails; each call noted with its text.
struct ResultNode {
  unsigned value;
  unsigned short flags, type;
};
STANDIN_API int cm_evaluate_expression(void* context, const char* text, ResultNode* result) {
  note(std::string("evaluate ") + (text ? text : "-") + (context == &compile_context ? " ctx" : " noctx"));
  if (!text || !result) return 0;
  std::string t(text);
  if (t == "true" || t == "false") {
    result->type = 7;
    result->value = t == "true";
    return 1;
  }
  char* end = nullptr;
  long n = strtol(text, &end, 10);
  if (end == text || *end) return 0;
  result->type = 2;
  result->value = (unsigned)n;
  return 1;
}

STANDIN_API void* scn_init(void*, void*) {
  note("scn_init");
  return &scanner;
}

// Lines counted from 1; a line "@k..." opens a block of kind k that runs to
// the line before the next marker or to the last line.
STANDIN_API int scn_source(Scanner* s, int(__attribute__((stdcall)) * getch)(void)) {
  std::string text;
  for (int c; (c = getch()) != 0;) text += (char)c;
  records.clear();
  unsigned line = 1;
  size_t at = 0;
  while (at <= text.size()) {
    size_t eol = text.find('\n', at);
    if (at < text.size() && text[at] == '@') {
      if (!records.empty()) records[records.size() - 1] = line - 1;
      records.push_back(at + 1 < text.size() ? (unsigned)(text[at + 1] - '0') : 0);
      records.push_back(line);
      records.push_back(line);
    }
    if (eol == std::string::npos) break;
    at = eol + 1;
    if (at == text.size()) break;
    ++line;
  }
  if (!records.empty()) records[records.size() - 1] = line;
  s->records = records.data();
  s->count = (unsigned)(records.size() / 3);
  return text.find("!bad") == std::string::npos ? 1 : 0;
}
