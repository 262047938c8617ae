/*
 * Tests the JSON codec in two ways: against fixed expectations, and against the JSON library's own
 * parser and writer, which serve as the reference on the same input. Reading goes from text
 * through parseJson to a tree and through fromJson to a typed value; writing goes back through
 * toJson and dumpJson. Failures must surface as DecodeError or EncodeError. The random tests use
 * fixed seeds, so a failing input comes up again on the next run. Where the codec is meant to
 * differ from the library, as with the digits of doubles, the test states how far.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "model/Clock.h"
#include "model/Json.h"
#include "model/ScoreLog.h"

using namespace corvexa;

// The comma-locale run (ctest corvexa_model_codec_comma_locale) really is in
// that locale: the C library reads "1.5" as 1 under a decimal comma, so the
// codec tests prove something there. ctest runs this suite only there; a
// direct run of the whole executable skips it.
TEST(CommaLocaleRun, TheLocaleOfTheRunIsInForce)
{
    if (qEnvironmentVariableIsEmpty("CORVEXA_TEST_LOCALE"))
        GTEST_SKIP() << "only in the comma-locale run";
    // The variable only names the locale wanted. The two checks after it show that the C library
    // has really switched, without which the codec lines below would pass for the wrong reason.
    ASSERT_EQ(qgetenv("CORVEXA_TEST_LOCALE"), QByteArray("de_DE.UTF-8"));
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.0);
    EXPECT_EQ(decodeText<double>("1.5"), 1.5);
    EXPECT_EQ(encodeText(2.75), QByteArray("2.75"));
}

TEST(JsonCodec, PrimitivesAreStrict)
{
    // A JSON type is never coerced into another, but a number may change its form when no value is
    // lost: 3 reads as 3.0 and 80.0 as the int 80. 80.5 has a fraction and 5000000000 is past the
    // int maximum of 2147483647, so both are refused.
    EXPECT_THROW(fromJson<double>(Json(true)), DecodeError);
    EXPECT_THROW(fromJson<double>(Json("1.5")), DecodeError);
    EXPECT_EQ(fromJson<double>(Json(3)), 3.0);
    EXPECT_THROW(fromJson<int>(Json(80.5)), DecodeError);
    EXPECT_EQ(fromJson<int>(Json(80.0)), 80);
    EXPECT_THROW(fromJson<int>(Json(false)), DecodeError);
    EXPECT_THROW(fromJson<int>(Json(5000000000LL)), DecodeError);
    EXPECT_THROW(fromJson<QString>(Json(12)), DecodeError);
    EXPECT_THROW(fromJson<bool>(Json(1)), DecodeError);
    EXPECT_THROW(fromJson<QList<int>>(Json::object()), DecodeError);
}

TEST(JsonCodec, UuidsAreWrittenUpperCaseAndReadInEitherCase)
{
    const QString lower = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    const QUuid id = fromJson<QUuid>(Json(lower.toStdString()));
    EXPECT_EQ(toJson(id).get<std::string>(), lower.toUpper().toStdString());
    EXPECT_EQ(fromJson<QUuid>(Json(lower.toUpper().toStdString())), id);
    // QUuid itself can read the form in braces, so the codec has to be stricter than Qt's parser.
    // The last text has the right shape but ends in g, which is no hex digit.
    for (const char* bad : {"", "not-a-uuid", "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}",
                            "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1fg"})
        EXPECT_THROW(fromJson<QUuid>(Json(bad)), DecodeError) << bad;
    // Qt returns a null QUuid for text it cannot parse, so a reader that took null as the sign of
    // failure would wrongly refuse this valid text.
    EXPECT_EQ(fromJson<QUuid>(Json("00000000-0000-0000-0000-000000000000")), QUuid());
}

TEST(JsonCodec, DatesAndNumbersRoundTripExactly)
{
    // Compared for exact equality: values such as 1.0 / 3.0 and 8.1 - 0.05 have no short decimal
    // form and would change if the writer rounded to a fixed number of digits.
    for (double v : {0.0, 786543210.123456789, -1.0e-300, 9.375, 1.0 / 3.0, 8.1 - 0.05}) {
        const QByteArray text = encodeText(v);
        EXPECT_EQ(decodeText<double>(text), v) << text.toStdString();
    }
    // Dates are stored as seconds from 978307200000 ms of the Unix epoch, so 1500 ms past that
    // point is 1.5.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(978307200000LL + 1500, Qt::UTC);
    EXPECT_DOUBLE_EQ(dateFromDateTime(t), 1.5);
    EXPECT_EQ(dateTimeFromDate(1.5), t);
}

TEST(JsonCodec, NonFiniteNumbersFailTheWrite)
{
    EXPECT_THROW(toJson(std::numeric_limits<double>::quiet_NaN()), EncodeError);
    EXPECT_THROW(toJson(std::numeric_limits<double>::infinity()), EncodeError);
    // A tree built directly never passes through toJson, so dumpJson needs its own check. The
    // library's writer would put null here without an error.
    Json holder = Json::object();
    holder["x"] = Json(std::numeric_limits<double>::infinity());
    EXPECT_THROW(dumpJson(holder), EncodeError);
}

TEST(JsonCodec, ErrorsNameTheKeyPath)
{
    // The text "1" is no UUID, so the failure lies in the key id of element 0. The path joins the
    // list index and the key from the outside in.
    const QByteArray text = R"([{"id":"1"}])";
    try {
        decodeText<QList<ScoreCorrection>>(text);
        FAIL() << "expected a decode error";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.path(), "[0].id");
    }
    // Malformed text has to arrive as DecodeError too, not as the library's own exception type.
    EXPECT_THROW(decodeText<QList<int>>("[1, 2"), DecodeError);
    EXPECT_THROW(decodeText<QList<int>>(""), DecodeError);
}

TEST(JsonCodec, ParsedTreesMatchTheLibraryParser)
{
    // Chosen to reach the branches of a parser: empty containers, deep nesting, an empty key,
    // surrogate pairs, control characters, escapes after long plain stretches, and numbers at the
    // edges of the integer and double ranges.
    const QByteArray texts[] = {
        R"({"a":1,"b":[true,null,{"c":"d","e":[]}],"f":{},"g":-2.5e-3,"h":18446744073709551615})",
        R"([[[[[]]]],{"x":{"y":{"z":[1,2,3]}}}])",
        R"("just a string")",
        R"({"k":"\u00e9\ud83d\ude00","k2":"tab\tquote\"","k3":"\u0001\u001f\b\f\n\r\\/\u007f"})",
        R"([0.1,-0.0,9.0,1e-300,1.7976931348623157e308,123456789012345678,-9223372036854775808,5e-324,100.5,3])",
        R"({"\u00e9t\u00e9":"\u4e2d\u6587","":""})",
        R"(["abcdefghijklmnop\"qrstuvwxyz012345\\6789ABCDEFGH\u0001IJKLMNOPQRS\u00e9TUVWXYZabcdefgh","0123456789abcdef"])",
    };
    for (const auto& text : texts) {
        const Json ours = parseJson(text);
        const Json theirs = Json::parse(text.constBegin(), text.constEnd());
        // Equality alone is too weak, since the library treats 1 and 1.0, or 0.0 and -0.0, as
        // equal. The dumped texts show such differences.
        EXPECT_EQ(ours, theirs) << text.toStdString();
        EXPECT_EQ(dumpJson(ours), QByteArray::fromStdString(theirs.dump())) << text.toStdString();
    }
}

// Doubles are written with the shortest digits that read back exactly, laid
// out as the library lays them out; only the digits may differ from the
// library's, and then ours are no more (the last digit may be another one
// that reads back the same).
TEST(JsonCodec, WrittenDoublesReadBackExactlyInTheLibraryLayout)
{
    // Several of these straddle the points where the library changes layout: 1e-4 is written as
    // 0.0001 but 1e-5 as 1e-05. Others are the smallest and largest doubles.
    std::vector<double> values = {1.0, -1.0, 0.1, 1e15, 1e16, 123456789012345.0, 1234567890123456.0, 1e-4, 1e-5,
                                  0.000123, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 1e100,
                                  -2.5e-7, 9.375, 80.5, 786543210.123456789};
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 20000; ++i) {
        double v;
        // Random bits taken as a double spread over the whole exponent range, where random
        // decimals would cluster. memcpy copies the bits without breaking the aliasing rules; the
        // few patterns that are NaN or infinity are dropped below.
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            values.push_back(v);
        values.push_back(double(random() % 100000) / 1000.0); // scores and times
    }
    int differ = 0;
    for (double v : values) {
        const QByteArray ours = dumpJson(Json(v));
        const std::string theirs = Json(v).dump();
        // Both parsers must get the value back, or other readers of the text could see a different
        // number. It must also stay a float: 80.0 written as 80 would come back as an integer.
        ASSERT_EQ(parseJson(ours).get<double>(), v) << ours.toStdString();
        ASSERT_EQ(Json::parse(ours.toStdString()).get<double>(), v) << ours.toStdString();
        ASSERT_TRUE(parseJson(ours).is_number_float()) << ours.toStdString();
        if (ours.toStdString() != theirs) {
            ++differ;
            EXPECT_LE(ours.size(), qsizetype(theirs.size())) << ours.toStdString() << " vs " << theirs;
            EXPECT_EQ(ours.contains('e'), theirs.find('e') != std::string::npos) << ours.toStdString();
        }
    }
    // Different digits are tolerated only as a rarity: with about 40000 values, fewer than about
    // 400 may differ.
    EXPECT_LT(differ, int(values.size()) / 100);
    EXPECT_EQ(dumpJson(Json(-0.0)), QByteArray("-0.0"));
    EXPECT_EQ(dumpJson(Json(1e21)), QByteArray("1e+21"));
    EXPECT_EQ(dumpJson(Json(0.001)), QByteArray("0.001"));
    EXPECT_EQ(dumpJson(Json(1e-7)), QByteArray("1e-07"));
    EXPECT_EQ(dumpJson(Json(9.5)), QByteArray("9.5"));
    EXPECT_EQ(dumpJson(Json(80.0)), QByteArray("80.0"));
}

// Out of range: a number too large has no value and is refused, a number
// too small reads as zero of its sign, whatever the process locale.
TEST(JsonCodec, NumbersOutOfRangeAreRefusedOrReadAsZero)
{
    struct Case {
        const char* text;
        std::optional<double> value; // none: refused
    };
    // The size of the value decides, not that of its exponent. 1000000e303 and 0.0000000001e319
    // both come to 1e309 and are refused, while 0.00001e309 is 1e304 and fits.
    // 1.7976931348623159e308 lies past the midpoint above the largest double, so it would round to
    // infinity. 2.4703282292062327e-324 is just under half the smallest double and rounds to zero.
    // Some exponents are too long for any integer type and must not wrap round.
    const Case cases[] = {
        {"[1.5e400]", std::nullopt},
        {"[-1.5e400]", std::nullopt},
        {"[1.7976931348623159e308]", std::nullopt},
        {"[1000000e303]", std::nullopt},
        {"[0.0000000001e319]", std::nullopt},
        {"[1e99999999999999999999]", std::nullopt},
        {"[100000000000000000000000000000]", 1e29},
        {"[1.7976931348623157e308]", 1.7976931348623157e308},
        {"[0.00001e309]", 1e304},
        {"[2.5e-400]", 0.0},
        {"[-2.5e-400]", -0.0},
        {"[1234e-1000]", 0.0},
        {"[1e-99999999999999999999]", 0.0},
        {"[0e999999]", 0.0},
        {"[2.4703282292062327e-324]", 0.0},
        {"[5e-324]", 5e-324},
        {"[1e-310]", 1e-310},
        {"[1.5]", 1.5},
        {"[2.5e-4]", 0.00025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (!c.value) {
            EXPECT_THROW(parseJson(c.text), DecodeError);
            continue;
        }
        const Json read = parseJson(c.text);
        const double v = read.at(0).get<double>();
        EXPECT_EQ(v, *c.value);
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(v), std::signbit(*c.value));
        // The library's parser reads the same value.
        const double theirs = Json::parse(c.text).at(0).get<double>();
        EXPECT_EQ(v, theirs);
        EXPECT_EQ(std::signbit(v), std::signbit(theirs));
    }
}

// An integer is read only when its type holds it: at the edges of each type
// as written in a text, also past 64 bits, where the text is read as a
// number with no fraction whose nearest double is just past the type's largest
// value (and so never converted).
TEST(JsonCodec, IntegersPastTheirTypeAreRefused)
{
    // The second argument only carries the type to read. Each text wraps its number in an array,
    // and a DecodeError from either parsing or converting becomes an empty result.
    const auto reads = [](const char* text, auto type) -> std::optional<decltype(type)> {
        try {
            return fromJson<decltype(type)>(parseJson(text).at(0));
        } catch (const DecodeError&) {
            return std::nullopt;
        }
    };
    EXPECT_EQ(reads("[18446744073709551615]", quint64{}), std::numeric_limits<quint64>::max());
    // 2^64 does not fit 64 bits and is read as a double. The largest quint64, turned into a
    // double, rounds up to this same value, so a range check by "not greater than the maximum"
    // would let it through.
    EXPECT_EQ(reads("[18446744073709551616]", quint64{}), std::nullopt);
    EXPECT_EQ(reads("[36893488147419103232]", quint64{}), std::nullopt);
    EXPECT_EQ(reads("[1.8446744073709552e19]", quint64{}), std::nullopt);
    EXPECT_EQ(reads("[-1]", quint64{}), std::nullopt);
    EXPECT_EQ(reads("[9223372036854775807]", qint64{}), std::numeric_limits<qint64>::max());
    EXPECT_EQ(reads("[9223372036854775808]", qint64{}), std::nullopt);
    EXPECT_EQ(reads("[9.223372036854775808e18]", qint64{}), std::nullopt);
    // The lower edge differs from the upper one: -2^63 is exactly a double and also a valid
    // qint64, so it must be accepted.
    EXPECT_EQ(reads("[-9223372036854775808]", qint64{}), std::numeric_limits<qint64>::min());
    EXPECT_EQ(reads("[-1e19]", qint64{}), std::nullopt);
    EXPECT_EQ(reads("[2147483647]", int{}), std::numeric_limits<int>::max());
    EXPECT_EQ(reads("[2147483648]", int{}), std::nullopt);
    EXPECT_EQ(reads("[2.147483648e9]", int{}), std::nullopt);
    EXPECT_EQ(reads("[-2.147483648e9]", int{}), std::numeric_limits<int>::min());
    EXPECT_EQ(reads("[4294967296]", quint32{}), std::nullopt);
    // The exponent form is no obstacle: 4.0e9 is whole and below the quint32 maximum of
    // 4294967295.
    EXPECT_EQ(reads("[4.0e9]", quint32{}), 4000000000u);
}

TEST(JsonCodec, ARepeatedKeyKeepsItsFirstPlaceAndTakesTheLaterValue)
{
    const Json j = parseJson(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(dumpJson(j), QByteArray(R"({"a":3,"b":2})"));

    // Past the few members that are compared one by one, keys are looked up
    // in a table: the same rule holds there, across the switch.
    for (int size : {15, 16, 17, 40, 5000}) {
        SCOPED_TRACE(size);
        QByteArray text = "{";
        Json expected = Json::object();
        for (int i = 0; i < size; ++i) {
            const std::string key = "k" + std::to_string(i);
            text += "\"" + QByteArray::fromStdString(key) + "\":" + QByteArray::number(i) + ",";
            expected[key] = i;
        }
        // Repeats of the first, a middle and the last key, then one new key.
        for (int i : {0, size / 2, size - 1}) {
            // With 16 keys this repeats k0, k8 and k15 after all keys are in, so each lookup runs
            // on the full object. k0 comes a third time below, so its value goes from 0 to "again"
            // to "last" while its place stays the same.
            text += "\"k" + QByteArray::number(i) + "\":\"again\",";
            expected["k" + std::to_string(i)] = "again";
        }
        text += "\"k0\":\"last\",\"new\":true}";
        expected["k0"] = "last";
        expected["new"] = true;
        const Json ours = parseJson(text);
        EXPECT_EQ(ours, expected);
        // The dumped text also checks the order of the keys.
        EXPECT_EQ(dumpJson(ours), QByteArray::fromStdString(expected.dump()));
        EXPECT_EQ(ours, Json::parse(text.toStdString()));
    }
}

TEST(JsonCodec, TextThatIsNotUtf8IsNotWritten)
{
    // In turn: a sequence cut short, an overlong form, an encoded surrogate, a code point past
    // U+10FFFF and a byte that UTF-8 never uses. The last literal is split because the b would
    // otherwise be read as part of the hex escape.
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xFF" "b"}) {
        Json j = Json::object();
        j["text"] = std::string(bad);
        EXPECT_THROW(dumpJson(j), EncodeError) << bad;
    }
    Json ok = Json::array({std::string("\xC3\xA9"), std::string("\xF0\x9F\x98\x80"), std::string("\xEF\xBF\xBF")});
    EXPECT_EQ(dumpJson(ok), QByteArray::fromStdString(ok.dump()));
}

namespace {
// Walks arrays and objects down to their values and stops at the first number that is infinite or
// NaN; integers cannot be either.
bool holdsNonFinite(const Json& j)
{
    if (j.is_number_float())
        return !std::isfinite(j.get<double>());
    if (j.is_structured())
        for (const auto& item : j)
            if (holdsNonFinite(item))
                return true;
    return false;
}
} // namespace

TEST(JsonCodec, ReadingAcceptsAndRefusesWhatTheLibraryParserDoes)
{
    const std::string seed =
        R"({"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","v":[1,-2.5e3,0.125,true,false,null],"s":"a\"b\\c\u00e9\ud83d\ude00","o":{"k":{}},"e":[]})";
    // Mostly near misses of the grammar, mixed with odd but valid texts. No expected outcome is
    // noted here, since the library's verdict decides for each.
    const char* fixed[] = {"", " ", "{", "}", "[1,]", "{\"a\":}", "{\"a\" 1}", "01", "-", "1.", "1e", "+1", ".5", "tru",
                           "nul", "\"\\x\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00x\"", "\"a\nb\"", "[1 2]", "{,}",
                           "\xEF\xBB\xBF[1]", "  [ ]  ", "\"\xC3\"", "\"\xE2\x82\xAC\"", "[-0, 1E2, 1e+2, 2E-2]",
                           "18446744073709551616", "-9223372036854775809", "{\"a\":1,}"};
    std::vector<std::string> inputs(std::begin(fixed), std::end(fixed));
    std::mt19937 random(20261214);
    for (int i = 0; i < 3000; ++i) {
        std::string text = seed;
        const int edits = 1 + int(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // The position may be one past the end: an insertion there appends, while erasing and
            // overwriting have no byte to act on and leave the text as it is.
            const std::size_t at = random() % (text.size() + 1);
            static constexpr char bytes[] = "{}[]\",:\\0123456789-+.eEtfnul \x01\xC3\xA9\x80";
            // The terminating zero of the array is left out of the choice.
            const char byte = bytes[random() % (sizeof(bytes) - 1)];
            switch (random() % 3) {
            case 0: text.insert(at, 1, byte); break;
            case 1: if (at < text.size()) text.erase(at, 1); break;
            default: if (at < text.size()) text[at] = byte; break;
            }
        }
        inputs.push_back(text);
    }
    int accepted = 0;
    int refused = 0;
    for (const auto& text : inputs) {
        std::optional<Json> theirs;
        try {
            theirs = Json::parse(text);
        } catch (const Json::exception&) {
        }
        if (theirs && holdsNonFinite(*theirs))
            continue; // we refuse numbers that have no finite value; the library keeps them as infinities
        const QByteArray bytes = QByteArray::fromStdString(text);
        if (theirs) {
            Json ours;
            // Fatal, because after a throw ours would still be a null value and the comparison
            // would only add noise.
            ASSERT_NO_THROW(ours = parseJson(bytes)) << text;
            EXPECT_EQ(ours, *theirs) << text;
            ++accepted;
        } else {
            EXPECT_THROW(parseJson(bytes), DecodeError) << text;
            ++refused;
        }
    }
    // The mutations reach both sides of the grammar.
    EXPECT_GT(accepted, 300);
    // Without these two floors the loop could pass with nearly all inputs on one side, proving
    // little about the other.
    EXPECT_GT(refused, 300);
}

TEST(JsonCodec, DeepNestingIsRefusedNotFatal)
{
    // The unclosed brackets are invalid at any depth; the balanced ones on the next line are
    // proper JSON, so there only the depth can be the reason to refuse. A parser recursing without
    // a limit could run out of stack, which no test can catch as an exception. 100 levels must
    // still be read.
    EXPECT_THROW(parseJson(QByteArray(100000, '[')), DecodeError);
    EXPECT_THROW(parseJson(QByteArray(100000, '[') + QByteArray(100000, ']')), DecodeError);
    EXPECT_NO_THROW(parseJson(QByteArray(100, '[') + QByteArray(100, ']')));
    EXPECT_THROW(parseJson("[1e400]"), DecodeError);
}
