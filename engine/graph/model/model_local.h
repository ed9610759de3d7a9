// What the graph model's files share among themselves.
#pragma once

#include <stdint.h>

// The whole characters of text that fit into buffer (size bytes, at least
// 1), terminated.
void bgr_copy_whole(char* buffer, int32_t size, const char* text);
