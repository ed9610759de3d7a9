// Native peers: a script object of a development class keeps its native
// object's address in field 0; the native object holds one counted
// reference to its script object, made on first request.
#pragma once

#include <stdint.h>

struct obThis;
class OB_OBJECT;
struct OB_NARRAY;
struct OT_REFPAK;
struct OT_VALUE_ARG;

extern "C" {

// The native object of the script object (0 for none, or no object).
void* ob_get_native_peer(obThis* ctx, OB_OBJECT* object);
// The native object of the object the running method was called on.
void* peer_of_current(obThis* ctx);
// Binds the native object to the script object: field 0 and the counted
// reference kept in the holder word.
void peer_bind(obThis* ctx, OB_OBJECT* object, uint32_t* holder, void* native);
// The script object of a native object, a new object of the system class
// bound to it on first request; null when it cannot be made.
OB_OBJECT* peer_script_object(obThis* ctx, uint32_t* holder, void* native, uint16_t class_id);
// Unbinds: field 0 cleared and the reference released; with destroy set
// the script object is destroyed as well.
void peer_unbind(obThis* ctx, uint32_t* holder, int destroy);

// A new unbounded array of objects of the system class.
OB_NARRAY* peer_object_array(obThis* ctx, uint16_t class_id);
// Appends an object to such an array; 1, or 0 when it cannot be stored.
int peer_array_append(obThis* ctx, OB_NARRAY* array, OB_OBJECT* object, uint16_t class_id);
// The next argument as a by-reference packet, or null.
OT_REFPAK* peer_ref_arg(obThis* ctx);

// Results of the running method: a long, an integer, an unsigned long, a
// boolean, a copied text, a double, an object (NULL without one), seconds
// of ticks.
void peer_return_long(obThis* ctx, int32_t value, int null);
void peer_return_int(obThis* ctx, int16_t value, int null);
void peer_return_ulong(obThis* ctx, uint32_t value, int null);
void peer_return_bool(obThis* ctx, int value, int null);
void peer_return_text(obThis* ctx, const char* text);
void peer_return_double(obThis* ctx, double value, int null);
void peer_return_object(obThis* ctx, OB_OBJECT* object, uint16_t class_id);
void peer_return_seconds(obThis* ctx, int64_t ticks, int64_t per_second, int null);
void peer_return_code(obThis* ctx, uint32_t code, int null);
// A protected session refuses a method that reaches files: runtime error
// 20569 naming the method, and 1; else 0.
int peer_refuse_protected(obThis* ctx, const char* method);
// The file name argument of such a method: 0 when the method is done
// (refused, or a NULL name answered with a NULL result), else 1 with the
// name; the caller frees the argument either way.
int peer_file_name_arg(obThis* ctx, const char* method, OT_VALUE_ARG* arg, const char** name);

}  // extern "C"
