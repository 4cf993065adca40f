#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// What the bytes at one offset read as: integers of every width and byte
// order, floats, the UTF-8 character there and the bits of the first byte.
// Values are formatted without the locale, so that they read and copy the
// same for every user.
class CDataInspector {
public:
    struct Row {
        std::string name;
        std::string text;
        bool operator==(const Row&) const = default;
    };

    // The most bytes any value reads: a 64-bit number.
    static constexpr std::size_t kMaxBytes = 8;
    // The text of a value that needs more bytes than the file has left.
    static constexpr std::string_view kCut = "\xe2\x80\x94"; // an em dash

    // One row of each kind for the bytes from an offset on. Only the first
    // kMaxBytes count; fewer mean that the file ends there, so values wider
    // than what is left show kCut (all of them at the end of the file).
    [[nodiscard]] static std::vector<Row> Rows(std::span<const unsigned char> bytes);
};
