// Pieces of one external function call shared by the files of this folder:
// the table of what each declared type means to the call, the write-back
// records and the state of the call being made.
#ifndef KV_DLL_LOCAL_H
#define KV_DLL_LOCAL_H

#include <stdint.h>

#include "core/api/obproto.h"
#include "oscallc.h"
#include "otdllmarshal.h"
#include "core/api/otrefpak.h"

// Name of a function whose fourth argument is a list of attributes
// separated by ";" that the function expects separated by NUL bytes
// (compared ignoring case).
#define OT_DLL_NUL_LIST_FUNC "sqlconfigdatasource"
#define OT_DLL_NUL_LIST_ARG 3u

// Kinds of a write-back record.
#define OT_DLL_WB_SCALAR 0u
#define OT_DLL_WB_ARRAY 1u
#define OT_DLL_WB_STRUCT 2u

// How an argument of a declared type goes onto the machine stack.
enum DllArgForm {
  DLL_ARG_REFUSED,  // cannot be passed: runtime error 20510
  DLL_ARG_INT16,    // converted to a 16-bit signed integer, sign-extended
  DLL_ARG_UINT16,   // converted to a 16-bit unsigned integer, zero-extended
  DLL_ARG_WORD16,   // the 16-bit value word, sign-extended
  DLL_ARG_INT32,    // converted to a 32-bit signed integer
  DLL_ARG_UINT32,   // converted to a 32-bit unsigned integer
  DLL_ARG_FLOAT,    // converted to a 32-bit float
  DLL_ARG_DOUBLE,   // converted to a double: 8 bytes
  DLL_ARG_TEXT,     // the address of the text
  DLL_ARG_BLOB,     // the address of the blob's bytes (behind its length)
  DLL_ARG_TIME      // the address of the 12-byte time record
};

// What the function's result becomes.
enum DllResultForm {
  DLL_RESULT_REFUSED,  // runtime error 20510 after the call
  DLL_RESULT_NONE,     // no return value
  DLL_RESULT_LOW16,    // the low 16 bits of the 32-bit result
  DLL_RESULT_WORD32,   // the 32-bit result
  DLL_RESULT_FLOAT,    // the floating-point result narrowed to a float
  DLL_RESULT_DOUBLE,   // the floating-point result
  DLL_RESULT_DECIMAL,  // the floating-point result as a decimal
  DLL_RESULT_TEXT,     // a copy of the text at the returned address
  DLL_RESULT_TIME      // a copy of the time record at the returned address
};

struct DllTypeUse {
  DllArgForm arg;
  int result_size;  // bytes of the result; 0 when the type cannot be returned
  DllResultForm result;
};

// The use of a declared type code (a class id gives the refused row).
const DllTypeUse& dll_type_use(uint16_t type);

// One array, structure or by-reference argument of the call.
struct DllWriteBack {
  uint32_t kind;         // OT_DLL_WB_*
  OT_DLL_BUFFER buffer;  // packed bytes (kinds 1 and 2)
  OT_DATA_NODE* target;  // the item that receives the data
  OT_DATA_NODE* arg;     // the argument item (a packet's holder when by reference)
  uint32_t by_ref;       // 1 when passed by reference
  uint16_t type;         // declared type
};

struct DllCall {
  obThis* ctx;
  const char* name;      // the routine's name, for runtime errors
  OS_VABUILD builder;    // the argument block
  int building;          // the builder holds a block
  DllWriteBack* records; // in the session's value sub-pool
  uint32_t record_count;
  char* nul_list;        // the NUL-separated copy of a ";" list argument
};

// Adds the arguments to the call's block and records what is written back;
// 1, or 0 after a runtime error (or when no memory is left).
int dll_build_args(DllCall* call, OT_DATA_NODE* args, uint16_t arg_count, const OB_PARAM_DESC* params,
                   uint32_t param_count, int nul_list);
// Sets the return value from the raw result; 1, or 0 after a runtime error.
int dll_set_result(obThis* ctx, const char* name, uint16_t ret_type, const uint8_t* result);
// Copies back what the function wrote through by-reference arrays and
// structures and notifies the packets of fields and elements; 1, or 0 when
// a read-back failed.
int dll_write_back(DllCall* call);
// Frees the packing buffers, the records and the copied list.
void dll_free_call(DllCall* call);

#endif
