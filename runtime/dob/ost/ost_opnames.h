// Operation names of application-server requests and what their suffixes
// ask for.
#ifndef KV_DOB_OST_OPNAMES_H
#define KV_DOB_OST_OPNAMES_H

#include <stddef.h>

#include <string>

// The routine's name (an event's "+" becoming "KVEVT_"), "__" and the
// signature text with "." as "__C", "[" and "]" as "__", "," as "_"; an
// alias replaces all of it.
std::string ost_operation_name(const char* name, const char* alias, const char* signature);
// The text is longer than the count and ends in the suffix, in any case.
bool ost_ends_with(const char* text, const char* suffix, size_t longer_than);
// Operations ending in "__N" carry null-flag trailers.
bool ost_takes_null_flags(const char* operation);
// A by-reference argument named "...__out" is not sent, only written back.
bool ost_is_out_only_name(const char* argument);
// The repository identifier the narrowing and type-test calls ask the ORB
// about: a name beginning with "IDL:" in any case keeps its rest after
// "IDL:", any other becomes "IDL:<name>:1.0"; empty for none.
std::string ost_repository_id(const char* interface_name);

#endif
