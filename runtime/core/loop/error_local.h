// Shared by the runtime-error files: texts of the string table, the location
// of an error, the global error object, the message of an unabsorbed error.
#pragma once

#include <stdarg.h>

#include "core/api/rterror.h"

namespace rterr {

// Size of every text buffer: resource texts, formatted texts, message parts.
constexpr int kTextSize = RT_ERROR_TEXT_MAX + 1;

// The id's string resource into buf (empty when the table has none).
void load_text(int id, char* buf, int size);
// printf-style into buf (kTextSize bytes), cut at whole characters.
void format_text(char* buf, const char* format, va_list args);
void format_text(char* buf, const char* format, ...);
// The resource text of id formatted with the values into buf.
void vformat_resource(char* buf, int id, va_list args);
void format_resource(char* buf, int id, ...);

// Where the error happened. The names are the object manager's, not owned;
// group_known is false when no group could be found ("<no group>" names).
struct Location {
  uint16_t line;
  bool group_known;
  bool event;
  const char* group;
  const char* class_name;
  const char* routine;
};
void current_location(obThis* ctx, Location* where);
// A record on the caller's stack, its texts borrowed.
void stack_record(obThis* ctx, int id, char* text, const Location& where, RT_ERROR_STRUCT* record);

// Fields of the global error object "error" from the record, with that number.
void fill_error_object(obThis* ctx, const RT_ERROR_STRUCT* record, int number);
// The message box (or the server's log line) of an unabsorbed error.
void show_message(obThis* ctx, const RT_ERROR_STRUCT* record);

// 1 when the session runs inside the application server.
bool in_app_server();

}  // namespace rterr
