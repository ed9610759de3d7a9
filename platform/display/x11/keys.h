// X keysyms in the terms of the desktop's keyboard.
#pragma once
#include <stdint.h>

// The virtual-key code of a keysym, 0 when none stands for it (punctuation
// and other characters then arrive as text).
unsigned x11_keysym_vk(uint32_t keysym);
// The character (a Unicode code point) a keysym types, 0 when none.
uint32_t x11_keysym_char(uint32_t keysym);
