// The base fixture of every suite. Each case starts from the start state of
// every module of the runtime and the platform (rt::testing::reset: the
// scripted platform, its virtual clock at 0) and puts it back when it ends,
// so no case meets what another one left, whatever the order they run in.
// Suites with nothing of their own name the fixture with a using-alias.
#pragma once

#include <gtest/gtest.h>

namespace tovrin_test {

class Test : public ::testing::Test {
 protected:
  Test();
  ~Test() override;
};

template <typename Param>
class TestWithParam : public Test, public ::testing::WithParamInterface<Param> {};

}  // namespace tovrin_test
