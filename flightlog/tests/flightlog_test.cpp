#include "flightlog/flightlog.h"

#include <gtest/gtest.h>

TEST(Placeholder, Builds) {}
