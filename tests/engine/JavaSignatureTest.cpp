/*
 * Splits JNI type signatures into their parts and checks the result against tables. Well-formed
 * method signatures must give the listed parameters and result, and malformed ones must throw
 * JavaError. A field signature goes through a separate entry point that takes exactly one type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/JavaBridge.h"
#include "engine/JavaSignature.h"

namespace {

using engine::JavaSignature;

// Array brackets stay with their element type, so ([JI)V has two parameters, [J and I. A class
// name runs from L through its semicolon, and both belong to the part.
TEST(JavaSignatureTest, MethodsSplitIntoParametersAndResult) {
    const struct {
        const char* signature;
        std::vector<std::string_view> parameters;
        std::string_view result;
    } cases[] = {
        {"()V", {}, "V"},
        {"(J)V", {"J"}, "V"},
        {"([JI)V", {"[J", "I"}, "V"},
        {"(Ljava/lang/String;I)Landroid/content/pm/PackageInfo;",
         {"Ljava/lang/String;", "I"},
         "Landroid/content/pm/PackageInfo;"},
        {"(Landroid/content/Context;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;[BLjava/lang/String;)V",
         {"Landroid/content/Context;", "Ljava/lang/String;", "Ljava/lang/String;", "Ljava/lang/String;", "[B",
          "Ljava/lang/String;"},
         "V"},
        {"([[Ljava/lang/String;)[[I", {"[[Ljava/lang/String;"}, "[[I"},
    };
    for (const auto& c : cases) {
        const JavaSignature::Method parsed = JavaSignature::ParseMethod(c.signature);
        EXPECT_EQ(parsed.parameters, c.parameters) << c.signature;
        EXPECT_EQ(parsed.result, c.result) << c.signature;
    }
}

TEST(JavaSignatureTest, MalformedSignaturesAreErrors) {
    // The faults include a missing bracket, no result or two, an empty or unended class name, an
    // unknown letter, an array of nothing, and void as a parameter.
    for (const char* signature :
         {"", "V", "(", "(I", "(I)", "()VV", "()IJ", "(L;)V", "(Ljava/lang/String)V", "(Q)V", "([)V", "()[", "(V)V"}) {
        EXPECT_THROW(JavaSignature::ParseMethod(signature), engine::JavaError) << signature;
    }
    EXPECT_EQ(JavaSignature::ParseField("I"), "I");
    EXPECT_EQ(JavaSignature::ParseField("Landroid/app/Activity;"), "Landroid/app/Activity;");
    // V is valid as a method's result but not as a field, which has to hold a value.
    for (const char* signature : {"", "II", "()I", "L", "[", "V"}) {
        EXPECT_THROW(JavaSignature::ParseField(signature), engine::JavaError) << signature;
    }
}

}  // namespace
