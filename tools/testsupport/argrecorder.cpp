// A program that records the arguments it was started with: each argument
// after the program name followed by a NUL byte, written to the file named
// by KV_ARGRECORDER_OUT (made complete under another name, then renamed, so
// that a reader sees the whole record or none).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

int main(int argc, char** argv) {
  const char* out = getenv("KV_ARGRECORDER_OUT");
  if (out == nullptr) return 2;
  std::string tmp = std::string(out) + ".part";
  FILE* f = fopen(tmp.c_str(), "wb");
  if (f == nullptr) return 1;
  for (int i = 1; i < argc; ++i) fwrite(argv[i], 1, strlen(argv[i]) + 1, f);
  if (fclose(f) != 0) return 1;
  return rename(tmp.c_str(), out) == 0 ? 0 : 1;
}
