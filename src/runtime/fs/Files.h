// The file layer: a read-only package root and a private storage root.
// Every relative path is checked before it becomes a path on disk.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace rt {

enum class Root {
    Package,  // read-only: the built package/ folder beside the executable
    Storage,  // $XDG_DATA_HOME/cobblewick (0700), files 0600
};

struct FileResult {
    bool ok = true;
    std::string error;  // a readable reason when !ok
    bool missing = false;  // the file does not exist
    bool unfit = false;    // something is there, but not a regular file within the size allowed
    static FileResult failure(std::string why, bool missing = false) { return {false, std::move(why), missing}; }
};

class Files {
public:
    // The roots; tests point them at temporary folders.
    static const std::string& packageRoot();
    static const std::string& storageRoot();
    static void setPackageRoot(std::string dir);
    static void setStorageRoot(std::string dir);

    // A relative path of segments made of [A-Za-z0-9._-], separated by "/", with no empty,
    // "." or ".." segment and none longer than a file name may be. Refuses anything else with
    // the reason in `why`.
    static bool isSafeRelativePath(std::string_view rel, std::string* why = nullptr);
    // The absolute path of rel under root, or nullopt when rel is refused or the path it
    // names (through symbolic links of existing folders) would leave the root.
    static std::optional<std::string> resolve(Root root, std::string_view rel, std::string* why = nullptr);

    static bool exists(Root root, std::string_view rel);
    // Reads a regular file whole; anything else (a folder, a pipe) is refused without waiting
    // on it, and so is a file larger than maxSize, before it is read.
    static FileResult readSync(Root root, std::string_view rel, Bytes& out,
                               std::size_t maxSize = static_cast<std::size_t>(-1));
    // Writes through a temporary file, fsync, rename and fsync of the folder, so a reader sees
    // the old or the new content and never a part, after a crash too. Creates missing folders
    // (0700) and narrows the storage root to 0700.
    static FileResult writeSync(std::string_view rel, const Bytes& data);
    static FileResult writeSync(std::string_view rel, std::string_view text);
    // The same write to a path of the caller's choice, for tools that write outside the roots.
    static FileResult writeFileAtomically(const std::string& path, const Bytes& data);
    // Renames a file of the storage root; an existing target is replaced.
    static FileResult moveSync(std::string_view from, std::string_view to);
    // Deletes one file; a missing file is no failure.
    static FileResult removeSync(std::string_view rel);
    // Deletes a folder and what it holds; symbolic links are removed, never followed.
    static FileResult removeTreeSync(std::string_view rel);

    // The same, completed on a later turn of the loop.
    static void read(Root root, std::string rel, std::function<void(const FileResult&, Bytes)> done);
    static void write(std::string rel, Bytes data, std::function<void(const FileResult&)> done);
};

}  // namespace rt
