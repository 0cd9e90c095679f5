#pragma once

// The name -o gives: one dump file, or a template of keys in brackets.

#include <string>
#include <vector>

namespace dovix {

// Whether -o names a template of keys: a "[" before a "]".
bool is_dump_template(const std::string& name);

// The keys a template names; fails on an empty or unknown key, or a "[" left open.
std::vector<std::string> template_keys(const std::string& name);

}  // namespace dovix
