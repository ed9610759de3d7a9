// The output of the formatters: at most size bytes of whole characters, then
// a NUL; what does not fit is cut there.
#ifndef KV_FMTOUT_H
#define KV_FMTOUT_H

namespace kvfmt {

class TextOut {
 public:
  // out holds size + 1 bytes; a null out takes nothing.
  TextOut(char* out, int size);
  ~TextOut();
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  void put(const char* text, int n);
  void put(const char* text);
  void put(char c) {
    if (!full_ && len_ < size_ && !(static_cast<unsigned char>(c) & 0x80))
      out_[len_++] = c;
    else
      put(&c, 1);
  }
  // Puts the same character count times.
  void repeat(char c, int count);

 private:
  char* out_;
  int size_;
  int len_ = 0;
  bool full_ = false;
};

}  // namespace kvfmt

#endif
