// The form body the backend receives: encoding of awkward names and values, order, and a
// field added twice.
#include <gtest/gtest.h>

#include "engine/HttpForm.h"

namespace engine::testing {
namespace {

TEST(HttpFormTest, NamesAndValuesAreEncodedAsAnHtmlFormWouldSendThem) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    // A space becomes a plus, so a real plus has to become %2B to stay distinct. Other bytes are
    // escaped one at a time: the three-byte euro sign gives %E2%82%AC. The text with a zero byte
    // is built with its length, 2, as it would otherwise end at the zero.
    for (const Case& c :
         {Case{"plain-Text_0.9*", "plain-Text_0.9*"}, Case{"a b", "a+b"}, Case{"a+b", "a%2Bb"},
          Case{"&=?#%/", "%26%3D%3F%23%25%2F"}, Case{"~!'()", "%7E%21%27%28%29"},
          Case{"\xC3\xA9\xE2\x82\xAC", "%C3%A9%E2%82%AC"}, Case{std::string("\0\n", 2), "%00%0A"}, Case{"", ""}}) {
        EXPECT_EQ(HttpForm::EncodeComponent(c.text), c.encoded) << c.text;
    }
}

TEST(HttpFormTest, FieldsKeepTheOrderTheyWereAddedInAndARepeatReplacesItsValue) {
    HttpForm form;
    EXPECT_EQ(form.Encode(), "");
    form.Add("z", "1");
    form.Add("a b", "x&y");
    form.Add("m", "");
    form.Add("z", "2");
    // The repeated z keeps its first place with its new value, and an empty value still writes its
    // name and equals sign.
    EXPECT_EQ(form.Encode(), "z=2&a+b=x%26y&m=");
    ASSERT_NE(form.Find("m"), nullptr);
    EXPECT_EQ(*form.Find("m"), "");
    EXPECT_EQ(form.Find("missing"), nullptr);
}

}  // namespace
}  // namespace engine::testing
