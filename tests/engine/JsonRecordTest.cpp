/*
 * Reads JSON text into plain structs and writes them back, using the field lists given to
 * BP_JSON_RECORD. ParseRecord leaves the defaults where a key is missing; on failure it gives an
 * empty result and a message with the path to the wrong value. WriteRecord gives compact text that
 * ParseRecord turns back into an equal record. Piece mixes scalars, lists, lists of lists and
 * nested records, so one type serves nearly all the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/JsonRecord.h"

namespace jsontest {

// The name's default is not empty, so a default that was kept can be told from a field that was
// cleared. The defaulted comparison lets the tests compare whole records.
struct Cell {
    int type = 0;
    std::string name = "cell";
    bool operator==(const Cell&) const = default;
};
BP_JSON_RECORD(Cell, type, name)

struct Piece {
    // Like the ratio and the label, this default differs from zero or empty, so losing it would
    // show.
    int id = -1;
    bool isMagic = false;
    float ratio = 0.5F;
    std::string label = "none";
    std::vector<int> numbers;
    std::vector<Cell> cells;
    // Lists within lists give message paths with two indexes, such as rows[1][0].type.
    std::vector<std::vector<Cell>> rows;
    Cell anchor;
    engine::Vector2 position;
    bool operator==(const Piece&) const = default;
};
BP_JSON_RECORD(Piece, id, isMagic, ratio, label, numbers, cells, rows, anchor, position)

}  // namespace jsontest

namespace {

using engine::ParseRecord;
using engine::WriteRecord;
using jsontest::Cell;
using jsontest::Piece;

TEST(JsonRecordTest, MissingKeysKeepTheirDefaultsAndUnknownKeysAreIgnored) {
    std::string error;
    const auto empty = ParseRecord<Piece>("{}", &error);
    ASSERT_TRUE(empty) << error;
    EXPECT_EQ(*empty, Piece{});

    // The unknown key holds a nested array, an object and a null, all of which must be passed
    // over. The anchor is given only in part: its type becomes 2 and its name keeps the default.
    const auto partial = ParseRecord<Piece>(R"({"id": 7, "extra": [1, {"x": null}], "anchor": {"type": 2}})", &error);
    ASSERT_TRUE(partial) << error;
    EXPECT_EQ(partial->id, 7);
    EXPECT_EQ(partial->label, "none");
    EXPECT_EQ(partial->anchor, (Cell{2, "cell"}));
}

TEST(JsonRecordTest, NumbersReadByTheFieldsKind) {
    std::string error;
    // The id and the first number are the two ends of the 32-bit range, which must still be
    // accepted.
    const auto piece = ParseRecord<Piece>(
        R"({"id": -2147483648, "ratio": 3, "position": {"x": 1.5, "y": -2}, "numbers": [2147483647, 0]})", &error);
    ASSERT_TRUE(piece) << error;
    EXPECT_EQ(piece->id, -2147483648);
    EXPECT_EQ(piece->ratio, 3.0F);  // a float takes any number
    EXPECT_EQ(piece->position, (engine::Vector2{1.5F, -2.0F}));
    EXPECT_EQ(piece->numbers, (std::vector<int>{2147483647, 0}));
}

TEST(JsonRecordTest, AWrongTypeOrMalformedTextIsAFailureThatNamesThePlace) {
    struct Case {
        const char* text;
        const char* expected;  // part of the message
    };
    // Nothing is converted: 3.7 is not cut to 3, and neither true nor "3" counts as a number. The
    // out-of-range integers are one step past each end, and 1e300 is a valid double too big for a
    // float. Indexes count from zero, so cells[1].name is in the second cell. A wrong root has no
    // path to name.
    const Case cases[] = {
        {R"({"id": 3.7})", "id: expected an integer"},
        {R"({"id": true})", "id: expected an integer"},
        {R"({"id": "3"})", "id: expected an integer"},
        {R"({"id": 2147483648})", "id: integer out of range"},
        {R"({"id": -2147483649})", "id: integer out of range"},
        {R"({"isMagic": 1})", "isMagic: expected true or false"},
        {R"({"ratio": "0.5"})", "ratio: expected a number"},
        {R"({"ratio": 1e300})", "ratio: number out of range"},
        {R"({"label": 5})", "label: expected a string"},
        {R"({"label": null})", "label: expected a string"},
        {R"({"numbers": {}})", "numbers: expected an array"},
        {R"({"numbers": [1, 2.5]})", "numbers[1]: expected an integer"},
        {R"({"cells": [{"type": 1}, {"name": 4}]})", "cells[1].name: expected a string"},
        {R"({"rows": [[], [{"type": "x"}]]})", "rows[1][0].type: expected an integer"},
        {R"({"anchor": []})", "anchor: expected an object"},
        {R"({"position": {"x": "left"}})", "position.x: expected a number"},
        {R"([1, 2])", "expected an object"},
        {R"({"id": 1)", "malformed JSON"},
        {R"({} trailing)", "malformed JSON"},
        {"", "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ParseRecord<Piece>(c.text, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    EXPECT_FALSE(ParseRecord<Piece>("{", nullptr));  // no message wanted, no crash either
}

// Builds an object with one key whose value is that many arrays inside each other: "id" with depth
// 2 gives {"id": [[]]}.
std::string Nested(const std::string& key, int depth) {
    return "{\"" + key + "\": " + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
}

// A value nested far deeper than any record once overflowed the stack while it was quoted
// in the message; now the depth is refused before reading and a quote never walks a value.
TEST(JsonRecordTest, DeepNestingIsRefusedAndWrongValuesAreQuotedByTheirShape) {
    std::string error;
    // The id has the wrong type too, but the depth is refused first.
    EXPECT_FALSE(ParseRecord<Piece>(Nested("id", 100000), &error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;

    // Sixty levels are within the depth limit, so the field's own type check answers. The
    // outermost array has one element, the next array, hence "an array of 1".
    EXPECT_FALSE(ParseRecord<Piece>(Nested("label", 60), &error));
    EXPECT_NE(error.find("label: expected a string, found an array of 1"), std::string::npos) << error;

    const std::string longText(5000, 'x');
    EXPECT_FALSE(ParseRecord<Piece>(R"({"id": ")" + longText + "\"}", &error));
    // The message must not carry the whole 5000-letter value.
    EXPECT_LT(error.size(), 200U) << error;

    // Brackets inside a text are only letters.
    const auto bracketed = ParseRecord<Piece>(R"({"label": ")" + std::string(1000, '[') + R"(\"]"})", &error);
    ASSERT_TRUE(bracketed) << error;
    // The escaped quote does not end the text either, so the bracket after it is still a letter.
    EXPECT_EQ(bracketed->label, std::string(1000, '[') + "\"]");
}

TEST(JsonRecordTest, NestedRecordsRoundTripThroughCompactText) {
    Piece piece;
    piece.id = 12;
    piece.isMagic = true;
    piece.ratio = 0.1F;
    piece.label = "L \"quoted\" ✓";
    piece.numbers = {-1, 0, 1};
    piece.cells = {{0, "a"}, {4, "b"}};
    // The first row is empty and must come back as an empty row, not vanish.
    piece.rows = {{}, {{1, "c"}, {2, "d"}}};
    piece.anchor = {3, "anchor"};
    piece.position = {-1.25F, 2.5F};

    const std::string text = WriteRecord(piece);
    // None of the texts in the record contains these sequences, so a match could only come from
    // spacing between the JSON's parts.
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_EQ(text.find("\": "), std::string::npos) << text;
    EXPECT_EQ(text.find(", "), std::string::npos) << text;
    // 0.1F widened to a double is about 0.100000001, so the short form shows that it is written
    // with a float's precision.
    EXPECT_NE(text.find(R"("ratio":0.1,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("position":{"x":-1.25,"y":2.5})"), std::string::npos) << text;
    std::string error;
    const auto back = ParseRecord<Piece>(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, piece);
}

TEST(JsonRecordTest, NlohmannsOwnConversionUsesTheSameStrictRules) {
    const nlohmann::json good = {{"type", 2}};
    EXPECT_EQ(good.get<Cell>(), (Cell{2, "cell"}));
    const nlohmann::json bad = {{"type", 2.5}};
    // This route has no error string to fill, so a wrong type is thrown, and 2.5 is not cut to 2.
    EXPECT_THROW(bad.get<Cell>(), engine::JsonRecordError);
}

}  // namespace
