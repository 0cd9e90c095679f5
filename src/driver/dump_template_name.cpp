/*
 * Tells a template from a plain file name and lists its keys from left to right, repeats included.
 */
#include "driver/dump_template_name.h"

#include "driver/failure.h"
#include "identity/key_selection.h"

namespace dovix {

bool is_dump_template(const std::string& name) {
  const std::size_t open = name.find('[');
  // The search for "]" starts at the first "[", so a]b[c is a plain name.
  return open != std::string::npos && name.find(']', open) != std::string::npos;
}

std::vector<std::string> template_keys(const std::string& name) {
  std::vector<std::string> keys;
  for (std::size_t at = 0; (at = name.find('[', at)) != std::string::npos;) {
    const std::size_t close = name.find(']', at);
    if (close == std::string::npos) fail(Failure::bad_dump_template, name, "a [ without its ]");
    // The key runs to the first "]", so a second "[" before it becomes part of the key and goes to
    // the lookup with it.
    std::string key = name.substr(at + 1, close - at - 1);
    if (key.empty()) fail(Failure::bad_dump_template, name, "an empty []");
    if (!listing_key(key)) fail(Failure::bad_dump_template, name, "unknown key " + key);
    keys.push_back(std::move(key));
    at = close + 1;
  }
  return keys;
}

}  // namespace dovix
