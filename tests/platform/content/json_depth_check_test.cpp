/*
 * Runs JsonDepthCheck as the SAX handler of nlohmann::json, over text and CBOR, and checks that a
 * parse stopped for depth can be told from one stopped by bad syntax.
 */
#include "platform/content/json_depth_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace canopy {
namespace {

struct DepthCase {
    const char* name;
    std::string text;
    bool passes;
    bool tooDeep;
    bool parseError;
};

// The limit counts lists and objects alike; the document at the limit passes whole.
TEST(JsonDepthCheck, StopsOnlyPastTheLimitAndKeepsSyntaxErrors) {
    // With a limit of 3, the second case opens list, object, list, list and stops at the fourth.
    // The third opens seven containers but never has more than three open at once, so it passes.
    const std::vector<DepthCase> cases = {
        {"at the limit", R"([{"a": [1]}])", true, false, false},
        {"one past it", R"([{"a": [[1]]}])", false, true, false},
        {"deep but closed before going deeper", R"([[[1]], [[2]], {"b": {"c": 3}}])", true, false, false},
        {"scalar", "42", true, false, false},
        {"syntax error", R"([1, 2)", false, false, true},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        JsonDepthCheck check(3);
        EXPECT_EQ(nlohmann::json::sax_parse(c.text, &check, nlohmann::json::input_format_t::json, true),
                  c.passes);
        // A false parse result alone is ambiguous, so both causes are checked in every case.
        EXPECT_EQ(check.TooDeep(), c.tooDeep);
        EXPECT_EQ(!check.ParseError().empty(), c.parseError);
    }
}

TEST(JsonDepthCheck, ReadsByteStreamsToo) {
    // Four nested lists: one too many for a limit of 3, exactly enough for 4.
    const std::vector<std::uint8_t> bytes = nlohmann::json::to_cbor(nlohmann::json::parse("[[[[1]]]]"));
    JsonDepthCheck deep(3);
    EXPECT_FALSE(nlohmann::json::sax_parse(bytes, &deep, nlohmann::json::input_format_t::cbor));
    EXPECT_TRUE(deep.TooDeep());
    JsonDepthCheck enough(4);
    EXPECT_TRUE(nlohmann::json::sax_parse(bytes, &enough, nlohmann::json::input_format_t::cbor));
}

}  // namespace
}  // namespace canopy
