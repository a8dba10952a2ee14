#pragma once

#include <cstdint>

// Deterministic 1-D value noise behind the hand-drawn wobble. Arithmetic on seeds and lattice indices wraps
// at 32 bits, so a seed gives the same values on every call.

// A lattice value in -1 .. 1 (index 0 with seed 0 gives -1).
float hashNoise (std::int32_t latticeIndex, std::uint32_t seed) noexcept;

// Smoothstep blend between the lattice values at floor (x) and floor (x) + 1, in -1 .. 1.
float valueNoise (float x, std::uint32_t seed) noexcept;
