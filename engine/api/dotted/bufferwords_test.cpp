// The buffer words a dotted path may apply to a node, in the orders that
// are allowed.
#include <gtest/gtest.h>

#include <vector>

#include "api/api/rzdotted.h"

namespace {

// Each row starts from a fresh record holding only its kind bits, applies its words one call at a
// time, and checks the answer of every call as well as the flags left at the end.
TEST(BufferWords, EachWordSetsItsBitOnlyAfterTheWordsItMayFollow) {
  struct Case {
    const char* what;
    uint16_t kind;
    std::vector<const char*> words;
    // In every row with a refusal the refused word is the last one, so the expected flags are
    // those the words before it left.
    int refusedAt;  // index of the refused word, -1 when all are accepted
    // Includes the starting kind, since an accepted word only adds its bit and clears none.
    uint16_t flags; // the flags afterwards
  };
  // Order matters: "selected" does not test the original bit and may follow "original", but
  // "original" is refused once the selected bit is set.
  const Case cases[] = {
      {"a buffer and then its original values", RZ_NODE_COLUMN, {"Primary", "Original"}, -1,
       RZ_NODE_COLUMN | RZ_NODE_PRIMARY | RZ_NODE_ORIGINAL},
      {"a buffer and then its current values", RZ_NODE_DATA, {"delete", "CURRENT"}, -1,
       RZ_NODE_DATA | RZ_NODE_DELETE | RZ_NODE_CURRENT},
      {"the whole store at the root", 0, {"data", "filter", "original"}, -1,
       RZ_NODE_DATA | RZ_NODE_FILTER | RZ_NODE_ORIGINAL},
      {"original after selected", RZ_NODE_COLUMN, {"selected", "original"}, 1, RZ_NODE_COLUMN | RZ_NODE_SELECTED},
      {"selected after original", RZ_NODE_COLUMN, {"original", "selected"}, -1,
       RZ_NODE_COLUMN | RZ_NODE_ORIGINAL | RZ_NODE_SELECTED},
      {"a buffer after a buffer", RZ_NODE_COLUMN, {"primary", "filter"}, 1, RZ_NODE_COLUMN | RZ_NODE_PRIMARY},
      {"a buffer after selected", RZ_NODE_COLUMN, {"selected", "filter"}, 1, RZ_NODE_COLUMN | RZ_NODE_SELECTED},
      {"selected after a buffer", RZ_NODE_DATA, {"primary", "selected"}, 1, RZ_NODE_DATA | RZ_NODE_PRIMARY},
      {"current after original", RZ_NODE_COLUMN, {"original", "current"}, 1, RZ_NODE_COLUMN | RZ_NODE_ORIGINAL},
      {"original after current", RZ_NODE_COLUMN, {"current", "original"}, 1, RZ_NODE_COLUMN | RZ_NODE_CURRENT},
      {"a buffer after original", RZ_NODE_DATA, {"original", "primary"}, 1, RZ_NODE_DATA | RZ_NODE_ORIGINAL},
      {"the same word twice", RZ_NODE_COLUMN, {"original", "original"}, 1, RZ_NODE_COLUMN | RZ_NODE_ORIGINAL},
      {"current of a compute", RZ_NODE_COMPUTE, {"current"}, 0, RZ_NODE_COMPUTE},
      {"delete of a compute", RZ_NODE_COMPUTE, {"delete"}, 0, RZ_NODE_COMPUTE},
      {"primary and original of a compute", RZ_NODE_COMPUTE, {"primary", "original"}, -1,
       RZ_NODE_COMPUTE | RZ_NODE_PRIMARY | RZ_NODE_ORIGINAL},
      {"data of a column", RZ_NODE_COLUMN, {"data"}, 0, RZ_NODE_COLUMN},
      {"data of a compute", RZ_NODE_COMPUTE, {"data"}, 0, RZ_NODE_COMPUTE},
      {"data twice", 0, {"data", "data"}, 1, RZ_NODE_DATA},
      {"a word that is none", RZ_NODE_COLUMN, {"primaryx"}, 0, RZ_NODE_COLUMN},
      {"an attribute name", RZ_NODE_COLUMN, {"width"}, 0, RZ_NODE_COLUMN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Zeroed anew for each row; bits kept from one row would refuse words in the next.
    RzObjectStorage record{};
    record.flags = c.kind;
    // A nonzero number, so that a call that cleared or overwrote the column would show below.
    record.columnId = 3;
    // With refusedAt -1 no index matches, so every call must answer 1.
    for (size_t i = 0; i < c.words.size(); ++i)
      EXPECT_EQ(rzBufferWordApply(nullptr, &record, c.words[i]), static_cast<int>(i) == c.refusedAt ? 0 : 1)
          << c.words[i];
    // After "primary", "filter" on a column this is still column and primary: the refusal added no
    // filter bit.
    EXPECT_EQ(record.flags, c.flags);
    EXPECT_EQ(record.columnId, 3);
  }
  // A null record or word answers 0 before either is read.
  EXPECT_EQ(rzBufferWordApply(nullptr, nullptr, "data"), 0);
  RzObjectStorage record{};
  EXPECT_EQ(rzBufferWordApply(nullptr, &record, nullptr), 0);
}

}  // namespace
