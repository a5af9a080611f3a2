#include "control/cast_target.h"

#include <sys/stat.h>

#include <tuple>

namespace devuva {

namespace {

// What a name stands for: the file it leads to, or, where there is none
// yet, the directory it would be made in and the name it would have there.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string lastName;  // where it does not exist

    bool operator==(const FileIdentity& other) const {
        return std::tie(exists, device, inode, lastName) ==
               std::tie(other.exists, other.device, other.inode, other.lastName);
    }
};

std::optional<FileIdentity> IdentityOf(const std::string& name) {
    struct stat status {};
    if (stat(name.c_str(), &status) == 0)
        return FileIdentity{true, status.st_dev, status.st_ino, {}};
    const std::size_t slash = name.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : name.substr(0, slash);
    if (stat(directory.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{false, status.st_dev, status.st_ino,
                        slash == std::string::npos ? name : name.substr(slash + 1)};
}

}  // namespace

std::optional<std::string> CastOntoRecord(const std::string& cast, const std::string& record) {
    const std::optional<FileIdentity> castFile = IdentityOf(cast);
    const std::optional<FileIdentity> recordFile = IdentityOf(record);
    if (!castFile || !recordFile || !(*castFile == *recordFile)) return std::nullopt;
    return "the cast '" + cast + "' and the record '" + record + "' are the same file";
}

}  // namespace devuva
