// case_names: names for the cases of a table-driven test, taken from each case's `name`.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The case's name as a test name: its words joined by underscores.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.name; *p != '\0'; p++) {
    if (std::isalnum(static_cast<unsigned char>(*p)))
      name += *p;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  return name;
}
