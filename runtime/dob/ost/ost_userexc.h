// Runtime errors that cross the application server as user exceptions,
// and the reply statuses' names.
#ifndef KV_DOB_OST_USEREXC_H
#define KV_DOB_OST_USEREXC_H

#include <stdint.h>

#include <string>

#include "dob/api/ostclient.h"
#include "kvscriptevent.h"

struct obThis;

#define OST_USER_EXCEPTION_ID "IDL:QEL/KVUserException:1.0"
#define OST_USER_EXCEPTION_FIELDS 6
// Runtime errors of remote failures: another user exception, a system one.
#define OST_ERROR_USER_EXCEPTION 20593
#define OST_ERROR_SYSTEM_EXCEPTION 20594

// The six fields of the text: message, number, line, window or menu,
// object, event or script; number and line read from their fields.
struct OstUserExceptionFields {
  std::string field[OST_USER_EXCEPTION_FIELDS];
  int16_t number = 0;
  uint16_t line = 0;
};

// The status's name as error 20594 reports it ("CORBA_COMM_FAILURE").
const char* ost_status_name(int32_t status);
// "message;number;line;window;object;event;" with " " for a missing name;
// a general-heap text (free).
char* ost_user_exception_text(const RT_ERROR_STRUCT* record);
// Splits the text; fewer than six fields leave the rest empty.
void ost_split_user_exception_text(const char* text, OstUserExceptionFields* out);
// Whether the identifier names the runtime error exception (it holds
// "kvuserexception" in any case).
bool ost_is_runtime_error_exception(const char* identifier);
// The record of the text in the session's pool (rt_free_error_struct).
RT_ERROR_STRUCT* ost_error_from_user_exception(obThis* ctx, const char* text);
// The error a reply's exception stands for (the stream's status non-zero,
// its body at the identifier), read from the stream; null when the status
// is 0 or no memory is left. The status word is 0 afterwards.
RT_ERROR_STRUCT* ost_error_from_reply(obThis* ctx, OstStream* stream, const OST_CLIENT_TABLE* table);

#endif
