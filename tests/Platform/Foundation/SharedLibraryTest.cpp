/*
 * Checks that a library opened by its soname hands out callable functions, and that a missing
 * library or symbol surfaces as a std::runtime_error whose message names the missing item.
 */
#include "Platform/Foundation/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using Foundation::SharedLibrary;

TEST(SharedLibrary, GivesAWorkingFunctionOfTheLibraryItOpens) {
  SharedLibrary math("libm.so.6");
  const auto cube = math.Function<double (*)(double)>("cbrt");
  EXPECT_DOUBLE_EQ(cube(27.0), 3.0);
  // The second lookup uses the library already open.
  EXPECT_EQ(math.Function<double (*)(double)>("cbrt"), cube);
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsAnErrorNamingIt) {
  const struct {
    const char* soname;
    const char* symbol;
    const char* named;
  } cases[] = {
      {"libnothing-by-this-name.so.7", "anything", "libnothing-by-this-name.so.7"},
      {"libm.so.6", "no_function_by_this_name", "no_function_by_this_name"},
  };
  for (const auto& c : cases) {
    // Constructing the object for a missing library must not throw, because only the Function
    // lookup sits inside the try block.
    SharedLibrary library(c.soname);
    try {
      library.Function<void (*)()>(c.symbol);
      ADD_FAILURE() << c.soname << " " << c.symbol << " was found";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
  }
}

}  // namespace
