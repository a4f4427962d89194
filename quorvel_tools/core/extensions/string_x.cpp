/*
 * Turns numbers into grouped or shortened display text. The ToStringFormated overloads go through
 * FromInteger or FromFloating, which split off the sign and produce the digits of the magnitude;
 * FromMagnitude then has Format shorten them and puts the sign back. An empty digit string stands
 * for zero along this path. SeparateThousands works on its own, and no state is kept between
 * calls.
 */
#include "quorvel_tools/core/extensions/string_x.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace QuorvelTools::Core::Extensions {

std::string StringX::SeparateThousands(int value, std::string_view separator) {
    // The digits of the magnitude are grouped on their own, so that a sign never counts as a
    // digit ("-,123") and no separator ever comes first (".123.456").
    const bool negative = value < 0;
    // Subtracting in unsigned arithmetic also gives the magnitude of INT_MIN, 2147483648, where
    // negating the int would overflow.
    const std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const std::string digits = std::to_string(magnitude);
    // The first group takes the remainder by three, or a full three when there is none: 7 digits
    // give 1, 6 give 3.
    const std::size_t head = digits.size() % 3 == 0 ? 3 : digits.size() % 3;

    std::string result = negative ? "-" : "";
    result.append(digits, 0, head);
    for (std::size_t i = head; i < digits.size(); i += 3) {
        result.append(separator);
        result.append(digits, i, 3);
    }
    return result;
}

std::string StringX::ToStringFormated(float value) {
    // Seven digits remove the noise of widening to double: 1.005f widens to 1.00499999..., becomes
    // 1.005000 again and so rounds to "1,01".
    return FromFloating(value, 7);
}

std::string StringX::ToStringFormated(double value) {
    return FromFloating(value, 15);
}

std::string StringX::ToStringFormated(int value) {
    return FromInteger(value);
}

std::string StringX::ToStringFormated(long value) {
    return FromInteger(value);
}

std::string StringX::ToStringFormated(long long value) {
    return FromInteger(value);
}

std::string StringX::FromInteger(long long value) {
    const bool negative = value < 0;
    const unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return FromMagnitude(negative, magnitude == 0 ? std::string() : std::to_string(magnitude));
}

std::string StringX::FromFloating(double value, int significantDigits) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // signbit is also true for -0.0, but its digits come back empty, so FromMagnitude leaves the
    // sign out.
    return FromMagnitude(std::signbit(value), TwoDecimalsText(std::fabs(value), significantDigits));
}

std::string StringX::FromMagnitude(bool negative, std::string digits) {
    // Format counts characters as digits, so the sign stays out until it returns; "-123" would
    // pass for four digits.
    std::string text = Format(digits);
    // A value that rounds to nothing reads "0", never "-0".
    if (negative && !digits.empty()) {
        text.insert(text.begin(), '-');
    }
    return text;
}

std::string StringX::TwoDecimalsText(double magnitude, int significantDigits) {
    if (magnitude == 0.0) {
        return {};
    }
    // First the value's own digits at the type's precision ("d.dddddde+XX"), then the two-decimal
    // rounding, half away from zero, on those decimal digits.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, magnitude);
    std::string digits;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p) {
        // Taking digits only skips the decimal point, whichever character the C locale uses for
        // it.
        if (*p >= '0' && *p <= '9') {
            digits.push_back(*p);
        }
    }
    int exponent = std::atoi(p + 1);  // value = d.ddd * 10^exponent

    // Digits kept: those of the integer part and two decimals.
    const int keep = exponent + 1 + 2;
    // Below 0.001 even the first digit lies past the thousandths, so nothing can round up. With
    // keep at 0 it still can: 0.005 becomes ".01".
    if (keep < 0) {
        return {};
    }
    if (keep < static_cast<int>(digits.size())) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            // The carry runs left through the nines. For 9.999 the kept "999" turns into "000", a
            // leading 1 makes it "1000" and the exponent rises to 1, which reads "10".
            int i = keep - 1;
            for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) {
                digits[static_cast<std::size_t>(i)] = '0';
            }
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }

    // Lay the digits out around the point.
    const int integerDigits = exponent + 1;
    std::string integerPart;
    std::string fraction;
    if (integerDigits > 0) {
        for (int i = 0; i < integerDigits; ++i) {
            // Large values can have more integer places than significant digits; zeros fill the
            // rest.
            integerPart.push_back(i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)]
                                                                      : '0');
        }
        if (integerDigits < static_cast<int>(digits.size())) {
            fraction = digits.substr(static_cast<std::size_t>(integerDigits));
        }
    } else {
        fraction.assign(static_cast<std::size_t>(-integerDigits), '0');
        fraction += digits;
    }
    if (fraction.size() > 2) {
        fraction.resize(2);
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    // A zero integer part is left out: ".5", not "0.5".
    if (integerPart.find_first_not_of('0') == std::string::npos) {
        integerPart.clear();
    }
    return fraction.empty() ? integerPart : integerPart + "." + fraction;
}

std::string StringX::Format(std::string_view _number) {
    const std::size_t point = _number.find('.');
    // Without a point, find returns npos and substr takes the whole text.
    const std::string_view before = _number.substr(0, point);
    const int length = static_cast<int>(before.size());
    if (length - 1 > 2) {
        // This leaves one to three leading digits: for "100500" thousands is 1 and keep is 3,
        // giving "100.50K". At least three integer digits follow, so the two decimals never reach
        // the point.
        const int thousands = (length - 1) / 3;
        const auto keep = static_cast<std::size_t>(length - 3 * thousands);
        const std::string_view decimals = _number.substr(keep, 2);
        std::string result(_number.substr(0, keep));
        // Only a double zero is dropped; a single trailing zero stays.
        if (decimals != "00") {
            result += '.';
            result += decimals;
        }
        return result + GetSuffix(thousands);
    }
    std::string result = before.empty() ? std::string("0") : std::string(before);
    if (point != std::string_view::npos) {
        result += ',';
        result += _number.substr(point + 1);
    }
    return result;
}

std::string StringX::GetSuffix(int numberOfThousands) {
    static constexpr const char* kSuffixes[] = {"K", "M", "B", "T", "Q"};
    // Each step above five adds a "Q" behind the suffix of the rest: 6 -> KQ, 10 -> QQ, 11 -> KQQ.
    std::string tail;
    while (numberOfThousands > 5) {
        numberOfThousands -= 5;
        tail += 'Q';
    }
    // The loop leaves at most 5, so after this test the index stays within the table.
    if (numberOfThousands < 1) {
        return tail;
    }
    return kSuffixes[numberOfThousands - 1] + tail;
}

}  // namespace QuorvelTools::Core::Extensions
