#include "batch/output_guard.h"

#include "base/error.h"
#include "batch/marker_reading.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace tallyra::batch {

namespace {

// What a name leads to: a regular file by its device and inode, so that every
// link and spelling of it is one file; a file not there yet by the place it
// would be made at. Devices, pipes and folders count as no file: writing
// one replaces nothing.
class FileIdentity {
public:
    static FileIdentity OfPath(const std::string &path)
    {
        struct stat status {};
        if (stat(path.c_str(), &status) == 0)
            return OfStatus(status);
        FileIdentity identity;
        std::error_code error;
        std::filesystem::path place = std::filesystem::absolute(path, error);
        if (error)
            place = path;
        identity.place_ = std::filesystem::weakly_canonical(place, error);
        if (error)
            identity.place_ = place.lexically_normal();
        return identity;
    }

    static FileIdentity OfDescriptor(int fd)
    {
        struct stat status {};
        if (fstat(fd, &status) != 0)
            return FileIdentity(Kind::Other);
        return OfStatus(status);
    }

    bool SameAs(const FileIdentity &other) const
    {
        if (kind_ != other.kind_)
            return false;
        switch (kind_) {
        case Kind::Regular:
            return device_ == other.device_ && inode_ == other.inode_;
        case Kind::Absent:
            return place_ == other.place_;
        case Kind::Other:
            return false;
        }
        return false;
    }

private:
    enum class Kind { Regular, Absent, Other };

    explicit FileIdentity(Kind kind = Kind::Absent) : kind_(kind) {}

    static FileIdentity OfStatus(const struct stat &status)
    {
        if (!S_ISREG(status.st_mode))
            return FileIdentity(Kind::Other);
        FileIdentity identity(Kind::Regular);
        identity.device_ = status.st_dev;
        identity.inode_ = status.st_ino;
        return identity;
    }

    Kind kind_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::filesystem::path place_;
};

struct RoleFile {
    // As a message names it: "the input p.png", "standard output".
    std::string description;
    FileIdentity identity;
};

std::string Capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

void AddPath(std::vector<RoleFile> &files, const std::string &role, const std::string &path)
{
    // An empty name is no file; reading or writing it fails on its own.
    if (!path.empty())
        files.push_back({"the " + role + ' ' + path, FileIdentity::OfPath(path)});
}

// Standard output sent to a file is written too: "points *.txt >> a.txt"
// would add rows to a count that it reads.
RoleFile StandardOutput() { return {"standard output", FileIdentity::OfDescriptor(STDOUT_FILENO)}; }

void Refuse(const std::vector<RoleFile> &inputs, const std::vector<RoleFile> &outputs)
{
    for (auto output = outputs.begin(); output != outputs.end(); ++output) {
        for (const RoleFile &input : inputs)
            if (output->identity.SameAs(input.identity))
                throw Error(Capitalised(output->description) + " is the same file as " + input.description);
        for (auto earlier = outputs.begin(); earlier != output; ++earlier)
            if (output->identity.SameAs(earlier->identity))
                throw Error(Capitalised(output->description) + " is the same file as " + earlier->description);
    }
}

} // namespace

void RefuseOutputsOverInputs(const CommandDefinition &command, const Arguments &arguments)
{
    std::vector<RoleFile> inputs;
    std::vector<RoleFile> outputs;
    for (const Option &option : command.reads)
        if (const auto path = arguments.Value(option.name))
            AddPath(inputs, "input", *path);
    const auto &operands = arguments.Operands();
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (command.writesLastOperand && i + 1 == operands.size())
            AddPath(outputs, "output", operands[i]);
        else
            AddPath(inputs, "input", operands[i]);
    }
    // The lab's names are read beside the marker files.
    if (command.readsMarkerFiles)
        if (const auto names = ClassNamesFileOf(arguments))
            AddPath(inputs, "input", *names);
    for (const Option &option : command.writes)
        if (const auto path = arguments.Value(option.name))
            AddPath(outputs, "output", *path);
    outputs.push_back(StandardOutput());
    Refuse(inputs, outputs);
}

void RefuseOutputsOverFound(const std::vector<std::string> &found, const std::vector<std::string> &outputs)
{
    std::vector<RoleFile> inputs;
    for (const std::string &path : found)
        AddPath(inputs, "input", path);
    std::vector<RoleFile> written;
    for (const std::string &path : outputs)
        AddPath(written, "output", path);
    written.push_back(StandardOutput());
    Refuse(inputs, written);
}

} // namespace tallyra::batch
