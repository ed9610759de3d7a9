// Library sections written once per page, and the names and regions the
// client script knows the page's objects by. A section whose library has a
// script file of its own is referenced through that file instead of being
// written inline.
#include <stdio.h>
#include <string.h>

#include "elements_local.h"
#include "html/api/rzhtmlgen.h"

namespace {

// The script library a section belongs to.
enum Library { kCommon, kDate, kNumber, kString };

struct SectionLibrary {
  const char* section;
  Library library;
};

// Searched in this order; a section not here is always written inline.
const SectionLibrary kSections[] = {
    {"RZ_ShowCodeTableDisplayValue", kCommon}, {"DatetimeManagement", kDate}, {"RZ_FormatDate", kDate},
    {"NumberManagement", kNumber},             {"RZ_FormatNumber", kNumber},  {"StringManagement", kString},
    {"RZ_FormatString", kString},              {"RZ_DatetimeCompare", kDate}, {"CommonClass", kCommon},
    {"RZ_Between", kCommon},                   {"RZ_BetweenByFunc", kCommon}, {"RZ_In", kCommon},
    {"RZ_InByFunc", kCommon},                  {"RZ_DaysAfter", kDate},       {"RZ_SecondsAfter", kDate},
    {"RZ_DatetimeToDate", kDate},              {"RZ_DatetimeToTime", kDate},  {"RZ_RelativeDate", kDate},
    {"RZ_RelativeTime", kDate},                {"RZ_DateCompare", kDate},     {"RZ_TimeCompare", kDate},
    {"RZ_DayNumber", kDate},                   {"RZ_DayName", kDate},         {"RZ_Fact", kNumber},
    {"RZ_Sign", kNumber},                      {"RZ_Truncate", kNumber},      {"RZ_LeftTrim", kString},
    {"RZ_RightTrim", kString},                 {"RZ_ConvertLike", kString},   {"RZ_Fill", kString},
    {"RZ_Mid", kString},                       {"RZ_Replace", kString},       {"RZ_Right", kString},
    {"RZ_Space", kString},                     {"RZ_WordCap", kString},
};

// A result of 0 or more tells requireSection that the library's script file is referenced on the
// page. The final return covers a value outside the enumeration and reports it as having no script
// file.
int32_t include_library(RZ_HTML_CONTEXT* context, Library library) {
  switch (library) {
    case kCommon: return rzHtmlIncludeCommonScript(context, 1);
    case kDate: return rzHtmlIncludeDateScript(context, 1);
    case kNumber: return rzHtmlIncludeNumberScript(context, 1);
    case kString: return rzHtmlIncludeStringScript(context, 1);
  }
  return RZ_HTML_NO_SCRIPT_FILE;
}

bool in_band_list(const RZ_BAND* band, const RZ_BAND* list) {
  for (const RZ_BAND* b = list; b; b = b->next)
    if (b == band) return true;
  return false;
}

}  // namespace

// Writes a section at most once per page as long as there is a dictionary to remember it in.
// Without a dictionary, a second request for the same name is carried out again.
void RZ_HTML_GENERATOR::requireSection(RZ_HTML_BUFFER* buffer, const char* name) {
  if (!name || (dictionary && rzHtmlNameSeen(dictionary, name))) return;
  bool from_file = false;
  for (const SectionLibrary& s : kSections)
    if (strcmp(s.section, name) == 0) {
      // A negative result means the library has no script file to refer to, so the section is
      // expanded inline below.
      from_file = include_library(context, s.library) >= 0;
      break;
    }
  // The expansion reads whatever args holds at this moment, so a direct caller must have set them;
  // requireSections resets them first.
  if (!from_file) rzHtmlExpandSection(writer(), template_text, name, &args, buffer);
  // The name is recorded for a file reference as well as for inline text, so neither is repeated.
  if (dictionary) rzHtmlNameAdd(dictionary, name);
}

// The list ends at a null pointer, and a null list counts as empty. The arguments are reset once,
// to no row, no column and no object name, and then serve the whole list.
void RZ_HTML_GENERATOR::requireSections(RZ_HTML_BUFFER* buffer, const char* const* names) {
  rzTemplateArgsReset(&args, -1, -1, nullptr);
  for (const char* const* n = names; n && *n; ++n) requireSection(buffer, *n);
}

// Gives 0 for the detail band, 1 for header, background and foreground, 2 for the footer, 3 for
// the summary and 4 for anything else. A null band is answered first, because it would otherwise
// equal a band pointer of the instance that is null too.
int32_t RZ_HTML_GENERATOR::regionOf(RZ_OBJECT* object) {
  const RZ_BAND* band = object ? object->band : nullptr;
  if (!band) return 4;
  if (band == instance->detail_band) return 0;
  if (band == instance->background_band || band == instance->foreground_band ||
      in_band_list(band, instance->header_bands))
    return 1;
  if (band == instance->footer_band) return 2;
  if (band == instance->summary_band) return 3;
  return 4;
}

// The result lies in the generator's own element_name buffer and the next call overwrites it, so
// callers that need it for longer copy it. In the detail band the zero-based row is added: "go" on
// row 0 becomes "go_0". Outside it the bare name is used, cut to the buffer's size.
const char* RZ_HTML_GENERATOR::elementName(RZ_OBJECT* object) {
  const char* name = object && object->name && *object->name ? object->name : "no_name";
  if (object && object->band == instance->detail_band) {
    // The row suffix always fits: the name gives way to it.
    char suffix[16];
    snprintf(suffix, sizeof suffix, "_%d", static_cast<int>(current_row));
    const size_t room = sizeof element_name - 1 - strlen(suffix);
    size_t n = strlen(name);
    if (n > room) n = room;
    memcpy(element_name, name, n);
    memcpy(element_name + n, suffix, strlen(suffix) + 1);
  } else {
    snprintf(element_name, sizeof element_name, "%s", name);
  }
  return element_name;
}

// The buffer's text may still be null after an empty input, hence the test before the copy. The
// copy is taken before the buffer is freed.
std::string rzelements::escaped(const char* text) {
  RZ_HTML_BUFFER b{};
  rzHtmlScriptEscapeTo(&b, text ? text : "");
  std::string out = b.text ? b.text : "";
  rzHtmlBufferFree(&b);
  return out;
}
