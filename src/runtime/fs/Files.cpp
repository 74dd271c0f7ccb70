/*
 * Turns relative paths into paths under two root folders and does blocking reads, atomic writes,
 * moves and deletes there. Calls that take a relative path pass it through resolve, which checks
 * its spelling and then where its links lead, before they touch the disk. Both write paths end in
 * writeAtomically. The callback forms do their disk work before they return and put off only the
 * callback to the loop. The two root strings are the only state shared between calls.
 */
#include "runtime/fs/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <climits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/Loop.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

// The link names the running executable, so the folder is found whatever the working directory is:
// /opt/app/bin gives /opt/app/package. When the link cannot be read, the result depends on the
// working directory.
std::string defaultPackageRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "package";
    return (exe.parent_path() / "package").string();
}

// Takes XDG_DATA_HOME only when it is absolute; a relative or empty value would make the place
// depend on the working directory or mean nothing. HOME comes next, then /tmp.
std::string defaultStorageRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/cobblewick";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/cobblewick";
}

// The default is worked out on first use and kept, so later changes of the environment have no
// effect; only the setter changes it.
std::string& packageRootRef() {
    static std::string root = defaultPackageRoot();
    return root;
}

std::string& storageRootRef() {
    static std::string root = defaultStorageRoot();
    return root;
}

const std::string& rootDir(Root r) { return r == Root::Package ? packageRootRef() : storageRootRef(); }

std::string errnoText(const char* what, const std::string& rel) {
    return std::string(what) + " " + rel + ": " + std::strerror(errno);
}

// Compares whole path components, not characters: /data/app does not hold /data/apple, though the
// text is a prefix. A path equal to the base counts as within it.
bool within(const fs::path& base, const fs::path& p) {
    auto b = base.begin(), e = base.end();
    auto q = p.begin();
    for (; b != e; ++b, ++q) {
        if (q == p.end() || *q != *b) return false;
    }
    return true;
}

// Makes `dir` and its missing parents with mode 0700.
bool makeDirs(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    // Parents come first. The test against dir itself ends the recursion at "/", whose parent is
    // "/" again.
    if (dir.has_parent_path() && dir.parent_path() != dir && !makeDirs(dir.parent_path())) return false;
    // Another process may make the folder between the check above and this call, so EEXIST is no
    // failure.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Makes the storage root, and takes from one made earlier what others could do in it.
bool makeStorageRoot() {
    const std::string& root = storageRootRef();
    if (!makeDirs(fs::path(root))) return false;
    struct stat st {};
    // lstat looks at the root itself, so a root that is a symbolic link keeps its mode. The mask
    // 077 picks the bits of group and others: 0755 & 077 is 055 and gets narrowed, 0700 & 077 is 0
    // and stays.
    if (::lstat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(root.c_str(), 0700);
    return true;
}

// Flushes a folder's entries (a rename in it) to disk; file systems that cannot are no failure.
bool syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

// Temporary file, fsync, rename, fsync of the folder; `label` names the file in errors.
FileResult writeAtomically(const fs::path& target, const Bytes& data, const std::string& label) {
    // A bare name such as "out.bin" has no parent; "." stands in, so that there is a folder to
    // open and sync later.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The temporary file sits beside the target because rename is atomic only within one file
    // system. The process id keeps two processes apart: "save.amf" in process 4321 gives
    // ".save.amf.tmp4321".
    std::string tmp = folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
    // O_TRUNC reuses a leftover of the same name, and O_NOFOLLOW refuses a symbolic link in its
    // place. The new file replaces the target, so its mode 0600 becomes the target's.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return FileResult::failure(errnoText("cannot write", label));
    std::size_t off = 0;
    while (off < data.size()) {
        // write may take fewer bytes than asked, so the loop goes on from the offset reached.
        // Empty data skips the loop and gives an empty file.
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Built before close and unlink, which can change errno.
            FileResult r = FileResult::failure(errnoText("cannot write", label));
            ::close(fd);
            ::unlink(tmp.c_str());
            return r;
        }
        off += static_cast<std::size_t>(n);
    }
    // The bytes must be on disk before the rename; otherwise a crash could leave the final name on
    // incomplete content.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        FileResult r = FileResult::failure(errnoText("cannot flush", label));
        ::unlink(tmp.c_str());
        return r;
    }
    // Until this succeeds the old target is untouched, so a failure costs only the temporary file.
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        FileResult r = FileResult::failure(errnoText("cannot replace", label));
        ::unlink(tmp.c_str());
        return r;
    }
    // The target already has its new content here; a failure means only that the rename may not
    // outlast a crash.
    if (!syncFolder(folder)) return FileResult::failure(errnoText("cannot flush the folder of", label));
    return {};
}

}  // namespace

const std::string& Files::packageRoot() { return packageRootRef(); }
const std::string& Files::storageRoot() { return storageRootRef(); }
// Assigns into the very string that packageRoot returns by reference, so a reference a caller
// still holds shows the new folder.
void Files::setPackageRoot(std::string dir) { packageRootRef() = std::move(dir); }
void Files::setStorageRoot(std::string dir) { storageRootRef() = std::move(dir); }

bool Files::isSafeRelativePath(std::string_view rel, std::string* why) {
    auto refuse = [&](const char* reason) {
        // Quotes at most the first 200 characters, so a huge path cannot make a huge message.
        if (why) *why = std::string(reason) + ": \"" + std::string(rel.substr(0, 200)) + "\"";
        return false;
    };
    if (rel.empty()) return refuse("empty path");
    if (rel.size() > 4096) return refuse("path too long");
    std::size_t start = 0;
    // The test is <= so that a trailing slash is seen: for "a/" the second round starts at 2, the
    // size, and finds an empty segment. A leading or doubled slash gives an empty segment in the
    // same way.
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view seg = rel.substr(start, end - start);
        if (seg.empty()) return refuse("empty path segment");
        // Only whole segments count; a name such as "a..b" passes.
        if (seg == "." || seg == "..") return refuse("relative segment in path");
        if (seg.size() > NAME_MAX) return refuse("path segment too long");
        for (char c : seg) {
            bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
            if (!ok) return refuse("character not allowed in path");
        }
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Files::resolve(Root root, std::string_view rel, std::string* why) {
    if (!isSafeRelativePath(rel, why)) return std::nullopt;
    std::error_code ec;
    // The root's own links are resolved too, so that both sides of the later comparison are in the
    // same form. The weak form accepts a root that does not exist yet.
    fs::path base = fs::weakly_canonical(fs::path(rootDir(root)), ec);
    if (ec) {
        if (why) *why = "bad root folder";
        return std::nullopt;
    }
    fs::path full = base / fs::path(std::string(rel));
    // Follow links of the folders that exist; the result must stay under the root.
    fs::path real = fs::weakly_canonical(full, ec);
    // Tested before the general case, which would blame the path for leaving its folder.
    if (ec == std::errc::filename_too_long) {
        if (why) *why = "path too long: \"" + std::string(rel.substr(0, 200)) + "\"";
        return std::nullopt;
    }
    if (ec || !within(base, real)) {
        if (why) *why = "path leaves its folder: \"" + std::string(rel) + "\"";
        return std::nullopt;
    }
    // Returns the path with links below the root unresolved. A link as the last segment therefore
    // stays a link, and removeSync unlinks it, not the file it points to.
    return full.string();
}

bool Files::exists(Root root, std::string_view rel) {
    auto p = resolve(root, rel);
    std::error_code ec;
    // A refused path and a failed lookup both count as not existing.
    return p && fs::is_regular_file(*p, ec);
}

FileResult Files::readSync(Root root, std::string_view rel, Bytes& out, std::size_t maxSize) {
    std::string why;
    auto p = resolve(root, rel, &why);
    if (!p) return FileResult::failure(why);
    // Non-blocking, so that a pipe or a device in place of the file cannot hold the open.
    int fd = ::open(p->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is a file, so the wanted file cannot exist
        // either.
        bool missing = errno == ENOENT || errno == ENOTDIR;
        return FileResult::failure(errnoText("cannot open", std::string(rel)), missing);
    }
    // Closes the descriptor and sets the flag by which a caller tells a wrong thing in this place
    // from a read that failed; KeyValueStore::open moves the former aside.
    auto unfit = [&](std::string reason) {
        ::close(fd);
        FileResult r = FileResult::failure(std::move(reason));
        r.unfit = true;
        return r;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return FileResult::failure(errnoText("cannot read", std::string(rel)));
    }
    if (!S_ISREG(st.st_mode)) return unfit("not a file: " + std::string(rel));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    auto tooLarge = [&] {
        return unfit("file too large: " + std::string(rel) + " (" + std::to_string(size) + " bytes, at most " +
                     std::to_string(maxSize) + ")");
    };
    if (size > maxSize) return tooLarge();
    // The caller's buffer is first touched here, so a refusal up to this point leaves it as it
    // was. A read error further down can leave part of the file in it.
    out.clear();
    out.reserve(static_cast<std::size_t>(size));
    std::uint8_t buf[65536];
    // Reads to the end of the file and takes the size from fstat only as a hint for the
    // reservation, since the file may change meanwhile.
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return FileResult::failure(errnoText("cannot read", std::string(rel)));
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
        if (out.size() > maxSize) {  // grown since the check
            out.clear();
            return tooLarge();
        }
    }
    ::close(fd);
    return {};
}

FileResult Files::writeSync(std::string_view rel, std::string_view text) {
    return writeSync(rel, Bytes(text.begin(), text.end()));
}

FileResult Files::writeSync(std::string_view rel, const Bytes& data) {
    std::string why;
    if (!makeStorageRoot()) return FileResult::failure(errnoText("cannot make", storageRootRef()));
    // Resolved before any folder below the root is made, so a refused path leaves no folders
    // behind.
    auto p = resolve(Root::Storage, rel, &why);
    if (!p) return FileResult::failure(why);
    fs::path target(*p);
    if (!makeDirs(target.parent_path())) return FileResult::failure(errnoText("cannot make folder for", std::string(rel)));
    return writeAtomically(target, data, std::string(rel));
}

// Takes the path as given: there is no check against the roots and no folder is made, so the
// target's folder must exist.
FileResult Files::writeFileAtomically(const std::string& path, const Bytes& data) {
    return writeAtomically(fs::path(path), data, path);
}

FileResult Files::moveSync(std::string_view from, std::string_view to) {
    std::string why;
    auto src = resolve(Root::Storage, from, &why);
    if (!src) return FileResult::failure(why);
    auto dst = resolve(Root::Storage, to, &why);
    if (!dst) return FileResult::failure(why);
    if (::rename(src->c_str(), dst->c_str()) != 0) {
        // ENOENT can also mean that the target's folder does not exist; this method does not make
        // it.
        bool missing = errno == ENOENT;
        return FileResult::failure(errnoText("cannot move", std::string(from)), missing);
    }
    // The move has already happened, so the outcome of the sync does not change the result.
    syncFolder(fs::path(*dst).parent_path());
    return {};
}

FileResult Files::removeSync(std::string_view rel) {
    std::string why;
    auto p = resolve(Root::Storage, rel, &why);
    if (!p) return FileResult::failure(why);
    if (::unlink(p->c_str()) != 0 && errno != ENOENT)
        return FileResult::failure(errnoText("cannot delete", std::string(rel)));
    return {};
}

// A single file is deleted too, and a path that does not exist is no failure.
FileResult Files::removeTreeSync(std::string_view rel) {
    std::string why;
    auto p = resolve(Root::Storage, rel, &why);
    if (!p) return FileResult::failure(why);
    // remove_all removes symbolic links themselves and does not descend through them.
    std::error_code ec;
    fs::remove_all(fs::path(*p), ec);
    if (ec) return FileResult::failure("cannot delete " + std::string(rel) + ": " + ec.message());
    return {};
}

// The read blocks the caller here; only `done` waits for the loop, so the caller can finish its
// own set-up first. The result sits behind shared pointers because the timer's function must be
// copyable, and the bytes are moved out when it runs.
void Files::read(Root root, std::string rel, std::function<void(const FileResult&, Bytes)> done) {
    auto bytes = std::make_shared<Bytes>();
    auto result = std::make_shared<FileResult>(readSync(root, rel, *bytes));
    Loop::current().setTimeout(0, [done = std::move(done), bytes, result] { done(*result, std::move(*bytes)); });
}

// The file is written, or has failed, by the time this returns; `done` only reports it later.
void Files::write(std::string rel, Bytes data, std::function<void(const FileResult&)> done) {
    auto result = std::make_shared<FileResult>(writeSync(rel, data));
    Loop::current().setTimeout(0, [done = std::move(done), result] { done(*result); });
}

}  // namespace rt
