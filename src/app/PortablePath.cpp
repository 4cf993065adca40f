#include "app/PortablePath.h"

#include "platform/SameFile.h"

#include <filesystem>

#include <sys/stat.h>

namespace {

// Whether the path is in this process's own folder of /proc, or one of its
// threads': it goes when the process ends.
bool InsideThisProcess(const std::filesystem::path& path)
{
    auto part = path.begin();
    if (part == path.end() || *part != "/" || ++part == path.end() || *part != "proc" || ++part == path.end())
        return false;
    const std::string id = part->string();
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
        return false;
    struct stat status {};
    return ::stat(("/proc/self/task/" + id).c_str(), &status) == 0;
}

} // namespace

std::optional<std::string> PortablePath(const std::string& name)
{
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(name, ec);
    if (ec || resolved.empty() || InsideThisProcess(resolved))
        return std::nullopt;
    // A name that does not exist must resolve to one that does not either, so
    // that the running Kelo says so; one that exists, to the same file.
    struct stat named {};
    struct stat found {};
    const bool exists = ::stat(name.c_str(), &named) == 0;
    if (exists != (::stat(resolved.c_str(), &found) == 0) || (exists && !SameFile(named, found)))
        return std::nullopt;
    return resolved.string();
}
