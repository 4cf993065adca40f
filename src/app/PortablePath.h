#pragma once

#include <optional>
#include <string>

// The name resolved to a path that means the same file in any process of the
// user: absolute, without symbolic links. None when no such path exists: a
// pipe or a deleted file reached through /dev/fd, this process's own files
// under /proc (/proc/self/status), or a name whose resolution is not the file
// it names. Those only this process can open.
[[nodiscard]] std::optional<std::string> PortablePath(const std::string& name);
