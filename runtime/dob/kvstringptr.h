// Text access of a string holder (ValuePtr, kvvalue.h) for the services that
// carry texts in holders.
#ifndef KV_KVSTRINGPTR_H
#define KV_KVSTRINGPTR_H

#include "kvvalue.h"

// The text of the held string, or null for an empty holder (or a string
// whose text cannot be read). Valid while the holder keeps its string.
KVEXPORT LPCSTR KVAPI KVStringPtr_Text(const ValuePtr* ptr);

#endif
