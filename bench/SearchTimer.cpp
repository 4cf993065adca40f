// Times one search step over a whole file, as a window takes it: the file is
// read into memory first, then a step runs from the far end (the start going
// forwards, the end going backwards), so a pattern that is not in the file
// makes the step read every byte. Prints the seconds of the step and the hit.
//
//   kelo_search_timer FILE PATTERN [--ignore-case] [--backward]

#include "engine/FileDisplay.h"
#include "platform/ViewWindow.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class NoWindow final : public CViewWindow {
public:
    [[nodiscard]] Rect ClientRect() const override { return {0, 0, 80, 25}; }
    void InvalidateAll() override {}
    void SetScrollBar(ScrollBarKind, const ScrollBarState&) override {}
    [[nodiscard]] Colour WindowColour() const override { return 0; }
    bool SetClipboardText(const std::string&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: kelo_search_timer FILE PATTERN [--ignore-case] [--backward]\n";
        return 2;
    }
    bool ignoreCase = false;
    bool backward = false;
    for (int i = 3; i < argc; ++i) {
        ignoreCase |= std::strcmp(argv[i], "--ignore-case") == 0;
        backward |= std::strcmp(argv[i], "--backward") == 0;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) {
        std::cerr << "kelo_search_timer: cannot read " << argv[1] << "\n";
        return 1;
    }
    const auto length = static_cast<std::int32_t>(bytes.size());
    NoWindow window;
    CFileDisplay display(&window);
    display.SetData(bytes.data(), length, CFileStatus{});
    display.SetSearchOptions({!backward, ignoreCase});
    display.SetPattern(argv[2]);
    display.RebuildLayout();
    if (backward)
        display.m_nFoundOffset = length; // a step back from the end
    const auto start = std::chrono::steady_clock::now();
    const bool found = display.Search();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.6f %s\n", took.count(), found ? std::to_string(display.m_nFoundOffset).c_str() : "none");
    return 0;
}
