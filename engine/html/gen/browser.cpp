// Browser detection: which browser a user-agent text names, its major
// version, and what the page may use in it (script, style sheets, layers,
// the version-4 object model).
#include <stdlib.h>
#include <string.h>

#include "html/api/rzhtmlcontext.h"
#include "kvcrt.h"

namespace {

constexpr size_t kVersionRoom = 15;

// The text from start up to the first of the stop characters or the end,
// at most 15 characters.
void copy_until(char* out, const char* start, const char* stops) {
  size_t n = strcspn(start, stops);
  if (n > kVersionRoom) n = kVersionRoom;
  memcpy(out, start, n);
  out[n] = 0;
}

// The decimal number at the start of the version text, 0 when none.
int32_t major_of(const char* version) {
  int32_t major = 0;
  for (const char* p = version; *p >= '0' && *p <= '9' && major < 100000; ++p) major = major * 10 + (*p - '0');
  return major;
}

}  // namespace

extern "C" void rzHtmlBrowserMSIE(RZ_HTML_CONTEXT* c, const char* text) {
  char version[kVersionRoom + 1] = "";
  if (strlen(text) >= 5) copy_until(version, text + 5, ";");
  c->msie = 1;
  c->browser_version = major_of(version);
  const char first = version[0];
  if (first >= '0' && first <= '2') {
    c->script_level4 = c->generate_css = c->layers = c->generate_script = 0;
  } else if (first == '3') {
    c->generate_css = c->generate_script = 1;
    c->layers = c->script_level4 = 0;
  } else if (first >= '4' && first <= '9') {
    c->script_level4 = c->generate_css = c->layers = c->generate_script = 1;
  }
}

extern "C" void rzHtmlBrowserNetscape(RZ_HTML_CONTEXT* c, const char* mozilla) {
  char version[kVersionRoom + 1] = "";
  copy_until(version, mozilla, "");
  // From version 5 on the Mozilla token says nothing: the Netscape token
  // tells the version.
  if (major_of(version) >= 5) {
    version[0] = 0;
    const char* netscape = c->browser ? strstr(c->browser, "Netscape") : nullptr;
    if (netscape && strlen(netscape) >= 10) copy_until(version, netscape + 10, " ");
  }
  c->netscape = 1;
  c->browser_version = major_of(version);
  const char first = version[0];
  if (first >= '1' && first <= '3') {
    c->generate_css = c->layers = c->script_level4 = 0;
    c->generate_script = 1;
  } else if (first >= '4' && first <= '9') {
    c->generate_script = c->script_level4 = c->generate_css = 1;
    c->layers = c->netscape_layers;
  }
}

extern "C" void rzHtmlBrowserOpera(RZ_HTML_CONTEXT* c, const char* text) {
  char version[kVersionRoom + 1] = "";
  const char* opera = strstr(text, "Opera");
  if (opera && strlen(opera) >= 6) copy_until(version, opera + 6, "; ");
  c->opera = 1;
  c->browser_version = major_of(version);
  c->generate_css = c->layers = c->script_level4 = 0;
  c->generate_script = 1;
}

extern "C" void rzHtmlDetectBrowser(RZ_HTML_CONTEXT* c) {
  c->browser_version = 0;
  const char* agent = c->browser;
  if (!agent || strncmp(agent, "Mozilla", 7) != 0) return;
  char version[kVersionRoom + 1] = "";
  if (strlen(agent) >= 8) copy_until(version, agent + 8, " ");
  const char* open = reinterpret_cast<const char*>(_mbschr(reinterpret_cast<const unsigned char*>(agent), '('));
  if (!open) return;
  if (strncmp(open + 1, "compatible;", 11) == 0) {
    const char* rest = strlen(open) >= 13 ? open + 13 : open + strlen(open);
    if (strstr(rest, "Opera"))
      rzHtmlBrowserOpera(c, rest);
    else if (strncmp(rest, "MSIE", 4) == 0)
      rzHtmlBrowserMSIE(c, rest);
    return;
  }
  rzHtmlBrowserNetscape(c, version);
}
