// The display names of the embedded-SQL statement codes in trace records.
#pragma once

#include <stdint.h>

// "DB Select" and the others by the statement's opcode; "DM <unknown>" for
// any other code.
extern "C" const char* trace_esql_name(uint32_t code);
