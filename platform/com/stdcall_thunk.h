// The call of a stdcall function from a list of 32-bit argument words.
#pragma once

#include <stdint.h>

// Calls fn with the words as its stack arguments (words[0] first) and
// answers what it left in EAX. fn must remove exactly count words.
extern "C" uint32_t kvcom_call_stdcall(const void* fn, const uint32_t* words, uint32_t count);
