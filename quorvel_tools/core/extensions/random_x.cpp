#include "quorvel_tools/core/extensions/random_x.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/math/mathf.h"
#include "quorvel_tools/core/extensions/quaternion_x.h"

namespace QuorvelTools::Core::Extensions {

using canopy::Quaternion;
using canopy::Vector2;
using canopy::Vector3;
namespace Random = canopy::Random;

std::vector<int> RandomX::GetRandomNumbers(int min, int max, int count, bool noDuplicate) {
    if (count < 0) {
        throw std::length_error("GetRandomNumbers: count must be 0 or more");
    }
    std::vector<int> result(static_cast<std::size_t>(count), 0);
    if (!noDuplicate) {
        for (int& entry : result) {
            entry = Random::Range(min, max);
        }
        return result;
    }

    // The pool min, min + 1, ..., max - 1 is kept implicitly: only the taken offsets are stored,
    // in order, so a wide range costs nothing and the draws are the same as with a real pool.
    const std::int64_t poolSize = std::max<std::int64_t>(0, std::int64_t{max} - min);
    std::vector<std::int64_t> taken;
    taken.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, poolSize)));
    for (int& entry : result) {
        const std::int64_t left = poolSize - static_cast<std::int64_t>(taken.size());
        if (left <= 0) {
            break;
        }
        // Pools wider than an int can count are drawn from their first INT_MAX entries.
        const int j = Random::Range(0, static_cast<int>(std::min<std::int64_t>(left, INT_MAX)));
        // Pool item j is the j-th offset not taken yet.
        std::int64_t offset = j;
        auto it = taken.begin();
        while (it != taken.end() && *it <= offset) {
            ++offset;
            ++it;
        }
        taken.insert(it, offset);
        entry = static_cast<int>(min + offset);
    }
    return result;
}

int RandomX::PickRandomFromWeightedProbabilityArray(std::span<const float> prob) {
    if (prob.empty()) {
        throw std::out_of_range("PickRandomFromWeightedProbabilityArray: the array is empty");
    }
    float total = 0.0f;
    for (const float p : prob) {
        total += p;
    }
    const float r = Random::Range(0.0f, total);
    // The running sums are rebuilt in the same order, so the last one is exactly `total`.
    float sum = 0.0f;
    for (std::size_t i = 0; i < prob.size(); ++i) {
        sum += prob[i];
        if (r <= sum) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(prob.size() - 1);
}

canopy::Ray RandomX::RandomRay(Vector3 origin, Vector3 direction, Vector2 angleRange, float length) {
    const float a = Random::Range(angleRange.x, angleRange.y);
    const float b = Random::Range(angleRange.x, angleRange.y);
    const Vector3 right = Vector3::Cross(direction, {1.0f, 2.0f, 3.0f});
    const Vector3 up = Vector3::Cross(direction, right);
    const Vector3 d =
        direction + std::sin(a * canopy::Mathf::Deg2Rad) * right + std::sin(b * canopy::Mathf::Deg2Rad) * up;
    return {origin, d * length};
}

Vector2 RandomX::RandomVector2(Vector2 min, Vector2 max) {
    const float x = Random::Range(-min.x, max.x);
    const float y = Random::Range(-min.y, max.y);
    return {x, y};
}

Vector3 RandomX::RandomVector3(Vector3 min, Vector3 max) {
    const float x = Random::Range(-min.x, max.x);
    const float y = Random::Range(-min.y, max.y);
    const float z = Random::Range(-min.z, max.z);
    return {x, y, z};
}

Vector3 RandomX::RandomVector3(float min, float max) {
    const float x = Random::Range(-min, max);
    const float y = Random::Range(-min, max);
    const float z = Random::Range(-min, max);
    return {x, y, z};
}

Vector3 RandomX::RandomVector3(Vector3 dir, float angleRange, bool allowInferiorValues) {
    const float a = allowInferiorValues ? Random::Range(0.0f, angleRange) : angleRange;
    const int r = Random::Range(0, 360);
    const Vector3 side =
        Quaternion::AngleAxis(static_cast<float>(r), dir) * Vector3::Cross(dir, {1.1f, 1.12f, 1.8f});
    return dir + std::sin(a * canopy::Mathf::Deg2Rad) * side;
}

Quaternion RandomX::RandomQuaternion() {
    return QuaternionX::RandomQuaternion();
}

}  // namespace QuorvelTools::Core::Extensions
