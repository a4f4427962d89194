#pragma once

namespace QuorvelTools::Core::Extensions {

/// Small integer and float arithmetic.
class MathX {
public:
    MathX() = delete;

    /// min <= value <= max.
    [[nodiscard]] static constexpr bool Inside(float value, float min, float max) {
        return min <= value && value <= max;
    }

    /// The quotient truncated towards zero, with r = p - quotient * d (r takes the sign of p).
    /// Dividing by 0 gives 0 with r = p; the lowest int divided by -1 wraps to itself with r = 0.
    static int EuclidianDivision(int p, int d, int& r);

    /// The greatest common divisor by Euclid's method. Zero and negative arguments are taken by
    /// magnitude, and a zero argument gives the other one (0 for two zeros); a result of 2^31
    /// wraps to the lowest int.
    [[nodiscard]] static int PGCD(int A, int B);

    /// value mapped from [iMin, iMax] onto [fMin, fMax], never leaving the output range; fMin when
    /// iMin == iMax.
    [[nodiscard]] static float Remap(float value, float iMin, float iMax, float fMin, float fMax);
};

}  // namespace QuorvelTools::Core::Extensions
