#pragma once

#include <stdexcept>
#include <string>

namespace tallyra {

// Every failure the user can meet is raised as an Error whose text is the
// message the error box shows.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string &message) : std::runtime_error(message) {}
};

// The message of memory that runs out, whether an allocation fails or a file
// claims more than could ever be allocated.
inline constexpr char kOutOfSystemResources[] = "Out of system resources";

// An Error whose message begins with the name of its file already.
class NamedFileError : public Error {
public:
    using Error::Error;
};

// Runs `step`, which reads or writes the file `path`; an Error it raises is
// raised again with the file's name before its message ("a.txt: File not
// found"), unless it names the file already (NamedFileError). Where several
// files are at stake, most messages would not say which one failed.
template <typename Step>
decltype(auto) NamingFile(const std::string &path, Step &&step)
{
    try {
        return step();
    } catch (const NamedFileError &) {
        throw;
    } catch (const Error &e) {
        throw Error(path + ": " + e.what());
    }
}

// Adds the full stop that the error box puts after a message, unless the
// text is empty or already ends in "." or a character of lower code.
std::string WithFullStop(const std::string &message);

} // namespace tallyra
