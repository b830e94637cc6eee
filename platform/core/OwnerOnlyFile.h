#pragma once
// Small files only their owner may read (keys shared between a run's programs): read without following
// a link, and created exclusively with mode 0600 so an existing file or link is never replaced.

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The text (at most 4 KiB) of a regular file of this user that others cannot read; null with `error`
// set otherwise. `what` names the file in the error ("the key file").
std::optional<std::string> ReadOwnerOnlyFile(const std::string& path, std::string_view what, std::string* error);

enum class OwnerOnlyCreate { Created, Exists, Failed };
// Creates the file with `text`; Exists leaves an existing file (or link) as it is; Failed sets `error`
// and leaves no half-written file.
OwnerOnlyCreate CreateOwnerOnlyFile(const std::string& path, std::string_view text, std::string_view what, std::string* error);

}  // namespace Engine
