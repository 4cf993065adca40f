#pragma once

#include <QString>

#include <string>

// A file name's bytes for the eye: UTF-8 as the characters it encodes, and
// every byte that is not part of valid UTF-8 as \xNN, so that nothing of the
// name is lost or hidden.
[[nodiscard]] QString DisplayPath(const std::string& bytes);
