/*
 * Pins the text that QueryWriter makes of an object, which is also the text HMACAuthenticator's
 * signatures depend on. Values are first flattened to texts and numbers, then keys are sorted and
 * both sides are percent-encoded. The table covers one value at a time under the key "k", and the
 * remaining tests cover order, keys and flattening.
 */
#include "tindrel/remote/http/QueryWriter.hpp"

#include <gmock/gmock.h>

namespace tindrel::remote::http {
namespace {

using platform::runtime::Value;

std::string formOf(Value params)
{
    return QueryWriter().writeData(params);
}

struct EncodingCase {
    // Becomes the end of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    Value value;
    const char* written;
};

class AValueIsWritten : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(AValueIsWritten, PercentEncodedWithOnlyLettersDigitsDashUnderscoreAndDotLiteral)
{
    EXPECT_EQ(formOf(Value::map({{"k", GetParam().value}})), std::string("k=") + GetParam().written);
}

// A percent sign is encoded even where it already looks like an escape: "%20 100%" becomes
// "%2520+100%25". Objects and lists become JSON text first and are encoded as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, AValueIsWritten,
    ::testing::Values(EncodingCase{"Reserved", "a b&c=d+e*f~g'h(i)j!", "a+b%26c%3Dd%2Be%2Af%7Eg%27h%28i%29j%21"},
                      EncodingCase{"Unreserved", "AZaz09-_.", "AZaz09-_."},
                      EncodingCase{"NonAscii", "Größe €", "Gr%C3%B6%C3%9Fe+%E2%82%AC"},
                      EncodingCase{"Percent", "%20 100%", "%2520+100%25"},
                      EncodingCase{"True", true, "1"}, EncodingCase{"False", false, "0"},
                      EncodingCase{"Null", Value(), "null"}, EncodingCase{"WholeNumber", 1700000000123LL, "1700000000123"},
                      EncodingCase{"RealNumber", 2.5, "2.5"}, EncodingCase{"WholeReal", 4.0, "4"},
                      EncodingCase{"Object", Value::map({{"id", "u 1"}, {"n", 2}}), "%7B%22id%22%3A%22u+1%22%2C%22n%22%3A2%7D"},
                      EncodingCase{"List", Value::list({1, "x"}), "%5B1%2C%22x%22%5D"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QueryWriter, SortsKeysWithoutRegardToLetterCase)
{
    // "Alpha" and "alpha" tie without case, and the capital one comes first although it was added
    // later.
    EXPECT_EQ(formOf(Value::map({{"zeta", 1}, {"Beta", 2}, {"alpha", 3}, {"bravo", 4}, {"Alpha", 5}})),
              "Alpha=5&alpha=3&Beta=2&bravo=4&zeta=1");
}

TEST(QueryWriter, EncodesKeysLikeValuesAndWritesNothingForAnEmptyObject)
{
    EXPECT_EQ(formOf(Value::map({{"a key!", "v"}})), "a+key%21=v");
    EXPECT_EQ(formOf(Value::map()), "");
}

TEST(QueryWriter, FlattenKeepsTextsAndNumbersAndWritesOthersAsJsonOrFlags)
{
    const Value flat = QueryWriter::flatten(
        Value::map({{"t", "x"}, {"n", 3}, {"b", true}, {"o", Value::map({{"a", 1}})}, {"z", Value()}}));
    // The keys keep the order they were given in, so sorting belongs to writeData and not to
    // flatten.
    EXPECT_EQ(flat.dump(), R"({"t":"x","n":3,"b":1,"o":"{\"a\":1}","z":"null"})");
}

} // namespace
} // namespace tindrel::remote::http
