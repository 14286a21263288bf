// The base fixture of every suite. Each case starts from the start state of
// every module of the runtime and the platform (rt::testing::reset: the
// scripted platform, its virtual clock at 0) and puts it back when it ends,
// so no case meets what another one left, whatever the order they run in.
// Environment variables a case sets through setEnvironment go back as they
// were at its end too. Suites with nothing of their own name the fixture
// with a using-alias.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "support/environment.h"

namespace tovrin_test {

class Test : public ::testing::Test {
 protected:
  Test();
  ~Test() override;

  // name set to value (null: unset) for the rest of the case; later cases,
  // and the programs they start, meet the variable as it was before.
  void setEnvironment(const char* name, const char* value);

 private:
  std::deque<std::unique_ptr<ScopedVariable>> saved_;  // the latest first
};

template <typename Param>
class TestWithParam : public Test, public ::testing::WithParamInterface<Param> {};

}  // namespace tovrin_test
