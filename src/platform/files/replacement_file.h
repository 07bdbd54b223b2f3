#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

// Files written whole or not at all: the new content goes to a file of the target's folder that has no name
// while it is written (a private name where the file system cannot do that), and takes the target's place
// only when complete. The target's permissions are kept, and a symbolic link is written through, not
// replaced.
namespace files {

// A failed write whose text is written for the user, and shown as it is.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user's message for a report file (a PDF, a workbook) that could not be written: one wording for
// every kind of file.
std::string WriteFailureMessage(const std::string& target, const std::string& reason);
// What a failed call's `error` (an errno value) means for a file being written, in the user's words;
// `fallback` (the system's own text) where there are none.
std::string ReasonOf(int error, const std::string& fallback);
// The reason given when the name is taken by a folder, a device or anything else that is not a file.
extern const char* const kNotAFile;

std::string DiskFullMessage(const std::string& target);
std::string MissingFolderMessage(const std::string& folder, const std::string& target);

// True when a failed write is best explained by a full disk: `error` (an errno value, 0 when unknown) says
// so, or the folder has next to no room left.
bool DiskIsFull(const std::string& folder, int error);

class ReplacementFile {
public:
    // `describe` turns any other failure's reason into the caller's message; a full disk and a missing folder
    // have texts of their own. Every failure throws WriteError (those two) or std::runtime_error.
    ReplacementFile(std::string target, std::function<std::string(const std::string& reason)> describe);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // A name that opens the file being written, for a writer that insists on opening a file by name.
    const std::string& OpenName() const { return openName_; }
    // The folder the file is written in (the final target's, links followed).
    const std::string& Folder() const { return folder_; }

    void Write(const void* data, std::size_t size);
    // Throws the message for a failure that `error` (an errno value, 0 when unknown) explains.
    [[noreturn]] void Fail(const std::string& reason, int error) const;
    // Flushes the file to the disk and puts it in the target's place.
    void Commit();

private:
    std::string target_;     // as the caller named it, for messages
    std::string realTarget_; // links followed
    std::string folder_;
    std::function<std::string(const std::string&)> describe_;
    int fd_ = -1;
    bool unnamed_ = false;
    std::string openName_;
    std::string name_; // the private name, when the file has one
};

} // namespace files
