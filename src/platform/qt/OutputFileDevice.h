#pragma once

#include "platform/OutputFile.h"

#include <QIODevice>

// An output file as a device that Qt's writers (the PDF engine) write to.
// They do not look at what a write returns: the file keeps the first
// failure, and its Commit tells whether everything arrived.
class COutputFileDevice : public QIODevice {
public:
    // Open for writing from the start.
    explicit COutputFileDevice(COutputFile& file);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    COutputFile& m_file;
};
