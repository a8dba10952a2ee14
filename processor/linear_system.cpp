/*
 * Solves a small dense system in place: each column is cleared below its pivot, then the unknowns
 * are found from the last row up. A false return leaves a and b partly changed, so a caller that
 * retries must refill both.
 */
#include "processor/linear_system.h"

#include <cmath>
#include <utility>

bool solveLinearSystem (std::vector<double>& a, std::vector<double>& b, int n)
{
    const auto at = [&a, n] (int row, int col) -> double& { return a[(size_t)(row * n + col)]; };

    for (int i = 0; i < n; ++i)
    {
        // Taking the largest entry keeps every factor f at 1 or below in size, which limits
        // rounding growth, and gets past a zero on the diagonal. For rows (0, 2 | 2) and (4, 1 |
        // 6) the rows swap, giving 1 and then (6 - 1) / 4 = 1.25.
        auto pivotRow = i;
        auto pivotSize = std::abs (at (i, i));
        for (int r = i + 1; r < n; ++r)
        {
            const auto size = std::abs (at (r, i));
            if (size > pivotSize)
            {
                pivotRow = r;
                pivotSize = size;
            }
        }

        if (pivotSize < 1e-12)
            return false;

        if (pivotRow != i)
        {
            for (int m = 0; m < n; ++m)
                std::swap (at (i, m), at (pivotRow, m));
            std::swap (b[(size_t)i], b[(size_t)pivotRow]);
        }

        for (int k = i + 1; k < n; ++k)
        {
            const auto f = at (k, i) / at (i, i);
            for (int m = i; m < n; ++m)
                at (k, m) -= f * at (i, m);
            b[(size_t)k] -= f * b[(size_t)i];
        }
    }

    for (int k = n - 1; k >= 0; --k)
    {
        auto sum = b[(size_t)k];
        for (int m = k + 1; m < n; ++m)
            sum -= at (k, m) * b[(size_t)m];
        b[(size_t)k] = sum / at (k, k);
    }

    return true;
}
