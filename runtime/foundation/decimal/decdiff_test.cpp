// Differential tests against Python's decimal module: random operands from a
// fixed seed, our results written to a temporary file, and decimal_check.py
// (beside this file) recomputing every result and reporting differences.
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "deccore.h"
#include "decseries.h"
#include "dectest_support.h"

using namespace dectest;

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr int kPairs = 100000;  // the sanitizer build is about ten times slower
#else
constexpr int kPairs = 1000000;
#endif
constexpr int kWidePairs = kPairs / 10;
constexpr int kSeriesCases = 20000;
constexpr int kDoubles = kPairs / 5;

// The build names this folder by its absolute path (the compiler cache makes
// __FILE__ relative to the source tree).
std::string checker() { return KV_SOURCE_DIR "/decimal_check.py"; }

bool have_python() { return system("python3 -c pass >/dev/null 2>&1") == 0; }

// A temporary file, removed at the end.
class TempFile {
 public:
  TempFile() {
    const char* dir = getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/kvdecXXXXXX";
    int fd = mkstemp(path_.data());
    file_ = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (file_) setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  }
  ~TempFile() {
    if (file_) fclose(file_);
    unlink(path_.c_str());
  }
  FILE* file() { return file_; }
  const std::string& path() const { return path_; }
  bool close() {
    bool ok = file_ && fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }

 private:
  std::string path_;
  FILE* file_;
};

// Runs the checker; returns its exit status and appends its output.
int run_checker(const char* mode, const std::string& file, std::string* output) {
  std::string cmd = "python3 '" + checker() + "' " + mode + " '" + file + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Operands {
 public:
  explicit Operands(uint64_t seed) : rng_(seed) {}

  // Up to 18 digits with 0 to 18 places, now and then zero.
  SH_DEC small() {
    if (rng_() % 64 == 0) return make(0, rng_() % 19, rng_() & 1);
    int digits = 1 + rng_() % 18;
    uint64_t low = kvdec::kPow10[digits - 1];
    uint64_t mag = low + rng_() % (kvdec::kPow10[digits] - low);
    return make(mag, rng_() % 19, rng_() & 1);
  }

  // Any 80-bit magnitude with 0 to 28 places.
  SH_DEC wide() {
    int bits = 1 + rng_() % 80;
    uint64_t low = rng_(), high = rng_() & 0xFFFF;
    if (bits <= 64) {
      low = (bits == 64 ? low : low & ((1ull << bits) - 1)) | (1ull << (bits - 1));
      high = 0;
    } else {
      high = (high & ((1u << (bits - 64)) - 1)) | (1u << (bits - 65));
    }
    return make(low, rng_() % 29, rng_() & 1, static_cast<uint16_t>(high));
  }

  int below(int n) { return static_cast<int>(rng_() % n); }
  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

// Appends " result": its text, "#code" for a failure, "text!code" for a
// warning.
template <class Call>
void put(std::string& line, const CodeRecorder& rec, Call call) {
  CodeRecorder::codes().clear();
  SH_DEC r;
  const SH_DEC* p = call(&r);
  line += ' ';
  if (!p) {
    line += '#' + std::to_string(rec.last());
  } else {
    line += text(r);
    if (rec.last()) line += '!' + std::to_string(rec.last());
  }
}

std::string exact_line(const SH_DEC& a, const SH_DEC& b, int16_t n, const CodeRecorder& rec) {
  std::string line = text(a) + ' ' + text(b) + ' ' + std::to_string(n);
  using Binary = SH_DEC*(KVAPI*)(SH_DEC*, const SH_DEC*, const SH_DEC*);
  for (Binary f : {AddDecimal, SubtractDecimal, MultiplyDecimal, MultiplyDecimalAndRound, MultiplyDecimalAndTruncate,
                   DivideDecimal, DivideDecimalAndRound, DivideDecimalAndTruncate, ModuloDecimal})
    put(line, rec, [&](SH_DEC* r) { return f(r, &a, &b); });
  put(line, rec, [&](SH_DEC* r) { return RoundDecimal(r, &a, n); });
  put(line, rec, [&](SH_DEC* r) { return TruncateDecimal(r, &a, n); });
  line += ' ' + std::to_string(CompareDecimal(&a, &b)) + '\n';
  return line;
}

void expect_checker_agrees(const char* mode, TempFile& file) {
  ASSERT_TRUE(file.close());
  std::string output;
  int status = run_checker(mode, file.path(), &output);
  EXPECT_EQ(status, 0) << output;
  if (status == 0) printf("%s", output.c_str());
}

}  // namespace

TEST(DecimalDifferential, ArithmeticAgainstPython) {
  if (!have_python()) GTEST_SKIP() << "python3 is not available";
  CodeRecorder rec;
  TempFile file;
  ASSERT_TRUE(file.file());
  Operands gen(20240611);
  for (int i = 0; i < kPairs + kWidePairs; ++i) {
    const bool wide = i >= kPairs;
    SH_DEC a = wide ? gen.wide() : gen.small();
    // Now and then the same value twice.
    SH_DEC b = gen.below(50) == 0 ? a : wide ? gen.wide() : gen.small();
    std::string line = exact_line(a, b, static_cast<int16_t>(gen.below(19)), rec);
    fwrite(line.data(), 1, line.size(), file.file());
  }
  expect_checker_agrees("exact", file);
}

namespace {

// The exponential or the logarithm brought to the result limits.
std::string series_result(int (*f)(const kvdec::Num&, kvdec::Num&), const SH_DEC& x) {
  kvdec::Num in, out;
  kvdec::load(x, in);
  int code = f(in, out);
  if (!code) code = kvdec::fit(out, false, kvdec::kResult);
  if (code && code != SHDEC_ZERO_RESULT) return '#' + std::to_string(code);
  SH_DEC r;
  kvdec::store(out, &r);
  return text(r) + (code ? "!" + std::to_string(code) : "");
}

// A decimal of at most limit in size with the given places; of either sign
// when sign is set.
SH_DEC random_value(Operands& gen, uint64_t limit, int places, bool sign) {
  uint64_t scale = kvdec::kPow10[places];
  uint64_t mag = gen.rng()() % (limit * scale + 1);
  return make(mag, places, sign && (gen.rng()() & 1));
}

}  // namespace

TEST(DecimalDifferential, SeriesAgainstPython) {
  if (!have_python()) GTEST_SKIP() << "python3 is not available";
  CodeRecorder rec;
  TempFile file;
  ASSERT_TRUE(file.file());
  Operands gen(7);
  std::string out;
  for (int i = 0; i < kSeriesCases; ++i) {
    SH_DEC x = random_value(gen, 45, gen.below(17), true);
    out += "exp " + text(x) + ' ' + series_result(kvdec::exponential, x) + '\n';
    // Positive logarithm arguments of every size, and some close to 1.
    SH_DEC y = gen.wide();
    y.flags = 0;
    if (gen.below(4) == 0) y = make(kvdec::kPow10[18] + gen.rng()() % 2000000 - 1000000, 18);
    if (y.mag[0] | y.mag[1] | y.mag[2] | y.mag[3] | y.mag[4])
      out += "ln " + text(y) + ' ' + series_result(kvdec::logarithm, y) + '\n';
    // Powers: positive bases with any exponent, negative ones with whole
    // exponents.
    SH_DEC a = gen.small(), b;
    a.flags = 0;
    switch (gen.below(5)) {
      case 0:
        b = random_value(gen, 40, 0, true);
        if (gen.below(2)) a.flags = SHDEC_NEGATIVE;
        break;
      case 1:
        b = random_value(gen, 50, 1 + gen.below(6), true);
        break;
      case 2:
        a = random_value(gen, 3, 6, false);
        b = random_value(gen, 200, 2, true);
        break;
      case 3:
        // Compound growth: many whole periods of a base close to 1.
        a = make(1000000000 + gen.rng()() % 2000000 - 1000000, 9);
        b = random_value(gen, 30000, 0, true);
        break;
      default:
        a = make(1000000000 + gen.rng()() % 2000000 - 1000000, 9);
        b = random_value(gen, 5000, 3, true);
        break;
    }
    if (!(a.mag[0] | a.mag[1] | a.mag[2] | a.mag[3] | a.mag[4])) continue;
    std::string line = "pow " + text(a) + ' ' + text(b);
    put(line, rec, [&](SH_DEC* r) { return PowerDecimal(r, &a, &b); });
    out += line + '\n';
  }
  fwrite(out.data(), 1, out.size(), file.file());
  expect_checker_agrees("series", file);
}

namespace {

// A double of any size the conversions take and some beyond: random bits of
// a mantissa with a random decimal size, whole numbers, halves and the
// borders of the range.
double random_double(Operands& gen) {
  std::mt19937_64& rng = gen.rng();
  double v;
  switch (gen.below(6)) {
    case 0:
      v = static_cast<double>(rng() >> gen.below(64));  // whole numbers up to 2^64
      break;
    case 1:
      v = static_cast<double>(rng() % 2000001) / 8 - 125000;  // exact halves and eighths
      break;
    case 2:
      v = ldexp(1.0, gen.below(140) - 70);  // powers of two
      break;
    default: {
      double mantissa = static_cast<double>(rng() >> 11) / 9007199254740992.0;  // [0, 1)
      v = (1 + mantissa) * pow(10.0, gen.below(42) - 21);
      break;
    }
  }
  return gen.below(2) ? -v : v;
}

}  // namespace

// A double or float becomes the value it holds (Decimal(float) in Python is
// exact), scaled and rounded half up once at the places the conversion
// chooses or the caller gives.
TEST(DecimalDifferential, DoublesAgainstPython) {
  if (!have_python()) GTEST_SKIP() << "python3 is not available";
  CodeRecorder rec;
  TempFile file;
  ASSERT_TRUE(file.file());
  Operands gen(19);
  char hex[64];
  for (int i = 0; i < kDoubles; ++i) {
    const double x = random_double(gen);
    snprintf(hex, sizeof hex, "%a", x);
    std::string line = std::string("d ") + hex;
    put(line, rec, [&](SH_DEC* r) { return ConvDoubleToDecimal(r, &x); });
    const int16_t n = static_cast<int16_t>(gen.below(19));
    line += std::string("\nr ") + hex + ' ' + std::to_string(n);
    put(line, rec, [&](SH_DEC* r) { return ConvDoubleToDecimalRound(r, x, n); });
    const float f = static_cast<float>(x);
    snprintf(hex, sizeof hex, "%a", static_cast<double>(f));
    line += std::string("\nd ") + hex;
    put(line, rec, [&](SH_DEC* r) { return ConvFloatToDecimal(r, &f); });
    line += '\n';
    fwrite(line.data(), 1, line.size(), file.file());
  }
  expect_checker_agrees("doubles", file);
}
