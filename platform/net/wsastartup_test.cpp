/*
 * Starts up with a table of requested versions, checks the version each request is answered with,
 * then gives back the users that the successful calls counted.
 */
#include <gtest/gtest.h>

#include "winsock.h"

TEST(WSAStartup, NegotiatesVersionAndCountsUsers) {
  struct Case {
    WORD requested;
    int result;
    WORD version;
  } cases[] = {
      {MAKEWORD(1, 0), WSAVERNOTSUPPORTED, MAKEWORD(2, 2)},
      {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
      {MAKEWORD(2, 0), 0, MAKEWORD(2, 0)},
      {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
  };
  int started = 0;
  for (const Case& c : cases) {
    WSADATA data;
    EXPECT_EQ(c.result, WSAStartup(c.requested, &data)) << std::hex << c.requested;
    EXPECT_EQ(c.version, data.wVersion) << std::hex << c.requested;
    EXPECT_EQ(MAKEWORD(2, 2), data.wHighVersion);
    if (c.result == 0) ++started;
  }
  // Each successful start-up needs its own clean-up; one more fails.
  for (int i = 0; i < started; ++i) EXPECT_EQ(0, WSACleanup());
  // Three of the four cases succeed, so this fourth clean-up finds the count at zero.
  EXPECT_EQ(SOCKET_ERROR, WSACleanup());
  EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
}
