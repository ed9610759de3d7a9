// The steps of the input script, read from its lines: the reader of the
// file that KVPLAT_INPUT names, which is outside input. Only the words of a
// line are looked at; numbers are read with their range checked.
#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <strings.h>

#include <vector>

#include "wm_inputscript.h"

namespace {

const struct {
  const char* name;
  UINT vk;
} kKeys[] = {{"VK_BACK", VK_BACK},     {"VK_TAB", VK_TAB},       {"VK_RETURN", VK_RETURN}, {"VK_SHIFT", VK_SHIFT},
             {"VK_CONTROL", VK_CONTROL}, {"VK_MENU", VK_MENU},   {"VK_ESCAPE", VK_ESCAPE}, {"VK_SPACE", VK_SPACE},
             {"VK_PRIOR", VK_PRIOR},   {"VK_NEXT", VK_NEXT},     {"VK_END", VK_END},       {"VK_HOME", VK_HOME},
             {"VK_LEFT", VK_LEFT},     {"VK_UP", VK_UP},         {"VK_RIGHT", VK_RIGHT},   {"VK_DOWN", VK_DOWN},
             {"VK_INSERT", VK_INSERT}, {"VK_DELETE", VK_DELETE}};

bool blank(char c) { return c == ' ' || c == '\t'; }

// The whole word as a number of the base within [low, high]: digits, with a
// minus sign before them only where the range holds negative numbers.
bool number(const std::string& word, int base, long low, long high, long* value) {
  size_t digits = low < 0 && !word.empty() && word[0] == '-' ? 1 : 0;
  if (digits >= word.size() || !isxdigit((unsigned char)word[digits])) return false;
  errno = 0;
  char* end = nullptr;
  long v = strtol(word.c_str(), &end, base);
  if (errno || *end || v < low || v > high) return false;
  *value = v;
  return true;
}

// The virtual key of a name or a 0x code; 0 for anything else.
UINT key_code(const std::string& word) {
  for (const auto& k : kKeys)
    if (strcasecmp(word.c_str(), k.name) == 0) return k.vk;
  long v = 0;
  if (word.size() > 4 && strncasecmp(word.c_str(), "VK_F", 4) == 0 && number(word.substr(4), 10, 1, 12, &v))
    return (UINT)(VK_F1 + v - 1);
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X') && number(word.substr(2), 16, 1, 0xFF, &v))
    return (UINT)v;
  return 0;
}

// The text cut into its words at blanks.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && blank(text[i])) i++;
    size_t start = i;
    while (i < text.size() && !blank(text[i])) i++;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

const char* wm_input_parse(const std::string& line, WmInputStep* step) {
  *step = WmInputStep{};
  size_t start = 0;
  while (start < line.size() && blank(line[start])) start++;
  size_t end = line.size();
  if (end > start && line[end - 1] == '\r') end--;
  if (start == end || line[start] == '#') return nullptr;
  std::string text = line.substr(start, end - start);
  size_t verb_end = 0;
  while (verb_end < text.size() && !blank(text[verb_end])) verb_end++;
  std::string verb = text.substr(0, verb_end);
  size_t rest_start = verb_end;
  while (rest_start < text.size() && blank(text[rest_start])) rest_start++;
  std::string rest = text.substr(rest_start);
  if (verb == "key" && !words_of(rest).empty()) {
    // A key's name may have blanks after it; typed text keeps them.
    step->vk = key_code(rest.substr(0, rest.find_last_not_of(" \t") + 1));
    step->verb = step->vk ? WM_INPUT_KEY : WM_INPUT_TEXT;
    if (!step->vk) step->text = rest;
    return nullptr;
  }
  if (verb == "click") {
    std::vector<std::string> words = words_of(rest);
    long x = 0, y = 0;
    if (words.size() == 2 && number(words[0], 10, -32768, 32767, &x) && number(words[1], 10, -32768, 32767, &y)) {
      step->verb = WM_INPUT_CLICK_AT;
      step->x = (int)x;
      step->y = (int)y;
      return nullptr;
    }
    if (words.size() == 1 && number(words[0], 10, -65535, 65535, &x)) {
      step->verb = WM_INPUT_CLICK_ID;
      step->x = (int)x;
      return nullptr;
    }
    return "bad line";
  }
  if (verb == "close" && words_of(rest).empty()) {
    step->verb = WM_INPUT_CLOSE;
    return nullptr;
  }
  if (verb == "shot" && !words_of(rest).empty()) {
    step->verb = WM_INPUT_SHOT;
    step->text = rest;
    return nullptr;
  }
  return "bad line";
}
