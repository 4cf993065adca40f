#pragma once

#include <span>
#include <string_view>

// The shell's resources as tables: menus, the tool bar, the accelerator table
// and the command strings. Texts are UTF-8; '&' marks a menu mnemonic and a
// tab separates a menu item's text from the key shown beside it.
namespace res {

struct MenuItem {
    int id; // 0 for a separator
    std::string_view text;
};

struct Popup {
    std::string_view text;
    std::span<const MenuItem> items;
};

// Menu 128, shown while no document window is open, and menu 129.
[[nodiscard]] std::span<const Popup> MainMenu();
[[nodiscard]] std::span<const Popup> DocumentMenu();

// Tool bar 128, left to right; 0 is a separator. Button i of the non-separators
// takes image i.
[[nodiscard]] std::span<const int> ToolBar();

// A key of the accelerator table. `key` and `modifiers` are Qt's key and
// modifier values, so that the table reads as the keys themselves.
struct Accelerator {
    int key;
    int modifiers;
    int id;
};
[[nodiscard]] std::span<const Accelerator> Accelerators();

// The command's string: its prompt, then optionally "\n" and its tip. Empty
// when the command has none.
[[nodiscard]] std::string_view CommandString(int id);
[[nodiscard]] std::string_view Prompt(int id);
[[nodiscard]] std::string_view Tip(int id);

// The status bar: the message pane, then the three indicator panes.
[[nodiscard]] std::span<const int> Indicators();
// What an indicator pane tells, as a screen reader says it beside the pane's
// text: "Position", "Selection", "File", "Follow". Empty for other ids.
[[nodiscard]] std::string_view IndicatorName(int id);
// The text an indicator pane is sized from.
constexpr std::string_view kIndicatorSizeText = "999";

constexpr std::string_view kAppTitle = "Kelo";
constexpr std::string_view kIdleMessage = "Ready";
// The message pane while a view shows a mapped file that was cut shorter.
constexpr std::string_view kFileCutShort = "The file changed on disk: F5 reloads it.";
// The message pane while the lines of a mapped file are counted, with the
// part counted in per cent.
constexpr std::string_view kCountingLines = "Counting lines: %1%";
// The follow indicator pane while the active view follows its file.
constexpr std::string_view kFollowIndicator = "Follow";
// The message pane after a followed file was cut shorter or replaced.
constexpr std::string_view kFollowReread = "The file was replaced or cut shorter: it was read again from the start.";
// The bar above a view whose file changed on disk, by what changed, and its button.
constexpr std::string_view kDiskGrew = "The file has grown on disk.";
constexpr std::string_view kDiskChanged = "The file has changed on disk.";
constexpr std::string_view kDiskReplaced = "The file was replaced or cut shorter on disk.";
constexpr std::string_view kDiskGone = "The file was deleted or renamed on disk.";
constexpr std::string_view kDiskReload = "&Reload (F5)";
// The message pane after a regular expression spent the matcher's limit, before its reason.
constexpr std::string_view kSearchTooHard = "The regular expression is too hard to match here: ";
// The message pane while the current hit is on view: its number among all the
// hits, and how many there are (counted so far, or not yet up to it).
constexpr std::string_view kHitOf = "hit %1 of %2";
constexpr std::string_view kHitOfSoFar = "hit %1 of %2+";
constexpr std::string_view kHitNotCounted = "hit ? of %1+";
// The message pane while a long search runs, with the part done in per cent.
constexpr std::string_view kSearching = "Searching: %1% (Esc gives up)";
// The message pane while a step waits for the lines it needs to be counted.
constexpr std::string_view kAwaitingLines = "Counting lines: %1% (Esc gives up)";
// The message pane while a file is read, with the bytes read and the size.
constexpr std::string_view kReading = "Reading: %1 of %2 bytes (Esc gives up)";
// The same for a file read to its end, whose size is not known.
constexpr std::string_view kReadingToEnd = "Reading: %1 bytes (Esc gives up)";
// The message pane after the user gave a reload up.
constexpr std::string_view kReloadGivenUp = "Reload given up: the window shows the file as it was.";
constexpr std::string_view kVersion = "Kelo Version 1.0 0e26";
constexpr std::string_view kAboutTitle = "About Kelo";
constexpr std::string_view kAboutDescription = "A read-only viewer for text and binary files.";
constexpr std::string_view kOpenFilter = "All files (*)";
constexpr std::string_view kSettingsOrganisation = "Quorvane";
constexpr std::string_view kSettingsApplication = "Kelo";
constexpr int kRecentFiles = 10;
constexpr int kFindHistory = 20;
constexpr int kMaxFilesPerOpen = 100;

} // namespace res

namespace res {

// The texts of the dialogs.
constexpr std::string_view kFindTitle = "Find";
constexpr std::string_view kFindWhat = "Find what:";
constexpr std::string_view kFindBinary = "Binary:";
constexpr std::string_view kFindPrevious = "Previous";
constexpr std::string_view kFindNext = "Next";
constexpr std::string_view kFindAll = "&All";
constexpr std::string_view kFindCaseInsensitive = "Case &Insensitive";
constexpr std::string_view kFindRegex = "Regular e&xpression";
// Before the reason a pattern does not compile.
constexpr std::string_view kFindBadPattern = "The regular expression does not compile: ";
constexpr std::string_view kCancel = "Cancel";

// The pane of the lines that hold a hit: its count while the search runs and
// once it is done, and its close button's tip.
constexpr std::string_view kFindAllSearching = "%1+ matching lines, searching...";
constexpr std::string_view kFindAllLines = "%1 matching lines";
constexpr std::string_view kFindAllOneLine = "1 matching line";
constexpr std::string_view kFindAllClose = "Close (Esc)";
constexpr std::string_view kOk = "OK";

constexpr std::string_view kGotoTitle = "Goto";
constexpr std::string_view kGotoLabel = "Goto line number:";

constexpr std::string_view kOffsetTitle = "Go to Offset";
constexpr std::string_view kOffsetLabel = "Byte offset (decimal, 0x hex, or +N / -N from the top row):";
// Why a typed offset names no byte; "%1" is the file's size in bytes.
constexpr std::string_view kOffsetEmpty = "Please enter an offset.";
constexpr std::string_view kOffsetNotANumber =
    "That is not an offset: use decimal digits, 0x and hex digits, or either after + or -.";
constexpr std::string_view kOffsetTooLarge = "That offset is too large.";
constexpr std::string_view kOffsetBeforeStart = "That offset lies before the start of the file.";
constexpr std::string_view kOffsetPastEnd = "That offset lies past the end of the file (%1 bytes).";

// Asked before a copy of a selection this large; "%1" is its size in bytes.
constexpr long long kCopyAskAboveBytes = 64LL << 20;
constexpr std::string_view kCopyLargeTitle = "Copy";
constexpr std::string_view kCopyLargeQuestion = "The selection holds %1 bytes. Copy them all to the clipboard?";

// The menu of a text that can be selected and copied.
constexpr std::string_view kLabelCopy = "&Copy";
constexpr std::string_view kLabelSelectAll = "Select &All";

constexpr std::string_view kPropertiesTitle = "Properties";
constexpr std::string_view kPropertiesGroup = "File attributes";
constexpr std::string_view kPropertiesTabSize = "Tab size:";
constexpr std::string_view kPropertiesNotAnInteger = "Please enter an integer.";
// The rows of the group, top to bottom.
constexpr std::string_view kPropertiesRows[] = {"Size:", "Created:", "Modified:", "Accessed:", "Attributes:"};

// The words of the attribute line, in the order they are tested.
struct AttributeWord {
    unsigned bit;
    std::string_view word;
};
constexpr AttributeWord kAttributeWords[] = {
    {0x01, "Readonly "}, {0x02, "Hidden "}, {0x04, "System "}, {0x20, "Archive "}};

// The print preview's tool bar, left to right: buttons, then check boxes.
struct PreviewItem {
    int id;
    std::string_view text;
    bool checkBox;
};
[[nodiscard]] std::span<const PreviewItem> PreviewToolBar();
// The one/two page button names the mode it switches to.
constexpr std::string_view kPreviewOnePage = "&One Page";
constexpr std::string_view kPreviewTwoPages = "&Two Page";
constexpr std::string_view kPreviewClosePrompt = "Close print preview mode";
// The message pane while the preview is up: the page on view, or the two.
constexpr std::string_view kPreviewPage = "Page %1";
constexpr std::string_view kPreviewPages = "Pages %1-%2";

} // namespace res

namespace res {

// The image of a tool bar button: the icon the user's theme has under a
// freedesktop name, or else a short label drawn on a coloured square.
struct ToolImage {
    int id;
    std::string_view label;
    unsigned colour;            // 0xRRGGBB
    std::string_view themeName; // empty: always the drawn square
};
[[nodiscard]] std::span<const ToolImage> ToolImages();

} // namespace res
