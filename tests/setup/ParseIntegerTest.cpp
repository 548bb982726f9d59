// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "setup/ParseInteger.h"

namespace {

// Runs ParseInteger over texts with their expected values: leading blanks, one sign, then digits
// up to the first other character. Without a digit the result is 0, and beyond 32 bits it stops at
// the nearest limit, so 2147483648 gives 2147483647. The lowest value is written as a subtraction
// because 2147483648 is no int literal.
TEST(ParseInteger, TakesSignAndDigitsAfterBlanksAndIgnoresTheRest) {
    const struct {
        const char16_t *text;
        int32_t value;
    } cases[] = {
        {u"", 0},
        {u"   ", 0},
        {u"42", 42},
        {u"007", 7},
        {u"  \t\n42", 42},
        {u"+15", 15},
        {u"-10", -10},
        {u"-0", 0},
        {u"abc", 0},
        {u"-", 0},
        {u"+-3", 0},
        {u"- 5", 0},
        {u"12abc", 12},
        {u"12 34", 12},
        {u"3.9", 3},
        {u"0x1F", 0},
        {u"\u0663", 0},  // a digit of another script is not a decimal digit here
        {u"2147483647", 2147483647},
        {u"2147483648", 2147483647},
        {u"99999999999999999999999999", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"-2147483649", -2147483647 - 1},
        {u"-99999999999999999999999999", -2147483647 - 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseInteger(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

}  // namespace
