/* Preparing the arguments of a class-routine call: resolution of a routine
 * given by name, the access and argument-count checks, the argument array
 * the routine receives (each argument converted to its parameter's declared
 * type when the call asks for it, references checked, read-only and
 * by-value copies made, everything copied for a posted call), and the
 * release of the prepared arguments after the call. */
#ifndef KV_OBARGPREP_H
#define KV_OBARGPREP_H

#include <stdint.h>

#include "obproto.h"
#include "obthis.h"
#include "obtypes.h"
#include "otvalue.h"

/* Ownership of a prepared argument (one byte per argument, calls with
 * conversion only). */
#define OB_ARG_CALLER 0u     /* the data belongs to the caller */
#define OB_ARG_ADOPTED 1u    /* a by-value copy the called routine takes over */
#define OB_ARG_TEMPORARY 2u  /* a converted read-only copy freed when the call returns */

/* OT_REFPAK, the reference packet of the passing form 0x80: otvalue.h. */

#ifdef __cplusplus
extern "C" {
#endif

/* Resolution, checks and argument preparation shared by the invoke
 * operations. A null args takes the topmost arg_count entries of the
 * expression stack (the last argument on top). Out: the argument array
 * (null without arguments), with the convert flag the ownership flags, for
 * native routines (kind 5) and posted calls the group id of each argument.
 * Answers a result code of the invoke path (obinvoke.h); on failure
 * nothing prepared is left allocated. */
OBEXPORT int32_t OBAPI ob_prepare_invoke(obThis* ctx, struct OB_GROUP** group, uint16_t* class_id,
                                         uint16_t* vtable_id, const char** name, uint32_t* call_mode,
                                         uint32_t* kind, OB_PROTO_ENTRY** routine, const OT_DATA_NODE* args,
                                         uint16_t arg_count, int convert, int posted, OT_DATA_NODE** out_args,
                                         uint8_t** ownership, uint16_t** group_ids);
/* Room of a caller's own for the arrays of a preparation with up to
 * OB_INVOKE_ROOM_ARGS arguments, so that a call made and released within
 * one function allocates none. */
#define OB_INVOKE_ROOM_ARGS 8u
typedef struct OB_INVOKE_ROOM {
  OT_DATA_NODE args[OB_INVOKE_ROOM_ARGS];
  uint8_t ownership[OB_INVOKE_ROOM_ARGS];
} OB_INVOKE_ROOM;
/* ob_prepare_invoke with the argument array and the ownership flags in the
 * room when the arguments fit there (a null room: as ob_prepare_invoke).
 * What it answers is released with ob_free_invoke_args_in and the same
 * room, before the room goes. */
OBEXPORT int32_t OBAPI ob_prepare_invoke_in(OB_INVOKE_ROOM* room, obThis* ctx, struct OB_GROUP** group,
                                            uint16_t* class_id, uint16_t* vtable_id, const char** name,
                                            uint32_t* call_mode, uint32_t* kind, OB_PROTO_ENTRY** routine,
                                            const OT_DATA_NODE* args, uint16_t arg_count, int convert, int posted,
                                            OT_DATA_NODE** out_args, uint8_t** ownership, uint16_t** group_ids);
/* Group, type and array flag of an argument value: the reference packet's
 * group and target for a reference, the descriptor's group and element type
 * for an array; a system class gets the system type group, a simple type
 * 0xFFFF. */
OBEXPORT void OBAPI ob_get_value_class(obThis* ctx, const OT_DATA_NODE* value, uint16_t group_id,
                                       uint16_t* out_group, uint16_t* type, int* array);
/* What the overload resolution is told about an argument value (a
 * reference packet followed to its target, an object reference by its
 * object's class, a bounded array with its bounds); group_id is the
 * argument's group, 0xFFFF when none is known. */
OBEXPORT void OBAPI ob_describe_arg_type(obThis* ctx, const OT_DATA_NODE* arg, uint16_t group_id,
                                        struct OB_ARG_TYPE* out);
/* Replaces a reference-packet argument by a copy of the item it leads to
 * (with copy set, with its own copy of the data); a NULL argument stays.
 * 1 with the packet's group id, 0 when the target is missing. */
OBEXPORT int OBAPI ob_deref_arg(obThis* ctx, OT_DATA_NODE* arg, int copy, uint16_t* group_id);
/* Converts the argument to the target item's type (a class type of the
 * target resolved from the implementing group): 1 converted or usable as
 * it is (*changed tells which), 0 not convertible. source_group is the
 * group id of a dereferenced argument, else 0xFFFF. */
OBEXPORT int OBAPI ob_convert_arg(obThis* ctx, OT_DATA_NODE* arg, const OT_DATA_NODE* target,
                                  const void* target_array, uint16_t impl_group, int* changed,
                                  uint16_t source_group);
/* The conversion proper between the shapes ob_convert_arg established. */
OBEXPORT int OBAPI ob_convert_arg_value(obThis* ctx, OT_DATA_NODE* arg, const OT_DATA_NODE* target,
                                        uint16_t source_group, uint16_t source_type, int source_array,
                                        uint16_t target_group, uint16_t target_type, int target_array,
                                        int* changed);
/* Converts one argument for its parameter by the argument's passing form
 * and the parameter's passing mode; 1 with the ownership byte, 0 when the
 * argument cannot be passed (nothing of it is left allocated). */
OBEXPORT int OBAPI ob_prepare_arg(obThis* ctx, OT_DATA_NODE* arg, struct OB_GROUP* impl_group,
                                  const OB_PARAM_DESC* param, uint16_t source_group, uint8_t* ownership);
/* Frees the prepared arguments after the call: with ownership flags every
 * temporary argument's data, then the flags; then the array. */
OBEXPORT void OBAPI ob_free_invoke_args(obThis* ctx, uint16_t arg_count, OT_DATA_NODE* args, uint8_t* ownership);
/* ob_free_invoke_args of a preparation made in a room: what lies in the
 * room is not freed. */
OBEXPORT void OBAPI ob_free_invoke_args_in(const OB_INVOKE_ROOM* room, obThis* ctx, uint16_t arg_count,
                                           OT_DATA_NODE* args, uint8_t* ownership);

#ifdef __cplusplus
}

/* One value per argument for the length of one call's preparation: in the
 * object itself for the usual few arguments, on the heap beyond. Every
 * call passes here: the few-argument case makes no heap object at all. */
template <typename T>
class ArgWords {
 public:
  ArgWords(uint32_t count, T initial) : data_(count > kInline ? new T[count] : inline_) {
    for (uint32_t i = 0; i < count; ++i) data_[i] = initial;
  }
  ~ArgWords() {
    if (data_ != inline_) delete[] data_;
  }
  ArgWords(const ArgWords&) = delete;
  ArgWords& operator=(const ArgWords&) = delete;
  T* data() { return data_; }
  T& operator[](uint32_t i) { return data_[i]; }

 private:
  static constexpr uint32_t kInline = 16;
  T inline_[kInline];
  T* data_;
};
#endif

#endif
