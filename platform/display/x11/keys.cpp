// X keysyms to virtual keys and characters.
#include "keys.h"

#include "windows.h"

namespace {

// Translates X keysyms in two independent ways: to a virtual key, by ranges first and then by a
// table, or to a Unicode code point. The X11 presenter asks for the virtual key first and, on a
// press, falls back to the character when the answer is 0.
struct KeyRow {
  uint32_t keysym;
  unsigned vk;
};

// The keys that are not characters (the 0xff00 page of keysyms).
constexpr KeyRow kKeys[] = {
    {0xff08, VK_BACK},      {0xff09, VK_TAB},       {0xff0b, VK_CLEAR},    {0xff0d, VK_RETURN},
    {0xff13, VK_PAUSE},     {0xff14, VK_SCROLL},    {0xff1b, VK_ESCAPE},   {0xff21, VK_KANJI},
    {0xff22, VK_NONCONVERT}, {0xff23, VK_CONVERT},  {0xff2a, VK_KANJI},    {0xff50, VK_HOME},
    {0xff51, VK_LEFT},      {0xff52, VK_UP},        {0xff53, VK_RIGHT},    {0xff54, VK_DOWN},
    {0xff55, VK_PRIOR},     {0xff56, VK_NEXT},      {0xff57, VK_END},      {0xff61, VK_SNAPSHOT},
    {0xff63, VK_INSERT},    {0xff67, VK_APPS},      {0xff6a, VK_HELP},     {0xff7f, VK_NUMLOCK},
    {0xff8d, VK_RETURN},    {0xff95, VK_HOME},      {0xff96, VK_LEFT},     {0xff97, VK_UP},
    {0xff98, VK_RIGHT},     {0xff99, VK_DOWN},      {0xff9a, VK_PRIOR},    {0xff9b, VK_NEXT},
    {0xff9c, VK_END},       {0xff9e, VK_INSERT},    {0xff9f, VK_DELETE},   {0xffaa, VK_MULTIPLY},
    {0xffab, VK_ADD},       {0xffac, VK_SEPARATOR}, {0xffad, VK_SUBTRACT}, {0xffae, VK_DECIMAL},
    {0xffaf, VK_DIVIDE},    {0xffe1, VK_SHIFT},     {0xffe2, VK_SHIFT},    {0xffe3, VK_CONTROL},
    {0xffe4, VK_CONTROL},   {0xffe5, VK_CAPITAL},   {0xffe9, VK_MENU},     {0xffea, VK_MENU},
    {0xffeb, VK_LWIN},      {0xffec, VK_RWIN},      {0xffff, VK_DELETE},
};

}  // namespace

unsigned x11_keysym_vk(uint32_t keysym) {
  // Letters have the capital's ASCII code as virtual key, so 'a' (0x61) and 'A' both give 0x41.
  if (keysym >= 'a' && keysym <= 'z') return keysym - 'a' + 'A';
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return keysym;
  if (keysym == ' ') return VK_SPACE;
  // Keypad digits are consecutive on both sides: 0xffb5 gives VK_NUMPAD0 + 5.
  if (keysym >= 0xffb0 && keysym <= 0xffb9) return VK_NUMPAD0 + (keysym - 0xffb0);
  // Twelve keys, F1 to F12: 0xffc9 - 0xffbe = 11, which gives VK_F12.
  if (keysym >= 0xffbe && keysym <= 0xffc9) return VK_F1 + (keysym - 0xffbe);
  for (const KeyRow& k : kKeys)
    if (k.keysym == keysym) return k.vk;
  return 0;
}

uint32_t x11_keysym_char(uint32_t keysym) {
  // Stays 0 for a keysym outside both ranges, which means no character. Above Latin-1 a keysym is
  // the code point plus 0x1000000, so 0x1003042 gives 0x3042.
  uint32_t cp = 0;
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
    cp = keysym;  // Latin-1 keysyms are their code points
  else if (keysym >= 0x1000100 && keysym <= 0x110ffff)
    cp = keysym - 0x1000000;
  // Surrogates are not characters and have no valid UTF-8 form, so they count as none.
  return cp >= 0xd800 && cp <= 0xdfff ? 0 : cp;
}
