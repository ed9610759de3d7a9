// Deterministic mutations of fuzz inputs.
#include "mutator.h"

namespace {

// Bytes that readers treat specially: the ends of ranges, line breaks,
// quotes and escapes, code page 932 lead bytes at the edges of their ranges.
const uint8_t kInteresting[] = {0,    1,    0x7F, 0x80, 0xFF, '\n', '\r', '\t', ' ',  '"',  '\'',
                                '\\', '%',  '$',  '#',  '[',  ']',  '=',  ';',  '-',  '.',  '0',
                                '9',  '*',  '+',  '?',  0x81, 0x9F, 0xE0, 0xFC, 0x40, 0x5C};

uint8_t some_byte(FuzzRandom& rng) {
  return rng.below(2) ? static_cast<uint8_t>(rng.next()) : kInteresting[rng.below(sizeof kInteresting)];
}

void edit(FuzzRandom& rng, FuzzBytes& s, const std::vector<FuzzBytes>& corpus) {
  switch (rng.below(s.empty() ? 1 : 7)) {
    case 0:  // insert a byte
      s.insert(s.begin() + static_cast<ptrdiff_t>(rng.below(s.size() + 1)), static_cast<char>(some_byte(rng)));
      break;
    case 1:  // flip a bit
      s[rng.below(s.size())] ^= static_cast<char>(1u << rng.below(8));
      break;
    case 2:  // set a byte
      s[rng.below(s.size())] = static_cast<char>(some_byte(rng));
      break;
    case 3: {  // delete a run of up to eight bytes
      const size_t at = rng.below(s.size());
      s.erase(at, 1 + rng.below(8));
      break;
    }
    case 4: {  // copy a run of the input to another place of it
      const size_t from = rng.below(s.size());
      const FuzzBytes run = s.substr(from, 1 + rng.below(16));
      s.insert(rng.below(s.size() + 1), run);
      break;
    }
    case 5: {  // splice: this input's start, another entry's end
      const FuzzBytes& other = corpus[rng.below(corpus.size())];
      const size_t keep = rng.below(s.size() + 1);
      s = s.substr(0, keep) + other.substr(other.empty() ? 0 : rng.below(other.size()));
      break;
    }
    default: {  // a run of one byte, as a counter or length reads it
      const size_t at = rng.below(s.size());
      s.replace(at, 1, 1 + rng.below(4), static_cast<char>(some_byte(rng)));
      break;
    }
  }
}

}  // namespace

uint64_t FuzzRandom::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

FuzzBytes fuzz_mutate(FuzzRandom& rng, const std::vector<FuzzBytes>& corpus, size_t max_len) {
  FuzzBytes s = corpus.empty() ? FuzzBytes() : corpus[rng.below(corpus.size())];
  for (size_t n = 1 + rng.below(8); n > 0; n--) edit(rng, s, corpus);
  if (s.size() > max_len) s.resize(max_len);
  return s;
}
