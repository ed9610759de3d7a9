// The generated keyword tables against their definition, and the lookup over
// them: every word is found in any case, words near it are not.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/rzkeyword.h"
#include "rzkeyword_tables.h"

namespace {

// One generated table as the tests walk it. The name is the key that ties it to its words in the
// definition and to its row in the expected counts.
struct Table {
  std::string name;
  const RZ_KEYWORD* entries;
  uint32_t count;
};

const std::vector<Table>& tables() {
// Stringizing and pasting keep the three members in step: rzFontKeywords becomes
// {"rzFontKeywords", rzFontKeywords, rzFontKeywordsCount}. The tag is not used here.
#define RZ_TABLE_ROW(variable, tag) {#variable, variable, variable##Count},
  static const std::vector<Table> all = {RZ_KEYWORD_TABLES(RZ_TABLE_ROW)};
#undef RZ_TABLE_ROW
  return all;
}

struct Word {
  uint16_t id;
  bool listed;
};

// The definition read on its own: per table, its words with id and listed
// flag.
std::map<std::string, std::map<std::string, Word>> definition() {
  std::ifstream in(KV_SOURCE_DIR "/keywords.table");
  // EXPECT, because ASSERT returns without a value and cannot stand in a function that returns
  // one. An unreadable file leaves the map empty, and the comparison of table counts then fails.
  EXPECT_TRUE(in.good());
  std::map<std::string, std::map<std::string, Word>> out;
  std::string line, table;
  while (std::getline(in, line)) {
    // Without a "#" find gives npos, and substr keeps the whole line.
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string first, second, flag;
    // Blank lines, pure comments and lines of a single field fail here and are skipped.
    if (!(fields >> first >> second)) continue;
    // A table line names the table for all word lines up to the next one. The comparison minds
    // case, so a word spelled TABLE would be read as an entry.
    if (first == "table") {
      table = second;
      continue;
    }
    // Without a third field the flag stays empty and the word counts as listed; only the exact
    // text "listed=no" clears it.
    fields >> flag;
    out[table][first] = {static_cast<uint16_t>(std::stoul(second)), flag != "listed=no"};
  }
  return out;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values other than EOF, so a char goes through unsigned char
  // first.
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every other letter in lower case: "PRINT.MARGIN.LEFT" as "PrInT.mArGiN.lEfT".
std::string mixed(std::string s) {
  for (size_t i = 1; i < s.size(); i += 2) s[i] = static_cast<char>(tolower(static_cast<unsigned char>(s[i])));
  return s;
}

TEST(KeywordTables, HoldTheirDefinitionSortedForTheLookup) {
  auto words = definition();
  ASSERT_EQ(words.size(), tables().size());
  for (const Table& t : tables()) {
    SCOPED_TRACE(t.name);
    // A table name the definition lacks gets an empty map here, which the count check below then
    // reports.
    const auto& defined = words[t.name];
    // Equal counts, every entry found in the definition and no entry twice (the strict order
    // below) together prove that table and definition hold the same words.
    ASSERT_EQ(t.count, defined.size());
    for (uint32_t i = 0; i < t.count; ++i) {
      const RZ_KEYWORD& e = t.entries[i];
      // This has to stop the test: at() in the next lines throws for a word the definition lacks.
      ASSERT_TRUE(defined.count(e.text)) << e.text;
      EXPECT_EQ(e.id, defined.at(e.text).id) << e.text;
      EXPECT_EQ(e.listed, defined.at(e.text).listed ? 1 : 0) << e.text;
      if (i > 0) {
        // The order is checked with the lookup's own comparison, since a plain byte order would
        // place "_" differently against capitals. Strictly less also rules out two words that
        // differ only in case, of which the lookup could reach just one.
        EXPECT_LT(rzKeywordCompare(t.entries[i - 1].text, e.text), 0) << e.text;
      }
    }
  }
}

// Per table: its entries and how many of them are listed.
TEST(KeywordTables, HaveTheirEntryAndListedCounts) {
  struct Count {
    uint32_t entries, listed;
  };
  // Fixed numbers catch a word added or dropped in the definition and the tables alike, which the
  // comparison of the two cannot see. In rzColumnKeywords 139 entries with 119 listed leave 20
  // that are not listed.
  const std::map<std::string, Count> counts = {
      {"rzEntryKeywords", {29, 29}},          {"rzModifyCommandKeywords", {3, 3}},
      {"rzBooleanKeywords", {4, 4}},          {"rzRowscriberKeywords", {196, 191}},
      {"rzTableKeywords", {26, 26}},          {"rzTableColumnKeywords", {14, 14}},
      {"rzColumnTypeKeywords", {12, 12}},     {"rzArgumentTypeKeywords", {10, 10}},
      {"rzMethodArgKeywords", {9, 9}},        {"rzMethodTypeKeywords", {2, 2}},
      {"rzStorageKeywords", {2, 2}},          {"rzDetailBandKeywords", {5, 5}},
      {"rzFooterBandKeywords", {4, 4}},       {"rzHeaderBandKeywords", {4, 4}},
      {"rzSummaryBandKeywords", {3, 3}},      {"rzGroupKeywords", {11, 11}},
      {"rzSparseKeywords", {1, 0}},           {"rzFontKeywords", {12, 12}},
      {"rzBackgroundKeywords", {2, 2}},       {"rzBrushKeywords", {2, 2}},
      {"rzPenKeywords", {3, 3}},              {"rzColumnKeywords", {139, 119}},
      {"rzSlideUpKeywords", {5, 5}},          {"rzCaseKeywords", {3, 3}},
      {"rzComputeKeywords", {33, 30}},        {"rzTextKeywords", {27, 25}},
      {"rzLineKeywords", {16, 15}},           {"rzRectangleKeywords", {16, 15}},
      {"rzEllipseKeywords", {16, 15}},        {"rzRoundRectangleKeywords", {18, 17}},
      {"rzBitmapKeywords", {26, 24}},         {"rzGroupboxKeywords", {20, 19}},
      {"rzButtonKeywords", {28, 27}},         {"rzGraphKeywords", {105, 104}},
      {"rzGraphDispAttrKeywords", {18, 18}},  {"rzReportKeywords", {23, 22}},
      {"rzOleKeywords", {28, 25}},            {"rzTableblobKeywords", {23, 22}},
      {"rzCrosstabKeywords", {6, 3}},         {"rzHtmlGenKeywords", {13, 13}},
      {"rzHtmlTableKeywords", {7, 7}},        {"rzHtmlActionKeywords", {13, 13}}};
  // Stops before at() could throw for a missing name if the number of tables changed.
  ASSERT_EQ(counts.size(), tables().size());
  for (const Table& t : tables()) {
    uint32_t listed = 0;
    // The listed flag is 0 or 1, so its sum is the number of listed words.
    for (uint32_t i = 0; i < t.count; ++i) listed += t.entries[i].listed;
    EXPECT_EQ(t.count, counts.at(t.name).entries) << t.name;
    EXPECT_EQ(listed, counts.at(t.name).listed) << t.name;
  }
  // The generated count must be the array's real length, because the lookup trusts it as its upper
  // bound.
  EXPECT_EQ(rzEntryKeywordsCount, sizeof rzEntryKeywords / sizeof rzEntryKeywords[0]);
}

// The readers dispatch on ids that run from 0 without a hole (the groupbox
// has no 14); synonyms share one.
TEST(KeywordTables, NumberTheirWordsFromZeroWithoutHoles) {
  for (const Table& t : tables()) {
    SCOPED_TRACE(t.name);
    std::set<uint16_t> ids;
    // The set folds synonyms into one id, so a table may have more entries than ids.
    for (uint32_t i = 0; i < t.count; ++i) ids.insert(t.entries[i].id);
    std::set<uint16_t> missing;
    // Runs up to the highest id in use: ids 0, 1 and 3 would give the missing set {2}, and a table
    // that starts at 1 would give {0}.
    for (uint16_t id = 0; id <= *ids.rbegin(); ++id)
      if (!ids.count(id)) missing.insert(id);
    // Comparing whole sets makes the groupbox exception exact: 14 must be missing there, and
    // nothing else.
    EXPECT_EQ(missing, t.name == "rzGroupboxKeywords" ? std::set<uint16_t>{14} : std::set<uint16_t>{});
  }
  // With 196 entries and no holes from 0, no id of the rowscriber table can lie above 195.
  EXPECT_EQ(RZ_KW_HEAD_HIDEGRAYLINE, 195);
}

TEST(KeywordLookup, FindsEveryWordInAnyCaseAndNoWordNearIt) {
  for (const Table& t : tables()) {
    SCOPED_TRACE(t.name);
    std::map<std::string, uint16_t> held;  // by lower case
    for (uint32_t i = 0; i < t.count; ++i) held[lower(t.entries[i].text)] = t.entries[i].id;
    // A word made up as a near miss may itself be a keyword, so the right answer is taken from a
    // plain map over the same entries instead of assuming that nothing is found.
    auto expected = [&](const std::string& w) {
      auto it = held.find(lower(w));
      return it == held.end() ? RZ_KEYWORD_NONE : it->second;
    };
    for (uint32_t i = 0; i < t.count; ++i) {
      std::string w = t.entries[i].text;
      for (const std::string& form : {w, lower(w), mixed(w)}) EXPECT_EQ(rzKeywordLookup(form.c_str(), t.entries, t.count), t.entries[i].id) << form;
      // Longer, shorter and padded forms show that the lookup matches whole words: it accepts no
      // prefix and trims no blanks.
      std::vector<std::string> near = {w + "S", w + "_", w.substr(0, w.size() - 1), " " + w, w + " ", "X" + w};
      // Only the first dot is varied: "print.margin.left" gives "print.", "printmargin.left" and
      // "print_margin.left".
      if (size_t dot = w.find('.'); dot != std::string::npos) {
        near.push_back(w.substr(0, dot + 1));
        near.push_back(w.substr(0, dot) + w.substr(dot + 1));
        near.push_back(w.substr(0, dot) + "_" + w.substr(dot + 1));
      }
      for (const std::string& n : near) EXPECT_EQ(rzKeywordLookup(n.c_str(), t.entries, t.count), expected(n)) << n;
    }
    EXPECT_EQ(rzKeywordLookup("", t.entries, t.count), RZ_KEYWORD_NONE);
    // The lookup has no buffer to fill; a word of 300 letters is only compared up to its first
    // difference from an entry.
    EXPECT_EQ(rzKeywordLookup(std::string(300, 'Z').c_str(), t.entries, t.count), RZ_KEYWORD_NONE);
  }
}

// The ids are pinned by constant or number, so a renumbering that keeps definition and tables in
// agreement still fails here.
TEST(KeywordLookup, AnswersTheNamedIds) {
  struct Case {
    const char* word;
    const RZ_KEYWORD* table;
    // Given per case so that a row can pass 0: the search range is then empty and even a word the
    // table holds is not found.
    uint32_t count;
    uint16_t id;
  };
  const Case cases[] = {
      {"oval", rzEntryKeywords, rzEntryKeywordsCount, RZ_KW_ENTRY_ELLIPSE},
      {"Ellipse", rzEntryKeywords, rzEntryKeywordsCount, RZ_KW_ENTRY_ELLIPSE},
      {"no", rzBooleanKeywords, rzBooleanKeywordsCount, RZ_KW_BOOL_FALSE},
      {"Yes", rzBooleanKeywords, rzBooleanKeywordsCount, RZ_KW_BOOL_TRUE},
      {"rows_per_detail", rzRowscriberKeywords, rzRowscriberKeywordsCount, RZ_KW_HEAD_ROWS_PER_DETAIL},
      {"label.ellipse_height", rzRowscriberKeywords, rzRowscriberKeywordsCount, RZ_KW_HEAD_LABEL_ELLIPSE_HEIGHT},
      {"print.cliptext", rzRowscriberKeywords, rzRowscriberKeywordsCount, 12},
      {"Zoom", rzRowscriberKeywords, rzRowscriberKeywordsCount, 164},
      {"table.crosstabdata", rzRowscriberKeywords, rzRowscriberKeywordsCount, 143},
      {"Timer_Interval", rzRowscriberKeywords, rzRowscriberKeywordsCount, 35},
      {"STORAGEFULL", rzRowscriberKeywords, rzRowscriberKeywordsCount, 193},
      {"rowscriber.zoom", rzRowscriberKeywords, rzRowscriberKeywordsCount, RZ_KEYWORD_NONE},
      {"font.face", rzFontKeywords, rzFontKeywordsCount, 11},
      {"FONT.FACEX", rzFontKeywords, rzFontKeywordsCount, RZ_KEYWORD_NONE},
      {"font.", rzFontKeywords, rzFontKeywordsCount, RZ_KEYWORD_NONE},
      // Both spellings of the drop-down child options read one attribute.
      {"dddw.DataColumn", rzColumnKeywords, rzColumnKeywordsCount, RZ_KW_COLUMN_DDRZ_DATACOLUMN},
      {"ddrz.datacolumn", rzColumnKeywords, rzColumnKeywordsCount, 30},
      {"DDDW.VSCROLLBAR", rzColumnKeywords, rzColumnKeywordsCount, 43},
      {"accent", rzColumnKeywords, rzColumnKeywordsCount, RZ_KW_COLUMN_BORDER},
      {"accent", rzComputeKeywords, rzComputeKeywordsCount, RZ_KW_COMPUTE_BORDER},
      {"accent", rzTextKeywords, rzTextKeywordsCount, RZ_KW_TEXT_BORDER},
      {"Destroy", rzModifyCommandKeywords, rzModifyCommandKeywordsCount, 2},
      {"table", rzModifyCommandKeywords, rzModifyCommandKeywordsCount, 1},
      {"createx", rzModifyCommandKeywords, rzModifyCommandKeywordsCount, RZ_KEYWORD_NONE},
      {"SortString", rzHtmlActionKeywords, rzHtmlActionKeywordsCount, 11},
      {"pageprior", rzHtmlActionKeywords, rzHtmlActionKeywordsCount, 7},
      {"textcolor", rzGraphDispAttrKeywords, rzGraphDispAttrKeywordsCount, 17},
      {"unsignedlong", rzColumnTypeKeywords, rzColumnTypeKeywordsCount, RZ_KW_COLTYPE_ULONG},
      {"sp", rzMethodTypeKeywords, rzMethodTypeKeywordsCount, RZ_KW_METHODTYPE_SP},
      {"Disk", rzStorageKeywords, rzStorageKeywordsCount, RZ_KW_STORAGE_DISK},
      {"COLOR", rzEntryKeywords, 0, RZ_KEYWORD_NONE},
      {nullptr, rzEntryKeywords, rzEntryKeywordsCount, RZ_KEYWORD_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rzKeywordLookup(c.word, c.table, c.count), c.id) << (c.word ? c.word : "(null)");
  // The count of 3 must not matter: a null table is refused before any entry is read.
  EXPECT_EQ(rzKeywordLookup("TEXT", nullptr, 3), RZ_KEYWORD_NONE);
}

TEST(KeywordCompare, MapsOnlyCapitalsToSmallLetters) {
  struct Case {
    const char* a;
    const char* b;
    // Only the sign is fixed, as the comparison returns a byte difference: "ROW" against
    // "ROW.RESIZE" gives 0 - 46 = -46, which counts as -1.
    int sign;
  };
  const Case cases[] = {
      {"Label.Name", "LABEL.NAME", 0},
      {"A_B", "AB", -1},      // "_" lies below the small letters
      {"[", "Z", -1},         // and so does "[": Z counts as z
      {"ROW", "ROW.RESIZE", -1},
      {"\xC1", "\xE1", -1},   // no byte above 127 is mapped
      {"\x83\x5C", "\x83\x7C", -1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    int order = rzKeywordCompare(c.a, c.b);
    // Reduces the result to -1, 0 or 1.
    EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " " << c.b;
    // Swapping the words must turn the sign around; the sorted order and the halving search both
    // rest on that.
    order = rzKeywordCompare(c.b, c.a);
    EXPECT_EQ((order > 0) - (order < 0), -c.sign) << c.b << " " << c.a;
  }
}

}  // namespace
