// Messages over a socket: fragments joined, the size cap and the time a
// begun message has.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "giop.h"

namespace {

struct Pair {
  int fd[2];
  Pair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0); }
  ~Pair() {
    close(fd[0]);
    close(fd[1]);
  }
  void send(const std::vector<uint8_t>& b) { ASSERT_TRUE(occ::write_all(fd[1], b.data(), b.size())); }
};

std::vector<uint8_t> header(uint8_t type, uint8_t flags, uint32_t size) {
  std::vector<uint8_t> h = {'G', 'I', 'O', 'P', 1, 2, flags, type};
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(size >> (8 * i)));
  return h;
}

TEST(Giop, AReplyInFragmentsIsReadAsOneMessage) {
  Pair p;
  const std::vector<uint8_t> whole = occ::reply_message(5, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // First part: 16 bytes after the header (a multiple of 8), more follows.
  ASSERT_EQ(whole.size(), 34u);
  std::vector<uint8_t> first = header(occ::kReply, 1 | occ::kFlagMoreFragments, 16);
  first.insert(first.end(), whole.begin() + 12, whole.begin() + 28);
  std::vector<uint8_t> frag = header(occ::kFragment, 1, 4 + (whole.size() - 28));
  for (uint8_t b : {5, 0, 0, 0}) frag.push_back(b);
  frag.insert(frag.end(), whole.begin() + 28, whole.end());
  p.send(first);
  p.send(frag);
  occ::GiopMessage m;
  occ::ReadAhead ahead;
  ASSERT_EQ(occ::read_message(p.fd[0], ahead, {}, m), occ::ReadResult::kOk);
  EXPECT_EQ(m.type, occ::kReply);
  EXPECT_EQ(std::vector<uint8_t>(m.bytes.begin() + 12, m.bytes.end()),
            std::vector<uint8_t>(whole.begin() + 12, whole.end()));
  occ::CdrIn in = m.reader();
  occ::ReplyHeader h;
  ASSERT_TRUE(occ::read_reply_header(in, h));
  EXPECT_EQ(h.request_id, 5u);
  EXPECT_EQ(in.left(), 10u);
}

// Without a time-out a reply is waited for however it comes: on a blocking
// socket by its own receive, on one that would not block by polling it.
TEST(Giop, AMessageWithoutATimeOutIsWaitedForOnEitherKindOfSocket) {
  const std::vector<uint8_t> whole = occ::reply_message(9, 0, {1, 2, 3, 4, 5, 6, 7, 8});
  for (const bool blocking : {true, false}) {
    SCOPED_TRACE(blocking ? "blocking" : "non-blocking");
    Pair p;
    if (!blocking) {
      ASSERT_EQ(fcntl(p.fd[0], F_SETFL, fcntl(p.fd[0], F_GETFL) | O_NONBLOCK), 0);
    }
    // The writer's pieces: part of the header, the rest of it, the body.
    std::thread writer([&] {
      for (auto [from, to] : {std::pair<size_t, size_t>{0, 5}, {5, 12}, {12, whole.size()}})
        occ::write_all(p.fd[1], whole.data() + from, to - from);
    });
    occ::GiopMessage m;
    occ::ReadAhead ahead;
    EXPECT_EQ(occ::read_message(p.fd[0], ahead, {}, m, true), occ::ReadResult::kOk);
    writer.join();
    EXPECT_EQ(m.bytes, whole);
  }
}

// Messages as a peer's writes deliver them: in pieces, several in one
// write, one larger than the read-ahead's room. Each is read whole and in
// order through the connection's read-ahead, which holds nothing after the
// last.
TEST(Giop, MessagesAreReadWholeHoweverTheirBytesArrive) {
  const std::vector<uint8_t> small = occ::reply_message(1, 0, {1, 2, 3, 4});
  const std::vector<uint8_t> other = occ::reply_message(2, 1, {9, 8, 7, 6, 5, 4, 3, 2, 1});
  std::vector<uint8_t> large_body(3 * occ::ReadAhead::kRoom + 5);
  for (size_t i = 0; i < large_body.size(); ++i) large_body[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> large = occ::reply_message(3, 0, large_body);
  // A reply in two fragments, as the fragments test builds it.
  const std::vector<uint8_t> whole = occ::reply_message(5, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  std::vector<uint8_t> fragmented = header(occ::kReply, 1 | occ::kFlagMoreFragments, 16);
  fragmented.insert(fragmented.end(), whole.begin() + 12, whole.begin() + 28);
  const std::vector<uint8_t> frag = header(occ::kFragment, 1, 4 + (whole.size() - 28));
  fragmented.insert(fragmented.end(), frag.begin(), frag.end());
  for (uint8_t b : {5, 0, 0, 0}) fragmented.push_back(b);
  fragmented.insert(fragmented.end(), whole.begin() + 28, whole.end());
  // Joined: the first part's header and every part's data.
  std::vector<uint8_t> joined = header(occ::kReply, 1 | occ::kFlagMoreFragments, 16);
  joined.insert(joined.end(), whole.begin() + 12, whole.end());
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> messages;
    std::vector<std::vector<uint8_t>> expected;  // empty: the messages as sent
    size_t piece;                                // bytes a write; 0: all in one
  };
  const Case cases[] = {
      {"one reply a byte at a time", {small}, {}, 1},
      {"two replies in one write", {small, other}, {}, 0},
      {"three replies in writes of five bytes, each cutting into the next", {small, other, small}, {}, 5},
      {"a reply larger than the room, then a small one, in one write", {large, small}, {}, 0},
      {"a small reply, then a large one, in writes of 1,460 bytes", {small, large, other}, {}, 1460},
      {"a reply in fragments and a plain one in one write", {fragmented, other}, {joined, other}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pair p;
    std::vector<uint8_t> bytes;
    for (const auto& m : c.messages) bytes.insert(bytes.end(), m.begin(), m.end());
    std::thread writer([&] {
      const size_t piece = c.piece ? c.piece : bytes.size();
      for (size_t at = 0; at < bytes.size(); at += piece)
        occ::write_all(p.fd[1], bytes.data() + at, std::min(piece, bytes.size() - at));
    });
    occ::ReadAhead ahead;
    const auto& expected = c.expected.empty() ? c.messages : c.expected;
    for (size_t i = 0; i < expected.size(); ++i) {
      occ::GiopMessage m;
      ASSERT_EQ(occ::read_message(p.fd[0], ahead, {}, m, i == 0), occ::ReadResult::kOk) << "message " << i;
      EXPECT_EQ(m.bytes, expected[i]) << "message " << i;
    }
    writer.join();
    EXPECT_EQ(ahead.held(), 0u);
  }
}

// Bytes a receive took beyond a message are the next message's: they are
// read from the read-ahead when the socket has nothing more to give.
TEST(Giop, TheNextMessagesBytesAreHeldForTheNextRead) {
  Pair p;
  const std::vector<uint8_t> first = occ::reply_message(1, 0, {1, 2, 3, 4});
  const std::vector<uint8_t> second = occ::reply_message(2, 0, {5, 6, 7, 8, 9});
  std::vector<uint8_t> both = first;
  both.insert(both.end(), second.begin(), second.end());
  p.send(both);
  shutdown(p.fd[1], SHUT_WR);
  occ::ReadAhead ahead;
  occ::GiopMessage m;
  ASSERT_EQ(occ::read_message(p.fd[0], ahead, {}, m, true), occ::ReadResult::kOk);
  EXPECT_EQ(m.bytes, first);
  EXPECT_EQ(ahead.held(), second.size()) << "one receive took both";
  ASSERT_EQ(occ::read_message(p.fd[0], ahead, {}, m, true), occ::ReadResult::kOk);
  EXPECT_EQ(m.bytes, second);
  EXPECT_EQ(occ::read_message(p.fd[0], ahead, {}, m), occ::ReadResult::kClosed);
}

TEST(Giop, RefusedMessagesAnswerWhy) {
  occ::ReadLimits limits;
  limits.max_message = 4096;
  limits.complete_ms = 100;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    occ::ReadResult expected;
  };
  const Case cases[] = {
      {"announced above the cap (nothing allocated for it)", header(occ::kReply, 1, 0x7FFFFFF0), occ::ReadResult::kTooLarge},
      {"not GIOP", {'G', 'I', 'O', 'X', 1, 2, 1, 1, 0, 0, 0, 0}, occ::ReadResult::kBadHeader},
      {"version 1.3", {'G', 'I', 'O', 'P', 1, 3, 1, 1, 0, 0, 0, 0}, occ::ReadResult::kBadHeader},
      {"a fragment first", header(occ::kFragment, 1, 0), occ::ReadResult::kBadHeader},
      {"a begun message that stalls", header(occ::kReply, 1, 100), occ::ReadResult::kTimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pair p;
    p.send(c.bytes);
    occ::GiopMessage m;
    occ::ReadAhead ahead;
    EXPECT_EQ(occ::read_message(p.fd[0], ahead, limits, m), c.expected);
  }
  Pair closed;
  shutdown(closed.fd[1], SHUT_WR);
  occ::GiopMessage m;
  occ::ReadAhead ahead;
  EXPECT_EQ(occ::read_message(closed.fd[0], ahead, limits, m), occ::ReadResult::kClosed);
}

// A request is laid out as the CDR writer writes its fields one by one,
// for keys and operation names of every length modulo four, with a body
// and without; its header reads back as written.
TEST(Giop, ARequestHeaderReadsBackAsWritten) {
  for (const std::string key : {"", "k", "ke", "key", "keys", "keyed"}) {
    for (const std::string operation : {"a", "of", "get", "of_get__LS_I"}) {
      for (const std::vector<uint8_t>& body : {std::vector<uint8_t>{}, std::vector<uint8_t>{9, 9, 9}}) {
        SCOPED_TRACE("key \"" + key + "\" operation " + operation + (body.empty() ? " no body" : " body"));
        const std::vector<uint8_t> k(key.begin(), key.end());
        // Into a buffer that held a longer message before.
        std::vector<uint8_t> m(300, 0xEE);
        occ::request_message(77, true, k, operation, body, m);
        occ::CdrOut ref;
        for (uint8_t b : std::vector<uint8_t>{'G', 'I', 'O', 'P', 1, 2, 1, 0, 0, 0, 0, 0}) ref.octet(b);
        ref.ulong(77);
        for (uint8_t b : {3, 0, 0, 0}) ref.octet(b);
        ref.ushort(0);
        ref.octets(k);
        ref.string(operation);
        ref.ulong(0);
        if (!body.empty()) {
          ref.align(8);
          for (uint8_t b : body) ref.octet(b);
        }
        ref.patch_ulong(8, static_cast<uint32_t>(ref.size() - 12));
        EXPECT_EQ(m, ref.bytes());
        std::vector<occ::GiopMessage> split;
        ASSERT_TRUE(occ::split_messages(m.data(), m.size(), 1u << 20, split));
        ASSERT_EQ(split.size(), 1u);
        occ::CdrIn in = split[0].reader();
        occ::RequestHeader h;
        ASSERT_TRUE(occ::read_request_header(in, h));
        EXPECT_EQ(h.request_id, 77u);
        EXPECT_EQ(h.response_flags, 3);
        EXPECT_EQ(h.operation, operation);
        EXPECT_EQ(std::string(h.key.begin(), h.key.end()), key);
        EXPECT_EQ(in.left(), body.size());
        if (!body.empty()) {
          EXPECT_EQ(in.pos() % 8, 0u) << "the body starts 8-aligned";
        }
      }
    }
  }
}

}  // namespace
