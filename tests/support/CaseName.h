#pragma once
// Names for the cases of parameterised tests, so that the test list and a failure say
// which case ran ("Files/PreferencesCorrupt.X/BrokenJson") rather than an index and a dump
// of the parameter's bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testcase {

// `text` as a test name part: letters and digits kept, anything else one '_'.
inline std::string NamePart(std::string_view text) {
  std::string name;
  for (const char c : text) {
    const bool keep = std::isalnum(static_cast<unsigned char>(c)) != 0;
    if (keep) {
      name += c;
    } else if (name.empty() || name.back() != '_') {
      name += '_';
    }
  }
  return name.empty() ? "Empty" : name;
}

// The case's own `name` field.
struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return NamePart(info.param.name);
  }
};

// A yes/no case, named for what each answer means.
inline auto ByFlag(const char* yes, const char* no) {
  return [yes, no](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? yes : no);
  };
}

}  // namespace testcase
