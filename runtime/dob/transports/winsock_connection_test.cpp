/*
 * Runs client connections against a frame peer on loopback and checks three things: what the
 * receive sink got, what the owner was told, and what the peer says it saw. The fixture starts
 * Winsock, builds a fresh client for each test and takes it down again before Winsock ends. Reader
 * threads work behind the calls, so results that arrive by themselves are polled with Eventually
 * before they are compared. The later tests need no peer for the most part: they check the
 * driver's entry point, the option bounds and the frame headers directly.
 */
#include "winsock_connection.h"

#include <gtest/gtest.h>

#include <memory>

#include "frame_peer.h"
#include "transport_test_support.h"

using transporttest::Eventually;
using transporttest::FramePeer;
using transporttest::Owner;
using transporttest::Sink;

namespace {

// A client connection of its own owner and sink, connected to a frame
// peer playing a scenario.
struct Client {
  // Takes the one reference that the destructor or ReleaseConnection gives back. The sink is set
  // before any Connect, so that a message arriving at once finds a handler.
  Client() {
    connection = new DKV_WINSOCK_CONNECTION(&owner);
    connection->AddRef();
    connection->SetReceiveSink(&sink);
  }
  // The owner outlives the connection: a reader thread still running holds
  // the connection until the peer has gone.
  ~Client() {
    // Null after ReleaseConnection, which has then given the reference back already.
    if (connection) connection->Release();
    peer.Stop();
    // Members are destroyed after this body, so the wait has to be here: a count of 1 means the
    // connection has let go of the owner.
    Eventually([&] { return owner.references() == 1; });
  }
  Owner owner;
  Sink sink;
  FramePeer peer;
  DKV_WINSOCK_CONNECTION* connection = nullptr;
  // A member because SMI_CONNECT_INFO carries only a pointer to the text; tests also use it again
  // after ConnectTo has returned.
  std::string port;
};

// Each test gets its own Winsock start and its own client, so reports and counts begin at nothing.
class WinsockConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    Reset();
  }
  void TearDown() override {
    // The client goes first, since its connection and peer still use sockets that WSACleanup would
    // take away.
    client_.reset();
    WSACleanup();
  }
  // A new client in place of the last one.
  void Reset() {
    // Ends the old client before the new one is built; the assignment alone would build the new
    // one while the old still ran.
    client_.reset();
    client_ = std::make_unique<Client>();
  }
  // Connects to a listening peer; its port.
  std::string ConnectTo(const std::vector<std::string>& scenario) {
    // An empty result means only that the peer did not start. A failed Connect still returns the
    // port and shows up in the owner's reports instead.
    std::vector<std::string> args = {"listen"};
    args.insert(args.end(), scenario.begin(), scenario.end());
    if (!client_->peer.Start(args)) return "";
    client_->port = std::to_string(client_->peer.Port());
    SMI_CONNECT_INFO info{10, "127.0.0.1", client_->port.c_str()};
    client_->connection->Connect(&info);
    return client_->port;
  }
  // The caller holds the message's reference and must Release it, whether or not Send succeeded.
  SMIMSG* Message(const std::string& body) {
    SMIMSG* m = smi_new_message(0);
    m->InitRequest(3, 9);
    for (char c : body) shmi_DataBlob_addByte(m->Blob(), static_cast<uint8_t>(c));
    return m;
  }
  void ReleaseConnection() {
    client_->connection->Release();
    // Cleared so that ~Client does not release the connection a second time.
    client_->connection = nullptr;
  }

  std::unique_ptr<Client> client_;
};

TEST_F(WinsockConnection, EchoesAMessageAndDisconnectsWithTheControlFrames) {
  ASSERT_NE("", ConnectTo({"echo"}));
  ASSERT_TRUE(client_->owner.Reports().empty());
  SMIMSG* m = Message(std::string(100, 'x'));
  // Taken before Send, as the echo is compared with the whole message and not just its 100 body
  // bytes.
  const std::string sent = transporttest::Bytes(m);
  client_->connection->Send(m);
  m->Release();
  ASSERT_TRUE(Eventually([&] { return client_->sink.received == 1; }));
  EXPECT_EQ(sent, client_->sink.Messages()[0]);
  client_->connection->Disconnect();
  client_->connection->WaitForDisconnect();
  // A disconnect that this side began is no loss, so the sink must not hear of one.
  EXPECT_EQ(0, client_->sink.lost.load());
  EXPECT_TRUE(client_->owner.Reports().empty());
  EXPECT_EQ((std::vector<std::string>{"data " + std::to_string(sent.size()), "control"}), client_->peer.Rest());
}

// A server that ends the link first has ended it for the client too: the
// owner hears of the loss (a caller waiting for a reply would else wait for
// ever), with no error report.
TEST_F(WinsockConnection, ThePeersControlFrameIsAnsweredEndsTheReaderAndIsALoss) {
  ASSERT_NE("", ConnectTo({"disconnect-first"}));
  client_->connection->WaitForDisconnect();
  EXPECT_EQ((std::vector<std::string>{"answer control", "dropped 0"}), client_->peer.Rest());
  EXPECT_TRUE(Eventually([&] { return client_->sink.lost == 1; }));
  EXPECT_TRUE(client_->owner.Reports().empty());
}

// Runs each scenario on a new client, which keeps one case's messages and reports out of the next.
// All of them end with the peer's control frame, so once WaitForDisconnect returns the full set of
// messages can be counted.
TEST_F(WinsockConnection, ReceivedFramesTable) {
  struct Case {
    std::vector<std::string> scenario;
    std::vector<size_t> sizes;  // of the messages that arrive
  } cases[] = {
      // Code 255 with a body is data.
      {{"code-255-with-body"}, {5}},
      // A body that arrives in pieces is one message.
      {{"pieces", "10000", "1460"}, {10000}},
      {{"pieces", "1700000", "65536"}, {1700000}},
  };
  for (const Case& c : cases) {
    Reset();
    ASSERT_NE("", ConnectTo(c.scenario));
    client_->connection->WaitForDisconnect();
    const auto messages = client_->sink.Messages();
    // Fatal on a mismatch, because the checks below index messages[0].
    ASSERT_EQ(c.sizes.size(), messages.size()) << c.scenario[0];
    for (size_t i = 0; i < c.sizes.size(); ++i) EXPECT_EQ(c.sizes[i], messages[i].size()) << c.scenario[0];
    if (c.scenario[0] == "pieces") {
      for (size_t i = 0; i < messages[0].size(); ++i) {
        // The body counts 0 to 250 and starts again. As 251 is prime, a lost or repeated run
        // shifts the pattern: 1460 bytes would shift it by 205 (1460 - 5 * 251) and show at the
        // first byte after the gap. The cast makes values above 127 compare as the char that the
        // message holds.
        ASSERT_EQ(static_cast<char>(i % 251), messages[0][i]) << i;
      }
    } else {
      EXPECT_EQ("12345", messages[0]);
    }
    EXPECT_EQ((std::vector<std::string>{"answer control", "dropped 0"}), client_->peer.Rest()) << c.scenario[0];
    EXPECT_TRUE(client_->owner.Reports().empty()) << c.scenario[0];
  }
}

TEST_F(WinsockConnection, ABadProtocolWordStopsReading) {
  ASSERT_NE("", ConnectTo({"bad-protocol"}));
  // Waits for the later of the two reports, so that both are there when the list is copied.
  ASSERT_TRUE(Eventually([&] { return client_->owner.HasReport(9962); }));
  const auto reports = client_->owner.Reports();
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ(9959, reports[0].id);
  EXPECT_NE(std::string::npos, reports[0].text.find("Recv "));
  EXPECT_EQ(9962, reports[1].id);
  // The header is rejected before any message object is made for it.
  EXPECT_EQ(0, client_->sink.created.load());
  // Nothing more was read; the socket closes with the connection.
  ReleaseConnection();
  const auto rest = client_->peer.Rest();
  ASSERT_EQ(1u, rest.size());
  EXPECT_EQ("dropped 0", rest[0]);
}

TEST_F(WinsockConnection, AnOversizedLengthIsRefusedBeforeAnyBuffer) {
  // Set on a client that already exists, so this relies on the option being read no earlier than
  // Connect. 65536 is also the lowest limit the option can take, as smaller values are raised to
  // it; 65537 is therefore one byte over.
  client_->owner.Set("MaxMessageSize", "65536");
  ASSERT_NE("", ConnectTo({"oversized", "65537"}));
  ASSERT_TRUE(Eventually([&] { return client_->sink.lost == 1; }));
  EXPECT_TRUE(client_->owner.HasReport(9959, "MaxMessageSize"));
  EXPECT_EQ(0, client_->sink.created.load());
  EXPECT_EQ((std::vector<std::string>{"dropped 0"}), client_->peer.Rest());
}

TEST_F(WinsockConnection, AStalledHalfFrameIsClosedAfterTheTimeOut) {
  transporttest::SteppedClock clock;
  client_->owner.Set("TimeOut", "1");
  ASSERT_NE("", ConnectTo({"stalled"}));
  // The frame has begun once its first bytes arrived; a second later on
  // the layer's clock the connection gives up.
  EXPECT_TRUE(Eventually(
      [&] {
        if (client_->sink.lost == 1) return true;
        // The clock moves a little on each failed poll. A single jump made before the first bytes
        // arrived would not count against the frame, and the test would then wait on a clock that
        // stands still.
        clock.Advance(250);
        return false;
      },
      100000));
  EXPECT_TRUE(client_->owner.HasReport(9959, "WSAETIMEDOUT"));
  EXPECT_EQ(0, client_->sink.created.load());
  EXPECT_EQ((std::vector<std::string>{"dropped 0"}), client_->peer.Rest());
}

// The same event, a closed stream, is judged by who ended the link: unasked it is a loss reported
// as EOF, after Disconnect it is the expected end.
TEST_F(WinsockConnection, ThePeerClosingIsEofUnlessThisSideDisconnected) {
  ASSERT_NE("", ConnectTo({"close"}));
  ASSERT_TRUE(Eventually([&] { return client_->sink.lost == 1; }));
  EXPECT_TRUE(client_->owner.HasReport(9959, "EOF"));
  // After this side's Disconnect a closed stream counts as the control frame.
  Reset();
  ASSERT_NE("", ConnectTo({"echo"}));
  client_->connection->Disconnect();
  client_->connection->WaitForDisconnect();
  EXPECT_EQ(0, client_->sink.lost.load());
  EXPECT_TRUE(client_->owner.Reports().empty());
}

TEST_F(WinsockConnection, ConnectAndSendErrors) {
  // Send before Connect.
  SMIMSG* m = Message("x");
  // The failed Send leaves the message usable; the same one is sent again below once the link is
  // up.
  client_->connection->Send(m);
  EXPECT_TRUE(client_->owner.HasReport(9970));
  // Missing parameters.
  SMI_CONNECT_INFO none{10, nullptr, "1"};
  client_->connection->Connect(&none);
  EXPECT_TRUE(client_->owner.HasReport(9971));
  // Names that do not resolve: a dotted name that is no address, a service
  // that is not a TCP service.
  SMI_CONNECT_INFO badHost{10, "1.2.3.4.5", "1"};
  client_->connection->Connect(&badHost);
  EXPECT_TRUE(client_->owner.HasReport(9951, "1.2.3.4.5"));
  SMI_CONNECT_INFO badService{10, "localhost", "nosuchservice"};
  client_->connection->Connect(&badService);
  EXPECT_TRUE(client_->owner.HasReport(9952, "nosuchservice"));
  // Connect on a connected connection.
  ASSERT_NE("", ConnectTo({"echo"}));
  // The client was not reset, so the owner still holds the reports of the failures above; only the
  // growth by one is checked.
  const size_t before = client_->owner.Reports().size();
  SMI_CONNECT_INFO again{10, "127.0.0.1", client_->port.c_str()};
  client_->connection->Connect(&again);
  ASSERT_EQ(before + 1, client_->owner.Reports().size());
  EXPECT_EQ(9969, client_->owner.Reports().back().id);
  // The refused second Connect must leave the first link working, which the echo proves.
  client_->connection->Send(m);
  ASSERT_TRUE(Eventually([&] { return client_->sink.received == 1; }));
  m->Release();
  client_->connection->Disconnect();
  client_->connection->WaitForDisconnect();
}

TEST_F(WinsockConnection, ARefusingPortEndsAfterMaxRetryWithTheGenericCode) {
  // A port that refuses: one the system gave and took back.
  SOCKET s = ws_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, ws_bind(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a));
  int n = sizeof a;
  ws_getsockname(s, reinterpret_cast<SOCKADDR*>(&a), &n);
  closesocket(s);
  const std::string port = std::to_string(ws_ntohs(a.sin_port));
  client_->owner.Set("MaxRetry", "3");
  SMI_CONNECT_INFO info{10, "127.0.0.1", port.c_str()};
  client_->connection->Connect(&info);
  const auto reports = client_->owner.Reports();
  // Three attempts end in a single report, not one for each attempt.
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ(2, reports[0].id);
  EXPECT_EQ(port, reports[0].text);
}

TEST_F(WinsockConnection, AMessageBeforeAHandlerIsReported) {
  // Takes away the sink that Client's constructor set.
  client_->connection->SetReceiveSink(nullptr);
  ASSERT_NE("", ConnectTo({"ping", std::string(32, 'p')}));
  ASSERT_TRUE(Eventually([&] { return client_->owner.HasReport(9962); }));
  // Checked without waiting, so 9964 has to be reported ahead of the 9962 awaited above.
  EXPECT_TRUE(client_->owner.HasReport(9964));
}

}  // namespace

SMI_TRANSPORT* winsock_get_connection(SMI_CONNECTION* context);

TEST(WinsockDriver, EntryPointsAndQueryInterface) {
  EXPECT_EQ(nullptr, winsock_get_connection(nullptr));
  Owner owner;
  SMI_TRANSPORT* t = winsock_get_connection(&owner);
  ASSERT_NE(nullptr, t);
  // One reference is the owner's own and one is the connection's. The count falling back to 1
  // after Release shows that the connection was destroyed and let go of its context.
  EXPECT_EQ(2, owner.references());
  // Starts as a non-null pointer, so that the null check below proves QueryInterface cleared it on
  // failure.
  void* out = &owner;
  EXPECT_EQ(static_cast<int32_t>(E_NOINTERFACE), t->QueryInterface(nullptr, &out));
  EXPECT_EQ(nullptr, out);
  char text[160];
  EXPECT_NE(0, t->GetErrorText(9970, text, sizeof text));
  // An id without a text gives 0, which is how a caller tells it from a known one.
  EXPECT_EQ(0, t->GetErrorText(9999, text, sizeof text));
  t->Release();
  EXPECT_EQ(1, owner.references());
}

TEST(WinsockDriver, TracesReferenceCountsAndCallsWithItsTexts) {
  WSADATA data;
  ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
  char dir[] = "/tmp/winsock_trace_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  const std::string log = std::string(dir) + "/trace.log";
  {
    // Lives in an inner block so that its last Release has been traced before the log is opened
    // and read.
    Client client;
    ASSERT_EQ(0, client.owner.GetTrace()->SetOptions(("RefCount=1,SmiCalls=1,Log=\"" + log + "\"").c_str()));
    SMIMSG* m = smi_new_message(0);
    m->InitRequest(3, 9);
    client.connection->Send(m);  // not connected: reported, not traced
    m->Release();
    ASSERT_TRUE(client.peer.Start({"listen", "echo"}));
    client.port = std::to_string(client.peer.Port());
    SMI_CONNECT_INFO info{10, "127.0.0.1", client.port.c_str()};
    client.connection->Connect(&info);
    client.connection->Disconnect();
    client.connection->WaitForDisconnect();
  }
  FILE* f = fopen(log.c_str(), "rb");
  ASSERT_NE(nullptr, f);
  std::string text;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  fclose(f);
  remove(log.c_str());
  rmdir(dir);
  // The lines are the transport's texts (id + 7100), in code page 932.
  for (int id : {9988, 9989, 9990, 9993}) {
    char format[160];
    ASSERT_NE(0, winsock_text(id, format, sizeof format)) << id;
    // Only the first five characters, such as WSD04, are compared, since the rest of a format is
    // filled in when the line is written.
    const std::string tag(format, 5);
    EXPECT_NE(std::string::npos, text.find(tag)) << tag;
  }
  EXPECT_NE(std::string::npos, text.find("WSD04 AddRef: "));
  EXPECT_NE(std::string::npos, text.find("WSD04 Release: "));
  WSACleanup();
}

// Each row sets one option, or leaves it absent, and reads all options back. Numbers outside their
// range move to the nearest bound: BufSize 100 becomes 256 and 10000 becomes 4096. ThreadPooling
// is on only for a listener with exactly 1, while any nonzero NoDelay, such as 7, counts as 1.
TEST(TransportOptions, ValuesAreClampedToTheirBounds) {
  struct Case {
    const char* name;
    // Null leaves the option unset, so the row expects the default.
    const char* value;
    // Some defaults depend on the side: an absent MaxRetry gives 1 for a connection and 10 for a
    // listener.
    bool listener;
    // A pointer to member lets one loop check a different field in each row.
    int32_t TransportOptions::*field;
    int32_t expected;
  } cases[] = {
      {"MaxRetry", nullptr, false, &TransportOptions::maxRetry, 1},
      {"MaxRetry", nullptr, true, &TransportOptions::maxRetry, 10},
      {"MaxRetry", "0", false, &TransportOptions::maxRetry, 1},
      {"MaxRetry", "500", false, &TransportOptions::maxRetry, 100},
      {"BufSize", "100", false, &TransportOptions::bufSize, 256},
      {"BufSize", "10000", false, &TransportOptions::bufSize, 4096},
      {"BufSize", nullptr, false, &TransportOptions::bufSize, 4096},
      {"MaxListeningThreads", "0", true, &TransportOptions::maxListeningThreads, 1},
      {"MaxListeningThreads", "20", true, &TransportOptions::maxListeningThreads, 16},
      {"TimeOut", "0", false, &TransportOptions::timeOut, 1},
      {"TimeOut", "5000", false, &TransportOptions::timeOut, 1000},
      {"TimeOut", nullptr, false, &TransportOptions::timeOut, 20},
      {"NoDelay", "0", false, &TransportOptions::noDelay, 0},
      {"NoDelay", "7", false, &TransportOptions::noDelay, 1},
      {"NoDelay", nullptr, false, &TransportOptions::noDelay, 1},
      {"ThreadPooling", "1", true, &TransportOptions::threadPooling, 1},
      {"ThreadPooling", "2", true, &TransportOptions::threadPooling, 0},
      {"ThreadPooling", "1", false, &TransportOptions::threadPooling, 0},
      {"MaxMessageSize", nullptr, false, &TransportOptions::maxMessageSize, 16 << 20},
      {"MaxMessageSize", "1", false, &TransportOptions::maxMessageSize, 64 << 10},
      {"MaxMessageSize", "999999999", false, &TransportOptions::maxMessageSize, 256 << 20},
  };
  for (const Case& c : cases) {
    // A new owner for each row, so that no option set earlier carries over.
    Owner owner;
    if (c.value) owner.Set(c.name, c.value);
    TransportOptions o;
    transport_read_options(&owner, c.listener, &o);
    EXPECT_EQ(c.expected, o.*c.field) << c.name << " " << (c.value ? c.value : "absent") << " " << c.listener;
  }
}

// Each header goes through encode and decode before it is classified. With a limit of 1000, a
// length of 1000 is still data and 1001 is too long.
TEST(WinsockFrames, HeadersAndTheirKinds) {
  struct Case {
    WinsockHeader h;
    WinsockFrameKind kind;
  } cases[] = {
      {{0x6000, 5, 0, 0}, kWinsockData},
      {{0x6000, 0, 255, 0}, kWinsockControl},
      {{0x6000, 5, 255, 0}, kWinsockData},
      {{0x6000, 0, 0, 0}, kWinsockData},
      {{0x6001, 0, 255, 0}, kWinsockBadProtocol},
      {{0x6000, 1001, 0, 0}, kWinsockTooLong},
      {{0x6000, 1000, 0, 0}, kWinsockData},
  };
  for (const Case& c : cases) {
    uint8_t bytes[16];
    winsock_encode_header(c.h, bytes);
    EXPECT_EQ(0x00, bytes[0]);
    const WinsockHeader back = winsock_decode_header(bytes);
    // The struct is four 32-bit words without padding, so memcmp compares exactly the fields.
    EXPECT_EQ(0, memcmp(&back, &c.h, sizeof back));
    EXPECT_EQ(c.kind, winsock_frame_kind(back, 1000)) << c.h.protocol << " " << c.h.length << " " << c.h.code;
  }
  // Fixed bytes catch a byte order mistake that encode and decode share, which a round trip would
  // hide. The length is 0x00002710, or 10000; read the other way round it would be 270991360.
  const uint8_t wire[16] = {0, 0, 0x60, 0, 0, 0, 0x27, 0x10, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(10000u, winsock_decode_header(wire).length);
}
