// The month and weekday names of the string table, loaded once per process,
// each into a room of its own.
#include "intl.h"
#include "strtable.h"

namespace kvfmt {
namespace {

struct ListInfo {
  unsigned first_id;
  int count;
};

const ListInfo kLists[] = {{700, kParseMonthCount}, {734, 12}, {746, 12}, {758, 7}, {765, 7}};

// Months of the parser's names, in the order of ids 700 to 723.
const int kParseMonth[kParseMonthCount] = {4, 4, 8, 8, 12, 12, 2, 2, 1, 1, 7, 7, 6, 6, 3, 3, 5, 5, 11, 11, 10, 10, 9, 9};

struct Names {
  char rooms[kParseMonthCount + 12 + 12 + 7 + 7][kNameRoom];
  int start[5];
};

const Names& names() {
  static const Names loaded = [] {
    Names n{};
    int at = 0;
    for (int l = 0; l < 5; ++l) {
      n.start[l] = at;
      for (int i = 0; i < kLists[l].count; ++i, ++at) load_string(kLists[l].first_id + i, n.rooms[at], kNameRoom);
    }
    return n;
  }();
  return loaded;
}

}  // namespace

const char* intl_name(NameList list, int i) { return names().rooms[names().start[list] + i]; }

int intl_parse_month(int i) { return kParseMonth[i]; }

}  // namespace kvfmt
