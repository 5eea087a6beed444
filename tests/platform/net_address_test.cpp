// Address texts and byte order of the sockets stand-in.
#include <gtest/gtest.h>

#include <string>

#include "winsock2.h"

namespace {

struct AddrCase {
  const char* text;
  u_long host;  // expected address in host order; INADDR_NONE for a refused text
};

TEST(NetAddress, InetAddrReadsDottedFormsAndRefusesTheRest) {
  // A single number covers all four bytes, so 3232235777 is 0xC0A80101, while 4294967296 is one
  // past 32 bits and refused. In "10.1.258" the 258 is 0x0102 and fills the last two bytes. "08"
  // is refused because a leading 0 means octal, which has no digit 8.
  const AddrCase cases[] = {
      {"10.0.0.1", 0x0A000001u},
      {"192.168.1.200", 0xC0A801C8u},
      {"127.1", 0x7F000001u},          // the last part fills the remaining bytes
      {"10.1.258", 0x0A010102u},
      {"3232235777", 0xC0A80101u},
      {"0x7f.0.0.01", 0x7F000001u},    // hexadecimal and octal parts
      {"1.2.3.4 ", 0x01020304u},
      {"0.0.0.0", 0u},
      {"", INADDR_NONE},
      {"1.2.3.256", INADDR_NONE},
      {"256.1.1.1", INADDR_NONE},
      {"1.2.3.4.5", INADDR_NONE},
      {"1..2", INADDR_NONE},
      {"1.2.3.", INADDR_NONE},
      {"08.1.1.1", INADDR_NONE},
      {"a.b.c.d", INADDR_NONE},
      {"1.2.3.4x", INADDR_NONE},
      {"4294967296", INADDR_NONE},
  };
  for (const auto& c : cases) {
    const u_long got = inet_addr(c.text);
    // A refusal is compared as returned; an address is first turned to host order to match the
    // table.
    EXPECT_EQ(got == INADDR_NONE ? INADDR_NONE : ntohl(got), c.host) << '"' << c.text << '"';
  }
}

TEST(NetAddress, AddressesAreInNetworkOrderAndFormatBack) {
  const u_long a = inet_addr("10.20.30.40");
  // Looking at the bytes in memory checks network order whatever the host's own order is.
  const auto* bytes = reinterpret_cast<const u_char*>(&a);
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[3], 40);
  in_addr addr;
  addr.s_addr = a;
  EXPECT_EQ(addr.S_un.S_un_b.s_b2, 20);
  EXPECT_EQ(std::string(inet_ntoa(addr)), "10.20.30.40");
  EXPECT_EQ(htons(0x1234), ntohs(0x1234));
  EXPECT_EQ(ntohs(htons(0xABCD)), 0xABCD);
  EXPECT_EQ(ntohl(htonl(0x01020304u)), 0x01020304u);
  u_short port = htons(0x1F90);
  // The high byte of 0x1F90 comes first in memory.
  EXPECT_EQ(reinterpret_cast<const u_char*>(&port)[0], 0x1F);
}

}  // namespace
