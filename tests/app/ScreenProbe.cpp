// Reads the pixels of the X screen for the whole-program tests, which have no
// other way to see what the real window shows.
//   screen_probe save FILE.png         the whole screen, for a failure's report
//   screen_probe count RRGGBB X Y W H  pixels of that colour in the rectangle
//   screen_probe header                "LEFT TOP HEIGHT BOTTOM": a view's header
//                                      row and the view's last pixel line
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

int Usage()
{
    std::fputs("usage: screen_probe save FILE | count RRGGBB X Y W H | header\n", stderr);
    return 2;
}

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// The view's header row is the first light-yellow band from the top. Glyphs
// cut it in some columns, and a few columns (the offsets beside text, the
// gap before the characters) stay light yellow below it: its height is the
// one most columns that start at its top have, and the longest of those
// columns shows where the view ends.
int PrintHeader(const QImage& image)
{
    constexpr QRgb kHeader = 0xFFFFC0;
    std::map<int, std::map<int, int>> heightsByTop; // top -> height -> columns
    for (int x = 0; x < image.width() / 2; ++x) {
        int y = 0;
        while (y < image.height() && At(image, x, y) != kHeader)
            ++y;
        int height = 0;
        while (y + height < image.height() && At(image, x, y + height) == kHeader)
            ++height;
        if (height >= 6)
            ++heightsByTop[y][height];
    }
    if (heightsByTop.empty())
        return 1;
    const auto& [top, heights] = *heightsByTop.begin();
    const auto most = std::max_element(heights.begin(), heights.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    int left = 0;
    while (At(image, left, top) != kHeader)
        ++left;
    // The columns that stay light yellow end with the view.
    const int bottom = top + heights.rbegin()->first - 1;
    std::printf("%d %d %d %d\n", left, top, most->first, bottom);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return Usage();
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const auto number = [argv](int i) { return std::atoi(argv[i]); };
    const char* what = argv[1];
    if (std::strcmp(what, "header") == 0)
        return PrintHeader(image);
    if (std::strcmp(what, "save") == 0 && argc == 3)
        return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (std::strcmp(what, "count") == 0 && argc == 7) {
        const QRgb colour = static_cast<QRgb>(std::strtoul(argv[2], nullptr, 16));
        const QRect rect = QRect(number(3), number(4), number(5), number(6)).intersected(image.rect());
        long count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += At(image, x, y) == colour;
        std::printf("%ld\n", count);
        return 0;
    }
    return Usage();
}
