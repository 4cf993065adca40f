#pragma once

#include <QString>

#include <string>

// A file name's bytes for the eye, as EscapedText gives them: nothing of the
// name is lost, and nothing in it acts on the caption or line it is shown in.
[[nodiscard]] QString DisplayPath(const std::string& bytes);
