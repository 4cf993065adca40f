// Reads the pixels of the X screen for the whole-program tests, which have no
// other way to see what the real window shows.
//   screen_probe save FILE.png         the whole screen, for a failure's report
//   screen_probe down X Y0 Y1          runs of one colour down column X
//   screen_probe across Y X0 X1        runs of one colour along row Y
//   screen_probe count RRGGBB X Y W H  pixels of that colour in the rectangle
//   screen_probe header                "LEFT TOP HEIGHT BOTTOM": a view's header
//                                      row and the view's last pixel line
// A run prints as "FIRST LAST RRGGBB", one a line.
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
    std::fputs("usage: screen_probe save FILE | down X Y0 Y1 | across Y X0 X1 | count RRGGBB X Y W H | header\n", stderr);
    return 2;
}

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// Prints the runs of equal pixels from (x, y) stepping by (dx, dy), n times.
void PrintRuns(const QImage& image, int x, int y, int dx, int dy, int n)
{
    int first = 0;
    for (int i = 1; i <= n; ++i) {
        const bool ends = i == n || At(image, x + i * dx, y + i * dy) != At(image, x + first * dx, y + first * dy);
        if (!ends)
            continue;
        const int along = dx ? x : y;
        std::printf("%d %d %06X\n", along + first, along + i - 1, At(image, x + first * dx, y + first * dy));
        first = i;
    }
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
    const auto inside = [&image](int x, int y) { return x >= 0 && y >= 0 && x < image.width() && y < image.height(); };
    const char* what = argv[1];
    if (std::strcmp(what, "header") == 0)
        return PrintHeader(image);
    if (std::strcmp(what, "save") == 0 && argc == 3)
        return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if ((std::strcmp(what, "down") == 0 || std::strcmp(what, "across") == 0) && argc == 5) {
        const bool down = what[0] == 'd';
        const int at = number(2), from = number(3), to = number(4);
        const int x = down ? at : from, y = down ? from : at;
        const int lastX = down ? at : to, lastY = down ? to : at;
        if (!inside(x, y) || !inside(lastX, lastY) || to < from)
            return Usage();
        PrintRuns(image, x, y, down ? 0 : 1, down ? 1 : 0, to - from + 1);
        return 0;
    }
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
