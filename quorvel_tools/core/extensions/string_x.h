#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace QuorvelTools::Core::Extensions {

/// Thousands separators and short number texts ("1.23K", "12.34M", "1KQ"), written the same
/// on every machine whatever its locale.
class StringX {
public:
    StringX() = delete;

    /// The decimal text of value in groups of three digits from the right, joined by separator:
    /// 1234567 with "," gives "1,234,567". The sign stays in front of the digits and the text never
    /// begins with a separator.
    [[nodiscard]] static std::string SeparateThousands(int value, std::string_view separator);

    /// The short number text. Values of four or more integer digits are cut (not rounded) to at
    /// most three digits and two decimals before a suffix: K, M, B, T, Q, then KQ, MQ, ... QQ, KQQ.
    /// Smaller values keep their integer part and up to two rounded decimals after a comma:
    /// 0 -> "0", 0.5 -> "0,5", 999 -> "999", 1234 -> "1.23K", 100500 -> "100.50K", 1005000 -> "1M".
    /// A negative value is the text of its magnitude behind "-"; infinities and NaN read
    /// "Infinity", "-Infinity", "NaN".
    ///@{
    [[nodiscard]] static std::string ToStringFormated(float value);
    [[nodiscard]] static std::string ToStringFormated(double value);
    [[nodiscard]] static std::string ToStringFormated(int value);
    ///@}
    /// Exact for the large whole amounts that a 64-bit counter holds (both spellings of a 64-bit
    /// integer, so that neither literal is ambiguous).
    ///@{
    [[nodiscard]] static std::string ToStringFormated(long value);
    [[nodiscard]] static std::string ToStringFormated(long long value);
    ///@}

private:
    /// Shortens the text of a magnitude written with at most two decimals ("1234.57", ".5", "").
    static std::string Format(std::string_view _number);
    static std::string GetSuffix(int numberOfThousands);
    /// The value rounded to at most two decimals, trailing zeros and a zero integer part left out,
    /// after the value is first rounded to `significantDigits` (7 for float, 15 for double).
    static std::string TwoDecimalsText(double magnitude, int significantDigits);
    static std::string FromMagnitude(bool negative, std::string digits);
    static std::string FromInteger(long long value);
    static std::string FromFloating(double value, int significantDigits);
};

}  // namespace QuorvelTools::Core::Extensions
