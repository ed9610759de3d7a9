// The error manager of picture decodes: warnings are neither shown nor
// counted, a fatal error is reported once and ends the decode by a jump
// back to it (no C++ exception ever crosses the library).
#include "jpeg_managers.h"

namespace {

void output_message(j_common_ptr cinfo) {
  auto* err = (KvJpegError*)cinfo->err;
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  if (err->report) try {
      err->report(err->context, text);
    } catch (...) {
    }
}

void emit_message(j_common_ptr cinfo, int level) {
  if (level >= 0 && level <= cinfo->err->trace_level) (*cinfo->err->output_message)(cinfo);
}

void reset_error_mgr(j_common_ptr cinfo) {
  cinfo->err->num_warnings = 0;
  cinfo->err->msg_code = 0;
}

[[noreturn]] void error_exit(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  longjmp(((KvJpegError*)cinfo->err)->jump, 1);
}

}  // namespace

void kv_jpeg_errors(j_decompress_ptr cinfo, KvJpegError* err, KV_JPEG_REPORT report, void* context) {
  // The library's standard message table and formatting, up to the last
  // message code of the installed headers.
  cinfo->err = jpeg_std_error(&err->pub);
  err->pub.error_exit = error_exit;
  err->pub.emit_message = emit_message;
  err->pub.output_message = output_message;
  err->pub.reset_error_mgr = reset_error_mgr;
  err->pub.trace_level = 0;
  err->pub.num_warnings = 0;
  err->pub.msg_code = 0;
  err->pub.last_jpeg_message = (int)JMSG_LASTMSGCODE - 1;
  err->pub.addon_message_table = nullptr;
  err->report = report;
  err->context = context;
}
