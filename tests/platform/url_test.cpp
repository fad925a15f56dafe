#include "platform/url.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCase {
  const char* text;
  const char* encoded;
};

class FormUrlEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(FormUrlEncodeTest, EscapesAllButTheUnreservedFew) {
  EXPECT_EQ(platform::FormUrlEncode(GetParam().text), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FormUrlEncodeTest,
    ::testing::Values(EncodeCase{"Hey Guys! Check out my score: ", "Hey+Guys%21+Check+out+my+score%3A+"},
                      // A literal plus must not read back as a space.
                      EncodeCase{"1+1", "1%2B1"},
                      // Characters that would end or add a parameter stay inside this one.
                      EncodeCase{"a&b=c#d?e", "a%26b%3Dc%23d%3Fe"}, EncodeCase{"*-._~", "*-._%7E"},
                      // UTF-8 bytes, each escaped.
                      EncodeCase{"Niveau é 🎉", "Niveau+%C3%A9+%F0%9F%8E%89"}, EncodeCase{"", ""}));

TEST(FileUrlTest, EscapesEveryByteOfThePathButItsSeparators) {
  EXPECT_EQ(platform::FileUrl("/tmp/my shots/2026-03-09-141502.png"),
            "file:///tmp/my%20shots/2026-03-09-141502.png");
  // A path cannot smuggle a second argument or a shell word into the opener.
  EXPECT_EQ(platform::FileUrl("/tmp/a;rm -rf ~&b.png"), "file:///tmp/a%3Brm%20-rf%20~%26b.png");
}

}  // namespace
