// The base fixture: the one reset, before the case and after it. It is made
// in the constructor and the destructor, so a suite's own SetUp and TearDown
// run on the start state without having to call anything first.
#include "support/fixture.h"

#include "runtime/testing.h"

namespace tovrin_test {

Test::Test() { rt::testing::reset(); }
Test::~Test() { rt::testing::reset(); }

void Test::setEnvironment(const char* name, const char* value) {
  saved_.push_front(std::make_unique<ScopedVariable>(name, value));
}

}  // namespace tovrin_test
