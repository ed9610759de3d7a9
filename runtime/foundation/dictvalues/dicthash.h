// The bucket of a key in a dictionary of `buckets` buckets.
#ifndef KV_DICTVALUES_DICTHASH_H
#define KV_DICTVALUES_DICTHASH_H

#include <stddef.h>

#include "kvvalue.h"

ULONG dict_number_bucket(ULONG key, ULONG buckets);
// A text key of length bytes: the byte sum of a window of at most 10 bytes
// from the middle of the text (the rest of a text of up to 21 bytes),
// lower-cased first when nocase. The window starts on a character boundary,
// so texts that are equal without regard to case always share a bucket.
ULONG dict_text_bucket(const char* text, size_t length, ULONG buckets, bool nocase);

#endif
