// The marker scanner: which question marks become numbered markers, as a
// table of statement texts and what the server is sent.
#include "pgmarkers.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* sql;
  const char* sent;
  int markers;
};

const Case kCases[] = {
    {"select ? from t where a = ? and b = ?", "select $1 from t where a = $2 and b = $3", 3},
    {"?::int + ?", "$1::int + $2", 2},
    {"x-?", "x-$1", 1},
    // String constants, with doubled quotes and, after E, backslashes.
    {"select '?', ?", "select '?', $1", 1},
    {"'it''s ?' || ?", "'it''s ?' || $1", 1},
    {"'\\' || ?", "'\\' || $1", 1},
    {"E'\\'?' || ?", "E'\\'?' || $1", 1},
    {"e'\\\\' || ?", "e'\\\\' || $1", 1},
    {"fE'?' ?", "fE'?' $1", 1},
    // Quoted names.
    {"select \"col?\" from \"a\"\"?\" where c = ?", "select \"col?\" from \"a\"\"?\" where c = $1", 1},
    // Dollar quotes, with and without a tag; a dollar within a word, a
    // numbered marker and a lone dollar start none.
    {"select $$ ? $$, ?", "select $$ ? $$, $1", 1},
    {"$tag$ ? $$ ? $tag$ ?", "$tag$ ? $$ ? $tag$ $1", 1},
    {"$a$ ? $b$ ? $a$ ?", "$a$ ? $b$ ? $a$ $1", 1},
    {"a$b ?", "a$b $1", 1},
    {"$1 ?", "$1 $1", 1},
    {"$ ?", "$ $1", 1},
    {"$1$ ?", "$1$ $1", 1},
    // Comments: to the end of the line, and nested blocks.
    {"-- ?\n?", "-- ?\n$1", 1},
    {"/* ? /* ? */ ? */ ?", "/* ? /* ? */ ? */ $1", 1},
    // A part that is not closed runs to the end.
    {"? 'abc ?", "$1 'abc ?", 1},
    {"? \"abc ?", "$1 \"abc ?", 1},
    {"? /* ?", "$1 /* ?", 1},
    {"? $x$ ?", "$1 $x$ ?", 1},
    {"? -- ?", "$1 -- ?", 1},
    {"", "", 0},
    {"select 1", "select 1", 0},
};

TEST(PgMarkers, QuestionMarksOutsideQuotedPartsAndCommentsAreNumbered) {
  for (const Case& c : kCases) {
    int count = -1;
    EXPECT_EQ(pgdrv::number_markers(c.sql, &count), c.sent) << c.sql;
    EXPECT_EQ(count, c.markers) << c.sql;
  }
}

}  // namespace
