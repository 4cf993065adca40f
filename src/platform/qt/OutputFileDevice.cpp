/*
 * Passes written bytes on to a COutputFile; reading always fails, and a failed write returns -1.
 */
#include "platform/qt/OutputFileDevice.h"

COutputFileDevice::COutputFileDevice(COutputFile& file) : m_file(file)
{
    open(QIODevice::WriteOnly);
}

qint64 COutputFileDevice::readData(char*, qint64)
{
    return -1;
}

qint64 COutputFileDevice::writeData(const char* data, qint64 size)
{
    return m_file.Write(data, static_cast<std::size_t>(size)) ? size : -1;
}
