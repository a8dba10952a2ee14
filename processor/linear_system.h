#pragma once

#include <vector>

// Solves a x = b for an n by n row-major matrix by Gaussian elimination with partial pivoting.
// The solution is left in b and a is destroyed; returns false when a pivot falls below 1e-12.
bool solveLinearSystem (std::vector<double>& a, std::vector<double>& b, int n);
