// The runtime library's strings: the message texts of the display-format
// compiler (ids 10 to 19 and 100 to 105) and the names of months and weekdays
// (ids 700 to 771). The texts are kept here, in UTF-8, and converted to code
// page 932 on first use.
#include "strtable.h"

#include <iterator>

#include "cp932text.h"

namespace kvfmt {
namespace {

struct Entry {
  unsigned id;
  const char* text;
};

const Entry kStrings[] = {
    {10, "適切な表示書式です。"},
    {11, "表示書式が大きすぎます。"},
    {12, "表示書式の中で不適切な色が指定されています。"},
    {13, "表示書式の中に指定されているセクションが多すぎます。"},
    {14, "表示書式の中に不適切な文字が含まれています。"},
    {15, "表示書式の中に未知のキーが指定されています。"},
    {16, "表示書式の中で使われているピリオドの数が多すぎます。"},
    {17, "予期していない書式文字列の終了。"},
    {18, "表示書式が不適切です。"},
    {19, "月の指定は m, mm, mmm か mmmm を使用して指定してください。"},
    {100, "日の指定は d, dd, ddd か dddd を使用して指定してください。"},
    {101, "年の指定は yy か yyyy を使用して指定してください。"},
    {102, "時の指定は h か hh を使用して指定してください。"},
    {103, "秒の指定は s か ss を使用して指定してください。"},
    {104, "分の指定は m か mm を使用して指定してください。"},
    {105, "時刻の指定は AM/PM, am/pm, a/p or A/P を使用して指定してください。"},
    // Month names of the date parser, each with its month in the parser's table.
    {700, "APR"}, {701, "APRIL"}, {702, "AUG"}, {703, "AUGUST"}, {704, "DEC"}, {705, "DECEMBER"},
    {706, "FEB"}, {707, "FEBRUARY"}, {708, "JAN"}, {709, "JANUARY"}, {710, "JUL"}, {711, "JULY"},
    {712, "JUN"}, {713, "JUNE"}, {714, "MAR"}, {715, "MARCH"}, {716, "MAY"}, {717, "MAY"},
    {718, "NOV"}, {719, "NOVEMBER"}, {720, "OCT"}, {721, "OCTOBER"}, {722, "SEP"}, {723, "SEPTEMBER"},
    // Short and long month names.
    {734, "Jan"}, {735, "Feb"}, {736, "Mar"}, {737, "Apr"}, {738, "May"}, {739, "Jun"},
    {740, "Jul"}, {741, "Aug"}, {742, "Sep"}, {743, "Oct"}, {744, "Nov"}, {745, "Dec"},
    {746, "January"}, {747, "February"}, {748, "March"}, {749, "April"}, {750, "May"}, {751, "June"},
    {752, "July"}, {753, "August"}, {754, "September"}, {755, "October"}, {756, "November"},
    {757, "December"},
    // Short and long weekday names, Sunday first.
    {758, "Sun"}, {759, "Mon"}, {760, "Tue"}, {761, "Wed"}, {762, "Thu"}, {763, "Fri"}, {764, "Sat"},
    {765, "日曜日"}, {766, "月曜日"}, {767, "火曜日"}, {768, "水曜日"}, {769, "木曜日"}, {770, "金曜日"},
    {771, "土曜日"},
};

const std::vector<std::string>& texts() {
  static const std::vector<std::string> converted = [] {
    const char* utf8[std::size(kStrings)];
    for (size_t i = 0; i < std::size(kStrings); ++i) utf8[i] = kStrings[i].text;
    return cp932_all(utf8, std::size(kStrings));
  }();
  return converted;
}

}  // namespace

int load_string(unsigned id, char* buf, int size) {
  for (size_t i = 0; i < std::size(kStrings); ++i)
    if (kStrings[i].id == id) return copy_cut(buf, size, texts()[i].c_str());
  copy_cut(buf, size, "");
  return 0;
}

}  // namespace kvfmt
