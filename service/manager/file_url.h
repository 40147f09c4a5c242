// The local path a "file:" URL names: "file:///tmp/a%20b" and
// "file://localhost/tmp/a%20b" give "/tmp/a b". Nothing for other schemes,
// other hosts, bad escapes or escaped NUL bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ksvmanager {

std::optional<std::string> filePathOfUrl(std::string_view url);

}  // namespace ksvmanager
