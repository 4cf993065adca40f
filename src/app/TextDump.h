#pragma once

#include "engine/DisplayTypes.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

// What a window of `cols` x `rows` character cells would show of a file,
// printed as text: one line per screen row, header row first.
struct DumpOptions {
    std::optional<DisplayMode> mode; // the detected mode when not given
    int cols = 80;
    std::optional<int> rows; // every row of the file when not given
    std::int64_t top = 0;
    int tabSize = 8;
    bool hideNulls = false;
    bool utf8 = false;   // Text and Wrap mode show UTF-8 characters
    int bytesPerRow = 0; // Raw and Hex rows: 8, 16 or 32, or 0 to fit the columns
};

class CFileDisplay;
class CKeloDoc;
class CTextGridDeviceContext;
class CUserFeedback;

// Shows the document in the display as the options say (UTF-8 text, mode,
// bytes per row, tab size, hidden NULs, top) and paints it once into `window`, the grid of
// the display's window: as in a window, the paint takes the top to the start
// of the row or line that holds it. The dump and the print switches start
// from there.
void ApplyDumpOptions(CFileDisplay& display, const CKeloDoc& doc, const DumpOptions& options,
                      CTextGridDeviceContext& window);

// Prints the dump of the file to out; a file that cannot be loaded is
// reported on err. Returns the exit status: 0, or 1 when the file failed.
int RunTextDump(const std::string& path, const DumpOptions& options, std::ostream& out, std::ostream& err);
// The same for the stream of the descriptor (standard input), read to its end first.
int RunStreamDump(int fd, const DumpOptions& options, std::ostream& out, std::ostream& err);

// Takes the stream of the descriptor as the document's, read to its end, for
// the dump and the print switches; false after a failure reported to `feedback`.
bool ReadWholeStream(CKeloDoc& doc, int fd, CUserFeedback& feedback);
