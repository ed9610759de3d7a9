// The operation names invoke requests travel under.
#include <string.h>
#include <strings.h>

#include "ost_opnames.h"

std::string ost_operation_name(const char* name, const char* alias, const char* signature) {
  // An external name is sent as it is.
  if (alias && *alias) return alias;
  std::string operation;
  if (name && *name == '+') {
    operation = "KVEVT_";
    name++;
  }
  if (name) operation += name;
  operation += "__";
  for (const char* p = signature ? signature : ""; *p; p++) {
    switch (*p) {
      case '.':
        operation += "__C";
        break;
      case '[':
      case ']':
        operation += "__";
        break;
      case ',':
        operation += '_';
        break;
      default:
        operation += *p;
        break;
    }
  }
  return operation;
}

bool ost_ends_with(const char* text, const char* suffix, size_t longer_than) {
  if (!text) return false;
  const size_t length = strlen(text), tail = strlen(suffix);
  return length > longer_than && length >= tail && strcasecmp(text + length - tail, suffix) == 0;
}

bool ost_takes_null_flags(const char* operation) { return ost_ends_with(operation, "__N", 2); }

bool ost_is_out_only_name(const char* argument) { return ost_ends_with(argument, "__out", 4); }

std::string ost_repository_id(const char* interface_name) {
  if (!interface_name) return std::string();
  if (strncasecmp(interface_name, "IDL:", 4) == 0) return std::string("IDL:") + (interface_name + 4);
  return std::string("IDL:") + interface_name + ":1.0";
}
