// Reads cases of LEN, LEFT, RIGHT and MID from standard input, one a line:
// the function, the text in hexadecimal ("-" for the empty text) and its
// number operands; writes each answer on a line: the text in hexadecimal
// ("-" empty, "null" for the null text) or the number.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzeval.h"
#include "kvstg.h"
#include "rzopcode_table.h"

namespace {

RZ_INSTANCE instance;

void* node(uint16_t opcode, const std::vector<void*>& operands) {
  const uint32_t size = rzOpcodeInfo[opcode].size;
  auto* n = static_cast<uint8_t*>(kvstg_alc(instance.pool, size, nullptr));
  memset(n, 0, size);
  memcpy(n, &opcode, 2);
  for (size_t i = 0; i < operands.size(); ++i) memcpy(n + 4 + 4 * i, &operands[i], 4);
  return n;
}

void* text_node(const std::string& bytes) {
  void* n = node(RZX_CONST_STR, {});
  RZ_COUNTED_TEXT* t = rzCountedTextNew(&instance, bytes.data(), static_cast<uint32_t>(bytes.size()));
  memcpy(static_cast<uint8_t*>(n) + 4, &t, 4);
  return n;
}

void* number_node(double value) {
  void* n = node(RZX_CONST_NUM, {});
  memcpy(static_cast<uint8_t*>(n) + 4, &value, 8);
  return n;
}

std::string unhex(const char* hex) {
  std::string out;
  if (strcmp(hex, "-") == 0) return out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    const char pair[3] = {hex[i], hex[i + 1], 0};
    out += static_cast<char>(strtoul(pair, nullptr, 16));
  }
  return out;
}

void show(RZ_COUNTED_TEXT* t) {
  if (!t) {
    puts("null");
    return;
  }
  if (!t->text[0]) puts("-");
  else {
    for (const char* p = t->text; *p; ++p) printf("%02x", static_cast<unsigned char>(*p));
    putchar('\n');
  }
  rzCountedTextRelease(&instance, t);
}

}  // namespace

int main() {
  instance.pool = kvstg_begin_nofast(0);
  RZ_EVAL_CONTEXT context{&instance, 0, nullptr};
  char line[4096];
  while (fgets(line, sizeof line, stdin)) {
    char function[8], hex[2048];
    double a = 0, b = 0;
    const int fields = sscanf(line, "%7s %2047s %lf %lf", function, hex, &a, &b);
    if (fields < 2) continue;
    std::vector<void*> operands = {text_node(unhex(hex))};
    if (fields > 2) operands.push_back(number_node(a));
    if (fields > 3) operands.push_back(number_node(b));
    const std::string f = function;
    if (f == "len") printf("%.0f\n", rzEvalNumber(node(RZX_LEN, operands), &context));
    else if (f == "left") show(rzEvalString(node(RZX_LEFT, operands), &context));
    else if (f == "right") show(rzEvalString(node(RZX_RIGHT, operands), &context));
    else if (f == "mid") show(rzEvalString(node(RZX_MID, operands), &context));
    else puts("?");
  }
  kvstg_end(instance.pool);
  return 0;
}
