/*
 * Checks that port numbers and server URLs are read strictly, and that anything else gives an
 * empty result.
 */
#include <gmock/gmock.h>

#include "engine/net/address.h"

namespace engine {
namespace {

TEST(Ports, OnlyDigitsUpTo65535AreAPort) {
    EXPECT_EQ(ParsePort("0"), 0);
    EXPECT_EQ(ParsePort("8080"), 8080);
    EXPECT_EQ(ParsePort("65535"), 65535);
    // 4294967377 is 2^32 + 81, which would pass as port 81 if it wrapped round in 32 bits.
    for (const char* bad : {"65536", "99999", "4294967377", "-1", "+80", " 80", "80 ", "80x", "0x50", ""})
        EXPECT_FALSE(ParsePort(bad)) << bad;
}

TEST(Ports, AServerUrlNeedsASchemeAHostAndAReachablePort) {
    const std::optional<ServerAddress> plain = ParseServerUrl("http://127.0.0.1:8080");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->https);
    EXPECT_EQ(plain->host, "127.0.0.1");
    EXPECT_EQ(plain->port, 8080);
    const std::optional<ServerAddress> secure = ParseServerUrl("https://example.test:443/ossiluneServer/");
    ASSERT_TRUE(secure);
    EXPECT_TRUE(secure->https);
    EXPECT_EQ(secure->port, 443);
    // Port 0 is refused here although ParsePort accepts it, and a URL without a port gets no
    // default.
    for (const char* bad : {"http://127.0.0.1:99999", "http://127.0.0.1:0", "http://127.0.0.1:-80", "http://127.0.0.1",
                            "http://:8080", "ftp://127.0.0.1:21", "127.0.0.1:8080"})
        EXPECT_FALSE(ParseServerUrl(bad)) << bad;
}

}  // namespace
}  // namespace engine
