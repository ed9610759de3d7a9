// The version test of compiled objects and the conversion of old global
// function sources, on one entry of a library file.
#include <string.h>
#include <winnls.h>

#include "core/api/obentryio.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obmgr.h"
#include "devsupport/api/obbuild.h"
#include "oldsource_local.h"

namespace {

// Both exported calls take the group header of a compiled entry, copy what they need and free it,
// then decide on its format stamp. The conversion call goes on only for function entries with a
// stamp below 6. It reads the whole source text, closes the library, builds the new text in memory
// and only then reopens the library for writing. A text that cannot be converted therefore leaves
// its source entry untouched.
constexpr uint32_t kOldFunctionStamp = 6;
constexpr const char* kNewLine = "\r\n";

void trace(obThis* ctx, const char* format, int code, const char* name) {
  if (ob_traced(ctx, OB_TRACE_ENTRYIO)) _sh_dbg_out(OB_TRACE_ENTRYIO, format, code, name);
}

// The first position at or after from where the pattern starts on a
// character boundary, or npos.
size_t find(std::string_view text, std::string_view pattern, size_t from) {
  for (size_t at = from; at + pattern.size() <= text.size();) {
    if (text.compare(at, pattern.size(), pattern) == 0) return at;
    // A lead byte on the last position advances by one, not two, so the position never passes the
    // end of the text. Which bytes count as lead bytes depends on the system's ANSI code page.
    at += IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
  }
  return std::string_view::npos;
}

// The group header record of the entry, or null; the caller frees it.
OB_GROUP* header_of(obThis* ctx, const char* library, const char* entry) {
  int status = 0;
  return library && entry ? ob_read_group_header(ctx, library, entry, &status) : nullptr;
}

bool is_function_entry(const char* entry) {
  // Only the first letter after the last dot counts: "f_x.fun" is a function entry, while
  // "u_c.udo", the source name "f_x.srf" and a name without a dot are not.
  const char* dot = strrchr(entry, '.');
  return dot && (dot[1] == 'f' || dot[1] == 'F');
}

// Reads the whole source entry; false after tracing why.
bool read_source(obThis* ctx, const char* library, const char* source, std::string* text) {
  if (ob_open_lib_for_read(ctx, library) != 0) return false;
  int rc = ob_open_entry_for_read(ctx, source);
  if (rc != 0) {
    trace(ctx, rc == OB_IO_NO_ENTRY ? "Error %d accessing info on source entry %s\n" : "Error %d opening source entry %s\n",
          rc, source);
    ob_close_lib(ctx);
    return false;
  }
  uint32_t length = ctx->entry_length;
  // An empty entry counts as read and gives an empty text, which then fails in the conversion for
  // want of a "type". Only a null from ob_take is a failed read.
  const char* bytes = length ? static_cast<const char*>(ob_take(ctx, length, OB_IO_UNCOUNTED)) : "";
  bool read = bytes != nullptr;
  if (read) text->assign(bytes, length);
  ob_close_entry(ctx);
  ob_close_lib(ctx);
  return read;
}

bool write_source(obThis* ctx, const char* library, const char* source, const std::string& text) {
  if (ob_open_lib_for_write(ctx, library) != 0) return false;
  int rc = ob_open_entry_for_write(ctx, source, nullptr);
  if (rc != 0) {
    trace(ctx, "Error %d opening source entry %s\n", rc, source);
    ob_close_lib(ctx);
    return false;
  }
  rc = text.empty() ? 0 : ob_write(ctx, text.data(), (uint32_t)text.size());
  ob_close_entry(ctx);
  ob_close_lib(ctx);
  return rc == 0;
}

}  // namespace

namespace obbuild {

bool convert_old_function_source(std::string_view text, std::string* out) {
  size_t type = find(text, "type", 0);
  // The search starts behind the four letters just found. In "end type\n" the first "type" is the
  // one at position 4, so no "end type" follows it and the text is refused.
  size_t end_type = type == std::string_view::npos ? type : find(text, "end type", type + 4);
  size_t line_end = end_type == std::string_view::npos ? end_type : text.find('\n', end_type + 8);
  if (line_end == std::string_view::npos) return false;
  size_t head = line_end + 1;
  size_t global = find(text, "global", head);
  size_t close = global == std::string_view::npos ? global : find(text, ")", global + 6);
  if (close == std::string_view::npos) return false;
  out->clear();
  // The added words and line ends come to 38 bytes (20 + 2 + 16), so the 40 spare bytes spare the
  // string a second allocation.
  out->reserve(text.size() + (close + 1 - global) + 40);
  out->append(text.substr(0, head));
  out->append("forward prototypes").append(kNewLine);
  out->append(text.substr(global, close + 1 - global)).append(kNewLine);
  out->append("end prototypes").append(kNewLine);
  // The rest is copied unchanged, so the declaration now stands twice: once as a prototype and
  // once at the head of the function.
  out->append(text.substr(head));
  return true;
}

}  // namespace obbuild

OBEXPORT int OBAPI ob_is_vers2_obj(obThis* ctx, const char* library, const char* entry, int* readable) {
  ctx->group_status = 0;
  OB_GROUP* header = header_of(ctx, library, entry);
  if (!header) {
    if (readable) *readable = 0;
    return 0;
  }
  uint32_t stamp = header->format_stamp;
  uint16_t flags = header->flags;
  kvstg_fee(ob_pool(ctx), header);
  if (readable) *readable = 1;
  // The stamp is tested before the kind, so an older entry of kind 1 reports OB_READ_TOO_OLD. It
  // still counts as readable, since its header was read.
  if (stamp < OB_GROUP_STAMP) {
    ctx->group_status = OB_READ_TOO_OLD;
    return 0;
  }
  if (OB_GROUP_KIND(flags) == 1) {
    ctx->group_status = OB_READ_KIND1;
    return 0;
  }
  // A newer stamp is the one case that answers 1 with readable 0, and it sets the same status as
  // an older one.
  if (stamp > OB_GROUP_STAMP) {
    ctx->group_status = OB_READ_TOO_OLD;
    if (readable) *readable = 0;
  }
  return 1;
}

OBEXPORT int OBAPI ob_convert_to_ver2_source(obThis* ctx, const char* library, const char* entry) {
  OB_GROUP* header = header_of(ctx, library, entry);
  if (!header) return 0;
  uint32_t stamp = header->format_stamp;
  kvstg_fee(ob_pool(ctx), header);
  // Nothing to convert is a success: the answer is 1 and the source entry is not opened.
  if (!is_function_entry(entry) || stamp >= kOldFunctionStamp) return 1;
  char* source = ob_source_entry_name(ctx, entry);
  if (!source) return 0;
  std::string text, converted;
  int done = 0;
  if (read_source(ctx, library, source, &text)) {
    if (!obbuild::convert_old_function_source(text, &converted)) {
      if (ob_traced(ctx, OB_TRACE_ENTRYIO)) _sh_dbg_out(OB_TRACE_ENTRYIO, "Error converting function source\n");
    } else {
      done = write_source(ctx, library, source, converted) ? 1 : 0;
    }
  }
  kvstg_fee(ob_pool(ctx), source);
  return done;
}
