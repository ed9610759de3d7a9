// The references to the external script files of a page: each file once,
// its path joined to the resource base unless it names a host itself.
#include <string.h>

#include <string>

#include "html/api/rzhtmlcontext.h"

namespace {

// An in_script of 1 means the caller is inside an open SCRIPT element. A file already included
// returns 0 like a new one; a null name gives RZ_HTML_NO_SCRIPT_FILE.
int32_t include(RZ_HTML_CONTEXT* c, const char* file, int in_script) {
  if (!file) return RZ_HTML_NO_SCRIPT_FILE;
  std::string path;
  const char* base = c->resource_base;
  if (base && !strstr(file, "//")) {
    path = base;
    // A slash is added only when neither side has one: "/res" and "a.js" give "/res/a.js", as do
    // "/res/" and "a.js".
    if (!(path.size() && path.back() == '/') && file[0] != '/') path += '/';
    path += file;
  } else {
    path = file;
  }
  // The joined path is the key, so two settings that lead to the same path write one reference.
  if (rzHtmlNameSeen(c->scripts, path.c_str())) return 0;
  RZ_HTML_WRITER* w = c->writer;
  // SCRIPT elements cannot nest, so the caller's element is closed before the reference and a new
  // one opened after it.
  if (in_script == 1) rzHtmlTagSCRIPTEnd(w);
  rzHtmlTagSCRIPT(w, "JavaScript", path.c_str());
  rzHtmlTagSCRIPTEnd(w);
  if (in_script == 1) rzHtmlTagSCRIPT(w, "JavaScript", nullptr);
  rzHtmlNameAdd(c->scripts, path.c_str());
  return 0;
}

}  // namespace

extern "C" int32_t rzHtmlIncludeCommonScript(RZ_HTML_CONTEXT* c, int in_script) {
  return include(c, c->common_script, in_script);
}
extern "C" int32_t rzHtmlIncludeDateScript(RZ_HTML_CONTEXT* c, int in_script) {
  return include(c, c->date_script, in_script);
}
extern "C" int32_t rzHtmlIncludeNumberScript(RZ_HTML_CONTEXT* c, int in_script) {
  return include(c, c->number_script, in_script);
}
extern "C" int32_t rzHtmlIncludeStringScript(RZ_HTML_CONTEXT* c, int in_script) {
  return include(c, c->string_script, in_script);
}
extern "C" int32_t rzHtmlIncludeUserScript(RZ_HTML_CONTEXT* c, int in_script) {
  return include(c, c->user_script, in_script);
}
