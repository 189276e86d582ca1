#include "core/checkedmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/angles.h"

namespace vestrel {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

enum class Outcome { Value, Domain, Overflow, Range };

struct Case {
  const char* name;
  std::function<double()> call;
  Outcome outcome;
  double expected;      // for Outcome::Value; a not-a-number expects a not-a-number
  const char* message;  // what() of the failure
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CheckedMath : public testing::TestWithParam<Case> {};

TEST_P(CheckedMath, GivesTheValueOrTheFailure) {
  const Case& c = GetParam();
  switch (c.outcome) {
    case Outcome::Value: {
      const double got = c.call();
      if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(got)) << got;
      else
        EXPECT_EQ(got, c.expected);
      break;
    }
    case Outcome::Domain:
      try {
        c.call();
        ADD_FAILURE() << "no failure";
      } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      break;
    case Outcome::Overflow:
      try {
        c.call();
        ADD_FAILURE() << "no failure";
      } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      break;
    case Outcome::Range:
      try {
        c.call();
        ADD_FAILURE() << "no failure";
      } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      break;
  }
}

const char* const negroot = "square root of a negative number";
const char* const range = "a number outside the range of a count or a clock";
constexpr double twoto63 = 9223372036854775808.0;
const char* const divzero = "division by zero";

INSTANTIATE_TEST_SUITE_P(
    Table, CheckedMath,
    testing::Values(
        Case{"sqrt_ordinary", [] { return checkedsqrt(2.25); }, Outcome::Value, 1.5, ""},
        Case{"sqrt_zero", [] { return checkedsqrt(0.0); }, Outcome::Value, 0.0, ""},
        Case{"sqrt_negative_zero", [] { return checkedsqrt(-0.0); }, Outcome::Value, 0.0, ""},
        Case{"sqrt_negative", [] { return checkedsqrt(-1e-300); }, Outcome::Domain, 0, negroot},
        Case{"sqrt_minus_inf", [] { return checkedsqrt(-inf); }, Outcome::Domain, 0, negroot},
        Case{"sqrt_inf", [] { return checkedsqrt(inf); }, Outcome::Value, inf, ""},
        Case{"sqrt_nan", [] { return checkedsqrt(nan); }, Outcome::Value, nan, ""},
        Case{"sqrt_subnormal", [] { return checkedsqrt(4e-320); }, Outcome::Value,
             std::sqrt(4e-320), ""},

        Case{"div_ordinary", [] { return checkeddiv(1.0, 8.0); }, Outcome::Value, 0.125, ""},
        Case{"div_zero", [] { return checkeddiv(1.0, 0.0); }, Outcome::Domain, 0, divzero},
        Case{"div_negative_zero", [] { return checkeddiv(1.0, -0.0); }, Outcome::Domain, 0,
             divzero},
        Case{"div_zero_by_zero", [] { return checkeddiv(0.0, 0.0); }, Outcome::Domain, 0, divzero},
        Case{"div_nan_by_zero", [] { return checkeddiv(nan, 0.0); }, Outcome::Domain, 0, divzero},
        Case{"div_underflow", [] { return checkeddiv(1e-300, 1e300); }, Outcome::Value, 0.0, ""},
        Case{"div_nan", [] { return checkeddiv(nan, 2.0); }, Outcome::Value, nan, ""},
        Case{"div_by_inf", [] { return checkeddiv(1.0, inf); }, Outcome::Value, 0.0, ""},
        Case{"div_inf", [] { return checkeddiv(inf, 2.0); }, Outcome::Value, inf, ""},

        Case{"pow_ordinary", [] { return checkedpow(2.0, 10.0); }, Outcome::Value, 1024.0, ""},
        Case{"pow_negative_whole", [] { return checkedpow(-2.0, 3.0); }, Outcome::Value, -8.0, ""},
        Case{"pow_negative_fraction", [] { return checkedpow(-2.0, 0.5); }, Outcome::Domain, 0,
             "power of a negative number"},
        Case{"pow_zero_negative", [] { return checkedpow(0.0, -1.5); }, Outcome::Domain, 0,
             divzero},
        Case{"pow_overflow", [] { return checkedpow(1e100, 3.5); }, Outcome::Overflow, 0,
             "power overflows"},
        Case{"pow_square_overflow", [] { return checkedpow(1e200, 2.0); }, Outcome::Overflow, 0,
             "power overflows"},
        Case{"pow_underflow", [] { return checkedpow(1e-100, 3.5); }, Outcome::Value, 0.0, ""},
        Case{"pow_nan", [] { return checkedpow(nan, 2.0); }, Outcome::Value, nan, ""},
        Case{"pow_inf", [] { return checkedpow(inf, 3.5); }, Outcome::Value, inf, ""},
        Case{"pow_minus_inf_fraction", [] { return checkedpow(-inf, 0.5); }, Outcome::Value, inf,
             ""},

        Case{"exp_ordinary", [] { return checkedexp(0.0); }, Outcome::Value, 1.0, ""},
        Case{"exp_overflow", [] { return checkedexp(710.0); }, Outcome::Overflow, 0,
             "exponential overflows"},
        Case{"exp_underflow", [] { return checkedexp(-800.0); }, Outcome::Value, 0.0, ""},
        Case{"exp_nan", [] { return checkedexp(nan); }, Outcome::Value, nan, ""},
        Case{"exp_inf", [] { return checkedexp(inf); }, Outcome::Value, inf, ""},
        Case{"exp_minus_inf", [] { return checkedexp(-inf); }, Outcome::Value, 0.0, ""},

        Case{"sin_ordinary", [] { return checkedsin(pi / 2); }, Outcome::Value, 1.0, ""},
        Case{"sin_inf", [] { return checkedsin(inf); }, Outcome::Domain, 0,
             "sine of an infinite angle"},
        Case{"sin_nan", [] { return checkedsin(nan); }, Outcome::Value, nan, ""},
        Case{"cos_ordinary", [] { return checkedcos(0.0); }, Outcome::Value, 1.0, ""},
        Case{"cos_minus_inf", [] { return checkedcos(-inf); }, Outcome::Domain, 0,
             "cosine of an infinite angle"},
        Case{"cos_nan", [] { return checkedcos(nan); }, Outcome::Value, nan, ""},

        // A cast takes the whole part, to the edges of the type and no further.
        Case{"int_towards_zero", [] { return double(checkedinteger<int>(-2.7)); }, Outcome::Value,
             -2, ""},
        Case{"int_largest", [] { return double(checkedinteger<int>(2147483647.9)); },
             Outcome::Value, 2147483647, ""},
        Case{"int_least", [] { return double(checkedinteger<int>(-2147483648.9)); }, Outcome::Value,
             -2147483648.0, ""},
        Case{"int_past_largest", [] { return double(checkedinteger<int>(2147483648.0)); },
             Outcome::Range, 0, range},
        Case{"int_past_least", [] { return double(checkedinteger<int>(-2147483649.0)); },
             Outcome::Range, 0, range},
        Case{"longlong_least", [] { return double(checkedinteger<long long>(-twoto63)); },
             Outcome::Value, -twoto63, ""},
        Case{"longlong_largest_double",
             [] { return double(checkedinteger<long long>(std::nextafter(twoto63, 0.0))); },
             Outcome::Value, 9223372036854774784.0, ""},
        Case{"longlong_past_largest", [] { return double(checkedinteger<long long>(twoto63)); },
             Outcome::Range, 0, range},
        // The seconds of an NMEA time of "100000.3e138", once read as a number.
        Case{"longlong_time_of_an_exponent",
             [] { return double(checkedinteger<long long>(3e137)); }, Outcome::Range, 0, range},
        Case{"longlong_nan", [] { return double(checkedinteger<long long>(nan)); }, Outcome::Range,
             0, range},
        Case{"longlong_inf", [] { return double(checkedinteger<long long>(inf)); }, Outcome::Range,
             0, range},
        Case{"size_below_one", [] { return double(checkedinteger<std::size_t>(-0.5)); },
             Outcome::Value, 0, ""},
        Case{"size_negative", [] { return double(checkedinteger<std::size_t>(-1.0)); },
             Outcome::Range, 0, range},
        Case{"size_past_largest", [] { return double(checkedinteger<std::size_t>(2 * twoto63)); },
             Outcome::Range, 0, range},
        Case{"size_minus_inf", [] { return double(checkedinteger<std::size_t>(-inf)); },
             Outcome::Range, 0, range}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vestrel
