#include "runtime/fs/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/Loop.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

std::string defaultPackageRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "package";
    return (exe.parent_path() / "package").string();
}

std::string defaultStorageRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/cobblewick";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/cobblewick";
}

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
    if (dir.has_parent_path() && dir.parent_path() != dir && !makeDirs(dir.parent_path())) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

const std::string& Files::packageRoot() { return packageRootRef(); }
const std::string& Files::storageRoot() { return storageRootRef(); }
void Files::setPackageRoot(std::string dir) { packageRootRef() = std::move(dir); }
void Files::setStorageRoot(std::string dir) { storageRootRef() = std::move(dir); }

bool Files::isSafeRelativePath(std::string_view rel, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = std::string(reason) + ": \"" + std::string(rel.substr(0, 200)) + "\"";
        return false;
    };
    if (rel.empty()) return refuse("empty path");
    if (rel.size() > 4096) return refuse("path too long");
    std::size_t start = 0;
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view seg = rel.substr(start, end - start);
        if (seg.empty()) return refuse("empty path segment");
        if (seg == "." || seg == "..") return refuse("relative segment in path");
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
    fs::path base = fs::weakly_canonical(fs::path(rootDir(root)), ec);
    if (ec) {
        if (why) *why = "bad root folder";
        return std::nullopt;
    }
    fs::path full = base / fs::path(std::string(rel));
    // Follow links of the folders that exist; the result must stay under the root.
    fs::path real = fs::weakly_canonical(full, ec);
    if (ec || !within(base, real)) {
        if (why) *why = "path leaves its folder: \"" + std::string(rel) + "\"";
        return std::nullopt;
    }
    return full.string();
}

bool Files::exists(Root root, std::string_view rel) {
    auto p = resolve(root, rel);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

FileResult Files::readSync(Root root, std::string_view rel, Bytes& out) {
    std::string why;
    auto p = resolve(root, rel, &why);
    if (!p) return FileResult::failure(why);
    int fd = ::open(p->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        bool missing = errno == ENOENT || errno == ENOTDIR;
        return FileResult::failure(errnoText("cannot open", std::string(rel)), missing);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileResult::failure("not a file: " + std::string(rel));
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return FileResult::failure(errnoText("cannot read", std::string(rel)));
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return {};
}

FileResult Files::writeSync(std::string_view rel, std::string_view text) {
    return writeSync(rel, Bytes(text.begin(), text.end()));
}

FileResult Files::writeSync(std::string_view rel, const Bytes& data) {
    std::string why;
    if (!makeDirs(fs::path(storageRootRef()))) return FileResult::failure(errnoText("cannot make", storageRootRef()));
    auto p = resolve(Root::Storage, rel, &why);
    if (!p) return FileResult::failure(why);
    fs::path target(*p);
    if (!makeDirs(target.parent_path())) return FileResult::failure(errnoText("cannot make folder for", std::string(rel)));
    std::string tmp = target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return FileResult::failure(errnoText("cannot write", std::string(rel)));
    std::size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            FileResult r = FileResult::failure(errnoText("cannot write", std::string(rel)));
            ::close(fd);
            ::unlink(tmp.c_str());
            return r;
        }
        off += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        FileResult r = FileResult::failure(errnoText("cannot flush", std::string(rel)));
        ::unlink(tmp.c_str());
        return r;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        FileResult r = FileResult::failure(errnoText("cannot replace", std::string(rel)));
        ::unlink(tmp.c_str());
        return r;
    }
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

void Files::read(Root root, std::string rel, std::function<void(const FileResult&, Bytes)> done) {
    auto bytes = std::make_shared<Bytes>();
    auto result = std::make_shared<FileResult>(readSync(root, rel, *bytes));
    Loop::current().setTimeout(0, [done = std::move(done), bytes, result] { done(*result, std::move(*bytes)); });
}

void Files::write(std::string rel, Bytes data, std::function<void(const FileResult&)> done) {
    auto result = std::make_shared<FileResult>(writeSync(rel, data));
    Loop::current().setTimeout(0, [done = std::move(done), result] { done(*result); });
}

}  // namespace rt
