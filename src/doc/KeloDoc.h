#pragma once

#include "platform/ByteBlock.h"
#include "platform/FileStatus.h"
#include "platform/LineFeedIndex.h"
#include "platform/ReadOnlyFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CUserFeedback;

// One file's contents, read whole into one block, and its status. The file is
// only ever read: there is no way to write it.
class CKeloDoc {
public:
    // How the document reaches the file system and memory; tests replace them
    // to make a file shrink after it was opened or an allocation fail.
    struct Io {
        std::function<CReadOnlyFile::OpenResult(const std::string&)> open = &CReadOnlyFile::Open;
        // A block of at least the size, or an empty one when memory is exhausted.
        std::function<CByteBlock(size_t)> allocate = &CByteBlock::Allocate;
    };

    explicit CKeloDoc(CUserFeedback& feedback);
    CKeloDoc(CUserFeedback& feedback, Io io);
    CKeloDoc(const CKeloDoc&) = delete;
    CKeloDoc& operator=(const CKeloDoc&) = delete;

    // A document exists only as a loaded file: there is no empty one.
    [[nodiscard]] bool OnNewDocument() { return false; }
    // Loads the file and takes its path as the document's; false after a
    // reported failure.
    [[nodiscard]] bool OnOpenDocument(const std::string& path);
    // Reads the file whole into a new block; reports a failure with the file
    // and the cause and returns false.
    bool LoadFile(const std::string& path);
    // What a reload took from the document: its bytes and their line feeds.
    struct Released {
        CByteBlock data;
        std::unique_ptr<CLineFeedIndex> lineFeeds;
    };
    // Reads the file again from the document's path into a new block, and
    // hands back the old one alive: a view that shows the old bytes reads
    // them until it is given the new ones, also while a failure is reported.
    Released ReloadFile();

    // The bytes, or null when there are none (a reload failed); an empty file
    // has a block of length 0 that is not null.
    [[nodiscard]] const unsigned char* Data() const { return m_pData.get(); }
    // The number of bytes, 0 when there is no block.
    [[nodiscard]] std::int64_t Length() const { return m_pData ? m_nLength : 0; }
    [[nodiscard]] const CFileStatus& Status() const { return m_status; }
    // The line feeds of the bytes, counted as they were read; null with no bytes.
    [[nodiscard]] const CLineFeedIndex* LineFeeds() const { return m_pData ? m_lineFeeds.get() : nullptr; }
    [[nodiscard]] const std::string& PathName() const { return m_strPathName; }

private:
    bool LoadUnsized(const std::string& path, CReadOnlyFile& file);
    void Report(const std::string& path, const std::string& cause);

    CUserFeedback& m_feedback;
    Io m_io;
    CByteBlock m_pData;
    std::unique_ptr<CLineFeedIndex> m_lineFeeds;
    std::int64_t m_nLength = 0;
    CFileStatus m_status;
    std::string m_strPathName;
};
