// The fixed texts, written in UTF-8 and converted to code page 932 once.
#include "fixedtexts.h"

#include "cp932text.h"

namespace kvfmt {
namespace {

const char* const kTexts[kFixedTextCount] = {
    "明治", "大正", "昭和", "平成", "令和",
    "日", "月", "火", "水", "木", "金", "土",
    "日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日",
    "黒", "青", "シアン", "緑", "マゼンタ", "赤", "白", "黄",
    "現在時刻", "短い形式", "通常", "長い形式", "時間",
};

}  // namespace

const char* fixed_text(int which) {
  static const std::vector<std::string> texts = cp932_all(kTexts, kFixedTextCount);
  return texts[which].c_str();
}

}  // namespace kvfmt
