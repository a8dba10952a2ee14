/*
 * Hashes lattice indices with integer arithmetic and blends neighbouring values into a smooth,
 * repeatable curve.
 */
#include "editor/hand_noise.h"

#include <cmath>

float hashNoise (std::int32_t latticeIndex, std::uint32_t seed) noexcept
{
    std::uint32_t h = seed * 668265263u + (std::uint32_t)latticeIndex * 374761393u;
    h = (h ^ (h >> 13)) * 1274126177u;
    const auto k = (h ^ (h >> 16)) & 0xffffu;
    // Maps 0 .. 65535 onto -1 .. 1: 65535 / 32767.5 - 1 = 1.
    return (float)k / 32767.5f - 1.0f;
}

float valueNoise (float x, std::uint32_t seed) noexcept
{
    const auto cell = std::floor (x);
    const auto n = (std::int32_t)cell;
    const auto t = x - cell;
    const auto a = hashNoise (n, seed);
    // Added as unsigned, since a signed n + 1 could overflow.
    const auto b = hashNoise ((std::int32_t) ((std::uint32_t)n + 1u), seed);
    return a + (b - a) * t * t * (3.0f - 2.0f * t);
}
