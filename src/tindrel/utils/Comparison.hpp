#pragma once
#include <string>

namespace tindrel::utils {

/// Tests of two numbers by operator name ("<", "gte", "neq", ...). The difference a - b is cut
/// to a 32-bit integer first, so numbers less than 1 apart compare as equal.
class Comparison {
public:
    static constexpr int COMPARISON_EQUAL = 1;
    static constexpr int COMPARISON_LESS_THAN = 2;
    static constexpr int COMPARISON_GREATER_THAN = 4;

    using Test = bool (*)(double a, double b);

    /// Matched in lower case; an unknown name gives equal. A null name throws Error.
    static Test getComparisonFromName(const std::string* name);
    static Test getComparisonFromName(const std::string& name) { return getComparisonFromName(&name); }

    static bool greaterThan(double a, double b) { return compare(a, COMPARISON_GREATER_THAN, b); }
    static bool greaterThanEqual(double a, double b) { return compare(a, COMPARISON_GREATER_THAN | COMPARISON_EQUAL, b); }
    static bool lessThan(double a, double b) { return compare(a, COMPARISON_LESS_THAN, b); }
    static bool lessThanEqual(double a, double b) { return compare(a, COMPARISON_LESS_THAN | COMPARISON_EQUAL, b); }
    static bool equal(double a, double b) { return compare(a, COMPARISON_EQUAL, b); }
    static bool notEqual(double a, double b) { return compare(a, COMPARISON_LESS_THAN | COMPARISON_GREATER_THAN, b); }

    static bool compare(double a, int flags, double b);
};

} // namespace tindrel::utils
