#pragma once

#include <string>

#include <sys/types.h>

// A folder that only one user may enter, for files no other user may reach,
// replace or plant: the instance channel's socket.
struct PrivateFolder {
    std::string path;    // empty when there is none
    std::string problem; // why there is none, for the user

    // The runtime folder when it is the user's own and private; otherwise
    // TEMP/kelo-UID (TEMP the temporary folder, /tmp unless set), made when
    // missing, so that every start of the user finds the same one. A folder
    // that exists but is not a private folder of the user is not used.
    [[nodiscard]] static PrivateFolder Find(const char* runtimeFolder, const char* tempFolder, uid_t user);
    // The folder for this process's user and environment.
    [[nodiscard]] static PrivateFolder ForThisUser();
};

// Why the path is not a folder that only the user may enter, checked without
// following a symbolic link; empty when it is one.
[[nodiscard]] std::string WhyNotPrivate(const std::string& path, uid_t user);
