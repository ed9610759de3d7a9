// The text of a runtime error that crossed the application server as a
// user exception: split into its six fields; a record made of them writes
// a text that splits to the same number, line and message.
#include "../fuzz_target.h"
#include "kvscriptevent.h"
#include "ost_userexc.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText text(data, size);
  OstUserExceptionFields fields;
  ost_split_user_exception_text(text.get(), &fields);
  RT_ERROR_STRUCT record{nullptr,
                         const_cast<char*>(fields.field[0].c_str()),
                         static_cast<uint16_t>(fields.number),
                         fields.line,
                         const_cast<char*>(fields.field[3].c_str()),
                         const_cast<char*>(fields.field[4].c_str()),
                         const_cast<char*>(fields.field[5].c_str())};
  char* again = ost_user_exception_text(&record);
  OstUserExceptionFields back;
  ost_split_user_exception_text(again, &back);
  free(again);
  if (back.number != fields.number || back.line != fields.line) abort();
  if (!fields.field[0].empty() && back.field[0] != fields.field[0]) abort();
  ost_is_runtime_error_exception(text.get());
  return 0;
}
